// The cost refresh of a sales document: before the document is checked, the
// cost of every stock line is taken afresh from the item's STKMaster row of
// the shared stock branch (the last cost when parameter CO 3 is "L", else the
// average cost, and the two rebates), the line's cost totals and profit are
// worked out again, and the header gets the sums. One UPDATE per line and one
// for the header:
//
//   UPDATE DOCDetails SET  CostExcl = '10', CostIncl = '11.5',
//   TotalCostExcl = '20', TotalCostIncl = '23', Profit = '10', MANProfit =
//   '10', AVgCostExcl = '10', AvgCostIncl = '11.5', RebAmnt = '0.5',
//   RebAvgAmnt = '0.4' WHERE RecID = '7'
//   UPDATE DOCHeader SET  TotalCostExcl = '20', TotalCostIncl = '23', Profit
//   = '10', TotalRebAmnt = '0.5', ManProfit = '10' WHERE RecID = '3'
//
// Lines of StockType "M", "X" and "H", and lines whose item is not found,
// keep their own unit costs and rebates but still get their totals worked
// out. Line cost totals are rounded to the decimals named by the 4th
// character of the line's SAPDocNo; a blank SAPDocNo, one shorter than 4
// characters or one whose 4th character is not a digit gives 3 decimals.
//
// The refreshed costs stay written whatever happens to the document after.
// The handler's refresh (poscsh_Refresh_Costs) writes them with the
// document, in its one transaction, and on their own only when the document
// fails after them (poscsh_Write_Refreshed_Costs); poscsh_Update_Costs
// commits them at once. A refresh that cannot read a master row or commit
// changes nothing and stops the document: it never posts with the till's
// costs.
#ifndef HALHQ_POS_SALES_COSTS_H_
#define HALHQ_POS_SALES_COSTS_H_

#include <string>
#include <vector>

#include "core/keyed_reads.h"
#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

// The cost and rebate values of one STKMaster row.
struct StockMasterCosts {
  double LastCostExcl = 0, LastCostIncl = 0, AvgCostExcl = 0, AvgCostIncl = 0;
  double RebateLastExcl = 0, RebateAvgExcl = 0;
};

// Rewrites the costs of doc's lines and header, commits them, then reads the
// header and the lines again into doc. True when the batch committed and the
// two reads succeeded. False otherwise, with the reason in
// session.trig.ReturnMsg:
//   "[poscsh_Read_STKMaster] SQL Error on Table: STKMaster :-<database message>"
//     (nothing committed)
//   "[poscsh_Update_Costs] SQL Error Updating Costs : <database message>"
//   the message of the header or lines read.
bool poscsh_Update_Costs(Session& session, SalesDocument& doc);

// The handler's refresh: the new costs go into doc at once (its lines, its
// header and the held TotalCostExcl and TotalCostIncl), as the database will
// hold them, and the UPDATEs of the rows whose values change wait in
// doc.CostRefreshSQL for the document's batch. A value the database would
// store otherwise than written (more than four decimals) makes it commit at
// once instead, as poscsh_Update_Costs. False as poscsh_Update_Costs.
bool poscsh_Refresh_Costs(Session& session, SalesDocument& doc);

// Commits the waiting doc.CostRefreshSQL on its own (and empties it), for a
// document that failed after its refresh. Nothing is done when nothing
// waits, when the trigger's claim was lost or when the database stayed
// away; a refused write is reported by the batch executor.
void poscsh_Write_Refreshed_Costs(Session& session, SalesDocument& doc);

// Reads the item of the shared stock branch into *costs (an answer held in
// `reads` for the same query is taken); *found tells whether it has a row.
// False on a database error (then System Error "999999" is shown and the
// message is in session.trig.ReturnMsg as above).
bool poscsh_Read_STKMaster(Session& session, const ReadAhead& reads,
                           const std::string& stock_code, const std::string& link_code,
                           StockMasterCosts* costs, bool* found);

// An item's STKMaster row as poscsh_Read_STKMaster and GetStockMaster read
// it: its RecID and its costs. One text for both, so a read ahead reads the
// row once for the two of them.
std::string StockMasterQuery(const Session& session, const std::string& stock_code,
                             const std::string& link_code);

// An item as its STKMaster row is keyed within a branch.
struct StockItemKey {
  std::string stock_code;
  std::string link_code;
};

// The StockMasterQuery of each item, read as one query (core/keyed_reads.h).
KeyedReads StockMasterReads(const Session& session, const std::vector<StockItemKey>& items);

// Decimals of a line's cost totals from its SAPDocNo (see above).
int CostDecimals(const std::string& sap_doc_no);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_COSTS_H_
