// The stock postings of a sales document, added to the document's batch
// after its debtor, GL and till statements: the kit explosion of every kit
// line (pos/sales_kits.h), then one stock balance change per item and
// warehouse (STKBalance), one daily statistics row per item, link code,
// warehouse and reversal flag (STKDailyStats), and one stock movement for
// each of those rows whose quantity is not 0 (STKTxan).
//
// Lines of StockType "H" and lines without a StockCode are left out; lines of
// StockType "K", "X", "M" and "S" are gathered but write no balance,
// statistics or movement of their own; lines that sell singles of a split
// item (SplitCode above 0) go to the split work table only and are settled
// in the document's batch (pos/sales_splits.h).
//
// A line with a negative quantity is turned when parameter BRANCH 131 is
// "Y": its quantities, amounts, VAT, costs and rebate change sign and it
// gathers into a movement row of its own (flag "Y"), whose movement takes the
// other direction and the details "Return: <description>". A movement row's
// amounts, VAT included, are the sums over the lines it gathers.
//
// Failures, in the trigger's message (session.trig.ReturnMsg):
//   [HQ-POSCSH-014] Error Writing STKBalance: <writer result>
//   [HQ-POSCSH-015] Error Writing STKDailyStats for : A1[L1]  - <result>
//   [HQ-POSCSH-016] Error Writing STKTxan: <writer result>
// and those of the kit explosion. Nothing is executed here: the statements
// wait in session.batch for the document's transaction.
#ifndef HALHQ_POS_SALES_STOCK_H_
#define HALHQ_POS_SALES_STOCK_H_

#include <string>

#include "core/session.h"
#include "pos/sales_document.h"
#include "pos/sales_writers.h"

namespace halhq {

// Builds doc.work, explodes the kit lines, then writes balances, statistics
// and movements; false at the first failure.
bool poscsh_Write_Stock(Session& session, SalesDocument& doc, SalesWriters& writers);

// Fills doc.work (emptied first) from doc.lines.
void poscsh_Build_WorkTables(Session& session, SalesDocument& doc);

bool poscsh_Write_STKBalance(Session& session, SalesDocument& doc, TStkBalance& writer);
bool poscsh_Write_STKDailyStats(Session& session, SalesDocument& doc, TStkDailyStats& writer);
bool poscsh_Write_STKTxan(Session& session, SalesDocument& doc, TStkTxan& writer);

// A stock row's warehouse: `wh`; when blank the header's; when that is
// blank too the branch's default warehouse (parameter BRANCH 1).
std::string StockWarehouse(Session& session, const SalesDocument& doc, const std::string& wh);

// True for StockTypes that gather into the work tables but post no stock of
// their own: "K", "X", "M", "S".
bool PostsNoOwnStock(const std::string& stock_type);

// Year and month of the document's TranDate as yyyymm.
int StockPeriod(const SalesDocument& doc);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_STOCK_H_
