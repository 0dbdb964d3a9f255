// One exit-status scheme for every program (docs/exit-status.md), run as the
// operator runs them: one table of command lines and their statuses, over a
// demo installation changed step by step (a failed trigger, a store that
// cannot be reached, a store lacking a piece for posting). Every --help
// exits 0 with its usage on standard output.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/db/sqlite/session.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"
#include "support/webhook_server.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

// `command` through the shell, standard error dropped.
testing::ShellRun Shell(const std::string& command) {
  return testing::RunShell(command, testing::StdErr::kDropped);
}

std::string Tool(const std::string& name) { return std::string(HALHQ_TOOLS_DIR) + "/" + name; }

class ExitStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_ON_TEST_SERVER("the demo installation and the programs' configuration are SQLite files");
    demo::DemoOptions demo;
    demo.folder = dir.File("data");
    demo.stores = 1;
    demo.documents = 2;
    layout = demo::BuildDemo(demo, SystemClock());
    config = dir.File("MSHelp16.cnf");
    std::ofstream(config) << "[Common]\nConnector=SQLite\nHost=" << demo.folder
                          << "\nDBName=common.db\nServicePswd=" << demo.service_password << "\n";
  }

  struct Case {
    std::string command;  // "{config}" stands for --config FILE
    int status;
  };

  void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      std::string command = c.command;
      const size_t at = command.find("{config}");
      if (at != std::string::npos) command.replace(at, 8, "--config '" + config + "'");
      const testing::ShellRun run = Shell(command);
      EXPECT_EQ(run.status, c.status) << c.command << "\n" << run.out;
    }
  }

  void ExecStore(const std::string& sql) {
    db::sqlite::SqliteConnection::Open(layout.store_paths[0], SystemClock())->Execute(sql);
  }

  // The first row's `column` of a query on the store.
  std::string StoreValue(const std::string& sql, const std::string& column) {
    return db::sqlite::SqliteConnection::Open(layout.store_paths[0], SystemClock())
        ->Query(sql)
        .AsString(0, column);
  }

  std::string Server() const {
    return std::string(HALHQ_SERVER_PROGRAM) + " --headless --home '" + dir.File("home") + "'";
  }

  testing::TempDir dir;
  demo::DemoLayout layout;
  std::string config;
};

TEST_F(ExitStatusTest, EveryProgramFollowsTheScheme) {
  const std::string db = Tool("halhq-db"), status = Tool("halhq-status"),
                    reconcile = Tool("halhq-reconcile"), missing = dir.File("none.cnf");
  // A clean demo: one cycle posts everything; the day reconciles.
  Expect({
      {Server() + " --once {config}", 0},
      {status + " {config} --home '" + dir.File("home") + "'", 0},
      {status + " {config} --expect-running --home '" + dir.File("home") + "'", 4},
      {db + " check-store --all {config}", 0},
      {reconcile + " {config} --date " + DateText(SystemClock().Now()), 0},
      // Usage and configuration, the same for all.
      {std::string(HALHQ_SERVER_PROGRAM) + " --bogus", 64},
      {std::string(HALHQ_SERVER_PROGRAM) + " --check-config --config " + missing, 78},
      {Server() + " --once --config " + missing, 78},
      {status + " --bogus", 64},
      {status + " --config " + missing, 78},
      {reconcile + " --date 2025/13/01", 64},
      {reconcile + " --config " + missing, 78},
      {db + " frobnicate", 64},
      {db + " list-services --config " + missing, 78},
      {Tool("halhq-queue-summary"), 64},
      {Tool("halhq-queue-summary") + " " + missing, 2},
      {Tool("halhq-demo-db") + " --bogus x", 64},
      {Tool("halhq-till-sim") + " --bogus", 64},
      {Tool("halhq-fault-kill") + " --bogus x", 64},
  });

  // A trigger whose document is missing fails: every store processed, some
  // triggers failed.
  ExecStore(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                          {"TxTp", "POSCSH"}, {"DocNo", "NOSUCH"}}));
  Expect({
      {Server() + " --once {config}", 1},
      {status + " {config}", 1},
      {status + " {config} --expect-running --home '" + dir.File("home") + "'", 5},
  });

  // A second store whose database is gone, and another trigger failing in
  // the first: both told. (--once counts the triggers its own cycle failed.)
  ExecStore(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                          {"TxTp", "POSCSH"}, {"DocNo", "NOSUCH2"}}));
  auto common = db::sqlite::SqliteConnection::Open(layout.common_path, SystemClock());
  common->Execute(demo::InsertRow(
      "vcServices", {{"Suite", "HALCYON"}, {"SvrCatCode", "ALL"}, {"SvrName", "HQSERVER"},
                     {"DefCO", "01"}, {"DefBranch", "009"}, {"LocDBHost", dir.File("data")},
                     {"LocDBDBase", "gone.db"}, {"LocDBConnector", "SQLite"},
                     {"RunInterval0", "5"}}));
  Expect({
      {Server() + " --once {config}", 3},
      {status + " {config}", 3},
      {db + " check-store --all {config}", 2},
      {reconcile + " {config} --store 01-009 --date 2025/03/02", 2},
  });
  common->Execute("DELETE FROM vcServices WHERE [DefBranch] = '009'");

  // A reachable store that fails the store check, its triggers retried.
  ExecStore("UPDATE SvrHQTrig SET [Status] = '9' WHERE [Status] = '2' ;\nDELETE FROM SysTax");
  Expect({
      {status + " {config}", 1},
      {db + " check-store --all {config}", 1},
  });
}

// Bytes that are not UTF-8 in a store's data abort nothing (the JSON
// writer threw on them): a log-in row that holds them makes the store
// unreachable and says so in its alert; a sale whose number holds them
// posts; a trigger holding them fails with its message. The server,
// halhq-status --json and halhq-reconcile --json end with their usual
// statuses, and their JSON holds U+FFFD where the bad bytes were.
TEST_F(ExitStatusTest, DataThatIsNotUtf8AbortsNothing) {
  testing::WebhookServer webhook;
  std::ofstream(config, std::ios::app) << "[Alerts]\nWebhookURL=" << webhook.Url() << "\n";
  const std::string once = Server() + " --once --config '" + config + "'";
  const std::string status =
      Tool("halhq-status") + " --config '" + config + "' --home '" + dir.File("home") + "' --json";
  const std::string reconcile = Tool("halhq-reconcile") + " --config '" + config + "' --date " +
                                DateText(SystemClock().Now()) + " --json";
  const std::string group = "CAST(x'4752C328' AS TEXT)", doc_no = "CAST(x'4752C328' AS TEXT)",
                    ghost = "CAST(x'FF' AS TEXT)";

  ExecStore("UPDATE SysUser SET [UserGroup] = " + group);
  EXPECT_EQ(Shell(once).status, 2);
  const std::string reason =
      "log-in failed: User Group : [01] GR\xEF\xBF\xBD( for User : SYSTEM WAS NOT FOUND";
  ASSERT_EQ(webhook.Bodies().size(), 1u);
  EXPECT_EQ(webhook.Bodies()[0]["figures"]["error"], reason);
  testing::ShellRun run = Shell(status);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(nlohmann::json::parse(run.out)["stores"][0]["error"], reason);

  ExecStore("UPDATE SysUser SET [UserGroup] = 'ADMIN'");
  for (const char* table : {"DOCHeader", "DOCDetails", "DOCPayments", "SvrHQTrig"}) {
    ExecStore(std::string("UPDATE ") + table + " SET [DocNo] = " + doc_no +
              " WHERE [DocNo] = '001-00001'");
  }
  ExecStore(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                          {"TxTp", "POSCSH"}, {"DocNo", "GHOST"},
                                          {"CreateDate", DateText(SystemClock().Now())}}));
  ExecStore("UPDATE SvrHQTrig SET [DocNo] = " + ghost + " WHERE [DocNo] = 'GHOST'");
  EXPECT_EQ(Shell(once).status, 1);
  EXPECT_EQ(StoreValue("SELECT [Status] FROM SvrHQTrig WHERE [TxTp] = 'POSCSH' AND [DocNo] = " +
                           doc_no,
                       "Status"),
            "9");
  EXPECT_EQ(StoreValue("SELECT [Status] FROM SvrHQTrig WHERE [DocNo] = " + ghost, "Status"), "2");
  ASSERT_EQ(webhook.Bodies().size(), 2u);
  EXPECT_EQ(webhook.Bodies()[1]["state"], "cleared");
  run = Shell(status);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(nlohmann::json::parse(run.out)["stores"][0]["failed"], 1);
  run = Shell(reconcile);
  EXPECT_EQ(run.status, 1) << run.out;
  const nlohmann::json unfinished = nlohmann::json::parse(run.out)["stores"][0]["checks"][2];
  ASSERT_EQ(unfinished["rows"].size(), 1u) << run.out;
  EXPECT_EQ(unfinished["rows"][0]["doc_no"], "\xEF\xBF\xBD");
  EXPECT_EQ(unfinished["rows"][0]["status"], "2");
}

TEST_F(ExitStatusTest, EveryHelpExitsZeroWithItsUsage) {
  struct Help {
    std::string command, usage;
  };
  const std::vector<Help> helps = {
      {std::string(HALHQ_SERVER_PROGRAM) + " --help", "Usage: halHQServer"},
      {Tool("halhq-status") + " --help", "Usage: halhq-status"},
      {Tool("halhq-reconcile") + " --help", "Usage: halhq-reconcile"},
      {Tool("halhq-queue-summary") + " --help", "Usage: halhq-queue-summary FILE..."},
      {Tool("halhq-demo-db") + " --help", "Usage: halhq-demo-db"},
      {Tool("halhq-till-sim") + " --help", "Usage: halhq-till-sim"},
      {Tool("halhq-fault-kill") + " --help", "Usage: halhq-fault-kill"},
      {Tool("halhq-db") + " --help", "Usage: halhq-db"},
      {Tool("halhq-db") + " create --help", "Usage: halhq-db create"},
      {Tool("halhq-db") + " ddl --help", "Usage: halhq-db create"},
      {Tool("halhq-db") + " add-service --help", "Usage:\n       halhq-db add-service"},
      {Tool("halhq-db") + " list-services --help", "Usage:\n       halhq-db list-services"},
      {Tool("halhq-db") + " remove-service --help", "Usage:\n       halhq-db remove-service"},
      {Tool("halhq-db") + " set-server-user --help", "Usage:\n       halhq-db set-server-user"},
      {Tool("halhq-db") + " check-store --help", "Usage:\n       halhq-db check-store"},
  };
  for (const Help& h : helps) {
    const testing::ShellRun run = Shell(h.command);
    EXPECT_EQ(run.status, 0) << h.command;
    EXPECT_EQ(run.out.rfind(h.usage, 0), 0u) << h.command << "\n" << run.out;
  }
}

}  // namespace
}  // namespace halhq
