// halhq-db check-store on either engine: a bare company database names each
// piece posting needs; the demo store is ready; each piece taken away from
// the demo store is named with its table and what to add; the debtor source
// database; --all with an unreachable store. The day is the last of a
// month, so the next 31 days reach two periods ahead.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/db/open.h"
#include "server/service_command.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

using testing::FreshDatabase;
using testing::TempDir;

// Runs RunServiceCommand in-process, as halhq-db would be run, and compares exit status and
// printed text. The fixture makes a common database and a configuration file that points at it;
// AddStore then makes a company database and enters it as a service through the add-service
// command itself. A test breaks or extends that store with plain SQL and runs check-store on it.
// Both output streams of a run land in the shared members out and err, so a test has to look at
// them before its next command.
constexpr const char* kServicePassword = "Svc#pass";

// gtest makes a new fixture object for each test, so services never leak from one test to another.
// Within one test they stay until remove-service takes them out.
class StoreCheckTest : public ::testing::Test {
 protected:
  StoreCheckTest() {
    // Bodies of constructors run after the members are initialized, so dir already exists here
    // although it is declared further down.
    common = FreshDatabase(schema::Database::kCommon, dir.path(), "check_common.db");
    config = dir.File("MSHelp16.cnf");
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the first command reads it.
    std::ofstream(config) << "[Common]\nConnector=" << common.Connector << "\nHost=" << common.Host
                          << "\nUser=" << common.User << "\nPswd=" << common.Pswd
                          << "\nDBName=" << common.DBName << "\nServicePswd=" << kServicePassword
                          << "\n";
  }

  // A company database named `file`, the demo store's master data in it
  // unless `bare`, entered as the service `name` of company 01, branch 001
  // (with the source database `source` when given).
  DbSettings AddStore(const std::string& file, const std::string& name, bool bare,
                      const DbSettings* source = nullptr) {
    // A file made again starts anew; the server's database is emptied.
    if (!testing::OnTestServer()) testing::RemoveDatabase(dir.path(), file);
    // Expected titles are built from the DBName returned here, not from the file argument, so they
    // hold on either engine.
    DbSettings store = FreshDatabase(schema::Database::kCompany, dir.path(), file);
    // The password seeded here is the same constant the configuration gives as ServicePswd. The
    // "password" case below relies on that match by changing only the store's side.
    if (!bare) demo::SeedCompany(*db::OpenConnection(store, clock), "01", "001", clock.Now(),
                                 kServicePassword);
    // The password is left out of the arguments; it goes to the command separately, through the
    // second parameter of Db.
    std::vector<std::string> args = {"add-service", "--company", "01", "--branch", "001",
                                     "--name", name, "--connector", store.Connector, "--host",
                                     store.Host, "--database", store.DBName, "--user",
                                     store.User};
    // Without a source the remote options are left out altogether, which is the state check-store
    // later reports as a blank RemDBDBase.
    if (source != nullptr) {
      args.insert(args.end(), {"--remote-connector", source->Connector, "--remote-host",
                               source->Host, "--remote-database", source->DBName,
                               "--remote-user", source->User});
    }
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this method
    // returns the settings. A failed add therefore does not stop the test; later checks fail as
    // well.
    EXPECT_EQ(Db(args, store.Pswd, source == nullptr ? "" : source->Pswd), 0) << err;
    return store;
  }

  // Runs one halhq-db command line and returns its exit status. The arguments are taken by value
  // because the configuration option is appended to them.
  int Db(std::vector<std::string> args, const std::string& password = "",
         const std::string& remote_password = "") {
    args.insert(args.end(), {"--config", config});
    std::ostringstream o, e;
    int rc = RunServiceCommand(
        args, o, e, clock, nullptr, password.c_str(),
        [](const std::string&, std::string*) { return false; }, remote_password.c_str());
    // Replaced, not appended to: after AddStore, which runs a command of its own, the output of an
    // earlier check is gone.
    out = o.str();
    err = e.str();
    return rc;
  }

  // Goes to the store on a connection of its own, which closes at the end of the statement, so
  // nothing stays open when the command under test connects.
  void Exec(const DbSettings& db, const std::string& sql) {
    db::OpenConnection(db, clock)->Execute(sql);
  }

  TempDir dir;
  // Thirty-one days from 2027/01/31 end on 2027/03/03: 28 days reach the end of February and three
  // more lead into March. The range so touches the periods 202701, 202702 and 202703, and the
  // expected texts below depend on it.
  FixedClock clock{LocalTime{2027, 1, 31, 10, 0, 0}};
  DbSettings common;
  std::string config, out, err;
};

TEST_F(StoreCheckTest, ABareCompanyDatabaseNamesEachMissingPiece) {
  SKIP_ON_TEST_SERVER("the expected periods stand at the fixture's day, the last of a month");
  DbSettings store = AddStore("check_bare.db", "Bare", /*bare=*/true);
  const std::string title = "01/001 Bare [" + store.DBName + "]";
  EXPECT_EQ(Db({"check-store", "Bare"}), 1) << err;
  // The whole text is compared, so the order of the pieces and their count in the title are fixed
  // too. With no period at all, the gap is told once, as the full range from 2027/01/31 to
  // 2027/03/03.
  EXPECT_EQ(out, title +
                     ": 6 pieces missing for posting\n"
                     "  SysCompany: no row for company 01; add the company (CO 01, COName ...)\n"
                     "  SysBranch: no row for branch 01/001; add the branch (CO 01, Branch 001, "
                     "BRName ...)\n"
                     "  SysUser: no server user SYSTEM; halhq-db set-server-user sets it up\n"
                     "  SYSAP: no accounting period of company 01 for 2027/01/31 to 2027/03/03; "
                     "add the periods (CO, AP, FromDate, ToDate, APOpen Y, APActive Y)\n"
                     "  SysTax: no VAT rates; add the company's rates (SeqNo, TaxCode, TaxDesc, "
                     "TaxRate, FromDate, ToDate)\n"
                     "  STKMaster: no stock items in branch 01/001 (the branch's stock); add the "
                     "items the tills sell\n");

  // The server user set up: its cash debtor is what is missing now.
  ASSERT_EQ(Db({"set-server-user", "Bare"}), 0) << err;
  // The store is named by company and branch this time, where the first check used its display
  // name; check-store takes both forms.
  EXPECT_EQ(Db({"check-store", "01/001"}), 1) << err;
  EXPECT_NE(out.find("  SysUser: the server user SYSTEM has no DefAccount, the cash debtor cash "
                     "documents post to; set it (e.g. CASH)\n"),
            std::string::npos)
      << out;
  // The two SysUser messages exclude each other: once the user exists, the line about the missing
  // user must be gone.
  EXPECT_EQ(out.find("no server user"), std::string::npos) << out;
}

TEST_F(StoreCheckTest, TheDemoStoreIsReadyAndEachPieceTakenAwayIsNamed) {
  SKIP_ON_TEST_SERVER("the expected periods stand at the fixture's day, the last of a month");
  struct Case {
    const char* name;
    std::string breaks;  // statements run on the demo store
    // Lines in the order check-store prints them, without indent and line end, which the loop
    // adds. Empty means that the store must be ready and the exit status 0.
    std::vector<std::string> missing;
  };
  // Stands in the messages for the GL links and the trace counter, which are needed only while
  // that parameter is Y. The last case deletes the parameter together with both and expects a
  // ready store.
  const std::string posts_gl = " (parameter CO 20 is Y: account documents post to the GL)";
  // One change can give several lines: a shared branch 007 lacks both its row and its stock, and
  // account 1100 is named by POSASL and POSART links. The period cases go in pairs: 202702 closed
  // is no gap, since 202701 stands before it, but 202701 closed with 202612 deleted has no period
  // before it and is reported.
  const std::vector<Case> cases = {
      {"demo store", "", {}},
      {"company", "DELETE FROM SysCompany",
       {"SysCompany: no row for company 01; add the company (CO 01, COName ...)"}},
      {"branch", "DELETE FROM SysBranch WHERE [Branch] = '001'",
       {"SysBranch: no row for branch 01/001; add the branch (CO 01, Branch 001, BRName ...)"}},
      {"shared branch", "UPDATE SysBRShare SET [SHSTK] = '007' WHERE [Branch] = '001'",
       {"SysBranch: no row for branch 01/007, which SysBRShare SHSTK of branch 001 names; add "
        "the branch or correct SysBRShare",
        "STKMaster: no stock items in branch 01/007 (the branch's stock); add the items the tills "
        "sell"}},
      {"inactive user", "UPDATE SysUser SET [Status] = 'I'",
       {"SysUser: the server user SYSTEM is not active (Status 'I'); halhq-db set-server-user "
        "sets it"}},
      {"password", "UPDATE SysUser SET [UserPswd] = 'Other'",
       {"SysUser: the password of the server user SYSTEM is not the configuration's [Common] "
        "ServicePswd; halhq-db set-server-user sets it"}},
      {"group", "DELETE FROM SysUserGroup",
       {"SysUserGroup: no group ADMIN of company 01 for the server user SYSTEM; halhq-db "
        "set-server-user sets it"}},
      {"access", "DELETE FROM SysUserComp WHERE [Branch] = '001'",
       {"SysUserComp: the server user SYSTEM has no access to company 01 branch 001; halhq-db "
        "set-server-user sets it"}},
      {"next month's period", "DELETE FROM SYSAP WHERE [AP] = 202702",
       {"SYSAP: no accounting period of company 01 for 2027/02/01 to 2027/02/28; add the "
        "periods (CO, AP, FromDate, ToDate, APOpen Y, APActive Y)"}},
      {"inactive period", "UPDATE SYSAP SET [APActive] = 'N' WHERE [AP] = 202703",
       {"SYSAP: period 202703 (2027/03/01 to 2027/03/31) of company 01 is open but not active; "
        "set APActive 'Y'"}},
      {"period that cannot open itself",
       "DELETE FROM SYSAP WHERE [AP] = 202612 ;\nUPDATE SYSAP SET [APOpen] = 'N' WHERE [AP] = "
       "202701",
       {"SYSAP: period 202701 (2027/01/01 to 2027/01/31) of company 01 is not open and cannot "
        "open itself (no period before it); set APOpen 'Y' and APActive 'Y'"}},
      {"a period that opens itself", "UPDATE SYSAP SET [APOpen] = 'N' WHERE [AP] = 202702", {}},
      {"VAT rates", "DELETE FROM SysTax",
       {"SysTax: no VAT rates; add the company's rates (SeqNo, TaxCode, TaxDesc, TaxRate, "
        "FromDate, ToDate)"}},
      {"VAT rates of today", "UPDATE SysTax SET [ToDate] = '2026/12/31'",
       {"SysTax: no VAT rate is valid on 2027/01/31; add a rate or correct FromDate and ToDate"}},
      {"cash debtor", "DELETE FROM DEBMaster WHERE [Account] = 'CASH'",
       {"DEBMaster: no cash debtor CASH in branch 01/001 (the branch's debtors); add it (CO, "
        "Branch, Account CASH, DebtorType C, Name)"}},
      {"items", "DELETE FROM STKMaster",
       {"STKMaster: no stock items in branch 01/001 (the branch's stock); add the items the tills "
        "sell"}},
      {"GL links", "DELETE FROM GLGTxTpLinks WHERE [TxTp] = 'POSART'",
       {"GLGTxTpLinks: no GL links for POSART of company 01" + posts_gl +
        "; add them (TxTp, GLAccNo, AmountType, DrCr)"}},
      {"GL account", "DELETE FROM GLGAccMaster WHERE [GLAccNo] = 1100",
       {"GLGAccMaster: no GL account 1100 of company 01, which a POSASL link names; add the "
        "account",
        "GLGAccMaster: no GL account 1100 of company 01, which a POSART link names; add the "
        "account"}},
      {"trace counter", "DELETE FROM SYSNUMBERS",
       {"SYSNUMBERS: no GL trace number counter of company 01" + posts_gl +
        "; add it (CO, ModCode GLG, TxTp GLGTRC, Number)"}},
      {"no GL posting, no GL set-up needed",
       "DELETE FROM SYSParameter WHERE [ParamNo] = 20 ;\nDELETE FROM GLGTxTpLinks ;\nDELETE "
       "FROM SYSNUMBERS",
       {}},
  };
  // Every case starts from a newly seeded store, so the damage of one case cannot show up in the
  // next.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string name = "Store " + std::to_string(i);
    // One service per database and per company and branch: the last one goes.
    if (i > 0) {
      ASSERT_EQ(Db({"remove-service", "--company", "01", "--branch", "001"}), 0) << err;
    }
    DbSettings store = AddStore("check_demo.db", name, /*bare=*/false);
    // A case with several statements hands them over in one string, separated by semicolon and
    // line break.
    if (!c.breaks.empty()) Exec(store, c.breaks);
    std::string expected = "01/001 " + name + " [" + store.DBName + "]: ";
    if (c.missing.empty()) {
      expected += "ready to post\n";
    } else {
      // The count comes from the list itself, and one piece is worded in the singular: "1 piece",
      // but "2 pieces" for the shared branch.
      expected += std::to_string(c.missing.size()) +
                  (c.missing.size() == 1 ? " piece" : " pieces") + " missing for posting\n";
      for (const std::string& m : c.missing) expected += "  " + m + "\n";
    }
    EXPECT_EQ(Db({"check-store", name}), c.missing.empty() ? 0 : 1) << err;
    EXPECT_EQ(out, expected);
  }
}

// A source database is demanded only once a debtor change is queued. The test goes through four
// states: no change queued, a change without a source, a change with a readable source, and a
// source that lost its table.
TEST_F(StoreCheckTest, DebtorChangesNeedASourceDatabaseThatOpens) {
  DbSettings store = AddStore("check_source.db", "Main Street", /*bare=*/false);
  const std::string title = "01/001 Main Street [" + store.DBName + "]";
  EXPECT_EQ(Db({"check-store", "Main Street"}), 0) << out;  // no debtor changes yet
  // One waiting DEBMSC trigger is enough to make the source database a required piece.
  Exec(store, demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                            {"TxTp", "DEBMSC"}, {"StockCode", "D1001"}}));
  EXPECT_EQ(Db({"check-store", "Main Street"}), 1);
  EXPECT_EQ(out, title +
                     ": 1 piece missing for posting\n"
                     "  vcServices: debtor changes (DEBMS...) arrive but the service has no "
                     "source database (RemDBDBase is blank); add the service again with "
                     "--remote-connector, --remote-host, --remote-database and --remote-user\n");

  // AddStore below enters company 01, branch 001 and the same database once more, so the first
  // service has to go before it.
  ASSERT_EQ(Db({"remove-service", "--company", "01", "--branch", "001"}), 0) << err;
  // An empty company database will do: the check passes as long as the debtor table can be read,
  // with or without rows.
  DbSettings source = FreshDatabase(schema::Database::kCompany, dir.path(), "check_branches.db");
  // The store is made anew under the same file name, so the settings in store still lead to it.
  // The trigger queued before is lost with the old content and has to be inserted again.
  AddStore("check_source.db", "Main Street", false, &source);
  Exec(store, demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                            {"TxTp", "DEBMSC"}, {"StockCode", "D1001"}}));
  EXPECT_EQ(Db({"check-store", "Main Street"}), 0) << out;
  EXPECT_EQ(out, title + ": ready to post\n");

  // A source whose table is gone cannot be read.
  Exec(source, "DROP TABLE DEBMaster");
  EXPECT_EQ(Db({"check-store", "Main Street"}), 1);
  // Only the text before and after the database's own message is compared, because the wording of
  // that message is the engine's.
  EXPECT_NE(out.find("  vcServices: the source database of debtor changes " + source.DBName +
                     " cannot be read: "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("; correct the service's RemDBConnector, RemDBHost, RemDBDBase, RemDBUser "
                     "and RemDBPswd\n"),
            std::string::npos)
      << out;
}

TEST_F(StoreCheckTest, AllStoresTellMissingAndUnreachableApart) {
  AddStore("check_all.db", "Main Street", /*bare=*/true);
  // A second store whose database goes away after it was added.
  DbSettings gone = FreshDatabase(schema::Database::kCompany, dir.path(), "check_gone.db");
  // Entered by hand because AddStore always uses branch 001, which the first store already holds.
  ASSERT_EQ(Db({"add-service", "--company", "01", "--branch", "002", "--name", "Harbour",
                "--connector", gone.Connector, "--host", gone.Host, "--database", gone.DBName,
                "--user", gone.User},
               gone.Pswd),
            0)
      << err;
  testing::RemoveDatabase(dir.path(), "check_gone.db");
  // Missing pieces alone give 1, as in the tests above; an unreachable store beside them makes it
  // 3, so a caller can tell the two conditions apart.
  EXPECT_EQ(Db({"check-store", "--all"}), 3);
  EXPECT_NE(out.find("01/002 Harbour [" + gone.DBName + "]: NOT reachable: "), std::string::npos)
      << out;
  // The unreachable store does not cut the run short: the bare one is still checked and shows the
  // same six pieces as when it is checked alone.
  EXPECT_NE(out.find(": 6 pieces missing for posting\n"), std::string::npos) << out;

  struct Usage {
    std::vector<std::string> args;
    std::string err;
  };
  for (const Usage& u : std::vector<Usage>{
           {{"check-store"}, "halhq-db: check-store needs one STORE or --all\n"},
           {{"check-store", "Main Street", "--all"},
            "halhq-db: check-store takes STORE or --all, not both\n"},
       }) {
    EXPECT_EQ(Db(u.args), 64);
    // Only the start is compared, so text may follow the message. The plain err is the fixture's
    // member, filled by the call just above; u.err is the expected text.
    EXPECT_EQ(err.substr(0, u.err.size()), u.err);
  }
  EXPECT_EQ(Db({"check-store", "--help"}), 0);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // help begins with the usage line.
  EXPECT_EQ(out.rfind("Usage:\n       halhq-db check-store STORE|--all", 0), 0u) << out;
}

}  // namespace
}  // namespace halhq
