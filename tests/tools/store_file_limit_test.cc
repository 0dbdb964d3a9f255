// The server program on a store whose files cannot grow past a size (the
// shell's file size limit: the write beyond it fails, and SQLite reports
// "disk I/O error"): the store's pass ends at the document that met it, its
// summary line says so, --once exits 2 (a store not processed), halhq-status
// says it too, and nothing is left claimed or failed; the next run, with
// room again, posts the rest, and the books equal those of a day that never
// met the fault.
#include <gtest/gtest.h>

#include <fstream>

#include "core/db/sqlite/session.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/fault/ledger_fingerprint.h"

namespace halhq {
namespace {

// The one line of `text` that holds `part`; empty when none.
std::string LineWith(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return "";
  const size_t begin = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
  return text.substr(begin, text.find('\n', at) - begin);
}

class StoreFileLimitTest : public ::testing::Test {
 protected:
  // A demo of one store with `kDocuments` sales documents in `dir`/`name`, its
  // configuration beside it.
  demo::DemoLayout Build(const std::string& name) {
    demo::DemoOptions demo;
    demo.folder = dir.File(name);
    demo.stores = 1;
    demo.documents = kDocuments;
    demo::DemoLayout layout = demo::BuildDemo(demo, SystemClock());
    std::ofstream(Config(name)) << "[Common]\nConnector=SQLite\nHost=" << demo.folder
                                << "\nDBName=common.db\nServicePswd=" << demo.service_password
                                << "\n";
    return layout;
  }
  std::string Config(const std::string& name) const { return dir.File(name + ".cnf"); }

  // One cycle of the server on demo `name`; with `limit_blocks` its files
  // (every file it writes: databases, their logs, its own) cannot grow past
  // that many 512-byte blocks, and a write beyond fails instead of ending
  // the process.
  testing::ShellRun Once(const std::string& name, long limit_blocks = 0) {
    std::string command = std::string(HALHQ_SERVER_PROGRAM) + " --headless --once --config '" +
                          Config(name) + "' --home '" + dir.File(name + "-home") + "'";
    if (limit_blocks > 0) {
      command = "trap '' XFSZ; ulimit -f " + std::to_string(limit_blocks) + "; exec " + command;
    }
    return testing::RunShell(command);
  }

  testing::ShellRun Status(const std::string& name) {
    return testing::RunShell(std::string(HALHQ_TOOLS_DIR) + "/halhq-status --config '" + Config(name) +
                 "' --home '" + dir.File(name + "-home") + "'");
  }

  static std::string Statuses(const std::string& store) {
    auto conn = db::sqlite::SqliteConnection::Open(store, SystemClock());
    db::ResultSet rs = conn->Query(
        "SELECT [Status], COUNT(*) AS N FROM SvrHQTrig GROUP BY [Status] ORDER BY [Status]");
    std::string text;
    for (size_t r = 0; r < rs.RecordCount(); ++r) {
      text += (text.empty() ? "" : ",") + rs.AsString(r, "Status") + " " + rs.AsString(r, "N");
    }
    return text;
  }

  static constexpr int kDocuments = 60;
  testing::TempDir dir;
};

TEST_F(StoreFileLimitTest, FileThatCannotGrowEndsThePassAndTheNextRunPostsTheRestOnce) {
  SKIP_ON_TEST_SERVER("the server program runs over SQLite files");
  const demo::DemoLayout clean = Build("clean");
  const demo::DemoLayout full = Build("full");
  const std::string waiting = Statuses(clean.store_paths[0]);  // "0 N": the day's triggers
  ASSERT_EQ(waiting.rfind("0 ", 0), 0u) << waiting;
  const std::string triggers = waiting.substr(2);
  const testing::ShellRun clean_run = Once("clean");
  ASSERT_EQ(clean_run.status, 0) << clean_run.out;
  ASSERT_EQ(Statuses(clean.store_paths[0]), "9 " + triggers);

  // The store's log of changes may grow to about 100 pages: a few documents.
  const testing::ShellRun full_run = Once("full", 100 * 4120 / 512);
  EXPECT_EQ(full_run.status, 2) << full_run.out;
  const std::string summary = LineWith(full_run.out, "Summary [store01.db]");
  EXPECT_NE(summary.find(" : claimed " + triggers + ", done "),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("- DATABASE ERROR: disk I/O error"), std::string::npos)
      << full_run.out;
  EXPECT_EQ(full_run.out.find("A transaction is already active"), std::string::npos)
      << full_run.out;
  // Some documents posted, the rest wait; none failed, none stayed claimed.
  const std::string after_fault = Statuses(full.store_paths[0]);
  EXPECT_EQ(after_fault.rfind("0 ", 0), 0u) << after_fault;
  EXPECT_NE(after_fault.find(",9 "), std::string::npos) << after_fault;
  EXPECT_EQ(after_fault.find("P "), std::string::npos) << after_fault;
  EXPECT_EQ(after_fault.find("2 "), std::string::npos) << after_fault;

  // The store still answers reads; the status tool tells what the server met.
  const testing::ShellRun status = Status("full");
  EXPECT_EQ(status.status, 2) << status.out;
  const std::string row = LineWith(status.out, "Demo Store 1");
  EXPECT_NE(row.find(" NO "), std::string::npos) << status.out;
  EXPECT_NE(row.find("DATABASE ERROR: disk I/O error (the server's cycle of "), std::string::npos)
      << status.out;

  const testing::ShellRun healed = Once("full");
  EXPECT_EQ(healed.status, 0) << healed.out;
  EXPECT_EQ(Statuses(full.store_paths[0]), "9 " + triggers);
  const testing::ShellRun healthy = Status("full");
  EXPECT_EQ(healthy.status, 0) << healthy.out;
  EXPECT_EQ(healthy.out.find("DATABASE ERROR"), std::string::npos) << healthy.out;
  auto clean_store = db::sqlite::SqliteConnection::Open(clean.store_paths[0], SystemClock());
  auto full_store = db::sqlite::SqliteConnection::Open(full.store_paths[0], SystemClock());
  EXPECT_EQ(fault::FingerprintDifferences(fault::TakeFingerprint(*clean_store),
                                          fault::TakeFingerprint(*full_store)),
            std::vector<std::string>{});
  EXPECT_EQ(fault::LedgerProblems(*full_store), std::vector<std::string>{});
}

}  // namespace
}  // namespace halhq
