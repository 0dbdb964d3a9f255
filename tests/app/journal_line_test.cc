// Log lines for the journal: when standard output is the journal's stream,
// the fields each line carries, the priority prefix a line gets when the
// journal does not take it, and the lines of idle stores held back.
#include "app/journal_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/idle_store_lines.h"
#include "core/log.h"
#include "support/temp_dir.h"

namespace halhq::app {
namespace {

using halhq::testing::TempDir;

const LocalTime kStamp{2025, 3, 2, 8, 4, 9};

TEST(JournalLineTest, TheStreamIsTheJournalsOnlyWhenDeviceAndInodeMatch) {
  TempDir dir;
  const std::string path = dir.File("stdout");
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  struct stat st = {};
  ASSERT_EQ(fstat(fd, &st), 0);
  const std::string id = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  EXPECT_TRUE(IsJournalStream(fd, id.c_str()));
  EXPECT_FALSE(IsJournalStream(fd, (std::to_string(st.st_dev) + ":" +
                                    std::to_string(st.st_ino + 1)).c_str()));
  EXPECT_FALSE(IsJournalStream(fd, nullptr));
  EXPECT_FALSE(IsJournalStream(fd, ""));
  close(fd);
  EXPECT_FALSE(IsJournalStream(fd, id.c_str()));  // closed: nothing to match
}

TEST(JournalLineTest, FieldsNameTheStoreAndTriggerWhereTheLineConcernsOne) {
  struct Case {
    LogEntry entry;
    std::vector<std::string> fields;
    std::string prefixed;
  };
  const std::string line = "  [03/02-08:04:09]  text";
  const Case cases[] = {
      {{line}, {"MESSAGE=" + line, "PRIORITY=6", "SYSLOG_IDENTIFIER=halHQServer"}, "<6>" + line},
      {{line, LogPriority::kErr, {"store01.db"}},
       {"MESSAGE=" + line, "PRIORITY=3", "SYSLOG_IDENTIFIER=halHQServer", "STORE=store01.db"},
       "<3>" + line},
      {{line, LogPriority::kWarning, {"store01.db", "POSCSH", 4711}},
       {"MESSAGE=" + line, "PRIORITY=4", "SYSLOG_IDENTIFIER=halHQServer", "STORE=store01.db",
        "TXTP=POSCSH", "RECID=4711"},
       "<4>" + line},
      // A database's message after a line break, a till's DocNo forging a
      // line, a byte that is not UTF-8: each entry stays one line.
      {{FormatLogLine(kStamp, "Failed\r\n[FreeTDS][SQL Server]Unable to connect"),
        LogPriority::kErr},
       {"MESSAGE=  [03/02-08:04:09]  Failed\\r\\n[FreeTDS][SQL Server]Unable to connect",
        "PRIORITY=3", "SYSLOG_IDENTIFIER=halHQServer"},
       "<3>  [03/02-08:04:09]  Failed\\r\\n[FreeTDS][SQL Server]Unable to connect"},
      {{FormatLogLine(kStamp, "D1\n  [03/02-08:04:09]  Summary \xff")},
       {"MESSAGE=  [03/02-08:04:09]  D1\\n  [03/02-08:04:09]  Summary \\xFF", "PRIORITY=6",
        "SYSLOG_IDENTIFIER=halHQServer"},
       "<6>  [03/02-08:04:09]  D1\\n  [03/02-08:04:09]  Summary \\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JournalFields(c.entry), c.fields);
    EXPECT_EQ(PrefixedLine(c.entry), c.prefixed);
  }
}

// Without the journal's socket the writer falls back to the stream with the
// priority prefix; once for each line.
TEST(JournalLineTest, WithoutTheJournalsSocketLinesGoToTheStreamWithTheirPriority) {
  TempDir dir;
  std::ostringstream out;
  JournalWriter journal(out, dir.File("no-journal/socket"));
  journal.Write({"  [03/02-08:04:09]  Processing ERROR: log-in failed", LogPriority::kErr,
                 {"store01.db"}});
  journal.Write({"  [03/02-08:04:09]  Starting Server...."});
  EXPECT_EQ(out.str(),
            "<3>  [03/02-08:04:09]  Processing ERROR: log-in failed\n"
            "<6>  [03/02-08:04:09]  Starting Server....\n");
}

TEST(IdleStoreLinesTest, HeldLinesWaitForTheStoresOutcome) {
  auto held = [](const std::string& store, const std::string& text) {
    return LogEntry(text, LogPriority::kInfo, {store, "", 0, true, false});
  };
  auto idle = [](const std::string& store, const std::string& text) {
    return LogEntry(text, LogPriority::kInfo, {store, "", 0, true, true});
  };
  auto kept = [](const std::string& store, const std::string& text) {
    return LogEntry(text, LogPriority::kInfo, {store});
  };
  struct Case {
    const char* what;
    std::vector<LogEntry> in;
    std::string out;
  };
  const Case cases[] = {
      {"an idle store leaves nothing", {held("a", "1"), held("a", "2"), idle("a", "3")}, ""},
      {"a busy store keeps its lines in order",
       {held("a", "1"), held("a", "2"), kept("a", "3"), idle("b", "x")},
       "1 2 3 "},
      {"a line of the server passes the held ones first",
       {held("a", "1"), kept("", "box"), idle("a", "3")},
       "1 box "},
      {"another store's line passes them too", {held("a", "1"), held("b", "2"), idle("b", "3")},
       "1 "},
      {"lines of no store pass at once", {kept("", "a"), kept("", "b")}, "a b "},
  };
  for (const Case& c : cases) {
    IdleStoreLines lines;
    std::string out;
    for (const LogEntry& e : c.in) lines.Pass(e, [&](const LogEntry& w) { out += w.line + " "; });
    EXPECT_EQ(out, c.out) << c.what;
  }
  IdleStoreLines lines;
  std::string out;
  lines.Pass(held("a", "left"), [&](const LogEntry& w) { out += w.line; });
  lines.Flush([&](const LogEntry& w) { out += w.line; });
  EXPECT_EQ(out, "left");  // nothing undecided is lost at the end
}

}  // namespace
}  // namespace halhq::app
