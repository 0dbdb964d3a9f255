// A reload of the running server: what it logs as changed (a secret only as
// "changed"), the stores added, removed and changed, and a reload refused
// when the configuration has errors or its service list cannot be read.
#include "server/service_reload.h"

#include <gtest/gtest.h>

#include "server/server_fixture.h"
#include "server/startup.h"
#include "support/recording_operator.h"

namespace halhq {
namespace {

using testing::RecordingOperator;
using testing::ServerFixture;

// Compares two configurations in memory, without a file or a running server. The webhook address
// counts as a secret like the password, so its change is reported without either value.
TEST(ServiceReloadTest, SettingChangesShowValuesAndHideSecrets) {
  Environment before;
  before.Common.Pswd = "old secret";
  before.Alerts.WebhookURL = "http://monitor/token-1";
  Environment after = before;
  EXPECT_TRUE(SettingChanges(before, after).empty());
  after.Workers = 8;
  after.Common.Pswd = "new secret";
  after.Alerts.WebhookURL = "http://monitor/token-2";
  after.Alerts.MaxWaitingMinutes = 30;
  after.IdleLines = true;
  after.Reconcile.At = "06:30";
  // The lines follow the order of the settings, not that of the assignments above: Workers was
  // changed first but comes second. A limit that is not set reads "none", an empty text "(blank)"
  // and a switch N or Y.
  EXPECT_EQ(SettingChanges(before, after),
            (std::vector<std::string>{"[Common] Pswd changed", "[System] Workers 0 -> 8",
                                      "[Logs] IdleLines N -> Y", "[Alerts] WebhookURL changed",
                                      "[Alerts] MaxWaitingMinutes none -> 30",
                                      "[Reconcile] At (blank) -> 06:30"}));
}

// Store 01 is the same on both sides and gives no line.
TEST(ServiceReloadTest, StoresAreKnownByCompanyBranchAndDatabase) {
  auto row = [](const std::string& co, const std::string& db, const std::string& host) {
    StoreRow r;
    r.DefCO = co;
    r.DefBranch = "001";
    r.DisplayName = "Store " + co;
    r.LocDBDBase = db;
    r.LocDBHost = host;
    return r;
  };
  StoresGrid before, after;
  before.AddService(row("01", "a.db", "h1"));
  before.AddService(row("02", "b.db", "h1"));
  before.AddService(row("03", "c.db", "h1"));
  after.AddService(row("01", "a.db", "h1"));
  after.AddService(row("02", "b.db", "h2"));    // moved to another host
  after.AddService(row("03", "c2.db", "h1"));   // another database: another store
  // A new host keeps the store's identity, so 02 is one change. A new database makes 03 another
  // store, so it gives two lines, and the removed store is listed after those of the new list.
  EXPECT_EQ(StoreChanges(before, after),
            (std::vector<std::string>{"store changed [b.db] Store 02 (02/001)",
                                      "store added [c2.db] Store 03 (03/001)",
                                      "store removed [c.db] Store 03 (03/001)"}));
  EXPECT_TRUE(StoreChanges(after, after).empty());
}

// Starts a server with one store and gives that store a finished cycle, so that a test can see
// what a reload keeps and what it replaces.
class ServiceReloadRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.AddService({"01", "001", "Main Street", "store1.db"});
    options = f.Options();
    ASSERT_TRUE(RunStartUp(session, fields, options));
    // No cycle has run, so the store's entry is made by hand. Its time is a marker that the tests
    // can follow through the reload.
    fields.StoreCycles.resize(1);
    fields.StoreCycles[0].last_clean_cycle = "2025/03/02 08:00:00";
    // Drops the lines of the start-up, so that the tests find only what the reload logs.
    ui.log.clear();
  }

  // The session refers to the fixture's clock and to the operator, so both must stay declared
  // before it.
  ServerFixture f;
  RecordingOperator ui;
  Session session{ui, f.clock};
  ServerFields fields;
  StartOptions options;
};

TEST_F(ServiceReloadRunTest, ANewStoreAndNewSettingsTakeThePlaceOfTheOld) {
  // Company 00 comes before 01, which moves Main Street from index 0 to 1. Figures kept by
  // position instead of by store would end up with Quay.
  f.AddService({"00", "001", "Quay", "store0.db", 9});  // sorts first
  // Rewrites the file at the path the server was started with. The extra lines add a second
  // [System] section after the first, and Workers is read from it.
  f.WriteConfig("[System]\nWorkers=3\n");
  ASSERT_TRUE(ReloadConfiguration(session, fields, options.config_file));
  EXPECT_TRUE(ui.Logged("Reload: [System] Workers 0 -> 3")) << ::testing::PrintToString(ui.log);
  EXPECT_TRUE(ui.Logged("Reload: run interval 5 -> 9 seconds"));
  EXPECT_TRUE(ui.Logged("Reload: store added [" + f.DbName("store0.db") + "] Quay (00/001)"));
  EXPECT_TRUE(ui.Logged("Reload: done; 2 services, run interval 9 seconds"));
  EXPECT_EQ(session.env.Workers, 3);
  ASSERT_EQ(fields.grdStores.ServiceCount(), 2u);
  EXPECT_EQ(fields.grdStores.Rows()[0].DisplayName, "Quay");
  // Main Street keeps its figures at its new place in the list.
  ASSERT_EQ(fields.StoreCycles.size(), 2u);
  // The new store starts without figures.
  EXPECT_EQ(fields.StoreCycles[0].last_clean_cycle, "");
  EXPECT_EQ(fields.StoreCycles[1].last_clean_cycle, "2025/03/02 08:00:00");
}

// A reload takes over everything or nothing. Both cases run on the same server, so the second
// relies on the first having left it unchanged.
TEST_F(ServiceReloadRunTest, AConfigurationWithErrorsOrNoServicesIsRefused) {
  struct Case {
    const char* what;
    std::string config;
    std::string category;
    std::string said;
  };
  const Case cases[] = {
      {"a refused value", "[System]\nWorkers=many\n", "ALL",
       "Reload refused: the configuration file has errors (see above); the configuration and "
       "services in use stay"},
      {"a category without services", "[System]\nWorkers=2\n", "NONE",
       "Reload refused: the service list could not be read (see above); the configuration and "
       "services in use stay"},
  };
  for (const Case& c : cases) {
    ui.log.clear();
    f.WriteConfig(c.config);
    // The reload reads the services of the category kept in the fields, so this makes the second
    // case find none.
    fields.sSvrCatCode = c.category;
    EXPECT_FALSE(ReloadConfiguration(session, fields, options.config_file)) << c.what;
    EXPECT_TRUE(ui.Logged(c.said)) << c.what << ::testing::PrintToString(ui.log);
    // In the second case the file itself is valid and says 2. The value still stays 0, because the
    // new settings may not be used without a service list.
    EXPECT_EQ(session.env.Workers, 0) << c.what;
    EXPECT_EQ(fields.grdStores.ServiceCount(), 1u) << c.what;
  }
}

}  // namespace
}  // namespace halhq
