/*
 * Completes one stock movement from the item master and the stored balances, then renders it as an
 * INSERT text. GenerateSQL runs the stages in order: checks, defaults, the cost lookup, the
 * on-hand lookup, the build. Failures meet in error_, and return_sql_ is assigned only after both
 * lookups succeed. The lookups go through Read, which can answer from rows read ahead under the
 * exact query text, so OnhandReads builds its parts with the same OnhandQuery that CompleteOnhand
 * asks.
 */
#include "writers/stk_txan.h"

#include "core/sql_text.h"
#include "writers/insert_statement.h"

namespace halhq {
namespace {

// Equals the default of Version, so a caller who never sets it fails the version check.
constexpr const char* kNoVersion = "0.0.0.0";

// A cost the caller left at 0 or below takes the master's.
void TakeMasterCost(const db::ResultSet& master, const char* column,
                    double& cost) {
  // Row 0 is read untested, so the caller must have ruled out an empty result first.
  if (cost <= 0) cost = master.AsDouble(0, column);
}

// The stock on hand of the branch's STKBalance rows, giving Onhand and then
// `key_columns`; the caller adds which items.
std::string OnhandRead(const std::string& co, const std::string& branch,
                       std::string_view key_columns) {
  // The extra columns follow the alias directly, so they must bring their own leading comma; empty
  // gives one ungrouped total.
  return std::string("SELECT SUM([Onhand]) AS Onhand").append(key_columns) +
         " FROM STKBalance WITH (NOLOCK) WHERE [CO] = " + SqlText(co) +
         " AND [Branch] = " + SqlText(branch);
}

}  // namespace

void TStkTxan::Prepare() {
  // Assigning a fresh object also clears error_ and return_sql_, but would null reads_, so that
  // pointer is carried across.
  const ReadAhead* reads = reads_;
  *this = TStkTxan(*database_);
  reads_ = reads;
}

std::string TStkTxan::OnhandQuery(const std::string& co, const std::string& branch,
                                  const std::string& stock_code, const std::string& wh) {
  return OnhandRead(co, branch, "") + " AND [StockCode] = " + SqlText(stock_code) +
         " AND [WH] = " + SqlText(wh);
}

KeyedReads TStkTxan::OnhandReads(const std::string& co, const std::string& branch,
                                 const std::vector<StockPlace>& places) {
  KeyedReads reads;
  reads.columns = {"Onhand"};
  // The single query, a SUM without GROUP BY, gives one row even when nothing matches; the grouped
  // read gives no row for such a place.
  reads.aggregate = true;
  for (const StockPlace& place : places) {
    // The key values stand in the order stock code, warehouse, which positions 0 and 1 of the IN
    // lists below rely on.
    reads.parts.push_back(
        {OnhandQuery(co, branch, place.stock_code, place.wh), {place.stock_code, place.wh}});
  }
  // Two IN lists select every combination: for A1/MAIN and B2/SHOP, stored rows of A1/SHOP come
  // back too, and the grouping keeps their sums apart.
  reads.sql = OnhandRead(co, branch, ", [StockCode], [WH]") + " AND [StockCode] IN (" +
              InList(reads, 0) + ") AND [WH] IN (" + InList(reads, 1) +
              ") GROUP BY [StockCode], [WH]";
  return reads;
}

const db::ResultSet& TStkTxan::Read(const std::string& sql, db::ResultSet* own) const {
  // The result may refer to *own, so the caller must keep that object alive while it uses the
  // rows.
  if (reads_) return reads_->Query(*database_, sql, own);
  *own = database_->Query(sql);
  return *own;
}

// The lookups store what they find in the public properties, so a second call without Prepare
// reuses nonzero values instead of reading them again.
std::string TStkTxan::GenerateSQL() {
  error_.Reset();
  Validate();
  ApplyDefaults();
  if (error_.Failed()) return error_.Result();
  // The on-hand lookup is skipped when the costs fail, so it cannot replace their error.
  if (CompleteCosts() && CompleteOnhand()) return_sql_ = Insert();
  return error_.Result();
}

// Each failure overwrites the one before, so the order sets the priority: with CO and WH both
// blank, code 10 is reported.
void TStkTxan::Validate() {
  if (IsBlank(Version) || Version == kNoVersion) {
    error_.Fail("99", "Version Code is Blank");
  }
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
  if (IsBlank(StockCode)) error_.Fail("3", "Stock Code is Blank");
  if (IsBlank(TxTp)) error_.Fail("4", "Transaction Type is Blank");
  if (AP == 0) error_.Fail("5", "Accounting Period is Blank");
  if (IsBlank(DTODate)) error_.Fail("6", "TimeStamp : Date is Blank");
  if (IsBlank(DTOTime)) error_.Fail("7", "TimeStamp : Time is Blank");
  if (IsBlank(DTOUser)) error_.Fail("8", "TimeStamp : User Code is Blank");
  if (IsBlank(DTOMacID)) error_.Fail("9", "TimeStamp : MacAddress is Blank");
  if (IsBlank(WH)) error_.Fail("10", "Warehouse Code is Blank");
}

void TStkTxan::ApplyDefaults() {
  if (Units <= 0) Units = 1;
  if (LinkQty == 0) LinkQty = Qty;
}

bool TStkTxan::CompleteCosts() {
  // LastCostExcl alone decides: at 5, an AvgCostExcl of 0 stays 0 and the master is not read.
  if (LastCostExcl != 0) return true;
  // The master's [Units] comes with the costs but is not taken: the row's
  // units are the caller's (1 when not given).
  const std::string sql =
      "SELECT [LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl], "
      "[Units] FROM STKMaster WITH (NOLOCK) WHERE [CO] = " +
      SqlText(CO) + " AND [Branch] = " + SqlText(Branch) +
      " AND [StockCode] = " + SqlText(StockCode) +
      " AND [LinkCode] = " + SqlText(LinkCode);
  try {
    db::ResultSet own;
    const db::ResultSet& master = Read(sql, &own);
    if (master.Empty()) {
      error_.Fail("99",
                  "Stock Item : " + StockCode + "/" + LinkCode + " NOT FOUND ");
      return false;
    }
    TakeMasterCost(master, "LastCostExcl", LastCostExcl);
    TakeMasterCost(master, "LastCostIncl", LastCostIncl);
    TakeMasterCost(master, "AvgCostExcl", AvgCostExcl);
    TakeMasterCost(master, "AvgCostIncl", AvgCostIncl);
    return true;
  } catch (const db::DbError& e) {
    error_.Fail("99", std::string("SQL Error Reading STKMaster - ") + e.what());
    return false;
  }
}

bool TStkTxan::CompleteOnhand() {
  if (Onhand != 0) return true;
  try {
    db::ResultSet own;
    const db::ResultSet& balance = Read(OnhandQuery(CO, Branch, StockCode, WH), &own);
    // An item without balance rows counts as 0 here, whereas a missing master row is an error.
    Onhand = balance.Empty() ? 0 : balance.AsDouble(0, "Onhand");
    return true;
  } catch (const db::DbError& e) {
    error_.Fail("99",
                std::string("SQL Error Reading STKBalance - ") + e.what());
    return false;
  }
}

std::string TStkTxan::Insert() const {
  // This runs outside the lookups' try blocks, so the std::out_of_range that AddText throws for a
  // column missing from the schema reaches the caller of GenerateSQL.
  InsertStatement row("STKTxan");
  row.AddText("CO", CO);
  row.AddText("Branch", Branch);
  row.AddText("StockCode", StockCode, 25);
  row.AddText("LinkCode", LinkCode, 25);
  row.AddText("TxTp", TxTp, 6);
  row.AddText("TranDate", TranDate, 10);
  row.Add("AP", SqlInt(AP));
  row.AddText("DocNo", DocNo, 20);
  row.AddText("RefNo", RefNo, 30);
  row.Add("Qty", SqlNum(Qty));
  row.Add("LinkQty", SqlNum(LinkQty));
  row.Add("Price", SqlNum(Price));
  row.Add("Amount", SqlNum(Amount));
  row.AddText("DrCr", DrCr, 1);
  row.Add("TaxAmount", SqlNum(TaxAmount));
  row.Add("TaxRate", SqlNum(TaxRate));
  row.AddText("TaxIndicator", TaxIndicator, 1);
  row.Add("LastCostExcl", SqlNum(LastCostExcl));
  row.Add("LastCostIncl", SqlNum(LastCostIncl));
  row.Add("AvgCostExcl", SqlNum(AvgCostExcl));
  row.Add("AvgCostIncl", SqlNum(AvgCostIncl));
  row.AddText("Adjustment", Adjustment, 1);
  row.AddText("Details", Details, 50);
  row.Add("Onhand", SqlNum(Onhand));
  row.AddText("WH", WH, 10);
  row.Add("RebateAmnt", SqlNum(RebateAmnt));
  row.AddText("Supervisor", Supervisor, 10);
  row.AddText("BatchNo", BatchNo, 10);
  row.AddText("DTODate", DTODate, 10);
  row.AddText("DTOTime", DTOTime, 8);
  row.AddText("DTOUser", DTOUser, 10);
  row.AddText("DTOMacID", DTOMacID, 20);
  row.Add("KitQty", SqlNum(KitQty));
  row.AddText("Version", Version);
  row.Add("Units", SqlInt(Units));
  row.Add("RebateAvgExcl", SqlNum(RebateAvgExcl));
  row.Add("LineNo", SqlInt(LineNo));
  row.Add("Cases", SqlInt(Cases));
  return row.Text();
}

}  // namespace halhq
