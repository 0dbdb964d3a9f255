// Alerts after each cycle, delivered to a real HTTP server on 127.0.0.1:
// raised once, not repeated while the condition lasts, cleared once; a
// webhook that never answers costs a cycle at most its timeout.
#include "server/store_alerts.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "server/health_fixture.h"
#include "server/server_controller.h"
#include "support/non_utf8_text.h"
#include "support/recording_operator.h"
#include "support/webhook_server.h"

namespace halhq {
namespace {

using testing::HealthFixture;
using testing::NonUtf8AsWritten;
using testing::NonUtf8Sql;
using testing::RecordingOperator;
using testing::TrigRow;
using testing::WebhookServer;

// A port on 127.0.0.1 that accepts connections into its backlog and never
// answers.
class SilentPort {
 public:
  // Leaves sin_port at zero, so the kernel picks a free port and parallel runs do not collide. The
  // results of the socket calls are not checked here.
  SilentPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    // accept() is not called anywhere in this class. The kernel completes the connection from the
    // backlog, so a client connects normally and then waits for an answer until its own timeout; a
    // closed port would refuse it at once.
    listen(fd_, 16);
    // The chosen port is known only after bind, so it is read back from the socket and turned from
    // network to host byte order.
    socklen_t len = sizeof(addr);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentPort() { close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/alert"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class StoreAlertsTest : public ::testing::Test {
 protected:
  // Starts the server with `alerts` as its [Alerts] section. The trigger
  // step is `claim`: by default it leaves the queue as it stands.
  void StartUp(const std::string& alerts, std::function<void(Session&)> claim = [](Session&) {}) {
    CycleSteps steps;
    // Only the trigger step is replaced. The default lambda does nothing, so a waiting trigger
    // keeps waiting and its age can pass a limit without any handler posting it.
    steps.ClaimTriggers = std::move(claim);
    controller = std::make_unique<ServerController>(session, std::move(steps));
    StartOptions options = f.Options();
    options.config_file = f.WriteConfig(alerts);
    // Start is reached only after a successful StartUp; on failure the boxes shown to the
    // recording operator are printed as the reason.
    ASSERT_TRUE(controller->StartUp(options)) << ::testing::PrintToString(ui.boxes);
    controller->Start();
  }

  // One cycle; its wall-clock seconds.
  double Cycle() {
    // The steady clock measures real time, which the webhook timeout spends. The session runs on
    // the fixture's clock, which would not show that wait.
    auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(controller->MainTimerTimer());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

  // One cycle of a server of its own with `alerts` as its [Alerts] section,
  // as a --once run is: a new process that reads the alert state its
  // predecessors left.
  void RunOnce(const std::string& alerts) {
    RecordingOperator run_ui;
    Session run_session{run_ui, f.clock};
    ServerController run_controller(run_session);
    StartOptions options = f.Options();
    options.config_file = f.WriteConfig(alerts);
    ASSERT_TRUE(run_controller.StartUp(options));
    run_controller.Start();
    run_controller.MainTimerTimer();
    run_controller.Close();
  }

  // Reduces each body to "store condition state", for example "Harbour unreachable raised", and
  // keeps the order of delivery, so one comparison checks number, content and order.
  std::vector<std::string> Conditions(const std::vector<nlohmann::json>& bodies) {
    std::vector<std::string> out;
    for (const auto& b : bodies) {
      out.push_back(b["store"].get<std::string>() + " " + b["condition"].get<std::string>() +
                    " " + b["state"].get<std::string>());
    }
    return out;
  }

  // The declaration order matters: the session is built from `ui` and `f.clock`, and the
  // controller from the session. Members are destroyed in reverse, so the controller goes before
  // what it uses.
  HealthFixture f;
  RecordingOperator ui;
  Session session{ui, f.clock};
  std::unique_ptr<ServerController> controller;
};

TEST_F(StoreAlertsTest, RaisedOnceNotRepeatedThenCleared) {
  WebhookServer webhook;
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.AddService({"02", "001", "Harbour", "harbour.db", 5, /*create=*/false});
  f.InsertTrigger("store1.db", TrigRow{"0", "POSCSH", "2025/03/02", "07:30:00", "", "", ""});
  StartUp("[Alerts]\nWebhookURL=" + webhook.Url() + "\nMaxWaitingMinutes=30\n");

  Cycle();
  std::vector<nlohmann::json> bodies = webhook.Bodies();
  ASSERT_EQ(Conditions(bodies), (std::vector<std::string>{"Main Street waiting_too_long raised",
                                                          "Harbour unreachable raised"}));
  const std::string store1 = f.DbName("store1.db"), harbour = f.DbName("harbour.db");
  nlohmann::json expected =
      nlohmann::json::parse(R"json({"store": "Main Street", "company": "01", "branch": "001",
              "database": "", "condition": "waiting_too_long", "state": "raised",
              "time": "", "since": "", "server": "",
              "figures": {"oldest_waiting_minutes": 34, "waiting": 1, "limit": 30},
              "message": ""})json");
  expected["database"] = store1;
  expected["time"] = expected["since"] = IsoTimeText(f.clock.Now());
  // The machine and the program folder: two servers of one machine differ.
  expected["server"] = session.env.MacID + ":" + f.dir.File("home");
  expected["message"] =
      "Main Street [" + store1 + "]: oldest waiting trigger 34 minutes (limit 30)";
  EXPECT_EQ(bodies[0], expected);
  const std::string reason = "DataUHAL.HalcyonConnect - Failed to connect to database [" +
                             harbour + "]. Reason: " + OneLine(f.MissingStoreReason("harbour.db"));
  EXPECT_EQ(bodies[1]["figures"]["error"], reason);
  EXPECT_TRUE(ui.Logged("ALERT raised unreachable: Harbour [" + harbour + "]: cannot be reached: " +
                        reason));
  EXPECT_TRUE(ui.Logged("Alert delivered: raised unreachable Harbour [" + harbour + "]"));

  Cycle();
  Cycle();
  EXPECT_EQ(webhook.Bodies().size(), 2u);  // the conditions last: nothing more

  f.Exec("store1.db", "UPDATE SvrHQTrig SET [Status] = '9'");
  f.CreateStore("harbour.db", "02", "001");
  Cycle();
  EXPECT_EQ(Conditions(webhook.Bodies()),
            (std::vector<std::string>{"Main Street waiting_too_long raised",
                                      "Harbour unreachable raised",
                                      "Main Street waiting_too_long cleared",
                                      "Harbour unreachable cleared"}));
  Cycle();
  EXPECT_EQ(webhook.Bodies().size(), 4u);
  EXPECT_TRUE(controller->fields().StoreCycles[1].clean);
}

TEST_F(StoreAlertsTest, WrongPasswordGivesItsReason) {
  WebhookServer webhook;
  f.AddService({"01", "001", "Main Street", "store1.db"});
  // The database still opens, but the password stored for the user no longer matches the
  // configured one. A refused log-in therefore counts as unreachable, just as a missing database
  // does.
  f.Exec("store1.db", "UPDATE SysUser SET [UserPswd] = 'other'");
  StartUp("[Alerts]\nWebhookURL=" + webhook.Url() + "\n");
  Cycle();
  std::vector<nlohmann::json> bodies = webhook.Bodies();
  ASSERT_EQ(Conditions(bodies), std::vector<std::string>{"Main Street unreachable raised"});
  EXPECT_EQ(bodies[0]["figures"]["error"], "log-in failed: Password is INVALID");
  EXPECT_EQ(bodies[0]["message"],
            "Main Street [" + f.DbName("store1.db") +
                "]: cannot be reached: log-in failed: Password is INVALID");
}

// A log-in row whose text is not UTF-8 fails the log-in as any other; the
// alert that says so is JSON with U+FFFD for the bad byte (the writer threw
// there and the server aborted), and so is the state file it leaves.
TEST_F(StoreAlertsTest, LogInRowThatIsNotUtf8GivesAnAlertThatIsJson) {
  WebhookServer webhook;
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.Exec("store1.db", "UPDATE SysUser SET [UserGroup] = " + NonUtf8Sql());
  StartUp("[Alerts]\nWebhookURL=" + webhook.Url() + "\n");
  Cycle();
  std::vector<nlohmann::json> bodies = webhook.Bodies();
  ASSERT_EQ(Conditions(bodies), std::vector<std::string>{"Main Street unreachable raised"});
  const std::string reason = "log-in failed: User Group : [01] " + NonUtf8AsWritten() +
                             " for User : SYSTEM WAS NOT FOUND";
  EXPECT_EQ(bodies[0]["figures"]["error"], reason);
  EXPECT_EQ(bodies[0]["message"],
            "Main Street [" + f.DbName("store1.db") + "]: cannot be reached: " + reason);
  std::ifstream state(f.dir.File("home/LOGS/halHQServer-alerts.json"));
  EXPECT_EQ(nlohmann::json::parse(state)["raised"].size(), 1u);
  Cycle();
  EXPECT_EQ(webhook.Bodies().size(), 1u);
}

// A database name that is not UTF-8 is kept in the state file with U+FFFD;
// the next run still knows its alert as raised and clears it once.
TEST_F(StoreAlertsTest, AlertOfADatabaseNameThatIsNotUtf8IsKnownToTheNextRun) {
  SKIP_ON_TEST_SERVER("a server's database names reach the program as UTF-8");
  WebhookServer webhook;
  f.AddService({"02", "001", "Harbour", "gone\xC3(.db", 5, /*create=*/false});
  const std::string alerts = "[Alerts]\nWebhookURL=" + webhook.Url() + "\n";
  auto run = [&] { RunOnce(alerts); };
  run();
  run();
  f.CreateStore("gone\xC3(.db", "02", "001");
  run();
  run();
  const std::vector<nlohmann::json> bodies = webhook.Bodies();
  EXPECT_EQ(Conditions(bodies), (std::vector<std::string>{"Harbour unreachable raised",
                                                          "Harbour unreachable cleared"}));
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[0]["database"], "gone\xEF\xBF\xBD(.db");
}

TEST_F(StoreAlertsTest, TooManyFailedInOneCycle) {
  WebhookServer webhook;
  f.AddService({"01", "001", "Main Street", "store1.db"});
  for (int i = 0; i < 3; ++i) {
    f.InsertTrigger("store1.db", TrigRow{"0", "POSCSH", "2025/03/02", "08:00:00", "", "", ""});
  }
  TriggerHandlers failing;
  // Returning false fails the trigger, with ReturnMsg as its reason, so all three waiting triggers
  // fail in the first cycle: 3 against a limit of 2.
  failing.sales = [](Session& s) {
    s.trig.ReturnMsg = "[HQ-POSCSH-003] NO DocHeader Record Found";
    return false;
  };
  // Here the real claim runs, with the failing handlers. They are captured by value because the
  // controller, a fixture member, keeps this step longer than the locals of the test body live.
  StartUp("[Alerts]\nWebhookURL=" + webhook.Url() + "\nMaxFailedPerCycle=2\n",
          [failing](Session& s) { hq_ClaimTriggers(s, failing); });
  Cycle();
  std::vector<nlohmann::json> bodies = webhook.Bodies();
  ASSERT_EQ(Conditions(bodies), std::vector<std::string>{"Main Street too_many_failed raised"});
  EXPECT_EQ(bodies[0]["figures"], nlohmann::json::parse(R"({"failed": 3, "limit": 2})"));
  Cycle();  // nothing failed in this cycle, but the failed triggers are still there
  EXPECT_EQ(webhook.Bodies().size(), 1u);
  // RecIDs 2 and 3 are finished and trigger 1 stays failed. One failure is below the limit of 2,
  // yet the alert is not cleared: that takes a queue with no failed triggers at all.
  f.Exec("store1.db", "UPDATE SvrHQTrig SET [Status] = '9' WHERE [RecID] <> 1");
  Cycle();  // one is left
  EXPECT_EQ(webhook.Bodies().size(), 1u);
  f.Exec("store1.db", "UPDATE SvrHQTrig SET [Status] = '9'");
  Cycle();
  bodies = webhook.Bodies();
  EXPECT_EQ(Conditions(bodies), (std::vector<std::string>{"Main Street too_many_failed raised",
                                                          "Main Street too_many_failed cleared"}));
  EXPECT_EQ(bodies[1]["message"],
            "Main Street [" + f.DbName("store1.db") + "]: no failed triggers left");
}

// Each --once run is a new process: the alert one run raised is cleared by
// the first later run that finds the condition gone, and only once.
TEST_F(StoreAlertsTest, RaisedInOneRunClearedByALaterOne) {
  WebhookServer webhook;
  f.AddService({"02", "001", "Harbour", "harbour.db", 5, /*create=*/false});
  const std::string alerts = "[Alerts]\nWebhookURL=" + webhook.Url() + "\n";
  auto run = [&] { RunOnce(alerts); };
  const std::string raised_at = IsoTimeText(f.clock.Now());
  run();
  f.clock.Set(AddSeconds(f.clock.Now(), 300));
  run();  // still unreachable: nothing new
  EXPECT_EQ(Conditions(webhook.Bodies()), std::vector<std::string>{"Harbour unreachable raised"});
  f.CreateStore("harbour.db", "02", "001");
  f.clock.Set(AddSeconds(f.clock.Now(), 300));
  run();
  run();
  const std::vector<nlohmann::json> bodies = webhook.Bodies();
  EXPECT_EQ(Conditions(bodies), (std::vector<std::string>{"Harbour unreachable raised",
                                                          "Harbour unreachable cleared"}));
  // The clear tells when the condition began, in the run that raised it.
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1]["since"], raised_at);
  EXPECT_EQ(bodies[1]["time"], IsoTimeText(f.clock.Now()));
  EXPECT_NE(bodies[1]["time"], raised_at);
  std::ifstream state(f.dir.File("home/LOGS/halHQServer-alerts.json"));
  EXPECT_EQ(nlohmann::json::parse(state),
            nlohmann::json::parse(R"({"raised": {}, "undelivered": []})"));
}

TEST_F(StoreAlertsTest, UnreadableStateIsLoggedAndStartsEmpty) {
  WebhookServer webhook;
  f.AddService({"02", "001", "Harbour", "harbour.db", 5, /*create=*/false});
  std::filesystem::create_directories(f.dir.File("home/LOGS"));
  std::ofstream(f.dir.File("home/LOGS/halHQServer-alerts.json")) << "{broken";
  StartUp("[Alerts]\nWebhookURL=" + webhook.Url() + "\n");
  Cycle();
  const std::string said = "Alert state: " + f.dir.File("home/LOGS/halHQServer-alerts.json") +
                           " is not an alert state file: ";
  EXPECT_TRUE(std::any_of(ui.log.begin(), ui.log.end(), [&](const std::string& line) {
    return line.find(said) != std::string::npos;
  })) << ::testing::PrintToString(ui.log);
  EXPECT_EQ(Conditions(webhook.Bodies()), std::vector<std::string>{"Harbour unreachable raised"});
  std::ifstream state(f.dir.File("home/LOGS/halHQServer-alerts.json"));
  nlohmann::json expected = {{"raised", nlohmann::json::object()},
                             {"undelivered", nlohmann::json::array()}};
  expected["raised"]["02/001/" + f.DbName("harbour.db") + " unreachable"] =
      IsoTimeText(f.clock.Now());
  EXPECT_EQ(nlohmann::json::parse(state), expected);
}

TEST_F(StoreAlertsTest, AWebhookThatNeverAnswersCostsOneTimeoutAndIsTriedAgain) {
  SilentPort silent;
  f.AddService({"01", "001", "Main Street", "gone1.db", 5, /*create=*/false});
  f.AddService({"02", "001", "Harbour", "gone2.db", 5, /*create=*/false});
  f.AddService({"03", "001", "Quay", "gone3.db", 5, /*create=*/false});
  StartUp("[Alerts]\nWebhookURL=" + silent.Url() + "\nWebhookTimeoutSeconds=1\n");
  double seconds = Cycle();
  EXPECT_GE(seconds, 0.9);
  EXPECT_LT(seconds, 2.5);  // three alerts pending, one timeout spent (not three)
  EXPECT_TRUE(ui.Logged("Alert not delivered: raised unreachable Main Street [" +
                        f.DbName("gone1.db") + "]: Timeout was reached"));
  EXPECT_TRUE(ui.Logged("3 alert(s) not delivered; sent again after the next cycle"));
  ui.log.clear();
  EXPECT_LT(Cycle(), 2.5);  // tried again, again one timeout at most
  EXPECT_TRUE(ui.Logged("3 alert(s) not delivered; sent again after the next cycle"));
  EXPECT_EQ(controller->fields().LastCycle.services, 3);
}

TEST_F(StoreAlertsTest, DeliveredAfterTheWebhookComesBack) {
  f.AddService({"02", "001", "Harbour", "gone.db", 5, /*create=*/false});
  // Nothing listens on the port of a server that has stopped.
  std::string url;
  {
    WebhookServer gone;
    url = gone.Url();
  }
  StartUp("[Alerts]\nWebhookURL=" + url + "\n");
  Cycle();
  EXPECT_TRUE(ui.Logged("1 alert(s) not delivered; sent again after the next cycle"));
  // Decided and logged once; its message waits for the webhook.
  EXPECT_EQ(controller->alerts().Raised().size(), 1u);
  EXPECT_EQ(controller->alerts().Undelivered(), 1u);
  const LocalTime decided = f.clock.Now();
  f.clock.Set(AddSeconds(decided, 65));
  WebhookServer webhook;
  session.env.Alerts.WebhookURL = webhook.Url();
  Cycle();
  EXPECT_EQ(Conditions(webhook.Bodies()), std::vector<std::string>{"Harbour unreachable raised"});
  // The time it was decided, not the time it was delivered.
  EXPECT_EQ(webhook.Bodies()[0]["time"], IsoTimeText(decided));
  EXPECT_EQ(std::count_if(ui.log.begin(), ui.log.end(),
                          [](const std::string& line) {
                            return line.find("ALERT raised unreachable: Harbour") !=
                                   std::string::npos;
                          }),
            1);
  EXPECT_EQ(controller->alerts().Undelivered(), 0u);
}

// An alert's times are ISO 8601 with the offset the machine's zone has on
// that date (summer time included).
TEST(AlertTimeTest, TimesCarryTheMachinesOffsetFromUtc) {
  const char* was = std::getenv("TZ");
  const std::string saved = was ? was : "";
  struct Case {
    const char* zone;
    LocalTime at;
    const char* text;
  };
  const Case cases[] = {
      {"UTC0", {2025, 3, 2, 8, 4, 9}, "2025-03-02T08:04:09+00:00"},
      {"IST-5:30", {2025, 3, 2, 8, 4, 9}, "2025-03-02T08:04:09+05:30"},
      {"EST5EDT,M3.2.0,M11.1.0", {2025, 1, 15, 23, 59, 0}, "2025-01-15T23:59:00-05:00"},
      {"EST5EDT,M3.2.0,M11.1.0", {2025, 7, 1, 12, 0, 0}, "2025-07-01T12:00:00-04:00"},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(IsoTimeText(c.at), c.text) << c.zone;
  }
  if (was) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace halhq
