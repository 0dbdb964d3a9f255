// The daily reconciliation of the server without a window: due once a day
// after [Reconcile] At=, the day before reconciled and logged per store, and
// one alert per store and day with differences, delivered to a real HTTP
// server on 127.0.0.1 (again after a cycle when the webhook failed).
#include "reconcile/daily_reconcile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/config_file.h"
#include "server/server_fixture.h"
#include "server/store_alerts.h"
#include "support/recording_operator.h"
#include "support/webhook_server.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

using testing::RecordingOperator;
using testing::ServerFixture;
using testing::WebhookServer;

// Sets up two store databases, one holding a single document without a trigger and one empty, and
// drives the daily run with a clock the tests move by hand. RunIfDue gets that clock through the
// session and returns one result per store, or an empty list when nothing is due. Those results go
// on to ReconcileAlerts::Review, which posts the alerts and remembers what it delivered. Settings
// in session.env must be in place before the call that reads them. The last test needs no store
// and covers how At= is read.
class DailyReconcileTest : public ::testing::Test {
 protected:
  DailyReconcileTest() {
    f.AddService({"01", "001", "Main Street", "store1.db"});
    f.AddService({"01", "002", "Quay", "quay.db"});
    // A document of the day before that the till wrote without its trigger.
    f.Exec("store1.db", demo::InsertRow("DOCHeader", {{"CO", "01"},
                                                                  {"Branch", "001"},
                                                                  {"SourceBranch", "001"},
                                                                  {"TxTp", "POSCSH"},
                                                                  {"DocNo", "N0001"},
                                                                  {"Account", "CASH"},
                                                                  {"TranDate", "2025/03/01"},
                                                                  {"TotalIncl", "10"}}));
    for (const char* file : {"store1.db", "quay.db"}) {
      StoreRow s;
      s.DefCO = "01";
      // The first letter of the file name picks the store: 's' gives branch 001 and Main Street,
      // 'q' gives 002 and Quay. These values must match the AddService calls above.
      s.DefBranch = file[0] == 's' ? "001" : "002";
      s.DisplayName = file[0] == 's' ? "Main Street" : "Quay";
      const DbSettings db = f.Settings(file);
      s.LocDBConnector = db.Connector;
      s.LocDBHost = db.Host;
      s.LocDBUser = db.User;
      s.LocDBPswd = db.Pswd;
      s.LocDBDBase = db.DBName;
      services.push_back(s);
    }
    // Earlier than the fixture's 08:04:09, so the alert tests get their results from the first
    // RunIfDue call.
    session.env.Reconcile.At = "08:00";
  }

  // Must stay the first member: store1 and session are initialised from it, and members are built
  // in the order of declaration.
  ServerFixture f;
  const std::string store1 = f.DbName("store1.db");
  RecordingOperator ui;
  Session session{ui, f.clock};
  std::vector<StoreRow> services;
  reconcile::DailyReconcile daily;
};

TEST_F(DailyReconcileTest, RunsOnceADayAfterItsTimeAndLogsEachStore) {
  session.env.Reconcile.At = "08:05";
  EXPECT_TRUE(daily.RunIfDue(session, services).empty());  // 08:04:09
  session.env.Reconcile.At = "";
  f.clock.Set(LocalTime{2025, 3, 2, 23, 0, 0});
  EXPECT_TRUE(daily.RunIfDue(session, services).empty());  // switched off

  // The clock still stands at 23:00, so a run hours late is still due, and the two empty calls
  // before did not use up the day.
  session.env.Reconcile.At = "08:05";
  std::vector<reconcile::StoreReconciliation> done = daily.RunIfDue(session, services);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].date, "2025/03/01");
  EXPECT_TRUE(
      ui.Logged("Reconcile Main Street [" + store1 +
                "] 2025/03/01: 1 document, 0 triggers, 1 difference (documents_without_trigger 1)"));
  // An empty day says so: not only "clean".
  EXPECT_TRUE(ui.Logged("Reconcile Quay [" + f.DbName("quay.db") +
                        "] 2025/03/01: 0 documents, 0 triggers, clean"));
  EXPECT_TRUE(daily.RunIfDue(session, services).empty());  // once that day

  // One second before the time nothing runs; at 08:05:00 exactly the run is due, so the limit
  // itself counts.
  f.clock.Set(LocalTime{2025, 3, 3, 8, 4, 59});
  EXPECT_TRUE(daily.RunIfDue(session, services).empty());
  f.clock.Set(LocalTime{2025, 3, 3, 8, 5, 0});
  done = daily.RunIfDue(session, services);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].date, "2025/03/02");
}

TEST_F(DailyReconcileTest, OneAlertPerStoreAndDayWithDifferences) {
  WebhookServer receiver;
  session.env.Alerts.WebhookURL = receiver.Url();
  ReconcileAlerts alerts;
  std::vector<reconcile::StoreReconciliation> done = daily.RunIfDue(session, services);
  alerts.Review(session, done);
  // Three calls in all, and Quay was clean, so exactly one request may reach the receiver.
  alerts.Review(session, done);  // the same day again: no second alert
  alerts.Review(session, {});

  std::vector<nlohmann::json> bodies = receiver.Bodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["condition"], "reconcile_differences");
  EXPECT_EQ(bodies[0]["store"], "Main Street");
  EXPECT_EQ(bodies[0]["figures"]["date"], "2025/03/01");
  EXPECT_EQ(bodies[0]["figures"]["differences"], 1);
  EXPECT_EQ(bodies[0]["figures"]["checks"]["documents_without_trigger"], 1);
  // The same text as the store's log line, without its leading "Reconcile".
  EXPECT_EQ(bodies[0]["message"],
            "Main Street [" + store1 + "] 2025/03/01: 1 document, 0 triggers, 1 difference (documents_without_trigger 1)");
  EXPECT_TRUE(
      ui.Logged("ALERT raised reconcile_differences: Main Street [" + store1 +
                "] 2025/03/01: 1 document, 0 triggers, 1 difference (documents_without_trigger 1)"));
}

TEST_F(DailyReconcileTest, AlertTheWebhookRefusedIsSentAfterTheNextCycle) {
  ReconcileAlerts alerts;
  // Fetched once and kept, because RunIfDue returns nothing more for this day.
  std::vector<reconcile::StoreReconciliation> done = daily.RunIfDue(session, services);
  std::string dead_url;
  {
    // The inner scope ends the server while its URL lives on, which gives an address where
    // delivery fails.
    WebhookServer gone;
    dead_url = gone.Url();
  }
  session.env.Alerts.WebhookURL = dead_url;
  alerts.Review(session, done);
  EXPECT_TRUE(alerts.Sent().empty());
  EXPECT_TRUE(ui.Logged("1 reconcile alert(s) sent again after the next cycle"));

  WebhookServer receiver;
  session.env.Alerts.WebhookURL = receiver.Url();
  // With no new results, whatever is delivered here comes from what the alerts object kept from
  // the failed call.
  alerts.Review(session, {});
  alerts.Review(session, done);
  EXPECT_EQ(receiver.Bodies().size(), 1u);
  // The key is company/branch/database, a space and the day; it is recorded only after delivery,
  // as the empty set above shows.
  EXPECT_EQ(alerts.Sent(), std::set<std::string>{"01/001/" + store1 + " 2025/03/01"});
}

TEST(ReconcileSettingsTest, AtIsATimeOfDay) {
  const struct {
    const char* value;
    const char* at;
  } cases[] = {{"06:30", "06:30"}, {"23:59", "23:59"}, {"", ""},     {"24:00", ""},
               {"6:30", ""},       {"06:60", ""},      {"0630", ""}, {"ab:cd", ""}};
  for (const auto& c : cases) {
    testing::TempDir dir;
    const std::string path = dir.File("MSHelp16.cnf");
    std::ofstream(path) << "[Common]\nConnector=SQLite\n[Reconcile]\nAt=" << c.value << "\n";
    RecordingOperator ui;
    FixedClock clock{LocalTime{2025, 3, 2, 8, 0, 0}};
    Session session(ui, clock);
    ASSERT_TRUE(ReadConfigFile(session, path));
    EXPECT_EQ(session.env.Reconcile.At, c.at) << c.value;
    // Logged must equal "a value was given but not taken": "24:00" leaves At empty and must be
    // logged, while an empty value leaves it empty without a message.
    EXPECT_EQ(ui.Logged("Configuration file " + path + " error: line 4: [Reconcile] At=" +
                        std::string(c.value) +
                        " ignored: not a time hh:mm; no daily reconciliation"),
              *c.at == '\0' && *c.value != '\0')
        << c.value;
  }
}

}  // namespace
}  // namespace halhq
