// Store health: the queue figures of a store with a trigger in every status,
// an unreachable store, the table and JSON of halhq-status and its exit status.
#include "server/store_health.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/health_report.h"
#include "server/health_fixture.h"
#include "server/running_server.h"
#include "server/status_command.h"
#include "support/non_utf8_text.h"

namespace halhq {
namespace {

using testing::HealthFixture;

// Every test starts with one configured store, Main Street, whose queue holds the fixture's seeded
// triggers. The figures expected below (2 waiting, 2 failed, 34 minutes and so on) all come from
// that seed, so changing it changes many tests.
class StoreHealthTest : public ::testing::Test {
 protected:
  StoreHealthTest() {
    f.AddService({"01", "001", "Main Street", "store1.db"});
    f.SeedEveryStatus("store1.db");
  }

  // Runs halhq-status with `args` on the fixture's configuration (with
  // `alerts` lines appended); its output in `out`, `err`.
  int Status(std::vector<std::string> args, const std::string& alerts = "",
             const std::string& answer = "") {
    // The configuration and home options go in front, so `args` needs only what the test is about.
    // The configuration file is written anew at each call, so `alerts` from an earlier call does
    // not linger.
    args.insert(args.begin(), {"--config", f.WriteConfig(alerts), "--home", f.dir.File("home")});
    // `answer` stands in for what a user would type at the tool's prompt.
    std::istringstream in(answer);
    std::ostringstream o, e;
    int rc = RunStatusCommand(args, in, o, e, f.clock, nullptr);
    out = o.str();
    err = e.str();
    return rc;
  }

  // Builds the service row directly, so ReadStoreHealth can be tested without a configuration.
  // Company, branch and name are fixed and only the database varies, so even "gone.db" is reported
  // as Main Street.
  StoreRow Service(const std::string& file) {
    const DbSettings db = f.Settings(file);
    StoreRow row{};
    row.DefCO = "01";
    row.DefBranch = "001";
    row.DisplayName = "Main Street";
    row.LocDBHost = db.Host;
    row.LocDBDBase = db.DBName;
    row.LocDBUser = db.User;
    row.LocDBPswd = db.Pswd;
    row.LocDBConnector = db.Connector;
    row.LocDBOnAzure = "N";
    return row;
  }

  HealthFixture f;
  std::string out, err;
};

TEST_F(StoreHealthTest, FiguresOfEveryStatus) {
  StoreHealth h = ReadStoreHealth(Service("store1.db"), f.clock);
  ASSERT_TRUE(h.reachable) << h.error;
  const QueueFigures& q = h.queue;
  EXPECT_EQ(q.waiting, 2);          // POSINF waiting is loyalty, not queue
  EXPECT_EQ(q.claimed, 1);
  EXPECT_EQ(q.failed, 2);           // the other branch's failure is not this store's
  EXPECT_EQ(q.done_today, 1);       // yesterday's and the loyalty row are not counted
  // The wait is 34 minutes 9 seconds; the figure drops the seconds.
  EXPECT_EQ(q.oldest_waiting_minutes, 34);  // 07:30:00 .. 08:04:09
  EXPECT_EQ(q.last_failure_time, "2025/03/02 08:01:10");
  EXPECT_EQ(q.last_failure_message, "[HQ-POSCSH-003] NO DocHeader Record Found");
  EXPECT_EQ(q.loyalty_pending, 1);
  EXPECT_EQ(q.loyalty_failed, 1);
  // The cells stand in the column order of the status table. The age gets its unit, and the last
  // failure joins time and message in one cell.
  EXPECT_EQ(HealthCells(h),
            (std::vector<std::string>{"01", "001", "Main Street", "yes", "2", "1", "2", "1",
                                      "34 min", "1", "1",
                                      "2025/03/02 08:01:10 [HQ-POSCSH-003] NO DocHeader Record "
                                      "Found"}));
}

TEST_F(StoreHealthTest, EmptyQueueAndUnreachableStore) {
  // A store with no triggers still shows zeros for its counts, but its oldest-waiting and
  // last-failure cells are blank, because no trigger exists to give them a value.
  f.CreateStore("empty.db", "01", "001");
  StoreHealth empty = ReadStoreHealth(Service("empty.db"), f.clock);
  ASSERT_TRUE(empty.reachable);
  EXPECT_EQ(HealthCells(empty), (std::vector<std::string>{"01", "001", "Main Street", "yes", "0",
                                                          "0", "0", "0", "", "0", "0", ""}));

  // This database was not created. Its figures are blank rather than "0", so a store that could
  // not be read does not look like one with an empty queue; the last cell carries the error
  // instead.
  StoreHealth gone = ReadStoreHealth(Service("gone.db"), f.clock);
  EXPECT_FALSE(gone.reachable);
  EXPECT_EQ(gone.error, OneLine(f.MissingStoreReason("gone.db")));
  EXPECT_EQ(HealthCells(gone),
            (std::vector<std::string>{"01", "001", "Main Street", "NO", "", "", "", "", "", "", "",
                                      gone.error}));
}

TEST_F(StoreHealthTest, LimitsDecideHealthy) {
  StoreHealth h = ReadStoreHealth(Service("store1.db"), f.clock);
  // A limit is exceeded only by a larger figure: 34 minutes passes a limit of 34 and fails 33, and
  // 3 failures fail a limit of 2 while 2 pass. A `failed_last_cycle` of -1 means the figure is not
  // known, so even a limit of 0 is kept.
  struct Case {
    int max_waiting, max_failed, failed_last_cycle;
    bool within;
  };
  const Case cases[] = {
      {AlertSettings::kNoLimit, AlertSettings::kNoLimit, 9, true},
      {34, AlertSettings::kNoLimit, -1, true},  // exactly at the limit
      {33, AlertSettings::kNoLimit, -1, false},
      {AlertSettings::kNoLimit, 2, 2, true},
      {AlertSettings::kNoLimit, 2, 3, false},
      {AlertSettings::kNoLimit, 0, -1, true},  // outside a cycle the figure is not known
  };
  // The same health record serves every case: its oldest wait stays at 34 minutes, and only the
  // limits and the failures of the last cycle change.
  for (const Case& c : cases) {
    AlertSettings limits;
    limits.MaxWaitingMinutes = c.max_waiting;
    limits.MaxFailedPerCycle = c.max_failed;
    h.failed_last_cycle = c.failed_last_cycle;
    EXPECT_EQ(WithinLimits(h, limits), c.within)
        << c.max_waiting << " " << c.max_failed << " " << c.failed_last_cycle;
  }
  // An unreachable store is outside the limits even with default settings, since reachability is
  // judged apart from the figures.
  h.reachable = false;
  EXPECT_FALSE(WithinLimits(h, AlertSettings{}));
}

TEST_F(StoreHealthTest, StatusTableAndExitStatus) {
  f.AddService({"02", "001", "Harbour", "gone.db", 5, /*create=*/false});
  // Failed triggers in one store, the other unreachable: both bits.
  EXPECT_EQ(Status({}), exit_status::Of(true, true));
  EXPECT_EQ(err, "");
  const std::string gone = OneLine(f.MissingStoreReason("gone.db"));
  const std::string header =
      "Company  Branch  Store        Reachable  Waiting  Claimed  Failed  Done today  "
      "Oldest waiting  Loyalty pending  Loyalty failed  Last failure\n";
  const std::string unreachable = "02       001     Harbour      NO";
  EXPECT_EQ(out, header +
                     "01       001     Main Street  yes        2        1        2       1           "
                     "34 min          1                1               2025/03/02 08:01:10 "
                     "[HQ-POSCSH-003] NO DocHeader Record Found\n" +
                     unreachable +
                     std::string(header.find("Last failure") - unreachable.size(), ' ') + gone +
                     "\nServer: not running in " + f.dir.File("home") + "/\n");
}

// A process that holds the lock of `path` (as a running server does) with
// `text` in the file, until the object goes: a forked child, since a
// process never sees its own lock.
class LockHolderProcess {
 public:
  LockHolderProcess(const std::string& path, const std::function<std::string(pid_t)>& text) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      struct flock whole = {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      const std::string t = text(getpid());
      const bool ok = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 &&
                      write(fd, t.data(), t.size()) == static_cast<ssize_t>(t.size());
      (void)!write(ready[1], ok ? "1" : "0", 1);
      pause();
      _exit(0);
    }
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, '1');
    close(ready[0]);
    close(ready[1]);
  }
  ~LockHolderProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

// The report says whether a server runs in the program folder, since when
// and with which configuration. The server is the process that holds the
// lock; a lock file whose text names a live process of this very program,
// while nobody holds the lock, is no running server.
TEST_F(StoreHealthTest, StatusTellsWhetherAServerRuns) {
  std::filesystem::create_directories(f.dir.File("home"));
  const std::string lock = f.dir.File("home/halHQServer.lock");
  const std::string config = f.WriteConfig();
  auto text = [&](const std::string& with_config) {
    return [&, with_config](pid_t pid) {
      return LockFileText({pid, "2025/03/02 07:00:00", ProgramOfProcess(getpid()), with_config});
    };
  };
  {
    LockHolderProcess server(lock, text(config));
    // The store's failed triggers give 1; a running server adds nothing.
    ASSERT_EQ(Status({"--expect-running"}), kStatusUnhealthy) << err;
    EXPECT_NE(out.find("\nServer: running in " + f.dir.File("home") + "/ (pid " +
                       std::to_string(server.pid()) +
                       ", started 2025/03/02 07:00:00, configuration " + config + ")\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(Status({"--json"}), kStatusUnhealthy);
    nlohmann::json json = nlohmann::json::parse(out)["server"];
    EXPECT_EQ(json["running"], true);
    EXPECT_EQ(json["pid"], server.pid());
    EXPECT_EQ(json["started"], "2025/03/02 07:00:00");
    EXPECT_EQ(json["same_config"], true);
  }
  {
    LockHolderProcess server(lock, text("/etc/halcyon/other.cnf"));
    Status({});
    EXPECT_NE(out.find("; NOT with the configuration " + config), std::string::npos) << out;
  }
  {
    // The holder's file names another process: only the holder's pid is told.
    const pid_t me = getpid();
    LockHolderProcess server(lock, [&](pid_t) { return LockFileText({me, "x", "", ""}); });
    Status({});
    EXPECT_NE(out.find("\nServer: running in " + f.dir.File("home") + "/ (pid " +
                       std::to_string(server.pid()) + ")\n"),
              std::string::npos)
        << out;
  }
  {
    // The server asks for itself (its monitoring endpoint does): its own lock
    // counts.
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &whole), 0);
    const std::string t = text(config)(getpid());
    ASSERT_EQ(write(fd, t.data(), t.size()), static_cast<ssize_t>(t.size()));
    std::optional<RunningServer> found = FindRunningServer(lock);
    close(fd);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pid, getpid());
    EXPECT_EQ(found->config, config);
  }
  // Nobody holds the lock: the text names this live process of this program,
  // then a process that has ended.
  for (long long pid : {static_cast<long long>(getpid()), 999999999LL}) {
    std::ofstream(lock) << LockFileText(
        {pid, "2025/03/02 07:00:00", ProgramOfProcess(getpid()), config});
    EXPECT_EQ(Status({}), kStatusUnhealthy);
    EXPECT_NE(out.find("Server: not running in "), std::string::npos) << out;
    EXPECT_EQ(Status({"--expect-running"}), kStatusUnhealthy | exit_status::kNoServer);
  }
}

TEST_F(StoreHealthTest, ExitStatusFollowsTheWaitingLimit) {
  EXPECT_EQ(Status({}), kStatusUnhealthy);  // its failed triggers
  f.Exec("store1.db", "UPDATE SvrHQTrig SET [Status] = '9' WHERE [Status] IN ('2', '5')");
  EXPECT_EQ(Status({}), kStatusHealthy);
  EXPECT_EQ(Status({}, "[Alerts]\nMaxWaitingMinutes=34\n"), kStatusHealthy);
  EXPECT_EQ(Status({}, "[Alerts]\nMaxWaitingMinutes=30\n"), kStatusUnhealthy);
}

TEST_F(StoreHealthTest, JsonForMonitoringTools) {
  f.AddService({"02", "001", "Harbour", "gone.db", 5, /*create=*/false});
  EXPECT_EQ(Status({"--json"}, "[Alerts]\nMaxWaitingMinutes=60\n"), exit_status::Of(true, true));
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["time"], "2025/03/02 08:04:09");
  EXPECT_EQ(j["healthy"], false);
  ASSERT_EQ(j["stores"].size(), 2u);
  nlohmann::json expected =
            nlohmann::json::parse(R"({"company": "01", "branch": "001", "store": "Main Street",
              "database": "", "reachable": true, "error": "", "waiting": 2,
              "claimed": 1, "failed": 2, "done_today": 1, "oldest_waiting_minutes": 34,
              "last_failure": {"time": "2025/03/02 08:01:10",
                               "message": "[HQ-POSCSH-003] NO DocHeader Record Found"},
              "loyalty_pending": 1, "loyalty_failed": 1, "within_limits": true,
              "ready_to_post": true, "missing_for_posting": []})");
  expected["database"] = f.DbName("store1.db");
  EXPECT_EQ(j["stores"][0], expected);
  nlohmann::json gone = j["stores"][1];
  EXPECT_EQ(gone["store"], "Harbour");
  EXPECT_EQ(gone["reachable"], false);
  EXPECT_EQ(gone["error"], OneLine(f.MissingStoreReason("gone.db")));
  EXPECT_TRUE(gone["waiting"].is_null());
  EXPECT_TRUE(gone["last_failure"].is_null());
  EXPECT_EQ(gone["within_limits"], false);
}

// A failed trigger's number and message and a log-in row that are not
// UTF-8 give JSON with U+FFFD where the bad byte was (the writer threw).
TEST_F(StoreHealthTest, JsonOfTextsThatAreNotUtf8) {
  using testing::NonUtf8AsWritten, testing::NonUtf8Sql;
  f.Exec("store1.db", "UPDATE SvrHQTrig SET [DocNo] = " + NonUtf8Sql() + ", [ReturnMsg] = " +
                          NonUtf8Sql() + " WHERE [RecID] = 4");
  f.AddService({"02", "001", "Harbour", "store2.db"});
  f.Exec("store2.db", "UPDATE SysUser SET [UserGroup] = " + NonUtf8Sql());
  EXPECT_EQ(Status({"--json"}), exit_status::Of(true, true)) << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  ASSERT_EQ(j["stores"].size(), 2u);
  EXPECT_EQ(j["stores"][0]["last_failure"]["message"], NonUtf8AsWritten());
  EXPECT_EQ(j["stores"][1]["reachable"], false);
  EXPECT_EQ(j["stores"][1]["error"], "log-in failed: User Group : [02] " + NonUtf8AsWritten() +
                                         " for User : SYSTEM WAS NOT FOUND");
  EXPECT_EQ(Status({"--failed", "Main Street"}), kStatusHealthy) << err;
}

// The status tool logs in as the server does: a store that connects but
// refuses the log-in is not reachable, with the reason, and the exit status
// says so.
TEST_F(StoreHealthTest, StatusChecksTheLogIn) {
  struct Case {
    std::string break_store, reason;
  };
  const Case cases[] = {
      {"UPDATE SysUser SET [UserPswd] = 'other'", "log-in failed: Password is INVALID"},
      {"UPDATE SysUser SET [Status] = 'I'", "log-in failed: The User as marked as INACTIVE"},
      {"DELETE FROM SysUser", "log-in failed: The User Code is INVALID. [SYSTEM]"},
      {"DELETE FROM SysUserComp",
       "log-in failed: This User is NOT Allowed Access to :- Company : 01 - Branch : 001"},
  };
  for (const Case& c : cases) {
    HealthFixture g;
    g.AddService({"01", "001", "Main Street", "store1.db"});
    g.AddService({"02", "001", "Harbour", "store2.db"});
    g.Exec("store1.db", c.break_store);
    std::istringstream in;
    std::ostringstream o, e;
    EXPECT_EQ(RunStatusCommand({"--config", g.WriteConfig(), "--json"}, in, o, e, g.clock, nullptr),
              exit_status::kUnreachable)
        << c.reason;
    EXPECT_EQ(e.str(), "") << c.reason;  // the log-in's box is the store's reason, not a line
    nlohmann::json j = nlohmann::json::parse(o.str());
    EXPECT_EQ(j["stores"][0]["reachable"], false) << c.reason;
    EXPECT_EQ(j["stores"][0]["error"], c.reason);
    EXPECT_EQ(j["stores"][1]["reachable"], true) << j["stores"][1]["error"];
    EXPECT_EQ(j["healthy"], false);
  }
}

TEST_F(StoreHealthTest, UsageAndConfigurationErrors) {
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string err_start;
  };
  const Case cases[] = {
      {{"--bogus"}, kStatusUsage, "halhq-status: unknown argument '--bogus'"},
      {{"--retry"}, kStatusUsage, "halhq-status: --retry needs a value"},
      {{"--type", "POSCSH"}, kStatusUsage, "halhq-status: --recid, --type, --since and --yes go"},
      {{"--recid", "4"}, kStatusUsage, "halhq-status: --recid, --type, --since and --yes go"},
      {{"--failed", "Main Street", "--retry", "Main Street"}, kStatusUsage,
       "halhq-status: --failed and --retry go apart"},
      {{"--failed", "Main Street", "--json"}, kStatusUsage, "halhq-status: --json and --expect-running do not go"},
      {{"--retry", "Main Street", "--since", "02/03/2025"}, kStatusUsage,
       "halhq-status: --since wants a date yyyy/mm/dd, not '02/03/2025'"},
      {{"--retry", "Main Street", "--json"}, kStatusUsage, "halhq-status: --json and --expect-running do not go"},
      {{"--retry", "Nowhere", "--yes"}, kStatusUsage, "halhq-status: no store named 'Nowhere'\n"},
      {{"--category", "NONE"}, exit_status::kUnavailable, "Server Category: NONE NOT FOUND\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Status(c.args), c.rc) << c.args[0];
    EXPECT_EQ(err.substr(0, c.err_start.size()), c.err_start) << err;
  }
  std::istringstream in;
  std::ostringstream o, e;
  EXPECT_EQ(RunStatusCommand({"--config", f.dir.File("missing.cnf")}, in, o, e, f.clock, nullptr),
            exit_status::kConfig);
  EXPECT_EQ(e.str(), "The configuration file " + f.dir.File("missing.cnf") +
                         " does not exist. Name the configuration file with --config FILE or the "
                         "environment variable HALHQ_CONFIG.\n");
}

}  // namespace
}  // namespace halhq
