#include "tools/demo/demo_builder.h"

#include <filesystem>

#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "schema/schema.h"
#include "tools/demo/insert_row.h"
#include "tools/demo/till_event_rows.h"

namespace halhq::demo {
namespace {

// The trading branches of a store's company: 001..003 and the store's own.
std::vector<std::string> TradingBranches(const std::string& own) {
  std::vector<std::string> branches = {"001", "002", "003"};
  if (own != "001" && own != "002" && own != "003") branches.push_back(own);
  return branches;
}

struct Item {
  const char* code;
  const char* description;
  double cost_excl;
  double price_incl;
};

const Item kItems[] = {
    {"BREAD700", "White bread 700g", 12.40, 17.99},  {"MILK2L", "Full cream milk 2L", 21.10, 29.99},
    {"EGGS18", "Large eggs x18", 38.00, 54.99},      {"COFFEE250", "Ground coffee 250g", 61.50, 89.99},
    {"RICE2KG", "Long grain rice 2kg", 28.30, 39.99}, {"SUGAR2KG", "White sugar 2kg", 30.20, 42.99},
    {"TEA100", "Rooibos tea x100", 35.75, 49.99},    {"OIL2L", "Sunflower oil 2L", 55.00, 74.99},
};

// The branches' own debtor master that the stores' debtor changes are read
// from (vcServices RemDB...).
constexpr const char* kBranchMasterFile = "branches.db";

const char* const kDebtors[][2] = {
    {"D1001", "Corner Cafe"}, {"D1002", "Green Valley School"}, {"D1003", "M. O'Neill"}};

// The cash account: the server user's default account, on which cash
// documents are posted.
constexpr const char* kCashAccount = "CASH";

void ExecAll(db::Connection& conn, const std::vector<std::string>& statements) {
  std::string batch;
  for (const auto& s : statements) batch += s + " ;\n";
  conn.Begin();
  try {
    conn.Execute(batch);
    conn.Commit();
  } catch (const db::DbError&) {
    conn.Rollback();
    throw;
  }
}

// The period of `today` and the ones before and after it, as yyyymm.
std::vector<std::string> PeriodRows(const std::string& co, const LocalTime& today) {
  std::vector<std::string> rows;
  for (int shift = -1; shift <= 1; ++shift) {
    int month = today.month + shift, year = today.year;
    if (month < 1) month += 12, --year;
    if (month > 12) month -= 12, ++year;
    LocalTime first{year, month, 1};
    LocalTime next_first = month == 12 ? LocalTime{year + 1, 1, 1} : LocalTime{year, month + 1, 1};
    LocalTime last = AddDays(next_first, -1);
    rows.push_back(InsertRow("SYSAP", {{"CO", co},
                                       {"AP", IntToStr(year * 100 + month)},
                                       {"FromDate", DateText(first)},
                                       {"ToDate", DateText(last)},
                                       {"APOpen", "Y"},
                                       {"APActive", "Y"}}));
  }
  return rows;
}

std::vector<std::string> LedgerRows(const std::string& co) {
  std::vector<std::string> rows;
  for (int account : {1000, 1100, 1400, 2200, 4000, 5000, 6100}) {
    rows.push_back(InsertRow("GLGAccMaster", {{"CO", co}, {"GLAccNo", IntToStr(account)}}));
  }
  struct Link {
    const char* tx_tp;
    int account;
    const char* type;
    const char* side;
  };
  const Link links[] = {
      {"POSCSH", 1000, "I", "D"}, {"POSCSH", 2200, "T", "C"}, {"POSCSH", 4000, "E", "C"},
      {"POSCSH", 5000, "C", "D"}, {"POSCSH", 1400, "C", "C"}, {"POSCSR", 1000, "I", "C"},
      {"POSCSR", 2200, "T", "D"}, {"POSCSR", 4000, "E", "D"}, {"POSASL", 1100, "I", "D"},
      {"POSASL", 2200, "T", "C"}, {"POSASL", 4000, "E", "C"}, {"POSART", 1100, "I", "C"},
      {"POSART", 2200, "T", "D"}, {"POSART", 4000, "E", "D"}};
  for (const Link& l : links) {
    rows.push_back(InsertRow("GLGTxTpLinks", {{"CO", co},
                                              {"TxTp", l.tx_tp},
                                              {"GLAccNo", IntToStr(l.account)},
                                              {"AmountType", l.type},
                                              {"DrCr", l.side}}));
  }
  rows.push_back(InsertRow("SYSNUMBERS",
                           {{"CO", co}, {"ModCode", "GLG"}, {"TxTp", "GLGTRC"}, {"Number", "1000"}}));
  rows.push_back(InsertRow("GLGBankMaster", {{"CO", co},
                                             {"BankCode", "FNB01"},
                                             {"BankName", "First National"},
                                             {"BankAccNo", "62000000001"}}));
  return rows;
}

std::vector<std::string> StockRows(const std::string& co, const std::vector<std::string>& branches) {
  std::vector<std::string> rows;
  for (const Item& item : kItems) {
    rows.push_back(InsertRow("STKMaster", {{"CO", co},
                                           {"Branch", "001"},
                                           {"StockCode", item.code},
                                           {"Description1", item.description},
                                           {"StockType", "S"},
                                           {"Units", "1"},
                                           {"LastCostExcl", FloatToStr(item.cost_excl)},
                                           {"LastCostIncl", FloatToStr(RoundDigits(2, item.cost_excl * 1.15))},
                                           {"AvgCostExcl", FloatToStr(item.cost_excl)},
                                           {"AvgCostIncl", FloatToStr(RoundDigits(2, item.cost_excl * 1.15))}}));
    for (const std::string& branch : branches) {
      rows.push_back(InsertRow("STKBalance", {{"CO", co},
                                              {"Branch", branch},
                                              {"StockCode", item.code},
                                              {"WH", "01"},
                                              {"Onhand", "120"}}));
    }
  }
  return rows;
}

std::vector<std::string> PartyRows(const std::string& co, const std::vector<std::string>& branches) {
  std::vector<std::string> rows;
  rows.push_back(InsertRow("DEBMaster", {{"CO", co},
                                         {"Branch", "001"},
                                         {"Account", kCashAccount},
                                         {"DebtorType", "C"},
                                         {"Name", "Cash sales"}}));
  for (const auto& debtor : kDebtors) {
    rows.push_back(InsertRow("DEBMaster", {{"CO", co},
                                           {"Branch", "001"},
                                           {"Account", debtor[0]},
                                           {"DebtorType", "A"},
                                           {"Name", debtor[1]}}));
  }
  for (const std::string& branch : branches) {
    for (const char* till : {"01", "02"}) {
      rows.push_back(InsertRow("POSTillMaster", {{"CO", co},
                                                 {"Branch", branch},
                                                 {"TillNo", till},
                                                 {"Name", std::string("Till ") + till},
                                                 {"OfflineTill", till[1] == '2' ? "Y" : "N"}}));
    }
    rows.push_back(InsertRow("POSCOFTillMst",
                             {{"CO", co}, {"Branch", branch}, {"COFTillNo", "99"}, {"Name", "Cash office"}}));
  }
  return rows;
}

// One cash sale or return: header, lines and payment, and its trigger.
std::vector<std::string> SaleRows(const std::string& branch, int n, const LocalTime& today) {
  const char* types[] = {"POSCSH", "POSCSH", "POSCSR", "POSASL", "POSART"};
  std::string tx_tp = types[n % 5];
  bool account = tx_tp == "POSASL" || tx_tp == "POSART";
  std::string doc_no = branch + "-" + PadLeft(IntToStr(n + 1), '0', 5);
  std::string debtor = account ? kDebtors[n % 3][0] : kCashAccount;
  std::string date = DateText(today);
  std::string time = "08:" + PadLeft(IntToStr(10 + n), '0', 2) + ":00";
  double excl = 0, tax = 0, cost = 0;
  std::vector<std::string> rows;
  for (int line = 0; line < 3; ++line) {
    const Item& item = kItems[(n + line) % 8];
    double qty = line + 1;
    double incl = RoundDigits(2, item.price_incl * qty);
    double line_excl = RoundDigits(2, incl / 1.15);
    excl += line_excl;
    tax += incl - line_excl;
    cost += item.cost_excl * qty;
    rows.push_back(InsertRow("DOCDetails", {{"CO", "01"}, {"Branch", branch}, {"SourceBranch", branch},
                                            {"TxTp", tx_tp}, {"DocNo", doc_no}, {"Account", debtor},
                                            {"LineNo", IntToStr(line + 1)}, {"StockCode", item.code},
                                            {"StockType", ""}, {"WH", "01"}, {"Quantity", FloatToStr(qty)},
                                            {"LinkQty", FloatToStr(qty)},
                                            {"Units", "1"}, {"PriceIncl", FloatToStr(item.price_incl)},
                                            {"LineTotalExcl", FloatToStr(line_excl)},
                                            {"LineTotalIncl", FloatToStr(incl)},
                                            {"LineVAT", FloatToStr(RoundDigits(2, incl - line_excl))},
                                            {"VATRate", "15"}, {"VATCode", "S"},
                                            {"CostExcl", FloatToStr(item.cost_excl)}}));
  }
  double total = RoundDigits(2, excl + tax);
  rows.push_back(InsertRow("DOCHeader", {{"CO", "01"}, {"Branch", branch}, {"SourceBranch", branch},
                                         {"TxTp", tx_tp}, {"DocNo", doc_no}, {"Account", debtor},
                                         {"TillNo", "01"}, {"WH", "01"}, {"TranDate", date},
                                         {"TranTime", time}, {"AP", IntToStr(today.year * 100 + today.month)},
                                         {"Details", account ? "Account sale" : "Cash sale"},
                                         {"TotalExcl", FloatToStr(RoundDigits(2, excl))},
                                         {"TotalVAT", FloatToStr(RoundDigits(2, tax))},
                                         {"TotalIncl", FloatToStr(total)},
                                         {"TotalCostExcl", FloatToStr(RoundDigits(2, cost))},
                                         {"Cash", account ? "0" : FloatToStr(total)},
                                         {"DTODate", date}, {"DTOTime", time},
                                         {"DTOUser", "TILL01"}, {"DTOMacID", "TILL01-PC"}}));
  if (!account) {
    rows.push_back(InsertRow("DOCPayments", {{"CO", "01"}, {"Branch", branch}, {"SourceBranch", branch},
                                             {"TxTp", tx_tp}, {"DocNo", doc_no}, {"Account", debtor},
                                             {"TillNo", "01"}, {"TranDate", date}, {"PayCode", "CASH"},
                                             {"Amount", FloatToStr(total)}}));
  }
  rows.push_back(InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", branch},
                                         {"TxTp", tx_tp}, {"DocNo", doc_no}, {"Account", debtor},
                                         {"TillNo", "01"}, {"CreateDate", date}, {"CreateTime", time},
                                         {"CreateUser", "TILL01"}, {"CreateMacID", "TILL01-PC"}}));
  return rows;
}

Row TriggerRow(const std::string& branch, const std::string& tx_tp, const std::string& doc_no,
               const LocalTime& today) {
  return {{"Status", "0"},         {"CO", "01"},           {"Branch", branch},
          {"TxTp", tx_tp},         {"DocNo", doc_no},      {"TillNo", "01"},
          {"CreateDate", DateText(today)}, {"CreateTime", TimeText(today)},
          {"CreateUser", "TILL01"}, {"CreateMacID", "TILL01-PC"}};
}

// The branch's debtor changes of the day: D1001 changed (the store's source
// database holds its new row), D1003 deleted, and a payment of 250.00 on
// account by D1001 (document <branch>-R0001 under branch 001, which keeps
// the debtors of every demo store).
std::vector<std::string> DebtorTriggerRows(const std::string& branch, const LocalTime& today) {
  const std::string doc_no = branch + "-R0001";
  const std::string date = DateText(today);
  Row change = TriggerRow(branch, "DEBMS", "", today);
  change.push_back({"Account", "D1001"});
  Row removal = TriggerRow(branch, "DEBMSD", "", today);
  removal.push_back({"Account", "D1003"});
  Row payment = TriggerRow(branch, "DEBPMT", doc_no, today);
  payment.push_back({"Account", "D1001"});
  return {
      InsertRow("SvrHQTrig", change),
      InsertRow("SvrHQTrig", removal),
      InsertRow("DOCHeader", {{"CO", "01"}, {"Branch", "001"}, {"SourceBranch", branch},
                              {"TxTp", "DEBPMT"}, {"DocNo", doc_no}, {"Account", "D1001"},
                              {"TillNo", "01"}, {"DrCr", "C"}, {"TranDate", date},
                              {"TranTime", TimeText(today)}, {"AP", IntToStr(today.year * 100 + today.month)},
                              {"Details", "Payment on account"}, {"Reference", "Cash at till 01"},
                              {"TotalIncl", "250"}, {"Paid", "250"}, {"Cash", "250"}}),
      InsertRow("DOCPayments", {{"CO", "01"}, {"Branch", "001"}, {"SourceBranch", branch},
                                {"TxTp", "DEBPMT"}, {"DocNo", doc_no}, {"Account", "D1001"},
                                {"TillNo", "01"}, {"TranDate", date}, {"PayCode", "CASH"},
                                {"Amount", "250"}}),
      InsertRow("SvrHQTrig", payment),
  };
}

// The branches' own debtor master, the source of their debtor changes: the
// new details of D1001 for every store's branch.
void SeedBranchMaster(db::Connection& source, int stores) {
  std::vector<std::string> rows;
  for (int s = 1; s <= stores; ++s) {
    rows.push_back(InsertRow("DEBMaster", {{"CO", "01"},
                                           {"Branch", PadLeft(IntToStr(s), '0', 3)},
                                           {"Account", "D1001"},
                                           {"DebtorType", "A"},
                                           {"Name", "Corner Cafe & Bakery"},
                                           {"Email", "orders@cornercafe.example"},
                                           {"CreditLimit", "5000"},
                                           {"Status", "A"},
                                           {"TermCode", "30"}}));
  }
  ExecAll(source, rows);
}

}  // namespace

void SeedCommon(db::Connection& common, const DemoOptions& o) {
  std::vector<std::string> rows = {
      InsertRow("vcSvrCategory", {{"Suite", "HALCYON"}, {"SvrCatCode", "ALL"}, {"SvrCatDesc", "All stores"}}),
      InsertRow("vcMainMenu", {{"PgmName", "halHQServer"}, {"DisplayName", "Head Office Server"}}),
      InsertRow("vcSysParmControl", {{"Suite", "HALCYON"}, {"ParmType", "C"}, {"ModCode", "CO"},
                                     {"ParmNo", "93"}, {"ParmName", "Infinity rewards active"},
                                     {"DefaultValue", "N"}}),
      InsertRow("vcSysTxTp", {{"Suite", "HALCYON"}, {"TxTp", "POSCSH"}, {"TxTpDesc", "Cash sale"},
                              {"DrCr", "D"}, {"ApplyTax", "Y"}, {"AllowDiscount", "Y"},
                              {"AllowGL", "Y"}, {"TxTpType", "S"}}),
      InsertRow("vcSysParmControl", {{"Suite", "HALCYON"}, {"ParmType", "B"}, {"ModCode", ""},
                                     {"ParmNo", "17"}, {"ParmName", "Cash-office till"},
                                     {"DefaultValue", "99"}}),
      InsertRow("vcSysTxTp", {{"Suite", "HALCYON"}, {"TxTp", "POSCSR"}, {"TxTpDesc", "Cash return"},
                              {"DrCr", "C"}, {"ApplyTax", "Y"}, {"AllowDiscount", "Y"},
                              {"AllowGL", "Y"}, {"TxTpType", "S"}}),
      InsertRow("vcSysTxTp", {{"Suite", "HALCYON"}, {"TxTp", "POSASL"}, {"TxTpDesc", "Account sale"},
                              {"DrCr", "D"}, {"ApplyTax", "Y"}, {"AllowDiscount", "Y"},
                              {"AllowGL", "Y"}, {"TxTpType", "S"}}),
      InsertRow("vcSysTxTp", {{"Suite", "HALCYON"}, {"TxTp", "POSART"}, {"TxTpDesc", "Account return"},
                              {"DrCr", "C"}, {"ApplyTax", "Y"}, {"AllowDiscount", "Y"},
                              {"AllowGL", "Y"}, {"TxTpType", "S"}}),
      InsertRow("vcErrorMessages", {{"Suite", "HALCYON"}, {"ErrorNo", "100"},
                                    {"Message", "The store database cannot be reached."},
                                    {"Comment", "Check that the store's server is running."}}),
  };
  for (int s = 1; s <= o.stores; ++s) {
    std::string branch = PadLeft(IntToStr(s), '0', 3);
    std::string file = "store" + PadLeft(IntToStr(s), '0', 2) + ".db";
    rows.push_back(InsertRow("vcServices", {{"Suite", "HALCYON"}, {"SvrCatCode", "ALL"},
                                            {"SvrName", "HQSERVER"}, {"DefCO", "01"},
                                            {"DefBranch", branch}, {"LocDBHost", o.folder},
                                            {"LocDBDBase", file}, {"LocDBUser", "hqserver"},
                                            {"LocDBConnector", "SQLite"}, {"LocDBOnAzure", "N"},
                                            {"RunInterval0", IntToStr(o.run_interval)},
                                            {"RemDBHost", o.folder}, {"RemDBDBase", kBranchMasterFile},
                                            {"RemDBUser", "hqserver"}, {"RemDBConnector", "SQLite"}}));
    rows.push_back(InsertRow("vcSettings", {{"DefCo", "01"}, {"DefBranch", branch},
                                            {"SvrCatCode", "ALL"},
                                            {"DisplayName", "Demo Store " + IntToStr(s)}}));
  }
  ExecAll(common, rows);
}

void SeedCompany(db::Connection& company, const std::string& co, const std::string& branch,
                 const LocalTime& today, const std::string& password) {
  const std::vector<std::string> branches = TradingBranches(branch);
  std::vector<std::string> rows = {
      InsertRow("SysCompany", {{"CO", co}, {"COName", "Demo Retail (Pty) Ltd"}, {"COVatNo", "4123456789"}}),
      InsertRow("SysBranch", {{"CO", co}, {"Branch", "000"}, {"BRName", "Head Office"},
                              {"TradingBranch", "N"}, {"BranchCategory", "H"}}),
      InsertRow("SysUser", {{"UserCode", "SYSTEM"}, {"UserGroup", "ADMIN"}, {"UserName", "HQ Server"},
                            {"UserPswd", password}, {"Status", "A"}, {"DefCO", co}, {"DefBranch", branch},
                            {"DefAccount", kCashAccount}}),
      // Account documents post their GL rows through the company's links.
      InsertRow("SYSParameter", {{"CO", co}, {"Branch", ""}, {"ModCode", ""}, {"UserCode", ""},
                                 {"ParamNo", "20"}, {"ParamValue", "Y"}}),
      InsertRow("SysUserGroup", {{"CO", co}, {"UserGroup", "ADMIN"}}),
      InsertRow("SysTax", {{"SeqNo", "1"}, {"TaxCode", "S"}, {"TaxDesc", "Standard rate"},
                           {"TaxRate", "15"}, {"FromDate", "2018/04/01"}, {"ToDate", "2099/12/31"}}),
      InsertRow("SysTax", {{"SeqNo", "2"}, {"TaxCode", "Z"}, {"TaxDesc", "Zero rated"},
                           {"TaxRate", "0"}, {"FromDate", "2000/01/01"}, {"ToDate", "2099/12/31"}}),
  };
  for (const std::string& b : branches) {
    rows.push_back(InsertRow("SysBranch", {{"CO", co}, {"Branch", b}, {"BRName", "Branch " + b},
                                           {"TradingBranch", "Y"}, {"BranchCategory", "B"}}));
    rows.push_back(InsertRow("SysUserComp", {{"UserCode", "SYSTEM"}, {"CO", co}, {"Branch", b}}));
    // Stock, debtors and ledger are kept once, on branch 001, for all.
    rows.push_back(InsertRow("SysBRShare", {{"CO", co}, {"Branch", b}, {"SHSTK", "001"},
                                            {"SHCRD", "001"}, {"SHDEB", "001"}, {"SHGLG", "001"},
                                            {"SHPUR", "001"}, {"SHVIP", "001"}}));
  }
  for (const auto& group :
       {PeriodRows(co, today), LedgerRows(co), StockRows(co, branches), PartyRows(co, branches)}) {
    rows.insert(rows.end(), group.begin(), group.end());
  }
  ExecAll(company, rows);
}

void SeedTriggers(db::Connection& company, const std::string& branch, int documents,
                  const LocalTime& today) {
  std::vector<std::string> rows;
  for (int n = 0; n < documents; ++n) {
    auto sale = SaleRows(branch, n, today);
    rows.insert(rows.end(), sale.begin(), sale.end());
  }
  auto till_events = TillEventRows(branch, today);
  rows.insert(rows.end(), till_events.begin(), till_events.end());
  const char* others[] = {"POSVDS"};
  int n = 0;
  for (const char* tx_tp : others) {
    rows.push_back(InsertRow("SvrHQTrig", TriggerRow(branch, tx_tp, branch + "-E" + IntToStr(++n), today)));
  }
  auto debtor = DebtorTriggerRows(branch, today);
  rows.insert(rows.end(), debtor.begin(), debtor.end());
  ExecAll(company, rows);
}

void AddWaitingTriggers(db::Connection& company, const std::string& branch, const std::string& tx_tp,
                        int count, const LocalTime& today) {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows.push_back(InsertRow("SvrHQTrig", TriggerRow(branch, tx_tp, "Q" + IntToStr(i + 1), today)));
  }
  ExecAll(company, rows);
}

DemoLayout BuildDemo(const DemoOptions& o, const Clock& clock) {
  namespace fs = std::filesystem;
  fs::create_directories(o.folder);
  LocalTime today = clock.Now();
  DemoLayout layout;
  auto fresh = [&](schema::Database kind, const std::string& name) {
    std::string path = (fs::path(o.folder) / name).string();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix);
    schema::CreateSqliteDatabase(kind, path);
    return path;
  };
  layout.common_path = fresh(schema::Database::kCommon, "common.db");
  SeedBranchMaster(*db::sqlite::SqliteConnection::Open(
                       fresh(schema::Database::kCompany, kBranchMasterFile), clock),
                   o.stores);
  SeedCommon(*db::sqlite::SqliteConnection::Open(layout.common_path, clock), o);
  for (int s = 1; s <= o.stores; ++s) {
    std::string path = fresh(schema::Database::kCompany, "store" + PadLeft(IntToStr(s), '0', 2) + ".db");
    auto company = db::sqlite::SqliteConnection::Open(path, clock);
    std::string branch = PadLeft(IntToStr(s), '0', 3);
    SeedCompany(*company, "01", branch, today, o.service_password);
    SeedTriggers(*company, branch, o.documents, today);
    layout.store_paths.push_back(path);
  }
  return layout;
}

}  // namespace halhq::demo
