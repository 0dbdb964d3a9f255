/*
 * Builds the demo databases as SQLite files and fills them with rows dated from the clock passed
 * in. Small helpers return INSERT statements as plain strings; each seeding function gathers them
 * into one list and hands it to ExecRows, so its rows commit together or not at all. BuildDemo
 * drives the whole run: it recreates each file, fills the branches' debtor master and the Common
 * database, then gives each store its master data and after that its triggers. The parts agree
 * only through repeated literals: company 01, the three-digit branch, the storeNN.db file name and
 * the codes in demo_master.h. A change to one of these has to be made wherever it is written.
 */
#include "tools/demo/demo_builder.h"

#include <filesystem>

#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "schema/schema.h"
#include "tools/demo/debtor_event_rows.h"
#include "tools/demo/demo_master.h"
#include "tools/demo/insert_row.h"
#include "tools/demo/sale_rows.h"
#include "tools/demo/store_day_rows.h"
#include "tools/demo/till_event_rows.h"

namespace halhq::demo {
namespace {

// The trading branches of a store's company: 001..003 and the store's own.
std::vector<std::string> TradingBranches(const std::string& own) {
  std::vector<std::string> branches = {"001", "002", "003"};
  // The own branch is added only when it is not one of the fixed three, because callers insert
  // rows per entry and a duplicate would write the same branch twice. Store 2 gets 001, 002, 003;
  // store 4 gets 001, 002, 003, 004.
  if (own != "001" && own != "002" && own != "003") branches.push_back(own);
  return branches;
}

// The branches' own debtor master that the stores' debtor changes are read
// from (vcServices RemDB...).
constexpr const char* kBranchMasterFile = "branches.db";

// The period of `today`, the one before and the two after it, as yyyymm:
// today and the next 31 days always lie in a period.
std::vector<std::string> PeriodRows(const std::string& co, const LocalTime& today) {
  std::vector<std::string> rows;
  for (int shift = -1; shift <= 2; ++shift) {
    // The shifted month lies between 0 and 14, so one correction by 12 is enough. In January the
    // shift of -1 gives 0, which becomes December of the year before; in December the shift of 2
    // gives 14, which becomes February of the next year.
    int month = today.month + shift, year = today.year;
    if (month < 1) month += 12, --year;
    if (month > 12) month -= 12, ++year;
    LocalTime first{year, month, 1};
    // The last day is found by stepping back one day from the first of the following month, so no
    // table of month lengths or leap year test is needed here. For December 2025 that is
    // 2026/01/01 less a day, 2025/12/31, and the period number is 2025 * 100 + 12 = 202512.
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

// Writes the GL accounts first, then the links that spread a document type's amounts over them. An
// account used in a link must also be in the list of accounts, or the link would name an account
// the company does not have.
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
  // Returns carry the same accounts as their sales with the sides swapped: POSCSH debits 1000 and
  // credits 2200 and 4000, POSCSR does the reverse. Account documents use 1100 where cash
  // documents use 1000. POSCSH alone has the "C" amount type, once as a debit on 5000 and once as
  // a credit on 1400, so that amount balances itself.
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

// Each item gets one master row, kept on branch 001, but a balance row for each trading branch.
// With three branches the eight items give 8 master rows and 24 balances.
std::vector<std::string> StockRows(const std::string& co, const std::vector<std::string>& branches) {
  std::vector<std::string> rows;
  for (const Item& item : kItems) {
    // The inclusive costs are the exclusive cost plus 15 %, rounded to cents: 35.75 * 1.15 =
    // 41.1125 is stored as 41.11. The factor has to agree with the standard rate that SeedCompany
    // writes to SysTax.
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

// The cash account and the debtors are written once, on branch 001, which the SysBRShare rows of
// SeedCompany name as the keeper of debtors for the trading branches. Tills, in contrast, are
// written for each branch.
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
      // The second character of the till number decides the flag, so till 02 is the offline one
      // and till 01 is not. The POSVCA event of the till events is sent on to that offline till.
      rows.push_back(InsertRow("POSTillMaster", {{"CO", co},
                                                 {"Branch", branch},
                                                 {"TillNo", till},
                                                 {"Name", std::string("Till ") + till},
                                                 {"OfflineTill", till[1] == '2' ? "Y" : "N"}}));
    }
    // Till 99 is also the default value of the "Cash-office till" parameter that SeedCommon
    // writes; the two must stay the same.
    rows.push_back(InsertRow("POSCOFTillMst",
                             {{"CO", co}, {"Branch", branch}, {"COFTillNo", "99"}, {"Name", "Cash office"}}));
  }
  return rows;
}

// One of the five sales documents that repeat through the demo day, three
// lines each.
std::vector<std::string> DemoSaleRows(const std::string& branch, int n, const LocalTime& today) {
  // The type follows n in a cycle of five, so at least five documents are needed to see all four
  // types; cash sales come up twice per cycle. For branch 001, n = 0 is POSCSH 001-00001 at
  // 08:10:00 and n = 3 is POSASL 001-00004 at 08:13:00.
  const char* types[] = {"POSCSH", "POSCSH", "POSCSR", "POSASL", "POSART"};
  TillSale sale;
  sale.branch = branch;
  sale.tx_tp = types[n % 5];
  sale.doc_no = branch + "-" + PadLeft(IntToStr(n + 1), '0', 5);
  const bool account = sale.tx_tp == "POSASL" || sale.tx_tp == "POSART";
  // The debtor also follows n, modulo the three entries of kDebtors: n = 3 takes D1001, n = 4
  // takes D1002 and n = 8 takes D1003. Cash documents go to the cash account instead.
  sale.account = account ? kDebtors[n % 3][0] : kCashAccount;
  // Documents are one minute apart, starting at ten past eight. The minute is 10 + n, so n from 0
  // to 49 stays within the hour.
  sale.time = "08:" + PadLeft(IntToStr(10 + n), '0', 2) + ":00";
  for (int line = 0; line < 3; ++line) {
    // The 8 is the length of kItems and wraps the index: n = 6 sells items 6, 7 and 0, in
    // quantities 1, 2 and 3. If the item list is shortened this number must follow, or the index
    // runs past its end.
    const Item& item = kItems[(n + line) % 8];
    sale.lines.push_back({.stock_code = item.code, .qty = line + 1.0,
                          .price_incl = item.price_incl, .cost_excl = item.cost_excl,
                          .stock_type = "", .singles_per_item = 0});
  }
  return SaleRows(sale, today);
}

// Returns column/value pairs, not SQL; the caller passes them to InsertRow with the trigger
// table's name. It writes no document, so the number given may name one that does not exist.
Row TriggerRow(const std::string& branch, const std::string& tx_tp, const std::string& doc_no,
               const LocalTime& today) {
  return WaitingTrigger(branch, tx_tp, today, {{"DocNo", doc_no}, {"TillNo", "01"}});
}

// The branch's debtor changes of the day: D1001 changed (the store's source
// database holds its new row), D1003 deleted, and a payment of 250.00 on
// account by D1001 (document <branch>-R0001).
std::vector<std::string> DebtorTriggerRows(const std::string& branch, const LocalTime& today) {
  std::vector<std::string> rows = DebtorChangeRows(branch, "D1001", today);
  // The change is already in the list, so the removal and the payment follow it in that order. The
  // payment is for D1001, the debtor that stays.
  for (const auto& group : {DebtorRemovalRows(branch, "D1003", today),
                            DebtorPaymentRows(branch, branch + "-R0001", "D1001", "250", today)}) {
    rows.insert(rows.end(), group.begin(), group.end());
  }
  return rows;
}

// The branches' own debtor master, the source of their debtor changes: the
// new details of D1001 for every store's branch.
void SeedBranchMaster(db::Connection& source, int stores) {
  std::vector<std::string> rows;
  for (int s = 1; s <= stores; ++s) {
    // Here the row is stored under the store's own branch, while the store databases keep their
    // debtors under 001. The name differs from the "Corner Cafe" in kDebtors, so a change that has
    // been carried over can be told from the original row.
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
  ExecRows(source, rows);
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
  // Store 2 becomes branch 002 and file store02.db: the branch is padded to three digits, the file
  // number to two. BuildDemo forms the same names on its own, and the service row would point to a
  // missing database if the two differed.
  for (int s = 1; s <= o.stores; ++s) {
    std::string branch = PadLeft(IntToStr(s), '0', 3);
    std::string file = "store" + PadLeft(IntToStr(s), '0', 2) + ".db";
    // The service row holds two connections. The LocDB columns lead to the store's own company
    // database, the RemDB columns to the one branches.db shared by the stores; for both, the
    // folder stands as host and the file name as database.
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
  ExecRows(common, rows);
}

// Gathers the company's master data into one transaction, so a failed insert leaves none of it
// behind. It expects an empty company schema, and BuildDemo calls it before the triggers are
// written, since those refer to its debtors, items and tills.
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
  // Head office 000 is not in this list, so it gets neither a user link nor a sharing row; only
  // the trading branches do.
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
  ExecRows(company, rows);
}

// Puts the sales documents first, then the till events, POSVDS and the debtor changes, all in a
// single transaction. With `documents` at 0 the sales are left out but the other events are still
// written.
void SeedTriggers(db::Connection& company, const std::string& branch, int documents,
                  const LocalTime& today) {
  std::vector<std::string> rows;
  for (int n = 0; n < documents; ++n) {
    auto sale = DemoSaleRows(branch, n, today);
    rows.insert(rows.end(), sale.begin(), sale.end());
  }
  auto till_events = TillEventRows(branch, today);
  rows.insert(rows.end(), till_events.begin(), till_events.end());
  // Types listed here get a trigger only, with no document rows behind it. The counter is raised
  // before use, so the first is numbered <branch>-E1.
  const char* others[] = {"POSVDS"};
  int n = 0;
  for (const char* tx_tp : others) {
    rows.push_back(InsertRow("SvrHQTrig", TriggerRow(branch, tx_tp, branch + "-E" + IntToStr(++n), today)));
  }
  auto debtor = DebtorTriggerRows(branch, today);
  rows.insert(rows.end(), debtor.begin(), debtor.end());
  ExecRows(company, rows);
}

void SeedStoreDay(db::Connection& company, const std::string& branch, int documents,
                  const LocalTime& today) {
  // The master rows come before the day's rows because the documents use the kit, warehouse and
  // parameters they add. They extend the company that SeedCompany wrote and do not replace it.
  std::vector<std::string> rows = StoreDayMasterRows(branch);
  for (const std::string& row : StoreDayRows(branch, documents, today)) rows.push_back(row);
  ExecRows(company, rows);
}

// Only triggers are written, none of the documents they name. Numbers run from Q1 to Q<count> and
// start again at Q1 on each call, so a second call for the same branch and type repeats them.
void AddWaitingTriggers(db::Connection& company, const std::string& branch, const std::string& tx_tp,
                        int count, const LocalTime& today) {
  std::vector<std::string> rows;
  // The count must not be negative: the cast would turn it into a huge size, which reserve refuses
  // with an exception.
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows.push_back(InsertRow("SvrHQTrig", TriggerRow(branch, tx_tp, "Q" + IntToStr(i + 1), today)));
  }
  ExecRows(company, rows);
}

DemoLayout BuildDemo(const DemoOptions& o, const Clock& clock) {
  namespace fs = std::filesystem;
  fs::create_directories(o.folder);
  // The clock is read once and the result passed to each store, so a run across midnight still
  // gives the stores the same day.
  LocalTime today = clock.Now();
  DemoLayout layout;
  // Deletes an earlier database of that name, creates an empty one with the schema of `kind` and
  // returns its path. It must run before the file is opened, which is why its result is what Open
  // receives.
  auto fresh = [&](schema::Database kind, const std::string& name) {
    std::string path = (fs::path(o.folder) / name).string();
    // The empty suffix is the database itself; the others are files SQLite keeps beside it. A
    // write-ahead log or journal left from an earlier run could otherwise be taken as belonging to
    // the new database. Removing a file that does not exist is not an error.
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
    // Either way the company data must be in place first. `documents` changes meaning here: for a
    // store day it counts triggers of all types, otherwise only sales documents, with the other
    // events added on top.
    if (o.store_day) {
      SeedStoreDay(*company, branch, o.documents, today);
    } else {
      SeedTriggers(*company, branch, o.documents, today);
    }
    // A path is recorded only once its store is filled. Each database commits on its own, so when
    // a later store throws, the files already written stay on disk but the caller gets no layout.
    layout.store_paths.push_back(path);
  }
  return layout;
}

}  // namespace halhq::demo
