// The status page: every outside text HTML-escaped, rows coloured by what is
// wrong, the store's page with its failed triggers; and the page in a real
// browser (Debian's headless Chromium), whose rendered table is read back
// and whose network log shows no request beyond 127.0.0.1.
#include "server/status_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "server/health_fixture.h"
#include "server/monitor_test_support.h"
#include "server/server_controller.h"
#include "support/recording_operator.h"

namespace halhq {
namespace {

using testing::FindProgram;
using testing::FreePort;
using testing::HealthFixture;
using testing::RecordingOperator;
using testing::RunProgram;

// Figures of one store as a cycle leaves them, for the page alone.
StoreFigures Store(const std::string& name, bool reachable, int waiting,
                   int failed, long long oldest_minutes) {
  // Every store built here is 01/001 on store1.db; tests tell them apart by name. The error text
  // of an unreachable store carries angle brackets so that its escaping can be checked too.
  // Callers pass -1 as oldest_minutes when nothing is waiting.
  StoreFigures f;
  f.published = true;
  f.health.co = "01";
  f.health.branch = "001";
  f.health.name = name;
  f.health.database = "store1.db";
  f.health.reachable = reachable;
  f.health.error = reachable ? "" : "Database file not found: <x>";
  f.health.queue.waiting = waiting;
  f.health.queue.failed = failed;
  f.health.queue.oldest_waiting_minutes = oldest_minutes;
  return f;
}

// One store for each row class. Late has waited 45 minutes against a limit of 30 and also has a
// failed trigger: behind wins over failed. Broken has waited only 2 minutes, so its 3 failures
// decide its class.
TEST(StatusPageText, OutsideTextsAreEscapedAndRowsColoured) {
  MonitorSnapshot s;
  s.limits.MaxWaitingMinutes = 30;
  s.stores.push_back(
      Store("<script>alert('x')</script> & \"Co\"", true, 0, 0, -1));
  s.stores.push_back(Store("Gone", false, 0, 0, -1));
  s.stores.push_back(Store("Late", true, 5, 1, 45));
  s.stores.push_back(Store("Broken", true, 1, 3, 2));
  const std::string html = StatusPageHtml(s, LocalTime{2025, 3, 2, 8, 4, 9});
  // The whole page is searched, so the page may not contain a script element of its own either.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
                      "&quot;Co&quot;"),
            std::string::npos);
  EXPECT_NE(html.find("Database file not found: &lt;x&gt;"), std::string::npos);
  std::vector<std::string> classes;
  // Only rows with a data-store attribute are counted. The expression needs a name because the
  // iterator keeps a pointer to it, so a temporary would not do.
  std::regex row("<tr class=\"([a-z]+)\" data-store");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), row);
       it != std::sregex_iterator(); ++it) {
    classes.push_back((*it)[1]);
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"ok", "unreachable", "behind",
                                               "failed"}));
  // The slash is encoded so that a code containing one stays a single path segment. The letter ä
  // is two bytes in UTF-8 and gives two escapes, and a space becomes %20.
  EXPECT_EQ(UrlSegment("01/ä b"), "01%2F%C3%A4%20b");
}

// The byte C3 announces a two-byte character, but "(" cannot be its second byte. Only C3 is
// replaced, by the three bytes EF BF BD of U+FFFD, and the bracket stays.
TEST(StatusPageText, TextThatIsNotUtf8IsWrittenWithTheReplacementCharacter) {
  MonitorSnapshot s;
  s.stores.push_back(Store("GR\xC3(", false, 0, 0, -1));
  s.stores[0].health.error = "log-in failed: User Group : [01] GR\xC3(";
  const std::string html = StatusPageHtml(s, LocalTime{2025, 3, 2, 8, 4, 9});
  EXPECT_EQ(html.find("GR\xC3("), std::string::npos);
  // The surrounding > and < tie the match to the complete text of an element, so nothing else may
  // have been added or lost.
  EXPECT_NE(html.find(">GR\xEF\xBF\xBD(<"), std::string::npos) << html;
  EXPECT_NE(html.find("User Group : [01] GR\xEF\xBF\xBD("), std::string::npos) << html;
}

TEST(StatusPageText, StorePageListsTheFailedTriggers) {
  MonitorSnapshot s;
  StoreFigures f = Store("Main Street", true, 0, 2, -1);
  f.failed_read = true;
  // Two entries, in agreement with the failed count of 2 given to Store above. The key "INV<3>"
  // checks that the store's page escapes its texts as well.
  f.failed = {
      {4, "2", "POSCSH", "INV<3>", "2025/03/02 08:01:10",
       "[HQ-POSCSH-003] NO DocHeader"},
      {5, "2", "DEBPMT", "PAY17", "2025/03/01 17:05:00", "[debpmt] no debtor"}};
  f.chart = {{1740902400, 3, 120}, {1740902460, 5, 180}};
  s.stores.push_back(f);
  std::string html;
  ASSERT_TRUE(
      StorePageHtml(s, "01", "001", LocalTime{2025, 3, 2, 8, 4, 9}, &html));
  EXPECT_NE(html.find("<td>INV&lt;3&gt;</td>"), std::string::npos);
  EXPECT_NE(html.find("<td>[HQ-POSCSH-003] NO DocHeader</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td>[debpmt] no debtor</td>"), std::string::npos);
  EXPECT_NE(html.find("2 failed triggers in the queue."), std::string::npos);
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("Posting lag (minutes)"), std::string::npos);
  // No store has branch 002, and the page reports that by returning false.
  EXPECT_FALSE(StorePageHtml(s, "01", "002", LocalTime{}, &html));
}

// Runs Chromium headless on `url` with a fresh profile in `dir`; with
// `screenshot` a PNG, else the rendered DOM in *output. Every host but
// 127.0.0.1 resolves to nothing, and the network log goes to `net_log`.
int RunChromium(const std::string& chromium, const std::string& dir,
                const std::string& url, const std::string& net_log,
                const std::string& screenshot, std::string* output) {
  // A browser that hangs is ended after 120 seconds, and the exit code of timeout then fails the
  // caller's check for 0. The resolver rule is quoted because the shell would otherwise split it
  // at its spaces; dir, net_log and screenshot are not quoted and must be free of spaces.
  std::string command =
      "timeout 120 " + chromium +
      " --headless --disable-gpu --disable-quic --no-first-run"
      " --disable-background-networking --disable-component-update "
      "--disable-sync"
      " --disable-dev-shm-usage --disable-extensions --disable-default-apps"
      " --no-default-browser-check --bwsi"
      " --disable-features=NetworkTimeServiceQuerying,MediaRouter,"
      "OptimizationHints"
      " --user-data-dir=" +
      dir +
      "/profile --host-resolver-rules='MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'" +
      " --log-net-log=" + net_log;
  // Chromium refuses to start as root while its sandbox is on, which is the usual situation in a
  // container.
  if (geteuid() == 0) command += " --no-sandbox";
  command += screenshot.empty()
                 ? " --dump-dom"
                 : " --window-size=1400,700 --screenshot=" + screenshot;
  return RunProgram(command + " '" + url + "'", output);
}

// The text of every cell of each row of the table `id` in `dom`.
std::vector<std::vector<std::string>> TableCells(
    const std::string& dom, const std::string& id,
    std::vector<std::string>* classes) {
  std::vector<std::vector<std::string>> rows;
  // If the table is missing, start is npos, the second search finds nothing either, and the check
  // below returns no rows.
  const size_t start = dom.find("<table id=\"" + id + "\"");
  const size_t end = dom.find("</table>", start);
  if (start == std::string::npos || end == std::string::npos) return rows;
  const std::string table = dom.substr(start, end - start);
  // A dot does not match a line break in these expressions, hence [\s\S]. The lazy *? stops at the
  // first closing tag; a greedy one would run on to the last row. Rows without a class, such as a
  // heading, are passed over.
  std::regex row_re("<tr class=\"([a-z]+)\"[^>]*>([\\s\\S]*?)</tr>");
  std::regex cell_re("<td[^>]*>([\\s\\S]*?)</td>");
  std::regex tag_re("<[^>]*>");
  for (auto r = std::sregex_iterator(table.begin(), table.end(), row_re);
       r != std::sregex_iterator(); ++r) {
    // Class and cells are added together, so classes[i] belongs to rows[i] as long as the caller
    // passes an empty vector.
    classes->push_back((*r)[1]);
    // The row needs a string of its own that outlives the inner loop, since the cell iterator
    // points into it.
    const std::string body = (*r)[2];
    std::vector<std::string> cells;
    for (auto c = std::sregex_iterator(body.begin(), body.end(), cell_re);
         c != std::sregex_iterator(); ++c) {
      // Tags inside the cell, such as a link, are removed, but escapes like &lt; stay as they are
      // in the DOM.
      cells.push_back(std::regex_replace(std::string((*c)[1]), tag_re, ""));
    }
    rows.push_back(cells);
  }
  return rows;
}

// What a Chromium network log says went out: the URLs requested for pages
// of `site` (their network isolation key names it as the top frame), the
// URLs Chromium requested for itself (update checks and the like, which the
// host resolver rule sends nowhere), and every address a TCP connection was
// tried to.
struct NetLog {
  std::set<std::string> page_urls, own_urls, tcp_addresses;
};

// A log that is missing or is not valid JSON gives an empty NetLog instead of an exception. The
// caller therefore has to check that something was found before it relies on what is absent.
NetLog ReadNetLog(const std::string& file, const std::string& site) {
  std::ifstream in(file);
  const nlohmann::json log =
      nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  NetLog out;
  if (!log.is_object()) return out;
  std::map<int, std::string> types;
  // The log lists its event types as name to number, while each event carries the number only, so
  // the table is turned round.
  for (const auto& [name, id] : log["constants"]["logEventTypes"].items())
    types[id] = name;
  for (const nlohmann::json& e : log["events"]) {
    // An event without a type looks up -1, which gives an empty name that matches none of the
    // branches below.
    const std::string type = types[e.value("type", -1)];
    if (!e.contains("params")) continue;
    const nlohmann::json& p = e["params"];
    if (type == "URL_REQUEST_START_JOB") {
      const bool page =
          p.value("network_isolation_key", "").rfind(site + " ", 0) == 0;
      (page ? out.page_urls : out.own_urls).insert(p.value("url", ""));
    } else if (type == "TCP_CONNECT_ATTEMPT") {
      // Attempts count even when they fail, since trying another address is already too much. The
      // set drops an address that turns up again as an established connection.
      out.tcp_addresses.insert(p.value("address", ""));
    } else if (type == "TCP_CONNECT" && p.contains("remote_address")) {
      out.tcp_addresses.insert(p.value("remote_address", ""));
    }
  }
  return out;
}

TEST(StatusPageBrowser, ChromiumShowsTheTableAndFetchesNothingElse) {
  const std::string chromium = FindProgram("chromium");
  if (chromium.empty())
    GTEST_SKIP() << "chromium is not installed (Debian's chromium package)";
  HealthFixture f;
  f.ClockOnDatabaseDay(8, 4, 9);
  f.AddService({"01", "001", "Main <Street>", "store1.db"});
  // The database is not created, which makes this the unreachable row of the table.
  f.AddService({"02", "001", "Harbour", "gone.db", 5, /*create=*/false});
  f.SeedEveryStatus("store1.db");
  RecordingOperator ui;
  Session session{ui, f.clock};
  ServerController controller(session);
  // The port has to be known before the start-up, because the server takes its listening address
  // from the configuration file.
  const int port = FreePort();
  StartOptions options = f.Options();
  options.config_file = f.WriteConfig(
      "[Monitor]\nListen=127.0.0.1:" + std::to_string(port) + "\n");
  ASSERT_TRUE(controller.StartUp(options));
  controller.Start();
  // One cycle must have run before the browser asks for the page, as the counts compared below are
  // those it leaves in the database.
  ASSERT_TRUE(controller.MainTimerTimer());
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  const std::string net_log = f.dir.File("net-log.json");

  std::string dom;
  ASSERT_EQ(RunChromium(chromium, f.dir.path(), url, net_log, "", &dom), 0)
      << dom;
  std::vector<std::string> classes;
  std::vector<std::vector<std::string>> rows =
      TableCells(dom, "stores", &classes);
  ASSERT_EQ(rows.size(), 2u) << dom;
  EXPECT_EQ(classes, (std::vector<std::string>{"failed", "unreachable"}));
  // The comparison below takes the first seven cells by iterator, so a shorter row has to stop the
  // test here.
  ASSERT_GE(rows[0].size(), 8u);
  // Company, branch, store, reachable, waiting, claimed, failed: as the
  // store's database holds them after the cycle.
  auto count = [&](const std::string& status) {
    // The figures are counted straight from the store's table, independently of the code that
    // fills the page. POSINF triggers are left out of the count.
    return std::to_string(
        f.Db("store1.db")
            .Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [CO] = '01' AND "
                   "[Branch] = '001' AND [TxTp] <> 'POSINF' AND [Status] = '" +
                   status + "'")
            .AsInt(0, "N"));
  };
  // Chromium escapes text again when it dumps the DOM, so a name shown as Main <Street> still
  // reads &lt;Street&gt; here.
  EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 7),
            (std::vector<std::string>{"01", "001", "Main &lt;Street&gt;", "yes",
                                      count("0"), count("P"), count("2")}));
  EXPECT_EQ(rows[1][2], "Harbour");
  EXPECT_EQ(rows[1][3], "NO");

  // The site is given without its port, as the isolation key names it; the origin below includes
  // the port and is used to compare complete URLs.
  const NetLog net = ReadNetLog(net_log, "http://127.0.0.1");
  const std::string origin = "http://127.0.0.1:" + std::to_string(port) + "/";
  // This also proves that the log was read: with an empty set the loop below would pass without
  // checking anything.
  EXPECT_TRUE(net.page_urls.count(url))
      << ::testing::PrintToString(net.page_urls);
  for (const std::string& u : net.page_urls) {
    EXPECT_EQ(u.rfind(origin, 0), 0u) << "the page asked for " << u;
  }
  // The same guard for the addresses. They cover the browser's own traffic as well as the page's,
  // so own_urls needs no check of its own.
  EXPECT_FALSE(net.tcp_addresses.empty());
  for (const std::string& a : net.tcp_addresses) {
    EXPECT_EQ(a, "127.0.0.1:" + std::to_string(port))
        << "a connection beyond 127.0.0.1";
  }

  // The store's page, through the link of its row.
  std::string store_dom;
  ASSERT_EQ(RunChromium(chromium, f.dir.path(), url + "store/01/001",
                        f.dir.File("net-store.json"), "", &store_dom),
            0);
  // The reason of a seeded failed trigger must reach the store's page in the browser.
  EXPECT_NE(store_dom.find("[HQ-POSCSH-003] NO DocHeader Record Found"),
            std::string::npos)
      << store_dom;
  EXPECT_NE(store_dom.find("<svg"), std::string::npos);

  const std::string png = f.dir.File("status_page.png");
  std::string output;
  ASSERT_EQ(RunChromium(chromium, f.dir.path(), url,
                        f.dir.File("net-shot.json"), png, &output),
            0)
      << output;
  std::ifstream shot(png, std::ios::binary);
  // A PNG file begins with one non-text byte followed by the letters PNG, so the comparison starts
  // at the second byte. If no file was written the buffer keeps its zeros and the check fails.
  char signature[8] = {};
  shot.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

}  // namespace
}  // namespace halhq
