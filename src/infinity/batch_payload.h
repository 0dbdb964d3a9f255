// The batch payload: one transaction object per POSINF trigger of the batch,
// built from the sales document the trigger names (DOCHeader, DOCDetails with
// STKMaster, DOCPayments, STKDept, the till's name from POSTillMaster).
//
//   {"accountName":"J Smith","accountNumber":"D001","amount":115.0,
//    "amountDiscount":0.0,"cardholderNumber":"0","completeSlipMessage":"No Content",
//    "deviceId":"T1","partnerNumber":"P77","eCommerce":"No","externalStoreId":"0",
//    "operatorId":"T1","operatorName":"Front Till","sourceTransactionType":"Reward",
//    "transactionDate":"2025-03-02T08:00:00Z","transactionId":"INV001","vatAmount":15.0,
//    "transactionLines":[{"amount":115.0,"discountAmount":0.0,"discountType":"R",
//      "originalTransactionId":"","quantity":1,"vatAmount":15.0,"vatPercentage":15,
//      "vatType":"1","product":{"barcode":"600100","description":"Kettle",
//      "department":{"departmentName":"Appliances","departmentNumber":"D1"}}}],
//    "transactionTenders":[{"amount":115.0,"change":5.0,"rounding":0.0,
//      "sourceTenderType":"CASH"}]}
//
// A return (POSCSR, POSART) sends its document and line amounts, line VAT and
// quantities negated. A document discount is spread over the lines; a
// document on the excluded account (CO 76) goes without account number and
// name. The posted text is written by WireText (json_wire.h).
#ifndef HALHQ_INFINITY_BATCH_PAYLOAD_H_
#define HALHQ_INFINITY_BATCH_PAYLOAD_H_

#include <nlohmann/json.hpp>

#include "core/db/result_set.h"
#include "core/session.h"
#include "infinity/infinity_run.h"

namespace halhq {

// Appends one transaction object per row of `triggers` (SvrHQTrig rows) to
// `transactions`, in row order. True when every document was read. False at
// the first document that has no header, no lines or cannot be read (a query
// error of the lines, payments or departments is reported as System Error
// "002-060"); the array then holds the objects built so far. Sets the run's
// document values to those of each trigger in turn.
bool si_CreateBatchPayload(Session& session, InfinityRun& run, const db::ResultSet& triggers,
                           nlohmann::ordered_json& transactions);

}  // namespace halhq

#endif  // HALHQ_INFINITY_BATCH_PAYLOAD_H_
