// The running tender totals of the till that made a cash document
// (POSTillMaster), one statement into the document's SQL batch: a cash sale
// adds every tender of its header to the till's totals, a cash return
// subtracts them, and the till's last type and document are replaced.
//
//   UPDATE POSTillMaster SET [LastTxTp] = 'POSCSH',[LastDocNo] = 'INV7',
//   [Cash] = [Cash] + '50',[Cheques] = [Cheques] + '0', ... [Wallets] =
//   [Wallets] + '0',[DTODate] = '2025/03/02',[DTOTime] = '08:04:09',
//   [DTOUser] = 'TILL01',[DTOMacID] = 'TILL01-PC' WHERE CO = '01' AND Branch
//   = '001' AND TillNo = '01'
//
// A till without a row is not an error. Throws db::DbError when the server
// date cannot be read.
#ifndef HALHQ_POS_SALES_TILL_TOTALS_H_
#define HALHQ_POS_SALES_TILL_TOTALS_H_

#include <string>

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

std::string TillTotalsSQL(Session& session, const SalesDocument& doc);

// Adds TillTotalsSQL to the batch.
void poscsh_Update_TillMaster(Session& session, const SalesDocument& doc);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_TILL_TOTALS_H_
