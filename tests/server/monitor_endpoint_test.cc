// The monitoring endpoint of a running server: /metrics after a real cycle
// against the databases' own counts (and promtool where installed), /health
// from "starting" to "ok" to "stale", only GET, the [Monitor] Listen value
// and a port already in use.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "core/config_file.h"
#include "server/health_fixture.h"
#include "server/monitor_server.h"
#include "server/monitor_test_support.h"
#include "server/server_controller.h"
#include "server/status_command.h"
#include "support/non_utf8_text.h"
#include "support/recording_operator.h"

namespace halhq {
namespace {

using testing::FindProgram;
using testing::FreePort;
using testing::HealthFixture;
using testing::MetricsValues;
using testing::NonUtf8AsWritten;
using testing::NonUtf8Sql;
using testing::OnTestServer;
using testing::RecordingOperator;
using testing::RunProgram;
using testing::TrigRow;

// Runs a real ServerController inside the test process and checks its monitoring endpoint over
// HTTP on the loopback address. A test first writes stores and triggers through the HealthFixture,
// then calls StartUp, which must come before Get because it chooses the port. Cycles run when the
// test calls MainTimerTimer, so the test decides what a scrape can already show. Expected figures
// come from the same databases through Count, or from fixed numbers worked out from the rows that
// AddStores writes. Two tests skip StartUp and examine how the Listen setting is read and refused.
class MonitorEndpointTest : public ::testing::Test {
 protected:
  MonitorEndpointTest() { day = f.ClockOnDatabaseDay(8, 4, 9); }

  // A waiting (or claimed) trigger of company 01, branch 001 in `file`.
  void AddTrigger(const std::string& file, const std::string& status,
                  const std::string& txtp, const std::string& created,
                  const std::string& doc_no = "") {
    // The seven values follow TrigRow's member order; co and branch keep their defaults "01" and
    // "001". Only a claimed row gets a process date and time, 08:04:00, nine seconds before the
    // fixture's clock.
    TrigRow t{status,
              txtp,
              day,
              created,
              status == "P" ? day : "",
              status == "P" ? "08:04:00" : "",
              ""};
    // Set by name because doc_no stands behind co and branch in TrigRow; adding it to the list
    // above would mean repeating both defaults.
    t.doc_no = doc_no;
    f.InsertTrigger(file, t);
  }

  // Main Street: 203 waiting triggers (two sales without their document,
  // which fail; a type the server does not handle and POSVDS, which finish
  // at once), of which a claim takes 200, and one claimed by another run.
  // Harbour's database does not exist.
  void AddStores(int interval = 5) {
    // Order matters: Main Street becomes stores[0] and Harbour stores[1] in the answer of /health.
    f.AddService({"01", "001", "Main Street", "store1.db", interval});
    f.AddService(
        {"02", "001", "Harbour", "gone.db", interval, /*create=*/false});
    AddTrigger("store1.db", "P", "POSCSH", "07:59:00", "INV900");
    AddTrigger("store1.db", "0", "POSCSH", "08:00:00", "INV001");
    AddTrigger("store1.db", "0", "POSCSH", "08:00:00", "INV002");
    AddTrigger("store1.db", "0", "POSXXX", "08:00:00");
    std::string rows;
    // Three triggers stand before these, so a claim of 200 takes those three and the first 197 of
    // this loop. The claim follows the order of insertion and not the creation time, which is why
    // the older rows at the end are the ones left.
    for (int i = 0; i < 200; ++i) {
      // The last three are left waiting by the claim of 200, the oldest
      // created at 07:30:00.
      AddTrigger("store1.db", "0", "POSVDS", i < 197 ? "08:00:00" : "07:30:00");
    }
  }

  // Starts the server with the endpoint on a free port of 127.0.0.1.
  void StartUp(const std::string& extra = "") {
    // The number must be known before the configuration is written, since Listen refuses port 0
    // and so cannot ask the system for a free one.
    port = FreePort();
    StartOptions options = f.Options();
    // Text in extra lands in the [Monitor] section unless it opens a section of its own.
    options.config_file =
        f.WriteConfig("[System]\nWorkers=2\n[Monitor]\nListen=127.0.0.1:" +
                      std::to_string(port) + "\n" + extra);
    controller = std::make_unique<ServerController>(session);
    // ASSERT macros return without a value, so this helper has to stay void. On failure the
    // operator's message boxes tell why the server refused to start.
    ASSERT_TRUE(controller->StartUp(options))
        << ::testing::PrintToString(ui.boxes);
    ASSERT_EQ(controller->MonitorPort(), port);
    controller->Start();
  }

  // Blocks the test's thread until the answer arrives, so the server has to answer from another
  // thread. The result converts to false when no answer came, for instance after the ten seconds'
  // timeout; test it before reading the status or body.
  httplib::Result Get(const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    return client.Get(path.c_str());
  }

  // The condition is joined with AND, so one containing OR needs its own brackets.
  int Count(const std::string& file, const std::string& where) {
    return static_cast<int>(
        f.Db(file)
            .Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [CO] = '01' AND "
                   "[Branch] = '001' AND " +
                   where)
            .AsInt(0, "N"));
  }

  // MetricsValues keeps label sets as written, so the order and quoting here must match the
  // server's text exactly. The closing brace is left to the caller, who may append further labels
  // such as type and status.
  std::string Labels(const std::string& file, const std::string& co = "01") {
    return "store=\"" + f.DbName(file) + "\",company=\"" + co +
           "\",branch=\"001\"";
  }

  HealthFixture f;
  RecordingOperator ui;
  // Holds on to ui and the fixture's clock, so it is declared after both; the controller follows
  // it and is destroyed first.
  Session session{ui, f.clock};
  std::unique_ptr<ServerController> controller;
  std::string day;
  int port = 0;
};

// Most figures are checked against SQL counts, and several also against a fixed number, so that a
// wrong cycle cannot pass merely because both sides agree. The claim of 200 splits into 2 failing
// POSCSH, 1 POSXXX and 197 POSVDS, leaving 3 waiting.
TEST_F(MonitorEndpointTest, MetricsAfterACycleAreTheDatabasesCounts) {
  AddStores();
  StartUp();
  ASSERT_TRUE(controller->MainTimerTimer());
  httplib::Result res = Get("/metrics");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"),
            "text/plain; version=0.0.4; charset=utf-8");
  const std::map<std::string, double> m = MetricsValues(res->body);
  // A lambda that returns a value cannot use ASSERT, so a missing sample is reported by EXPECT and
  // answered with -1, which none of the expected figures equals.
  auto value = [&](const std::string& key) {
    auto found = m.find(key);
    EXPECT_NE(found, m.end()) << key << " missing in\n" << res->body;
    return found == m.end() ? -1.0 : found->second;
  };
  const std::string main = Labels("store1.db");
  const std::string gone = Labels("gone.db", "02");
  EXPECT_EQ(value("halhq_store_up{" + main + "}"), 1);
  EXPECT_EQ(value("halhq_store_up{" + gone + "}"), 0);
  EXPECT_EQ(value("halhq_store_triggers_waiting{" + main + "}"),
            Count("store1.db", "[Status] = '0'"));
  EXPECT_EQ(value("halhq_store_triggers_waiting{" + main + "}"), 3);
  EXPECT_EQ(value("halhq_store_triggers_claimed{" + main + "}"),
            Count("store1.db", "[Status] = 'P'"));
  EXPECT_EQ(value("halhq_store_triggers_failed{" + main + "}"),
            Count("store1.db", "[Status] = '2'"));
  EXPECT_EQ(value("halhq_store_triggers_failed{" + main + "}"), 2);
  // 07:30:00 to 08:04:09.
  EXPECT_EQ(value("halhq_store_oldest_waiting_age_seconds{" + main + "}"),
            34 * 60 + 9);
  // An unreachable store has no queue figures, not zeros.
  EXPECT_EQ(m.count("halhq_store_triggers_waiting{" + gone + "}"), 0u);
  // The type and status labels continue the store's label set, giving one counter for each
  // combination.
  EXPECT_EQ(value("halhq_store_triggers_finished_total{" + main +
                  ",type=\"POSVDS\",status=\"done\"}"),
            Count("store1.db", "[Status] = '9' AND [TxTp] = 'POSVDS'"));
  EXPECT_EQ(value("halhq_store_triggers_finished_total{" + main +
                  ",type=\"POSVDS\",status=\"done\"}"),
            197);
  EXPECT_EQ(value("halhq_store_triggers_finished_total{" + main +
                  ",type=\"POSXXX\",status=\"done\"}"),
            1);
  EXPECT_EQ(value("halhq_store_triggers_finished_total{" + main +
                  ",type=\"POSCSH\",status=\"failed\"}"),
            Count("store1.db", "[Status] = '2' AND [TxTp] = 'POSCSH'"));
  // Only finished documents enter the histogram: 197 POSVDS and 1 POSXXX make 198, while the 2
  // failed sales are left out.
  EXPECT_EQ(value("halhq_store_document_posting_seconds_count{" + main + "}"),
            Count("store1.db", "[Status] = '9'"));
  // Buckets are cumulative, so the +Inf bucket has to equal the histogram's count.
  EXPECT_EQ(value("halhq_store_document_posting_seconds_bucket{" + main +
                  ",le=\"+Inf\"}"),
            198);
  EXPECT_GT(value("halhq_store_document_posting_seconds_sum{" + main + "}"), 0);
  // The two failed sales do not keep the cycle from counting as clean for this store. The time
  // comes from the fixture's clock, so it can be compared exactly.
  EXPECT_EQ(
      value("halhq_store_last_clean_cycle_timestamp_seconds{" + main + "}"),
      UnixSeconds(f.clock.Now()));
  // A store that has never had a clean cycle has no sample, rather than a timestamp of 0.
  EXPECT_EQ(
      m.count("halhq_store_last_clean_cycle_timestamp_seconds{" + gone + "}"),
      0u);
  EXPECT_EQ(value("halhq_cycles_total"), 1);
  EXPECT_EQ(value("halhq_workers"), 2);
  EXPECT_EQ(value("halhq_run_interval_seconds"), 5);
  EXPECT_GT(value("halhq_cycle_duration_seconds"), 0);
  EXPECT_EQ(
      value("halhq_build_info{version=\"" + session.env.ProgramVersion + "\"}"),
      1);

  // Counters add up over cycles: the next claim takes the three left.
  ASSERT_TRUE(controller->MainTimerTimer());
  // The finished counter grows from 197 to 200, while the waiting gauge falls from 3 to 0.
  const std::map<std::string, double> next =
      MetricsValues(Get("/metrics")->body);
  EXPECT_EQ(next.at("halhq_store_triggers_finished_total{" + main +
                    ",type=\"POSVDS\",status=\"done\"}"),
            200);
  EXPECT_EQ(next.at("halhq_store_triggers_waiting{" + main + "}"), 0);
  // With nothing waiting the age is 0; the sample does not disappear as it does for an unreachable
  // store.
  EXPECT_EQ(next.at("halhq_store_oldest_waiting_age_seconds{" + main + "}"), 0);
  EXPECT_EQ(next.at("halhq_cycles_total"), 2);

  // Kept last because GTEST_SKIP leaves the test at once; everything above has been checked by
  // then.
  const std::string promtool = FindProgram("promtool");
  if (promtool.empty())
    GTEST_SKIP() << "promtool is not installed (Debian's prometheus package)";
  const std::string file = f.dir.File("metrics.txt");
  // The temporary stream closes at the end of the statement, so the text is completely written
  // before promtool reads it.
  std::ofstream(file) << res->body;
  std::string output;
  EXPECT_EQ(RunProgram(promtool + " check metrics < " + file, &output), 0)
      << output;
  // RunProgram merges standard error into the output, so an empty text means promtool had no
  // remark on either stream.
  EXPECT_EQ(output, "");
}

// A store's texts that are not UTF-8 or hold the format's own characters:
// a trigger type (a label of /metrics), a database name (on SQLite a file
// name) and a log-in row (the reason /health gives). /metrics writes U+FFFD
// and escapes, promtool accepts it; /health is JSON with U+FFFD.
TEST_F(MonitorEndpointTest, TextsThatAreNotUtf8InMetricsAndHealth) {
  // The byte C3 opens a two-byte UTF-8 sequence, but "(" cannot continue it. Only that byte is
  // replaced by U+FFFD (EF BF BD) and the bracket survives, as the expected label shows.
  const std::string main = OnTestServer() ? "store1.db" : "store\xC3(.db";
  f.AddService({"01", "001", "Main Street", main});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  // Breaks the log-in of Harbour only, so its error text carries the bytes while the first store
  // is still worked.
  f.Exec("store2.db", "UPDATE SysUser SET [UserGroup] = " + NonUtf8Sql());
  AddTrigger(main, "0", "POSXXX", "08:00:00");
  AddTrigger(main, "0", "POSXXX", "08:00:00");
  // InsertTrigger quotes its values as plain text, so the rows are written with an ordinary type
  // first and changed by SQL afterwards. RecID 1 and 2 are the two rows just inserted.
  f.Exec(main, "UPDATE SvrHQTrig SET [TxTp] = " + NonUtf8Sql() + " WHERE [RecID] = 1");
  f.Exec(main, "UPDATE SvrHQTrig SET [TxTp] = 'A\"\\\n' WHERE [RecID] = 2");
  StartUp();
  ASSERT_TRUE(controller->MainTimerTimer());

  httplib::Result metrics = Get("/metrics");
  ASSERT_TRUE(metrics);
  const std::string labels =
      OnTestServer() ? Labels(main) : "store=\"store\xEF\xBF\xBD(.db\",company=\"01\",branch=\"001\"";
  const std::map<std::string, double> m = MetricsValues(metrics->body);
  EXPECT_EQ(m.count("halhq_store_triggers_finished_total{" + labels + ",type=\"" +
                    NonUtf8AsWritten() + "\",status=\"done\"}"),
            1u)
      << metrics->body;
  // The four characters A, quote, backslash and newline appear as A\"\\\n. An unescaped newline
  // would split the sample over two lines.
  EXPECT_EQ(m.count("halhq_store_triggers_finished_total{" + labels +
                    ",type=\"A\\\"\\\\\\n\",status=\"done\"}"),
            1u)
      << metrics->body;
  const std::string promtool = FindProgram("promtool");
  // No skip here, as the checks of /health below must run without promtool too; the skip is
  // reported at the very end.
  if (!promtool.empty()) {
    const std::string file = f.dir.File("metrics.txt");
    std::ofstream(file) << metrics->body;
    std::string output;
    EXPECT_EQ(RunProgram(promtool + " check metrics < " + file, &output), 0) << output;
    EXPECT_EQ(output, "");
  }

  httplib::Result health = Get("/health");
  ASSERT_TRUE(health);
  // The parser throws on invalid UTF-8, so getting past this line already shows that the answer is
  // well-formed.
  const nlohmann::json body = nlohmann::json::parse(health->body);
  ASSERT_EQ(body["stores"].size(), 2u);
  EXPECT_EQ(body["stores"][1]["error"], "log-in failed: User Group : [02] " +
                                            NonUtf8AsWritten() +
                                            " for User : SYSTEM WAS NOT FOUND");
  if (!OnTestServer()) {
    EXPECT_EQ(body["stores"][0]["database"], "store\xEF\xBF\xBD(.db");
  }
  if (promtool.empty()) GTEST_SKIP() << "promtool is not installed (Debian's prometheus package)";
}

TEST_F(MonitorEndpointTest, HealthIsStartingThenOkThenStaleWhenCyclesStop) {
  // An interval of one second keeps the wait for "stale" short.
  AddStores(/*interval=*/1);
  StartUp();
  httplib::Result starting = Get("/health");
  ASSERT_TRUE(starting);
  EXPECT_EQ(starting->status, 503);
  EXPECT_EQ(nlohmann::json::parse(starting->body)["status"], "starting");

  ASSERT_TRUE(controller->MainTimerTimer());
  const auto cycle_end = std::chrono::steady_clock::now();
  httplib::Result ok = Get("/health");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200) << ok->body;
  EXPECT_EQ(ok->get_header_value("Content-Type"), "application/json");
  const nlohmann::json body = nlohmann::json::parse(ok->body);
  EXPECT_EQ(body["status"], "ok");
  EXPECT_EQ(body["cycle"]["cycles"], 1);
  EXPECT_EQ(body["cycle"]["interval_seconds"], 1);
  // The two verdicts are separate: status and the HTTP code follow the cycles, healthy follows the
  // stores. An unreachable store therefore leaves the answer at 200 and "ok".
  EXPECT_FALSE(body["healthy"].get<bool>());  // Harbour cannot be reached
  ASSERT_EQ(body["stores"].size(), 2u);
  EXPECT_EQ(body["stores"][1]["reachable"], false);

  // The same figures as halhq-status --json, which reads the store itself.
  std::istringstream in;
  std::ostringstream out, err;
  // Runs the command in this process with the same clock, so that figures depending on the time
  // can agree.
  RunStatusCommand(
      {"--config", f.WriteConfig(), "--home", f.dir.File("home"), "--json"}, in,
      out, err, f.clock, nullptr);
  const nlohmann::json status = nlohmann::json::parse(out.str());
  int compared = 0;
  for (const auto& [key, value] : body["stores"][0].items()) {
    // Members that only /health has are passed over; the minimum of 12 below keeps the loop from
    // succeeding with hardly anything compared.
    if (!status["stores"][0].contains(key)) continue;
    EXPECT_EQ(value, status["stores"][0][key]) << key;
    ++compared;
  }
  EXPECT_GE(compared, 12);
  EXPECT_EQ(body["server"].size(), status["server"].size());

  // No cycle follows: after two intervals plus the cycle's time it is stale.
  int code = 200;
  // Polls every 100 ms and gives up after ten seconds; code is then still 200 and the next check
  // fails.
  while (code == 200 && std::chrono::steady_clock::now() - cycle_end <
                            std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    code = Get("/health")->status;
  }
  EXPECT_EQ(code, 503);
  // The limit is two intervals of 1 s plus the cycle's duration, so turning stale in under two
  // seconds would be too early.
  EXPECT_GE(std::chrono::steady_clock::now() - cycle_end,
            std::chrono::seconds(2));
  // The code 503 also stands for "starting", so only the body tells the two apart.
  EXPECT_EQ(nlohmann::json::parse(Get("/health")->body)["status"], "stale");

  // The next cycle makes it fresh again.
  ASSERT_TRUE(controller->MainTimerTimer());
  EXPECT_EQ(Get("/health")->status, 200);
}

TEST_F(MonitorEndpointTest, OnlyGetIsServed) {
  AddStores();
  StartUp();
  httplib::Client client("127.0.0.1", port);
  struct Case {
    std::string method;
    httplib::Result result;
  };
  // A Result owns its response and can only be moved, so the cases are pushed one by one; an
  // initializer list would have to copy them.
  std::vector<Case> cases;
  cases.push_back({"POST", client.Post("/", "x", "text/plain")});
  cases.push_back({"PUT", client.Put("/metrics", "x", "text/plain")});
  cases.push_back({"DELETE", client.Delete("/health")});
  cases.push_back({"PATCH", client.Patch("/store/01/001", "x", "text/plain")});
  cases.push_back({"OPTIONS", client.Options("/")});
  for (const Case& c : cases) {
    ASSERT_TRUE(c.result) << c.method;
    EXPECT_EQ(c.result->status, 405) << c.method;
    EXPECT_EQ(c.result->get_header_value("Allow"), "GET, HEAD") << c.method;
  }
  EXPECT_EQ(Get("/nothing")->status, 404);
  // The page's path is valid in form, but no service has company 09.
  EXPECT_EQ(Get("/store/09/001")->status, 404);
  httplib::Result page = Get("/store/01/001");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Security-Policy")
                .find("default-src 'none'"),
            std::string::npos);
}

// Reading the setting and refusing to start are separate steps: ReadConfigFile succeeds even for a
// wrong value and leaves the message in Monitor.Error, with an empty host and port 0. StartUp then
// turns that message into a refusal.
TEST_F(MonitorEndpointTest, ListenValues) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  struct Case {
    std::string listen, host, error;
    int port;
  };
  const std::string wrong =
      " is not an IP address and port such as 127.0.0.1:9468 (an IPv6 address "
      "in brackets: "
      "[::1]:9468)";
  // Blanks around the value and the brackets of an IPv6 address are removed. Refused are a host
  // name, a missing port, ports outside 1 to 65535, an IPv6 address without brackets, where the
  // port cannot be told from the last group, and a port with a letter in it. An empty value is no
  // error.
  const Case cases[] = {
      {"127.0.0.1:9468", "127.0.0.1", "", 9468},
      {"  [::1]:9468  ", "::1", "", 9468},
      {"", "", "", 0},
      {"localhost:9468", "", "[Monitor] Listen=localhost:9468" + wrong, 0},
      {"127.0.0.1", "", "[Monitor] Listen=127.0.0.1" + wrong, 0},
      {"127.0.0.1:0", "", "[Monitor] Listen=127.0.0.1:0" + wrong, 0},
      {"127.0.0.1:65536", "", "[Monitor] Listen=127.0.0.1:65536" + wrong, 0},
      {"::1:9468", "", "[Monitor] Listen=::1:9468" + wrong, 0},
      {"127.0.0.1:94x8", "", "[Monitor] Listen=127.0.0.1:94x8" + wrong, 0},
  };
  for (const Case& c : cases) {
    // Each case has its own operator and session, so no setting carries over and ui.boxes is still
    // empty for the start-up check below.
    RecordingOperator case_ui;
    Session s{case_ui, f.clock};
    ASSERT_TRUE(ReadConfigFile(
        s, f.WriteConfig("[Monitor]\nListen=" + c.listen + "\n")));
    EXPECT_EQ(s.env.Monitor.Host, c.host) << c.listen;
    EXPECT_EQ(s.env.Monitor.Port, c.port) << c.listen;
    EXPECT_EQ(s.env.Monitor.Error, c.error) << c.listen;
  }
  // A wrong value stops the start-up with its message.
  StartOptions options = f.Options();
  options.config_file = f.WriteConfig("[Monitor]\nListen=localhost:9468\n");
  ServerController wrong_controller(session);
  EXPECT_FALSE(wrong_controller.StartUp(options));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "Configuration file " + options.config_file +
                             ": [Monitor] Listen=localhost:9468" + wrong +
                             "; the server does not start.");
}

TEST_F(MonitorEndpointTest, APortInUseStopsTheStartUp) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  httplib::Server other;
  // Binding is enough to occupy the port, so this second server never has to serve. A failed bind
  // gives a negative number, which the next line catches.
  const int taken = other.bind_to_any_port("127.0.0.1");
  ASSERT_GT(taken, 0);
  StartOptions options = f.Options();
  options.config_file = f.WriteConfig(
      "[Monitor]\nListen=127.0.0.1:" + std::to_string(taken) + "\n");
  ServerController taken_controller(session);
  EXPECT_FALSE(taken_controller.StartUp(options));
  ASSERT_EQ(ui.boxes.size(), 1u);
  // The port appears twice, in the address that was tried and in the setting to change; the reason
  // between them is the system's own text for the error.
  EXPECT_EQ(ui.boxes[0],
            "The monitoring endpoint cannot listen on 127.0.0.1:" +
                std::to_string(taken) +
                ": Address already in use ([Monitor] Listen=127.0.0.1:" +
                std::to_string(taken) + "); the server does not start.");
}

}  // namespace
}  // namespace halhq
