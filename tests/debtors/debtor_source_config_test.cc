// The source database of debtor master changes as a service configures it:
// read with the service list, opened by the first change of a service and
// closed when the service is done, its password never shown.
#include <gtest/gtest.h>

#include "core/server_fields.h"
#include "server/cycle.h"
#include "server/server_fixture.h"
#include "support/recording_operator.h"
#include "support/table_changes.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

using testing::RecordingOperator;
using testing::ServerFixture;
using testing::TableChanges;

class DebtorSourceConfigTest : public ::testing::Test {
 protected:
  // The source columns are not filled here, so a test that wants a source must update vcServices
  // before StartUp(); the last test depends on their staying blank.
  DebtorSourceConfigTest() { f.AddService({"01", "001", "Main Street", "store1.db"}); }

  // Reads the service list of the Common database into fields.grdStores. Changes a test makes to
  // vcServices must come before this call, or the cycle works from the old row.
  bool StartUp() { return RunStartUp(session, fields, f.Options()); }

  ServerFixture f;
  RecordingOperator ui;
  // Built from ui and f.clock, so it has to be declared after both: members are constructed in the
  // order they are declared.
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
  // Dropping the columns turns the fixture's current schema into the older one, and the read must
  // then give blanks instead of failing.
  TableChanges changes(f.Db(ServerFixture::kCommonFile));
  for (const char* column :
       {"RemDBHost", "RemDBDBase", "RemDBUser", "RemDBPswd", "RemDBConnector"}) {
    changes.DropColumn("vcServices", column);
  }
  ASSERT_TRUE(StartUp());
  const StoreRow& row = fields.grdStores.Rows().at(0);
  // A column outside the dropped set is checked first, which proves the row was really read and
  // the blanks below do not come from an empty row.
  EXPECT_EQ(row.LocDBDBase, f.DbName("store1.db"));
  EXPECT_EQ(row.RemDBDBase, "");
  EXPECT_EQ(row.RemDBConnector, "");
}

// One cycle: the store's change is read from the configured source, the
// connection is gone after the service, and no log line shows a password.
TEST_F(DebtorSourceConfigTest, CycleReadsTheChangeFromTheConfiguredSource) {
  // A second company database stands as the source, next to store1.db, which receives the change.
  testing::FreshDatabase(schema::Database::kCompany, f.dir.path(), "branches.db");
  const DbSettings source = f.Settings("branches.db");
  // The name has to differ from the "Corner Cafe" that store1.db already holds for D1001;
  // otherwise the check after the cycle would pass without any copy.
  f.Exec("branches.db",
         demo::InsertRow("DEBMaster", {{"CO", "01"}, {"Branch", "001"}, {"Account", "D1001"},
                                       {"Name", "Corner Deli"}}));
  f.ExecCommon("UPDATE vcServices SET [RemDBHost] = " + QuotedStr(source.Host) +
               ", [RemDBDBase] = " + QuotedStr(source.DBName) +
               ", [RemDBUser] = " + QuotedStr(source.User) +
               ", [RemDBPswd] = " + QuotedStr(source.Pswd) +
               ", [RemDBConnector] = " + QuotedStr(source.Connector));
  // Status 0 marks the change as waiting. The trigger carries only the key of the debtor, so the
  // new name can come from nowhere but the source.
  f.Exec("store1.db", demo::InsertRow("SvrHQTrig", {{"Status", "0"},
                                                    {"CO", "01"},
                                                    {"Branch", "001"},
                                                    {"TxTp", "DEBMS"},
                                                    {"Account", "D1001"}}));
  ASSERT_TRUE(StartUp());

  Process_Services(session, fields, CycleSteps{});

  db::Connection& company = f.Db("store1.db");
  // The trigger moves from 0 to 9 once the change is applied, against 2 when the source cannot be
  // read.
  EXPECT_EQ(company.Query("SELECT [Status] FROM SvrHQTrig").AsString(0, "Status"), "9");
  EXPECT_EQ(company.Query("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'")
                .AsString(0, "Name"),
            "Corner Deli");
  EXPECT_EQ(session.db.remote, nullptr);
  for (const std::string& line : ui.log) {
    EXPECT_EQ(line.find(source.Pswd), std::string::npos) << line;
  }
}

TEST_F(DebtorSourceConfigTest, ServiceWithoutSourceFailsItsDebtorChanges) {
  // The same waiting change as in the cycle above, but with no source in vcServices, so the
  // missing configuration is the only difference.
  f.Exec("store1.db", demo::InsertRow("SvrHQTrig", {{"Status", "0"},
                                                    {"CO", "01"},
                                                    {"Branch", "001"},
                                                    {"TxTp", "DEBMS"},
                                                    {"Account", "D1001"}}));
  ASSERT_TRUE(StartUp());

  Process_Services(session, fields, CycleSteps{});

  db::Connection& company = f.Db("store1.db");
  db::ResultSet trigger = company.Query("SELECT [Status], [ReturnMsg] FROM SvrHQTrig");
  // StartUp() still succeeds without a source; the lack shows only on the trigger, as status 2
  // with the reason in ReturnMsg.
  EXPECT_EQ(trigger.AsString(0, "Status"), "2");
  EXPECT_EQ(trigger.AsString(0, "ReturnMsg"),
            "[300002] SQL Error Reading DEBMaster : No source database is configured for this "
            "service (vcServices RemDBDBase is blank)");
  // The failed change must leave the store's own debtor record as it was.
  EXPECT_EQ(company.Query("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'")
                .AsString(0, "Name"),
            "Corner Cafe");
}

}  // namespace
}  // namespace halhq
