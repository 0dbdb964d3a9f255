// The pieces of one transaction object of the batch payload, shared by the
// payload builder, its lines and its tenders.
#ifndef HALHQ_INFINITY_PAYLOAD_PARTS_H_
#define HALHQ_INFINITY_PAYLOAD_PARTS_H_

#include <nlohmann/json.hpp>
#include <string>

#include "core/db/result_set.h"
#include "core/session.h"
#include "infinity/infinity_run.h"

namespace halhq {

// One sales document as read for the payload. `header` and `lines` hold at
// least one row.
struct PayloadDocument {
  db::ResultSet header;
  db::ResultSet lines;
  bool is_return = false;      // neither POSCSH nor POSASL
  bool has_load_funds = false;  // a "VC"/"J" payment row exists
  double amount = 0;            // round2(TotalIncl), negated on a return
};

// A money amount as the platform gets it: rounded to two decimals, written
// with two decimals and read back, so it carries at most two decimals.
double Money(double value);

// The "transactionLines" of the document, in the order the lines were read.
// False when a department cannot be read (reported) or a document discount
// cannot be spread (its total plus its discount is zero).
bool BuildTransactionLines(Session& session, const InfinityRun& run, const PayloadDocument& doc,
                           nlohmann::ordered_json& lines);

// The "transactionTenders" of the document.
nlohmann::ordered_json BuildTransactionTenders(Session& session, const InfinityRun& run,
                                               const PayloadDocument& doc);

// "SQL Error on Table: <table> :-" + CR + the database message, as System
// Error "002-060" of routine `routine`.
void ReportPayloadReadError(Session& session, const std::string& table, const std::string& routine,
                            const std::string& message);

}  // namespace halhq

#endif  // HALHQ_INFINITY_PAYLOAD_PARTS_H_
