// The service commands of halhq-db on the Common and store databases of
// either engine (SQLite files, or the T-SQL server when HALHQ_TEST_ODBC is
// set): a store added and given its server user is processed by the next
// cycle; the list hides passwords; removal; what is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/db/open.h"
#include "server/server_controller.h"
#include "server/service_command.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"

namespace halhq {
namespace {

using testing::FreshDatabase;
using testing::RecordingOperator;
using testing::TempDir;

// The value is written to the configuration as ServicePswd and must not appear in what
// set-server-user prints. Its semicolon puts a character into the password that many text formats
// treat as a separator.
constexpr const char* kServicePassword = "Svc;pass";

// Each test gets one Common database without services, one store database and a configuration
// naming the Common one. Db runs a command inside the test process and leaves its result in out,
// err and asked, which the next call replaces, so a test must check them before it runs another
// command.
class ServiceAdminTest : public ::testing::Test {
 protected:
  // The databases come first because the configuration is written from the settings FreshDatabase
  // returns for the Common one.
  ServiceAdminTest() {
    common = FreshDatabase(schema::Database::kCommon, dir.path(), "admin_common.db");
    store = FreshDatabase(schema::Database::kCompany, dir.path(), "admin_store.db");
    // A store with its master data but without the server's user.
    auto conn = db::OpenConnection(store, clock);
    demo::SeedCompany(*conn, "01", "001", clock.Now(), "unused");
    // With these three tables empty, set-server-user has to create the user, the group and the
    // access itself. Rows left from the demo data would change the messages the cycle test
    // expects.
    conn->Execute(
        "DELETE FROM SysUser ;\nDELETE FROM SysUserGroup ;\nDELETE FROM "
        "SysUserComp ;");
    config = dir.File("MSHelp16.cnf");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a command reads it.
    std::ofstream(config) << "[Common]\nConnector=" << common.Connector << "\nHost=" << common.Host
                          << "\nUser=" << common.User << "\nPswd=" << common.Pswd
                          << "\nDBName=" << common.DBName << "\nServicePswd=" << kServicePassword
                          << "\n";
  }

  // halhq-db with `args` (and --config); the password asked for is
  // `typed`, and the question is kept in `asked`.
  int Db(std::vector<std::string> args, const char* password_variable = nullptr) {
    // The options go at the end, because the command's name must stay the first argument.
    args.insert(args.end(), {"--config", config});
    std::ostringstream o, e;
    // Cleared before the run, so an empty value afterwards proves that the question was not asked.
    asked.clear();
    int rc = RunServiceCommand(args, o, e, clock, nullptr, password_variable,
                               [this](const std::string& prompt, std::string* secret) {
                                 // Answers with the store's real password, which a database server
                                 // needs to let the command in.
                                 asked = prompt;
                                 *secret = store.Pswd;
                                 return true;
                               });
    out = o.str();
    err = e.str();
    return rc;
  }

  // The password HALHQ_STORE_PASSWORD gives: the store database must open
  // with it, and SQLite takes any password, the server only the real one.
  const char* FromEnv() const { return testing::OnTestServer() ? store.Pswd.c_str() : "from-env"; }

  // The refusal test changes the company and branch by position (2 and 4), so the first five
  // entries must keep their order. No password is among them: it comes from the question or from
  // the variable.
  std::vector<std::string> AddArgs() {
    return {
        "add-service",    "--company",   "01",          "--branch",      "001",
        "--name",         "Main Street", "--connector", store.Connector, "--host",
        store.Host,       "--database",  store.DBName,  "--user",        store.User,
        "--interval",     "7",           "--category",  "NORTH",         "--category-description",
        "Northern stores"};
  }

  TempDir dir;
  // The server's clock is the machine's: the store's periods are around today.
  FixedClock clock{SystemClock().Now()};
  // The database name depends on the engine, so the tests build their expected messages from
  // store.DBName instead of a fixed file name.
  DbSettings common, store;
  std::string config, out, err, asked;
};

// The steps build on each other: the service is added, listed, given its server user, processed by
// one cycle and removed. The ASSERTs stop the test where a later step would have nothing to work
// on.
TEST_F(ServiceAdminTest, AddedServiceIsProcessedByTheNextCycle) {
  // No password variable is given here, so the command has to ask.
  ASSERT_EQ(Db(AddArgs()), 0) << err;
  EXPECT_EQ(asked, "Password of the store database " + store.DBName + " (Enter for none): ");
  EXPECT_EQ(out, "Service added: category NORTH, 01/001 Main Street [" + store.DBName +
                     "], every 7 seconds. A running server reads its services "
                     "at start-up: "
                     "restart it.\n"
                     "Next: halhq-db set-server-user \"Main Street\", then halhq-db check-store "
                     "\"Main Street\".\n");

  ASSERT_EQ(Db({"list-services"}), 0) << err;
  // The match includes the padding: ten characters for the category, nine for the company and
  // eight for the branch, gaps included. Changing the column widths of the list changes this text.
  EXPECT_NE(out.find("NORTH     01       001     Main Street"), std::string::npos) << out;
  EXPECT_NE(out.find(store.Pswd.empty() ? "none" : "set"), std::string::npos) << out;
  EXPECT_NE(out.find("7 s"), std::string::npos) << out;
  // Searching for an empty string succeeds at position 0, so without this guard the check would
  // fail for a store that has no password.
  if (!store.Pswd.empty()) {
    EXPECT_EQ(out.find(store.Pswd), std::string::npos);
  }

  ASSERT_EQ(Db({"set-server-user", "Main Street", "--category", "NORTH"}), 0) << err;
  EXPECT_EQ(out, "01/001 Main Street [" + store.DBName +
                     "]:\n  user SYSTEM created (group SYSTEM, active)\n"
                     "  group SYSTEM of company 01 created\n"
                     "  access to company 01 branch 001 granted\n");
  EXPECT_EQ(out.find(kServicePassword), std::string::npos);
  // The same store, now named by company and branch. The user, group and access exist from the
  // first run, so only the password is set again: the command may be repeated.
  ASSERT_EQ(Db({"set-server-user", "01/001", "--category", "NORTH"}), 0) << err;
  EXPECT_EQ(out,
            "01/001 Main Street [" + store.DBName + "]:\n  user SYSTEM: password set, active\n");

  RecordingOperator ui;
  Session session{ui, clock};
  ServerController controller(session);
  // The category must be the one the service was added under, since start-up lists only that
  // category's services; here it finds one, with the interval 7 given to add-service.
  StartOptions options{dir.File("bin/halHQServer"), dir.File("home"), config, "NORTH", ""};
  ASSERT_TRUE(controller.StartUp(options)) << ::testing::PrintToString(ui.boxes);
  EXPECT_EQ(controller.fields().lblSvrCategory, "[NORTH]-Northern stores : 1 Servers");
  EXPECT_EQ(controller.fields().sInterval, 7);
  controller.Start();
  // The test calls the timer's handler itself instead of waiting. The cycle's results are checked
  // straight after the call.
  controller.MainTimerTimer();
  EXPECT_TRUE(controller.fields().LastCycle.AllProcessed()) << ::testing::PrintToString(ui.log);
  EXPECT_TRUE(ui.Logged("Store : [" + store.DBName + "] Main Street"));
  // The checked at(0) throws if the cycle left no entry for the store, so the plain index in the
  // failure message is reached only when there is one.
  EXPECT_TRUE(controller.fields().StoreCycles.at(0).clean)
      << controller.fields().StoreCycles[0].error;
  controller.Close();

  ASSERT_EQ(Db({"remove-service", "--company", "01", "--branch", "001", "--category", "NORTH"}), 0)
      << err;
  ASSERT_EQ(Db({"list-services"}), 0);
  EXPECT_EQ(out.find("Main Street"), std::string::npos) << out;
  // The same removal again finds no row, which is an error with exit code 1 and not a silent
  // success.
  EXPECT_EQ(Db({"remove-service", "--company", "01", "--branch", "001", "--category", "NORTH"}), 1);
  EXPECT_EQ(err, "halhq-db: category NORTH has no service for company 01 branch 001\n");
}

TEST_F(ServiceAdminTest, PasswordFromTheEnvironmentAndWhatIsRefused) {
  ASSERT_EQ(Db(AddArgs(), FromEnv()), 0) << err;
  EXPECT_EQ(asked, "");  // not asked when the variable is set
  auto conn = db::OpenConnection(common, clock);
  // On SQLite the variable's value differs from the typed answer, so this shows which of the two
  // was stored. On the test server both are the same password, and only the empty question above
  // tells them apart.
  EXPECT_EQ(conn->Query("SELECT [LocDBPswd] FROM vcServices").AsString(0, "LocDBPswd"), FromEnv());

  // Exit code 1 goes with a service that the Common database cannot take, 64 with wrong arguments,
  // an unknown store name among them. The text is only the beginning of the message, as more may
  // follow.
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string err;
  };
  std::vector<std::string> too_long = AddArgs();
  too_long[2] = "01";
  // Eleven characters, one more than the column holds. The name and database are still those of
  // the existing service, so the expected message also shows that lengths are checked before those
  // duplicates.
  too_long[4] = std::string(11, 'B');
  const Case cases[] = {
      {AddArgs(), 1,
       "halhq-db: company 01 branch 001 already has a service: 01/001 Main Street (category "
       "NORTH)\n"},
      {too_long, 1,
       "halhq-db: vcServices DefBranch holds 10 characters; 'BBBBBBBBBBB' has "
       "11\n"},
      {{"add-service", "--company", "01", "--password", "secret"},
       64,
       "halhq-db: a password is never given on the command line: set "
       "HALHQ_STORE_PASSWORD or "
       "answer the question\n"},
      {{"add-service", "--password=secret"}, 64,
       "halhq-db: a password is never given on the command line: set HALHQ_STORE_PASSWORD or "
       "answer the question\n"},
      {{"add-service", "--user=secret"}, 64,
       "halhq-db: --user takes its value as the next argument, not after \"=\"\n"},
      {{"add-service", "--company", "01"}, 64, "halhq-db: add-service needs --branch\n"},
      {{"list-services", "--company", "01"},
       64,
       "halhq-db: unknown option '--company' for list-services\n"},
      {{"set-server-user"}, 64, "halhq-db: set-server-user needs one STORE\n"},
      {{"add-service", "--remote-password", "x"}, 64,
       "halhq-db: a password is never given on the command line: set HALHQ_REMOTE_PASSWORD or "
       "answer the question\n"},
      {{"set-server-user", "Nowhere", "--category", "NORTH"},
       64,
       "halhq-db: no store named 'Nowhere'\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    EXPECT_EQ(Db(args, FromEnv()), c.rc) << c.err;
    EXPECT_EQ(err.substr(0, c.err.size()), c.err);
    // The word is passed as a password and as a user in several cases; an error message must not
    // repeat it.
    EXPECT_EQ(err.find("secret"), std::string::npos);
  }
  // The one row is the service added at the start, so no refused command has written another.
  EXPECT_EQ(conn->Query("SELECT COUNT(*) AS N FROM vcServices").AsInt(0, "N"), 1);
}

// A second service of a company and branch, of a store name or of a
// database, and a store database that does not open, are refused in any
// category; nothing is written.
TEST_F(ServiceAdminTest, AddServiceRefusesWhatCannotServeAStore) {
  ASSERT_EQ(Db(AddArgs(), FromEnv()), 0) << err;
  // A store database that opens and belongs to no service, so cases using it fail only for their
  // own reason.
  DbSettings other = FreshDatabase(schema::Database::kCompany, dir.path(), "admin_other.db");
  // Only the settings are made here; no database is created under this name.
  DbSettings missing = testing::DatabaseSettings(dir.path(), "admin_missing.db");
  // The category is SOUTH while the existing service is in NORTH, which shows that duplicates are
  // looked for across categories.
  auto args = [](const std::string& co, const std::string& branch, const std::string& name,
                 const DbSettings& db) {
    return std::vector<std::string>{"add-service", "--company", co,        "--branch",
                                    branch,        "--name",    name,      "--connector",
                                    db.Connector,  "--host",    db.Host,   "--database",
                                    db.DBName,     "--user",    db.User,   "--category",
                                    "SOUTH"};
  };
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string err;  // the message's beginning
  };
  // Each case clashes in one respect only. The name "main street" differs from the stored one in
  // case alone and still counts as taken.
  const Case cases[] = {
      {"company and branch", args("01", "001", "Quay", other),
       "halhq-db: company 01 branch 001 already has a service: 01/001 Main Street (category "
       "NORTH)\n"},
      {"store name", args("02", "001", "main street", other),
       "halhq-db: the store name 'main street' is taken by 01/001 Main Street (category NORTH); "
       "the tools find a store by its name\n"},
      {"database", args("02", "001", "Quay", store),
       "halhq-db: the database " + store.DBName +
           " is already the store database of 01/001 Main Street (category NORTH); one database "
           "holds one store\n"},
      {"database that does not open", args("02", "001", "Quay", missing),
       "halhq-db: the store database " + missing.DBName + " cannot be opened: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Db(c.args, store.Pswd.c_str()), 1);
    EXPECT_EQ(err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(out, "");
  }
  auto conn = db::OpenConnection(common, clock);
  EXPECT_EQ(conn->Query("SELECT COUNT(*) AS N FROM vcServices").AsInt(0, "N"), 1);

  // --dry-run shows the statements with the passwords hidden and writes none.
  std::vector<std::string> dry = args("02", "001", "Quay", other);
  dry.push_back("--dry-run");
  // SQLite takes any password; the server wants the real one.
  const std::string secret = testing::OnTestServer() ? other.Pswd : "store-secret";
  ASSERT_EQ(Db(dry, secret.c_str()), 0) << err;
  // A result of 0 from rfind with start 0 means that the output begins with this text. No category
  // description was given, so the new category SOUTH is described by its own code.
  EXPECT_EQ(out.rfind("Would run on the Common database (nothing written):\nINSERT INTO "
                      "vcSvrCategory ( [Suite], [SvrCatCode], [SvrCatDesc] ) VALUES ( 'HALCYON', "
                      "'SOUTH', 'SOUTH' ) ;\nINSERT INTO vcServices (",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find(", '********', "), std::string::npos) << out;
  EXPECT_EQ(out.find(secret), std::string::npos);
  // Still one row: the dry run passed the checks that refused the other cases, yet inserted
  // nothing.
  EXPECT_EQ(conn->Query("SELECT COUNT(*) AS N FROM vcServices").AsInt(0, "N"), 1);

  EXPECT_EQ(Db({"add-service", "--help"}), 0);
  EXPECT_EQ(out.rfind("Usage:\n       halhq-db add-service --company CO", 0), 0u) << out;
}

}  // namespace
}  // namespace halhq
