// The headless server under systemd: readiness, status and heartbeat on a
// notify socket the test listens on, a reload by SIGHUP that picks up a new
// service without a restart (and refuses a configuration that cannot be
// read), and the exit status of a configuration that cannot be read.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "app/exit_status.h"
#include "app/headless_runner.h"
#include "app/journal_line.h"
#include "server/server_fixture.h"
#include "server/trigger_control.h"

namespace halhq::app {
namespace {

using halhq::testing::ReadFile;
using halhq::testing::ServerFixture;
using halhq::testing::TempDir;

// A unix datagram socket in a temporary folder, named by NOTIFY_SOCKET (and
// a watchdog of `watchdog_usec`) while it lives.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& watchdog_usec) {
    path_ = dir_.File("notify");
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    path_.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    timeval wait = {0, 200 * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    setenv("NOTIFY_SOCKET", path_.c_str(), 1);
    setenv("WATCHDOG_USEC", watchdog_usec.c_str(), 1);
    unsetenv("WATCHDOG_PID");
  }
  ~NotifySocket() {
    unsetenv("NOTIFY_SOCKET");
    unsetenv("WATCHDOG_USEC");
    close(fd_);
  }

  // Reads messages until one holds `part` (it is returned) or `seconds` pass
  // (""). Every message read is kept in Seen().
  std::string WaitFor(const std::string& part, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      char buffer[4096];
      const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
      if (n <= 0) continue;
      const std::string message(buffer, static_cast<size_t>(n));
      seen_ += message + "\n--\n";
      if (message.find(part) != std::string::npos) return message;
    }
    return "";
  }
  const std::string& Seen() const { return seen_; }

 private:
  TempDir dir_;
  std::string path_;
  int fd_ = -1;
  std::string seen_;
};

class SystemdServiceTest : public ::testing::Test {
 protected:
  // Runs the server until stopped on a thread of its own.
  void Start(const StartOptions& options, CycleSteps steps = {}) {
    running = true;
    runner = std::thread([this, options, steps] {
      status = RunHeadless(options, /*once=*/false, out, f.clock, steps);
      running = false;
    });
  }
  // SIGTERM only while the runner's handler takes it (it would end the test
  // program otherwise).
  void StopAndJoin() {
    if (running) std::raise(SIGTERM);
    runner.join();
  }

  ServerFixture f;
  std::ostringstream out;  // read only once the runner has ended
  std::thread runner;
  std::atomic<bool> running{false};
  int status = -1;
};

TEST_F(SystemdServiceTest, ReadyStatusAndWatchdogReachTheNotifySocket) {
  NotifySocket notify("2000000");  // a watchdog of two seconds: a beat every half second
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  f.Exec("store1.db",
         "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES "
         "('01', '001', 'POSVDS', '0', 'V1')");
  Start(f.Options());
  EXPECT_EQ(notify.WaitFor("READY=1"), "READY=1\nSTATUS=1 services, run interval 1 seconds");
  const std::string cycle = notify.WaitFor("STATUS=Last cycle");
  EXPECT_TRUE(std::regex_match(cycle, std::regex("STATUS=Last cycle 08:04:09: 1 of 1 stores "
                                                 "processed; claimed 1, done 1, failed 0; "
                                                 "[0-9]+\\.[0-9] seconds")))
      << cycle;
  // Between cycles the runner beats on its own; at most every half second.
  EXPECT_EQ(notify.WaitFor("WATCHDOG=1"), "WATCHDOG=1");
  const auto first = std::chrono::steady_clock::now();
  EXPECT_EQ(notify.WaitFor("WATCHDOG=1"), "WATCHDOG=1");
  EXPECT_GE(std::chrono::steady_clock::now() - first, std::chrono::milliseconds(400));
  StopAndJoin();
  EXPECT_FALSE(notify.WaitFor("STOPPING=1", 2).empty()) << notify.Seen();
  EXPECT_EQ(status, kExitOk);
}

// A long claim is progress: the dispatcher beats between its documents, so
// a cycle longer than the watchdog interval does not trip it.
TEST_F(SystemdServiceTest, TheWatchdogIsFedBetweenDocumentsOfALongClaim) {
  NotifySocket notify("400000");  // a beat at most every 100 ms
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  for (int i = 0; i < 6; ++i) {
    f.Exec("store1.db",
           "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES "
           "('01', '001', 'POSCSH', '0', 'SLOW" + std::to_string(i) + "')");
  }
  TriggerHandlers slow;
  slow.sales = [](Session& s) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    s.trig.ReturnMsg = "[HQ-POSCSH-003] NO DocHeader Record Found";
    return false;
  };
  CycleSteps steps;
  steps.ClaimTriggers = [slow](Session& s) { hq_ClaimTriggers(s, slow); };
  Start(f.Options(), steps);
  ASSERT_FALSE(notify.WaitFor("READY=1").empty());
  ASSERT_FALSE(notify.WaitFor("STATUS=Last cycle").empty()) << notify.Seen();
  StopAndJoin();
  // The cycle took 6 x 150 ms, more than twice the watchdog interval; the
  // wait before it (100 ms) gives two beats at most.
  const std::string during = notify.Seen().substr(notify.Seen().find("READY=1"));
  size_t beats = 0;
  for (size_t at = during.find("WATCHDOG=1"); at < during.find("STATUS=Last cycle");
       at = during.find("WATCHDOG=1", at + 1)) {
    ++beats;
  }
  EXPECT_GE(beats, 5u) << notify.Seen();
}

TEST_F(SystemdServiceTest, AStopDuringACycleExtendsTheStopTimeoutAtEachHeartbeat) {
  NotifySocket notify("0");  // no watchdog: only the stop's extension is sent
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  f.AddService({"02", "001", "Harbour", "store2.db", 1});
  CycleSteps steps;
  steps.ClaimTriggers = [](Session& s) {
    if (s.ctx.CO == "01") std::raise(SIGTERM);
  };
  StartOptions options = f.Options();
  options.config_file = f.WriteConfig("[System]\nWorkers=1\n");
  Start(options, steps);
  // The first store's end is a heartbeat while stopping.
  EXPECT_EQ(notify.WaitFor("EXTEND_TIMEOUT_USEC="), "EXTEND_TIMEOUT_USEC=300000000")
      << notify.Seen();
  runner.join();
  EXPECT_EQ(notify.Seen().find("WATCHDOG=1"), std::string::npos);
  EXPECT_LT(notify.Seen().find("STOPPING=1"), notify.Seen().find("EXTEND_TIMEOUT_USEC="));
  // The cycle under way ran to its end.
  EXPECT_NE(out.str().find("Summary [" + f.DbName("store2.db") + "] Harbour"), std::string::npos)
      << out.str();
}

TEST_F(SystemdServiceTest, SighupPicksUpANewServiceWithoutARestart) {
  NotifySocket notify("0");
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  Start(f.Options());
  ASSERT_FALSE(notify.WaitFor("STATUS=Last cycle").empty()) << notify.Seen();
  f.AddService({"02", "001", "Harbour", "store2.db", 1});
  f.Exec("store2.db",
         "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES "
         "('02', '001', 'POSVDS', '0', 'V2')");
  std::raise(SIGHUP);
  EXPECT_FALSE(notify.WaitFor("RELOADING=1").empty()) << notify.Seen();
  EXPECT_EQ(notify.WaitFor("READY=1"), "READY=1\nSTATUS=2 services, run interval 1 seconds");
  EXPECT_FALSE(notify.WaitFor("2 of 2 stores processed; claimed 1, done 1").empty())
      << notify.Seen();
  StopAndJoin();
  const std::string log = out.str();
  EXPECT_NE(log.find("Reload: store added [" + f.DbName("store2.db") + "] Harbour (02/001)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Reload: done; 2 services, run interval 1 seconds"), std::string::npos);
  EXPECT_EQ(f.Db("store2.db").Query("SELECT [Status] FROM SvrHQTrig").AsString(0, "Status"), "9");
}

TEST_F(SystemdServiceTest, AReloadThatCannotReadTheConfigurationKeepsTheOldOne) {
  NotifySocket notify("0");
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  StartOptions options = f.Options();
  Start(options);
  ASSERT_FALSE(notify.WaitFor("STATUS=Last cycle").empty()) << notify.Seen();
  std::filesystem::remove(options.config_file);
  std::raise(SIGHUP);
  ASSERT_FALSE(notify.WaitFor("READY=1").empty()) << notify.Seen();
  // The server goes on with what it had.
  f.Exec("store1.db",
         "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES "
         "('01', '001', 'POSVDS', '0', 'V1')");
  EXPECT_FALSE(notify.WaitFor("1 of 1 stores processed; claimed 1, done 1").empty())
      << notify.Seen();
  StopAndJoin();
  EXPECT_NE(out.str().find("Reload refused: The configuration file " + options.config_file +
                           " does not exist."),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("the configuration and services in use stay"), std::string::npos);
}

TEST_F(SystemdServiceTest, AConfigurationThatCannotBeReadExitsWithTheConfigurationStatus) {
  StartOptions options = f.Options();
  options.config_file = f.dir.File("missing/MSHelp16.cnf");
  EXPECT_EQ(RunHeadless(options, /*once=*/true, out, f.clock), kExitConfig);
  // The Common database not reachable is no configuration error: a restart may mend it.
  f.AddService({"01", "001", "Main Street", "store1.db"});
  options.config_file = f.WriteConfig("", "gone/common.db");
  EXPECT_NE(RunHeadless(options, /*once=*/true, out, f.clock), kExitConfig);
}

// Under the journal, on a machine whose journal does not listen on its
// socket, every line reaches the journal's stream with its priority; the
// log file keeps the lines as they are.
TEST_F(SystemdServiceTest, UnderTheJournalEveryLineCarriesItsPriority) {
  if (std::filesystem::exists(kJournalSocket)) {
    GTEST_SKIP() << "a journal listens here: the lines would go to it, not to the stream";
  }
  f.AddService({"01", "001", "Main Street", "gone.db", 5, /*create=*/false});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  f.Exec("store2.db",
         "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES "
         "('02', '001', 'POSCSH', '0', 'NO-SUCH-DOC')");
  RunHeadless(f.Options(), /*once=*/true, out, f.clock, {}, /*journal=*/true);
  const std::string stamp = "  [03/02-08:04:09]  ";
  std::istringstream lines(out.str());
  std::string line, unprefixed;
  std::map<std::string, std::string> priority_of;  // a line's text -> its prefix
  while (std::getline(lines, line)) {
    ASSERT_TRUE(std::regex_match(line, std::regex("<[346]>.*"))) << line;
    unprefixed += line.substr(3) + "\n";
    priority_of[line.substr(3 + stamp.size())] = line.substr(0, 3);
  }
  EXPECT_EQ(priority_of["Connecting to Halcyon Common"], "<6>");
  EXPECT_EQ(priority_of["Store : [" + f.DbName("store2.db") + "] Harbour"], "<6>");
  EXPECT_EQ(priority_of["[HQ-POSCSH-003] NO DocHeader Record Found"], "<4>")
      << ::testing::PrintToString(priority_of);
  bool connect_error = false;
  for (const auto& [text, prefix] : priority_of) {
    if (text.find("Failed to connect to database [" + f.DbName("gone.db") + "]") !=
        std::string::npos) {
      connect_error = prefix == "<3>";
    }
  }
  EXPECT_TRUE(connect_error) << out.str();
  EXPECT_EQ(ReadFile(f.dir.File("home/LOGS/halHQServer-20250302.log")), unprefixed);
}

}  // namespace
}  // namespace halhq::app
