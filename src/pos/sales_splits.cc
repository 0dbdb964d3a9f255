/*
 * Counts the loose singles sold on a document against the item's open record and queues the
 * resulting SQL in session.batch. poscsh_Settle_Splits hands each row of doc.work.splits that has
 * a stock code to Settle, which reads the open record, adds the new singles and chooses the
 * statements. A count that reaches the threshold goes through poscsh_Write_SplitSummed, and what
 * is left over goes to UpdateOpen or InsertOpen. The builders at the top only return text.
 */
#include "pos/sales_splits.h"

#include <vector>

#include "context/parameters.h"
#include "context/unit_names.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/system_error.h"

namespace halhq {
namespace {

std::string Int(long long value) { return QuotedStr(IntToStr(value)); }
std::string Num(double value) { return QuotedStr(FloatToStr(value)); }

// Quotes nothing, so each value must arrive as finished SQL. A comma is added only once there is
// text before it, so a first value that is truly empty, not a quoted blank, would lose its place.
std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& v : values) text += (text.empty() ? "" : ",") + v;
  return text;
}

// Values match columns by position alone, so a new column needs its value at the same place. The
// movement is for one whole item, hence Price and Amount are equal, and tax is the price
// difference: 115 incl. and 100 excl. give 15.
std::string SummedMovement(Session& session, const SalesDocument& doc, const StockSplitRow& row) {
  return "INSERT INTO STKTxan ( "
         "[CO], [Branch], [StockCode], [LinkCode], [TxTp], [TranDate], [AP], [DocNo],  "
         "[RefNo], [Qty], [LinkQty], [Price], [Amount], [DrCr], [TaxAmount], [TaxRate],  "
         "[TaxIndicator], [LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl],  "
         "[Adjustment], [Details], [Onhand], [WH], [RebateAmnt], [Supervisor], [BatchNo],  "
         "[DTODate], [DTOTime], [DTOUser], [DTOMacID], [KitQty], [Version], [Units], "
         "[RebateAvgExcl],  "
         "[LineNo], [Cases]   "
         " ) VALUES ( " +
         Joined({QuotedStr(session.ctx.CO), QuotedStr(session.ctx.SHSTK),
                 QuotedStr(row.StockCode), QuotedStr(row.LinkCode), QuotedStr(doc.TxTp),
                 QuotedStr(doc.TranDate), Int(doc.AP), QuotedStr(doc.DocNo),
                 QuotedStr("SPLIT CODE SUMMED"), "'1'", "'1'", Num(row.ItemPriceExcl),
                 Num(row.ItemPriceExcl), "'C'", Num(row.ItemPriceIncl - row.ItemPriceExcl), "'0'",
                 QuotedStr(doc.VATIndicator), Num(row.AvgCostExcl), Num(row.AvgCostIncl),
                 Num(row.AvgCostExcl), Num(row.AvgCostIncl), "''",
                 QuotedStr("SPLIT CODE SUMMED FROM LOOSE SALES"), "'0'",
                 QuotedStr(sld_GetParam(session, "BRANCH", 1)), "'0'", "''", "''",
                 QuotedStr(ServerDate(session)), QuotedStr(NowTime(session)),
                 QuotedStr(session.ctx.UserCode), QuotedStr(session.env.MacID), "'0'",
                 QuotedStr(session.env.ProgramVersion), "'1'", "'0'", "'1'", "'0'"}) +
         ")";
}

// Status 'C' hides the record from poscsh_Find_TxanSplitRec, which reads 'O'. QtySold becomes the
// full singles per item while LastSoldQty keeps this line's: 15 counted, 8 sold and 20 per item
// write 20 and 8.
std::string CloseRecord(Session& session, const SalesDocument& doc, const StockSplitRow& row,
                        long long rec_id) {
  return "UPDATE STKTxanSplit SET " +
         Joined({"[QtySold] = " + Int(row.SinglesPerItem), "[QtyBalance] = '0'",
                 "[LastTxTp] = " + QuotedStr(doc.TxTp), "[LastDocNo] = " + QuotedStr(doc.DocNo),
                 "[LastDocDate] = " + QuotedStr(doc.TranDate),
                 "[LastSoldQty] = " + Int(row.SinglesSold),
                 "[LastPriceExcl] = " + Num(row.ItemPriceExcl),
                 "[LastPriceIncl] = " + Num(row.ItemPriceIncl),
                 "[STKTxanDate] = " + QuotedStr(doc.TranDate), "[Status] = 'C'",
                 DTOStampSet(session)}) +
         " WHERE [RecID] = " + Int(rec_id);
}

// Takes off the same one item, from the same default warehouse, that SummedMovement records, so
// the two must change together. Subtracting in SQL works from the current Onhand, not from a
// figure read earlier.
std::string BalanceOut(Session& session, const StockSplitRow& row) {
  return "UPDATE STKBalance SET  Onhand = Onhand - 1  WHERE CO = " + QuotedStr(session.ctx.CO) +
         " AND Branch = " + QuotedStr(session.ctx.SHSTK) +
         " AND StockCode = " + QuotedStr(row.StockCode) +
         " AND WH = " + QuotedStr(sld_GetParam(session, "BRANCH", 1));
}

// Writes the count as a finished figure, not an increment, so it depends on the QtySold that
// Settle has just read. Singles is left alone, which keeps the record's threshold.
std::string UpdateOpen(Session& session, const SalesDocument& doc, const StockSplitRow& row,
                       long long rec_id, long long remainder, long long balance) {
  return "UPDATE STKTxanSplit SET " +
         Joined({"[QtySold] = " + Int(remainder), "[QtyBalance] = " + Int(balance),
                 "[LastTxTp] = " + QuotedStr(doc.TxTp), "[LastDocNo] = " + QuotedStr(doc.DocNo),
                 "[LastDocDate] = " + QuotedStr(doc.TranDate),
                 "[LastSoldQty] = " + Int(row.SinglesSold),
                 "[LastPriceExcl] = " + Num(row.SinglePriceExcl),
                 "[LastPriceIncl] = " + Num(row.SinglePriceIncl), DTOStampSet(session)}) +
         " WHERE [RecID] = " + Int(rec_id);
}

std::string InsertOpen(Session& session, const SalesDocument& doc, const StockSplitRow& row,
                       long long remainder, long long balance) {
  return "INSERT INTO STKTxanSplit ( "
         "[CO], [Branch], [StockCode], [LinkCode], [Singles], [QtySold], [QtyBalance],  "
         "[LastTxTp], [LastDocNo], [LastDocDate], [LastSoldQty], [LastPriceExcl], "
         "[LastPriceIncl],  "
         "[STKTxanDate], [Status], [Version], [DTODate], [DTOTime], [DTOUser], [DTOMacID]   "
         " ) VALUES ( " +
         Joined({QuotedStr(session.ctx.CO), QuotedStr(session.ctx.SHSTK),
                 QuotedStr(row.StockCode), QuotedStr(row.LinkCode), Int(row.SinglesPerItem),
                 Int(remainder), Int(balance), QuotedStr(doc.TxTp), QuotedStr(doc.DocNo),
                 QuotedStr(doc.TranDate), Int(row.SinglesSold), Num(row.SinglePriceExcl),
                 Num(row.SinglePriceIncl), "''", "'O'", QuotedStr(session.env.ProgramVersion),
                 DTOStampValues(session)});
}

// With 20 singles per item and 15 on the open record, selling 2 gives 17 and updates the record
// with a balance of 3. Selling 8 gives 23: one item is settled and 3 are left, with a balance of
// 17. Selling 5 gives exactly 20 and leaves nothing over.
bool Settle(Session& session, const SalesDocument& doc, const StockSplitRow& row) {
  OpenSplitRecord open;
  if (!poscsh_Find_TxanSplitRec(session, row.StockCode, row.LinkCode, &open)) return false;
  // Without an open record a whole item holds the line's singles per item.
  const long long threshold = open.RecID != 0 ? open.Singles : row.SinglesPerItem;
  const long long total = open.QtySold + row.SinglesSold;
  long long remainder = total;
  if (total >= threshold) {
    poscsh_Write_SplitSummed(session, doc, row, open.RecID);
    remainder = total - threshold;
    // The old record is being closed, so its id is cleared to send the remainder to InsertOpen;
    // otherwise UpdateOpen would overwrite the count just closed.
    open.RecID = 0;
  }
  const long long balance = row.SinglesPerItem - remainder;
  if (remainder == 0) return true;
  AddSQL(session.batch,
         open.RecID != 0 ? UpdateOpen(session, doc, row, open.RecID, remainder, balance)
                         : InsertOpen(session, doc, row, remainder, balance),
         "");
  return true;
}

}  // namespace

// The struct is cleared before the query, so an empty result cannot leave an earlier item's values
// in it. NOLOCK avoids waiting on other transactions but may show their uncommitted rows.
bool poscsh_Find_TxanSplitRec(Session& session, const std::string& stock_code,
                              const std::string& link_code, OpenSplitRecord* open) {
  *open = OpenSplitRecord();
  try {
    const db::ResultSet rs = session.db.halcyon->Query(
        "SELECT * FROM STKTxanSplit WITH (NOLOCK) "
        " WHERE CO = " +
        QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(session.ctx.SHSTK) +
        " AND StockCode = " + QuotedStr(stock_code) + " AND LinkCode = " + QuotedStr(link_code) +
        " AND Status = 'O'");
    if (rs.Empty()) return true;
    open->RecID = rs.AsInt(0, "RecID");
    open->QtySold = rs.AsInt(0, "QtySold");
    open->QtyBalance = rs.AsInt(0, "QtyBalance");
    open->Singles = rs.AsInt(0, "Singles");
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999",
                    std::string("SQL Error on Table: STKTxanSplit :-\r") + e.what(),
                    kHalcyonModule, "poscsh_Find_TxanSplitRec");
    session.trig.ReturnMsg =
        std::string("[poscsh_Find_TxanSplitRec] SQL Error on Table: STKTxanSplit :-") + e.what();
    return false;
  }
}

void poscsh_Write_SplitSummed(Session& session, const SalesDocument& doc,
                              const StockSplitRow& row, long long rec_id) {
  AddSQL(session.batch, SummedMovement(session, doc, row), "");
  AddSQL(session.batch, CloseRecord(session, doc, row, rec_id), "");
  AddSQL(session.batch, BalanceOut(session, row), "");
}

// Statements of earlier rows stay in the batch when a later row fails, so a caller that gets false
// must not run it. The read does not see waiting statements, so the count relies on one row per
// stock and link code.
bool poscsh_Settle_Splits(Session& session, SalesDocument& doc) {
  try {
    for (const StockSplitRow& row : doc.work.splits) {
      if (!IsBlank(row.StockCode) && !Settle(session, doc, row)) return false;
    }
  } catch (const db::DbError& e) {  // the server date of a stamp
    session.trig.ReturnMsg = std::string("[poscsh_Settle_Splits] ") + e.what();
    return false;
  }
  return true;
}

}  // namespace halhq
