/*
 * Turns the rows gathered in doc.work into stock statements in the session's batch.
 * poscsh_Write_Stock builds the work tables first, since the balance, statistics and movement
 * writers walk them rather than the document's lines; only the kit explosion goes back to the
 * lines. Each writer object is prepared and filled anew for every row, and AddStatement puts its
 * SQL into the batch. The direction of a posting is told in two ways: balances and statistics
 * carry signed figures, while movements keep the row's figures and carry the direction in DrCr. A
 * failure leaves the statements already added in the batch, and poscsh_Post_Document clears them.
 */
#include "pos/sales_stock.h"

#include "context/parameters.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "pos/sales_kits.h"
#include "pos/sales_line.h"

namespace halhq {
namespace {

// Goes by the type and not by DrCr, so a DrCr the till wrote itself does not change the sign of
// the balance or statistics figures.
bool IsReturn(const std::string& tx_tp) { return tx_tp == "POSCSR" || tx_tp == "POSART"; }

// Explodes each kit line on its own, straight from the document's lines. The kit item itself posts
// nothing further, because PostsNoOwnStock holds for "K" in the three writers below.
bool ExplodeKits(Session& session, SalesDocument& doc, SalesWriters& writers) {
  for (const SalesLine& line : SalesLinesOf(doc)) {
    if (line.StockType != "K" || IsBlank(line.StockCode)) continue;
    if (!poscsh_KITProcess(session, doc, line, writers)) return false;
  }
  return true;
}

// Adds the statement `writer` generates to the batch; when it fails, leaves
// failure() + its result in ReturnMsg and returns false.
template <class Writer, class Failure>
bool AddStatement(Session& session, Writer& writer, const Failure& failure) {
  // The writer answers with the text "0" when it succeeded and with the reason otherwise, so
  // ReturnSQL is asked for only after the test. `failure` is a callable so that the message is put
  // together only when it is needed.
  const std::string result = writer.GenerateSQL();
  if (result != "0") {
    session.trig.ReturnMsg = failure() + result;
    return false;
  }
  AddSQL(session.batch, writer.ReturnSQL(), "");
  return true;
}

}  // namespace

// ReadChecksAhead names the places of its on-hand reads through this function too, so a change to
// the fallback order moves the read ahead and the movement rows together.
std::string StockWarehouse(Session& session, const SalesDocument& doc, const std::string& wh) {
  if (!IsBlank(wh)) return wh;
  if (!IsBlank(doc.WH)) return doc.WH;
  return sld_GetParam(session, "BRANCH", 1);
}

bool PostsNoOwnStock(const std::string& stock_type) {
  return stock_type == "K" || stock_type == "X" || stock_type == "M" || stock_type == "S";
}

// Needs doc.Year and doc.Month, which poscsh_Post_Document sets from TranDate before it builds the
// batch: 2025 and 3 give 202503, and a date that does not parse gives 0.
int StockPeriod(const SalesDocument& doc) { return doc.Year * 100 + doc.Month; }

bool poscsh_Write_Stock(Session& session, SalesDocument& doc, SalesWriters& writers) {
  // Comes first because the writers below read doc.work; the chain after it stops at the first
  // step that returns false.
  poscsh_Build_WorkTables(session, doc);
  return ExplodeKits(session, doc, writers) &&
         poscsh_Write_STKBalance(session, doc, writers.stk_balance) &&
         poscsh_Write_STKDailyStats(session, doc, writers.stk_daily_stats) &&
         poscsh_Write_STKTxan(session, doc, writers.stk_txan_lines);
}

bool poscsh_Write_STKBalance(Session& session, SalesDocument& doc, TStkBalance& writer) {
  // Onhand is written as a change and not as a level: a sale of 3 gives -3, a return of 3 gives 3.
  const double sign = IsReturn(doc.TxTp) ? 1 : -1;
  for (const StockBalanceRow& row : doc.work.balances) {
    if (IsBlank(row.StockCode) || PostsNoOwnStock(row.StockType)) continue;
    writer.Prepare();
    writer.CO = session.ctx.CO;
    writer.Branch = session.ctx.SHSTK;
    writer.StockCode = row.StockCode;
    writer.WH = StockWarehouse(session, doc, row.WH);
    writer.Onhand = sign * row.Quantity;
    writer.LastInvoiceNo = doc.DocNo;
    writer.LastCostExcl = row.CostExcl;
    writer.DTODate = doc.DTODate;
    writer.DTOTime = doc.DTOTime;
    writer.DTOUser = doc.DTOUser;
    writer.DTOMacID = doc.DTOMacID;
    if (!AddStatement(session, writer,
                      [] { return std::string("[HQ-POSCSH-014] Error Writing STKBalance: "); })) {
      return false;
    }
  }
  return true;
}

bool poscsh_Write_STKDailyStats(Session& session, SalesDocument& doc, TStkDailyStats& writer) {
  const int period = StockPeriod(doc);
  for (const StockMovementRow& row : doc.work.movements) {
    if (IsBlank(row.StockCode) || PostsNoOwnStock(row.StockType)) continue;
    // The statistics count what was sold, so the sign is the opposite of the balance's: a sale row
    // of 3 adds 3, and a reversal row of 2 in the same sale adds -2.
    const double sign = IsReturn(doc.TxTp) || row.Reversal == "Y" ? -1 : 1;
    writer.Prepare();
    writer.CO = session.ctx.CO;
    writer.Branch = session.ctx.SHSTK;
    writer.StockCode = row.StockCode;
    writer.LinkCode = row.LinkCode;
    writer.Period = period;
    writer.DayNo = doc.Day;
    writer.SaleQty = sign * row.Quantity;
    writer.SaleCostEx = sign * row.Cost;
    writer.SaleExcl = sign * row.Sales;
    writer.RebateExcl = sign * row.Rebate;
    writer.LinkQty = sign * row.LinkQty;
    writer.Units = row.Units;
    // Copies the figures after they have been signed, so this block must follow the assignments
    // above. Other rows keep what Prepare left in the promotion fields.
    if (row.PromoQty > 0) {
      writer.PromoQty = writer.SaleQty;
      writer.PromoCost = writer.SaleCostEx;
      writer.PromoSale = writer.SaleExcl;
      writer.PromoLinkQty = writer.LinkQty;
    }
    const auto failure = [&row] {
      std::string message = "[HQ-POSCSH-015] Error Writing STKDailyStats for : " + row.StockCode;
      if (!IsBlank(row.LinkCode)) message += "[" + row.LinkCode + "] ";
      return message + " - ";
    };
    if (!AddStatement(session, writer, failure)) return false;
  }
  return true;
}

bool poscsh_Write_STKTxan(Session& session, SalesDocument& doc, TStkTxan& writer) {
  // Lets the writer find the on-hand figures that ReadChecksAhead fetched. It is given a pointer
  // into doc, so doc must stay alive while the writer generates.
  writer.UseReadAhead(&doc.reads);
  for (size_t position = 0; position < doc.work.movements.size(); ++position) {
    const StockMovementRow& row = doc.work.movements[position];
    if (IsBlank(row.StockCode) || PostsNoOwnStock(row.StockType) || row.Quantity == 0) continue;
    std::string dr_cr = doc.CounterDrCr;
    std::string details = doc.TxTpDesc;
    if (row.Reversal == "Y") {
      // The prefix counts towards the limit of 50: it takes 8, which leaves 42 for the
      // description.
      details = Utf8Left("Return: " + Trim(doc.TxTpDesc), 50);
      // On a sale whose CounterDrCr is "C" the reversal row goes out as "D", bringing the goods
      // back in.
      dr_cr = dr_cr != "D" ? "D" : "C";
    }
    writer.Prepare();
    writer.CO = session.ctx.CO;
    writer.Branch = session.ctx.SHSTK;
    writer.StockCode = row.StockCode;
    writer.LinkCode = row.LinkCode;
    writer.TxTp = doc.TxTp;
    writer.TranDate = doc.TranDate;
    writer.AP = doc.AP;
    writer.DocNo = doc.DocNo;
    writer.Qty = row.Quantity;
    writer.LinkQty = row.LinkQty;
    writer.Price = row.AvgPrice;
    writer.Amount = row.Sales;
    writer.DrCr = dr_cr;
    writer.TaxAmount = row.VAT;
    writer.TaxRate = row.VATRate;
    writer.TaxIndicator = doc.VATIndicator;
    writer.Details = details;
    writer.LastCostExcl = row.CostExcl;
    writer.LastCostIncl = row.CostIncl;
    writer.AvgCostExcl = row.AvgCostExcl;
    writer.AvgCostIncl = row.AvgCostIncl;
    // A figure of 0 is treated as not recorded: the read ahead picks such lines to fetch their
    // stock on hand.
    writer.Onhand = row.Onhand;
    writer.WH = StockWarehouse(session, doc, row.WH);
    writer.Supervisor = row.Supervisor;
    writer.RebateAmnt = row.RebAmnt;
    writer.RebateAvgExcl = row.RebAvgAmnt;
    writer.DTODate = doc.DTODate;
    writer.DTOTime = doc.DTOTime;
    writer.DTOUser = doc.DTOUser;
    writer.DTOMacID = doc.DTOMacID;
    writer.Version = session.env.ProgramVersion;
    // The row's place in the movements table, from 0, with skipped rows counted as well: when row
    // 0 is a kit and row 1 an item, the item's movement gets LineNo 1.
    writer.LineNo = static_cast<int32_t>(position);
    if (!AddStatement(session, writer,
                      [] { return std::string("[HQ-POSCSH-016] Error Writing STKTxan: "); })) {
      return false;
    }
  }
  return true;
}

}  // namespace halhq
