/*
 * Renders a snapshot of the server's figures as HTML, one page for all stores and one for a single
 * store. Both page functions only read the snapshot and join strings from small helpers: Head
 * opens the document, the table helpers fill rows through Cell, and the chart helpers turn lists
 * of ChartPoint into SVG. StateOf picks one state for a store, and StateClass gives the CSS class
 * that colours its row. Helpers take a store's text raw and escape it as it joins the markup.
 */
#include "server/status_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "core/json_text.h"
#include "core/sql_text.h"
#include "server/health_report.h"

namespace halhq {
namespace {

// The names unreachable, behind and failed must match what StateClass returns. Each has two rules:
// the tr rule colours a row's cells, the plain one the legend's boxes. The classes ok and pending
// have no rule, so those rows stay uncoloured.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "h1{font-size:1.4em;margin:0 0 .3em}h2{font-size:1.1em;margin:1.2em 0 .4em}"
    "table{border-collapse:collapse;font-size:.9em}"
    "th,td{border:1px solid #bbb;padding:.25em "
    ".5em;text-align:left;vertical-align:middle}"
    "th{background:#eee}td.n{text-align:right}"
    "tr.unreachable td{background:#f4b6b6}tr.behind td{background:#ffe08a}"
    "tr.failed td{background:#ffd0a8}"
    ".legend span{display:inline-block;padding:.1em "
    ".6em;margin-right:.5em;border:1px solid #bbb}"
    ".unreachable{background:#f4b6b6}.behind{background:#ffe08a}.failed{"
    "background:#ffd0a8}"
    ".summary{margin:.2em 0 1em}td a{white-space:nowrap}svg "
    "text{font-size:11px;fill:#444}";

constexpr const char* kWaitingColour = "#2060c0";
constexpr const char* kLagColour = "#d06010";

// Leaves the body element open for the page functions to close. The refresh tag makes a browser
// load the page again after 30 seconds.
std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta http-equiv=\"refresh\" content=\"30\"><title>" +
         HtmlEscape(title) + "</title><style>" + kStyle +
         "</style></head><body>\n";
}

std::string Stamp(const LocalTime& t) {
  return DateText(t) + " " + TimeText(t);
}

std::string ClockText(long long unix_time) {
  std::time_t t = static_cast<std::time_t>(unix_time);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fmt::format("{:02}:{:02}", tm.tm_hour, tm.tm_min);
}

std::string StampOf(long long unix_time) {
  std::time_t t = static_cast<std::time_t>(unix_time);
  std::tm tm{};
  localtime_r(&t, &tm);
  return fmt::format("{:04}/{:02}/{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900,
                     tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                     tm.tm_sec);
}

// Company and branch are encoded one by one, so a slash inside a code becomes %2F and cannot split
// the path.
std::string StoreLink(const StoreHealth& h, const std::string& text) {
  return "<a href=\"/store/" + UrlSegment(h.co) + "/" + UrlSegment(h.branch) +
         "\">" + HtmlEscape(text) + "</a>";
}

// The server's line above the table.
std::string ServerSummary(const MonitorSnapshot& s) {
  std::string line = "Version " + HtmlEscape(s.version) + " &middot; started " +
                     StampOf(s.start_unix) + " &middot; " +
                     std::to_string(s.cycles) + " cycles";
  if (s.cycles > 0) {
    line += fmt::format(" &middot; last cycle ended {} ({:.1f} s)",
                        Stamp(s.last_cycle_end), s.last_cycle_seconds);
  }
  return line + fmt::format(" &middot; {} workers &middot; run interval {} s",
                            s.workers, s.interval_seconds);
}

// One curve of a chart. values runs parallel to the ChartPoint list it came from, as Line pairs
// values[i] with the time of point i.
struct Series {
  const char* name;
  const char* colour;
  std::vector<double> values;
};

std::vector<Series> ChartSeries(const std::deque<ChartPoint>& chart) {
  Series waiting{"Waiting triggers", kWaitingColour, {}};
  Series lag{"Posting lag (minutes)", kLagColour, {}};
  for (const ChartPoint& p : chart) {
    waiting.values.push_back(p.waiting);
    lag.values.push_back(static_cast<double>(p.lag_seconds) / 60.0);
  }
  return {waiting, lag};
}

// The polyline of `values` at the minutes of `chart` inside the box
// (x, y, w, h), scaled to `top`; a dot marks the latest point.
std::string Line(const std::deque<ChartPoint>& chart, const Series& series,
                 double top, int x, int y, int w, int h) {
  // front() and back() need at least one point, which Sparkline and Chart check before they call.
  // minute holds unix seconds, as ClockText reads it, so the least span of 60 is one minute. It
  // keeps the division below from dividing by zero when there is a single point.
  const long long first = chart.front().minute;
  const long long span = std::max(60LL, chart.back().minute - first);
  std::string points;
  double px = 0, py = 0;
  for (size_t i = 0; i < chart.size(); ++i) {
    // SVG's y grows downwards, so the value is taken off the bottom edge. In Chart's box (x 50, y
    // 22, w 490, h 100) a point 1800 seconds into a span of 7200, with value 2 and top 8, lands at
    // x = 50 + 122.5 = 172.5 and y = 122 - 25 = 97.0.
    px = x + w * static_cast<double>(chart[i].minute - first) /
                 static_cast<double>(span);
    py = y + h - h * series.values[i] / top;
    points += fmt::format("{:.1f},{:.1f} ", px, py);
  }
  return fmt::format(
      "<polyline fill=\"none\" stroke=\"{0}\" stroke-width=\"1.5\" "
      "points=\"{1}\"/>"
      "<circle cx=\"{2:.1f}\" cy=\"{3:.1f}\" r=\"2\" fill=\"{0}\"/>",
      series.colour, points, px, py);
}

// At least 1, so Line can divide by it when every value is zero. A largest value of 0.4 is thus
// drawn at 40 percent of the height.
double Top(const Series& series) {
  double top = 1;
  for (double v : series.values) top = std::max(top, v);
  return top;
}

// A small chart for the table: both series, each to its own scale.
std::string Sparkline(const std::deque<ChartPoint>& chart) {
  if (chart.empty()) return "";
  std::string svg =
      "<svg class=\"spark\" width=\"140\" height=\"28\" viewBox=\"0 0 140 28\" "
      "xmlns=\"http://www.w3.org/2000/svg\" role=\"img\"><title>waiting (blue) "
      "and posting lag "
      "(orange), last hours</title>";
  // Each series has its own Top, so a peak of 3 triggers and one of 200 minutes both reach full
  // height.
  for (const Series& s : ChartSeries(chart))
    svg += Line(chart, s, Top(s), 2, 2, 136, 24);
  return svg + "</svg>";
}

// A chart of one series with its scale and the first and last time.
std::string Chart(const std::deque<ChartPoint>& chart, const Series& series) {
  constexpr int kW = 560, kH = 150, kLeft = 50, kTop = 22, kPlotW = 490,
                kPlotH = 100;
  std::string svg = fmt::format(
      "<svg width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
      "xmlns=\"http://www.w3.org/2000/svg\" role=\"img\"><title>{2}</title>"
      "<text x=\"{3}\" y=\"14\">{2}</text>"
      "<rect x=\"{3}\" y=\"{4}\" width=\"{5}\" height=\"{6}\" fill=\"#fafafa\" "
      "stroke=\"#bbb\"/>",
      kW, kH, series.name, kLeft, kTop, kPlotW, kPlotH);
  if (chart.empty()) {
    return svg +
           fmt::format("<text x=\"{}\" y=\"{}\">no figures yet</text></svg>",
                       kLeft + 10, kTop + kPlotH / 2);
  }
  const double top = Top(series);
  svg += fmt::format(
      "<text x=\"4\" y=\"{}\">{:g}</text><text x=\"4\" y=\"{}\">0</text>",
      kTop + 10, top, kTop + kPlotH);
  svg += Line(chart, series, top, kLeft, kTop, kPlotW, kPlotH);
  svg += fmt::format(
      "<text x=\"{}\" y=\"{}\">{}</text><text x=\"{}\" y=\"{}\" "
      "text-anchor=\"end\">{}</text>",
      kLeft, kTop + kPlotH + 16, ClockText(chart.front().minute),
      kLeft + kPlotW, kTop + kPlotH + 16, ClockText(chart.back().minute));
  return svg + "</svg>";
}

// Escapes the text itself, so callers pass it raw. Ready markup such as StoreLink's result must go
// round it, or its tags would show as text.
std::string Cell(const std::string& text, bool number) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + HtmlEscape(text) +
         "</td>";
}

std::string StoreRowHtml(const StoreFigures& f, const AlertSettings& limits) {
  const StoreHealth& h = f.health;
  std::vector<std::string> cells = HealthCells(h);
  // Until a cycle has published the store there is no health to judge, so StateOf is not asked and
  // the row gets the class pending. The two cells are replaced by position and so depend on the
  // column order of HealthCells.
  if (!f.published) {
    cells[3] = "not yet";
    cells[kHealthLastFailureColumn] = "no cycle has passed the store yet";
  }
  std::string row =
      "<tr class=\"" +
      std::string(f.published ? StateClass(StateOf(h, limits)) : "pending") +
      "\" data-store=\"" + HtmlEscape(h.database) + "\">";
  // Column 2 becomes the link to the store's page, and columns 4 to 10 are right-aligned as
  // numbers. A column added to HealthCells before or among them shifts these indexes.
  for (size_t c = 0; c < cells.size(); ++c) {
    if (c == 2) {
      row += "<td>" + StoreLink(h, cells[c]) + "</td>";
    } else {
      row += Cell(cells[c], c >= 4 && c <= 10);
    }
  }
  // This cell and the sparkline's stand under the two headers that StoresTable adds after
  // kHealthColumns.
  row += Cell(h.last_clean_cycle, false);
  return row + "<td>" + Sparkline(f.chart) + "</td></tr>\n";
}

std::string StoresTable(const MonitorSnapshot& s) {
  std::string html = "<table id=\"stores\"><thead><tr>";
  for (const char* header : kHealthColumns)
    html += "<th>" + HtmlEscape(header) + "</th>";
  html += "<th>Last clean cycle</th><th>Last hours</th></tr></thead><tbody>\n";
  for (const StoreFigures& f : s.stores) html += StoreRowHtml(f, s.limits);
  return html + "</tbody></table>\n";
}

std::string FailedTable(const std::vector<FailedTrigger>& failed) {
  std::string html =
      "<table "
      "id=\"failed\"><thead><tr><th>RecID</th><th>Status</th><th>Type</th>"
      "<th>Document</th><th>Failed</th><th>Message</th></tr></thead><tbody>\n";
  for (const FailedTrigger& t : failed) {
    html += "<tr>" + Cell(std::to_string(t.rec_id), true) +
            Cell(t.status, false) + Cell(t.txtp, false) +
            Cell(t.doc_no, false) + Cell(t.failed_at, false) +
            Cell(t.message, false) + "</tr>\n";
  }
  return html + "</tbody></table>\n";
}

std::string StoreFiguresList(const StoreFigures& f) {
  std::string html = "<table id=\"figures\"><tbody>\n";
  const std::vector<std::string> cells = HealthCells(f.health);
  for (size_t c = 0; c < cells.size() && c < kHealthColumns.size(); ++c) {
    html += "<tr><th>" + HtmlEscape(kHealthColumns[c]) + "</th>" +
            Cell(cells[c], false) + "</tr>\n";
  }
  html += "<tr><th>Last clean cycle</th>" +
          Cell(f.health.last_clean_cycle, false) + "</tr>\n";
  return html + "</tbody></table>\n";
}

}  // namespace

// The first match decides, so the order of the tests is the order of severity. With a waiting
// limit of 30, an oldest trigger of 30 minutes is not yet behind and one of 31 is; without that
// limit no store is behind. A single failed trigger, loyalty or not, gives kFailed, and so does
// anything else WithinLimits rejects.
StoreState StateOf(const StoreHealth& h, const AlertSettings& limits) {
  if (!h.reachable) return StoreState::kUnreachable;
  if (limits.MaxWaitingMinutes != AlertSettings::kNoLimit &&
      h.queue.oldest_waiting_minutes > limits.MaxWaitingMinutes) {
    return StoreState::kBehind;
  }
  if (h.queue.failed > 0 || h.queue.loyalty_failed > 0 ||
      !WithinLimits(h, limits)) {
    return StoreState::kFailed;
  }
  return StoreState::kOk;
}

const char* StateClass(StoreState state) {
  switch (state) {
    case StoreState::kUnreachable:
      return "unreachable";
    case StoreState::kBehind:
      return "behind";
    case StoreState::kFailed:
      return "failed";
    case StoreState::kOk:
      break;
  }
  return "ok";
}

std::string StatusPageHtml(const MonitorSnapshot& s, const LocalTime& now) {
  std::string html = Head("Head Office Server");
  html += "<h1>Head Office Server</h1>\n<p class=\"summary\">" +
          ServerSummary(s) + " &middot; page made " + Stamp(now) + "</p>\n";
  html +=
      "<p class=\"legend\"><span class=\"unreachable\">unreachable</span><span "
      "class=\"behind\">behind (oldest waiting beyond the limit)</span><span "
      "class=\"failed\">failed triggers</span></p>\n";
  html += StoresTable(s);
  return html + "</body></html>\n";
}

bool StorePageHtml(const MonitorSnapshot& s, const std::string& co,
                   const std::string& branch, const LocalTime& now,
                   std::string* html) {
  // Both codes must match exactly in their plain form, not as UrlSegment writes them in the link.
  // For an unknown store *html stays untouched.
  auto found = std::find_if(
      s.stores.begin(), s.stores.end(), [&](const StoreFigures& f) {
        return f.health.co == co && f.health.branch == branch;
      });
  if (found == s.stores.end()) return false;
  const StoreFigures& f = *found;
  const StoreHealth& h = f.health;
  const std::string title =
      h.co + "/" + h.branch + " " + h.name + " [" + h.database + "]";
  *html = Head(title + " - Head Office Server");
  *html +=
      "<p><a href=\"/\">All stores</a></p><h1>" + HtmlEscape(title) + "</h1>\n";
  *html += "<p class=\"summary\">page made " + Stamp(now) + "</p>\n";
  *html += StoreFiguresList(f);
  *html += "<h2>Last hours</h2>\n";
  for (const Series& series : ChartSeries(f.chart))
    *html += Chart(f.chart, series) + "\n";
  *html += "<h2>Failed triggers</h2>\n";
  // An empty list alone could mean not read yet or nothing failed, so failed_read is asked first.
  if (!f.failed_read) {
    *html +=
        "<p>Not read yet: they are read after the store's next cycle.</p>\n";
  } else if (f.failed.empty()) {
    *html += "<p>None.</p>\n";
  } else {
    // The queue's count can exceed the list: with 120 failed and 50 read, the text says 120 failed
    // triggers in the queue; the latest 50 shown.
    const int total = h.queue.failed + h.queue.loyalty_failed;
    *html += fmt::format("<p>{} failed triggers in the queue", total);
    if (total > static_cast<int>(f.failed.size())) {
      *html += fmt::format("; the latest {} shown", f.failed.size());
    }
    *html +=
        ". <code>halhq-status --retry</code> sends them back to waiting.</p>\n";
    *html += FailedTable(f.failed);
  }
  *html += "</body></html>\n";
  return true;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Going byte by byte is sound in UTF-8, where the bytes of a multi-byte character are all 0x80
  // or above and never equal one of these five.
  for (char c : ValidUtf8(std::string(text))) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string UrlSegment(std::string_view text) {
  std::string out;
  // The byte must be unsigned, so that 0xC3 is written as %C3 and not as a negative number. "A/B
  // 1" becomes "A%2FB%201".
  for (unsigned char c : text) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9');
    if (letter || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

}  // namespace halhq
