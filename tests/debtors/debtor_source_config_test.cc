// The source database of debtor master changes as a service configures it:
// read with the service list, opened by the first change of a service and
// closed when the service is done, its password never shown.
#include <gtest/gtest.h>

#include "core/server_fields.h"
#include "server/cycle.h"
#include "server/server_fixture.h"
#include "support/recording_operator.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

using testing::RecordingOperator;
using testing::ServerFixture;

class DebtorSourceConfigTest : public ::testing::Test {
 protected:
  DebtorSourceConfigTest() {
    f.AddService({"01", "001", "Main Street", "store1.db"});
    store = f.dir.File("store1.db");
  }

  bool StartUp() { return RunStartUp(session, fields, f.Options()); }

  ServerFixture f;
  std::string store;
  RecordingOperator ui;
  Session session{ui, f.clock};
  ServerFields fields;
};

TEST_F(DebtorSourceConfigTest, ServiceListCarriesTheSourceDatabase) {
  f.ExecCommon("UPDATE vcServices SET [RemDBHost] = 'branch-sql', [RemDBDBase] = 'Branch001', "
               "[RemDBUser] = 'reader', [RemDBPswd] = 'rem-secret', "
               "[RemDBConnector] = 'MSOLEDBSQL'");
  ASSERT_TRUE(StartUp());
  const StoreRow& row = fields.grdStores.Rows().at(0);
  EXPECT_EQ(row.RemDBHost, "branch-sql");
  EXPECT_EQ(row.RemDBDBase, "Branch001");
  EXPECT_EQ(row.RemDBUser, "reader");
  EXPECT_EQ(row.RemDBPswd, "rem-secret");
  EXPECT_EQ(row.RemDBConnector, "MSOLEDBSQL");
}

// A Common database made before the source columns existed still serves.
TEST_F(DebtorSourceConfigTest, CommonDatabaseWithoutSourceColumnsReadsThemBlank) {
  for (const char* column :
       {"RemDBHost", "RemDBDBase", "RemDBUser", "RemDBPswd", "RemDBConnector"}) {
    f.ExecCommon(std::string("ALTER TABLE vcServices DROP COLUMN [") + column + "]");
  }
  ASSERT_TRUE(StartUp());
  const StoreRow& row = fields.grdStores.Rows().at(0);
  EXPECT_EQ(row.LocDBDBase, "store1.db");
  EXPECT_EQ(row.RemDBDBase, "");
  EXPECT_EQ(row.RemDBConnector, "");
}

// One cycle: the store's change is read from the configured source, the
// connection is gone after the service, and no log line shows a password.
TEST_F(DebtorSourceConfigTest, CycleReadsTheChangeFromTheConfiguredSource) {
  const std::string source = f.dir.File("branches.db");
  schema::CreateSqliteDatabase(schema::Database::kCompany, source);
  f.Exec(source, demo::InsertRow("DEBMaster", {{"CO", "01"}, {"Branch", "001"},
                                               {"Account", "D1001"}, {"Name", "Corner Deli"}}));
  f.ExecCommon("UPDATE vcServices SET [RemDBHost] = " + QuotedStr(f.dir.path().string()) +
               ", [RemDBDBase] = 'branches.db', [RemDBPswd] = 'rem-secret', "
               "[RemDBConnector] = 'SQLite'");
  f.Exec(store, demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                              {"TxTp", "DEBMS"}, {"Account", "D1001"}}));
  ASSERT_TRUE(StartUp());

  Process_Services(session, fields, CycleSteps{});

  auto company = db::sqlite::SqliteConnection::Open(store, f.clock);
  EXPECT_EQ(company->Query("SELECT [Status] FROM SvrHQTrig").AsString(0, "Status"), "9");
  EXPECT_EQ(company->Query("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'")
                .AsString(0, "Name"),
            "Corner Deli");
  EXPECT_EQ(session.db.remote, nullptr);
  for (const std::string& line : ui.log) {
    EXPECT_EQ(line.find("rem-secret"), std::string::npos) << line;
  }
}

TEST_F(DebtorSourceConfigTest, ServiceWithoutSourceFailsItsDebtorChanges) {
  f.Exec(store, demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                              {"TxTp", "DEBMS"}, {"Account", "D1001"}}));
  ASSERT_TRUE(StartUp());

  Process_Services(session, fields, CycleSteps{});

  auto company = db::sqlite::SqliteConnection::Open(store, f.clock);
  db::ResultSet trigger = company->Query("SELECT [Status], [ReturnMsg] FROM SvrHQTrig");
  EXPECT_EQ(trigger.AsString(0, "Status"), "2");
  EXPECT_EQ(trigger.AsString(0, "ReturnMsg"),
            "[300002] SQL Error Reading DEBMaster : No source database is configured for this "
            "service (vcServices RemDBDBase is blank)");
  EXPECT_EQ(company->Query("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'")
                .AsString(0, "Name"),
            "Corner Cafe");
}

}  // namespace
}  // namespace halhq
