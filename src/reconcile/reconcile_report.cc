/*
 * Turns finished reconciliation results into JSON, CSV, an indented text and one-line
 * descriptions. Nothing here reads a database or keeps state; each function builds its output from
 * its arguments alone. The JSON nests differences in checks, checks in stores and stores in one
 * answer, each level calling the one below, while the CSV flattens the same nesting into one line
 * per difference. The text report is put together from StoreSummary and DescribeDifference. CSV
 * and text test reachable before they look at a store's checks, whereas the JSON carries both as
 * they stand.
 */
#include "reconcile/reconcile_report.h"

#include <sstream>

#include "core/sql_text.h"

namespace halhq::reconcile {
namespace {

// An absent amount becomes null, so a reader can tell it from an amount of 0.
nlohmann::json Number(const std::optional<double>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// CSV and text show an absent amount as an empty text, since 0 would read as a real figure.
std::string Amount(const std::optional<double>& value) { return value ? FloatToStr(*value) : ""; }

// A CSV field: quoted when it holds a separator, a quote or a line break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // An inner quote is doubled: the field 5" pipe, red becomes "5"" pipe, red" and stays one
  // column.
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + CsvField(fields[i]);
  return line + "\n";
}

std::string Title(const StoreReconciliation& s) { return s.name + " [" + s.database + "]"; }

}  // namespace

nlohmann::json DifferenceJson(const Difference& d) {
  return {
      {"problem", d.problem},       {"tx_tp", d.tx_tp},         {"doc_no", d.doc_no},
      {"account", d.account},       {"period", d.period},       {"trace", d.trace},
      {"stock_code", d.stock_code}, {"link_code", d.link_code}, {"rec_id", d.rec_id},
      {"status", d.status},         {"message", d.message},     {"expected", Number(d.expected)},
      {"found", Number(d.found)}};
}

nlohmann::json StoreJson(const StoreReconciliation& s) {
  nlohmann::json checks = nlohmann::json::array();
  for (const CheckResult& c : s.checks) {
    nlohmann::json rows = nlohmann::json::array();
    for (const Difference& d : c.rows) rows.push_back(DifferenceJson(d));
    checks.push_back({{"check", c.check}, {"differences", c.rows.size()}, {"rows", rows}});
  }
  return {{"company", s.co},        {"branch", s.branch}, {"store", s.name},
          {"database", s.database}, {"date", s.date},     {"reachable", s.reachable},
          {"error", s.error},       {"clean", s.Clean()}, {"differences", s.DifferenceCount()},
          {"documents", s.documents}, {"triggers", s.triggers}, {"checks", checks}};
}

nlohmann::json ReconcileJson(const std::vector<StoreReconciliation>& stores,
                             const std::string& date, const LocalTime& now) {
  nlohmann::json list = nlohmann::json::array();
  // Starts true, so an empty store list is reported clean; one store that is not clean turns it
  // false for good.
  bool clean = true;
  for (const StoreReconciliation& s : stores) {
    list.push_back(StoreJson(s));
    clean = clean && s.Clean();
  }
  return {{"date", date},
          {"time", DateText(now) + " " + TimeText(now)},
          {"clean", clean},
          {"stores", list}};
}

std::string ReconcileCsv(const std::vector<StoreReconciliation>& stores) {
  // The column order must match the values inserted below: five store columns first, then fourteen
  // for the difference, message last.
  std::string csv = CsvLine({"company", "branch", "store", "database", "date", "check", "problem",
                             "tx_tp", "doc_no", "account", "period", "trace", "stock_code",
                             "link_code", "rec_id", "status", "expected", "found", "message"});
  for (const StoreReconciliation& s : stores) {
    const std::vector<std::string> store = {s.co, s.branch, s.name, s.database, s.date};
    if (!s.reachable) {
      std::vector<std::string> line = store;
      // The empty texts fill the columns from tx_tp to found, so that the reason lands under
      // message.
      line.insert(line.end(),
                  {"store", "unreachable", "", "", "", "", "", "", "", "", "", "", "", s.error});
      csv += CsvLine(line);
      continue;
    }
    // A reachable store without differences adds no line at all.
    for (const CheckResult& c : s.checks) {
      for (const Difference& d : c.rows) {
        std::vector<std::string> line = store;
        line.insert(line.end(), {c.check, d.problem, d.tx_tp, d.doc_no, d.account, d.period,
                                 d.trace, d.stock_code, d.link_code, d.rec_id, d.status,
                                 Amount(d.expected), Amount(d.found), d.message});
        csv += CsvLine(line);
      }
    }
  }
  return csv;
}

std::string DescribeDifference(const Difference& d) {
  std::vector<std::string> named;
  if (!d.rec_id.empty()) named.push_back("trigger " + d.rec_id);
  if (!d.trace.empty()) named.push_back("trace " + d.trace);
  // Trim drops the space left over when only one of type and number is set.
  if (!d.tx_tp.empty() || !d.doc_no.empty()) named.push_back(Trim(d.tx_tp + " " + d.doc_no));
  if (!d.account.empty()) named.push_back("account " + d.account);
  if (!d.period.empty()) named.push_back("period " + d.period);
  if (!d.stock_code.empty()) {
    named.push_back("item " + d.stock_code + (d.link_code.empty() ? "" : "/" + d.link_code));
  }
  std::string text;
  for (const std::string& n : named) text += (text.empty() ? "" : " ") + n;
  text += ": " + d.problem;
  // One amount is enough for the brackets; an absent one is left blank in them.
  if (d.expected || d.found) {
    text += " (expected " + Amount(d.expected) + ", found " + Amount(d.found) + ")";
  }
  if (!d.message.empty()) text += ": " + OneLine(d.message);
  return text;
}

std::string StoreSummary(const StoreReconciliation& s) {
  std::string text = Title(s) + " " + s.date + ": ";
  // The document and trigger counts are left out here, because they are read over the same
  // connection as the checks.
  if (!s.reachable) return text + "cannot be reached: " + s.error;
  text += Counted(s.documents, "document") + ", " + Counted(s.triggers, "trigger") + ", ";
  if (s.Clean()) return text + "clean";
  const int count = s.DifferenceCount();
  text += Counted(count, "difference") + " (";
  std::string counts;
  for (const CheckResult& c : s.checks) {
    // Only checks with rows are named, as in (debtor_rows 1, gl_traces 2); ReconcileText also
    // prints the others, with 0.
    if (c.rows.empty()) continue;
    counts += (counts.empty() ? "" : ", ") + c.check + " " +
              IntToStr(static_cast<long long>(c.rows.size()));
  }
  return text + counts + ")";
}

std::string ReconcileText(const std::vector<StoreReconciliation>& stores) {
  std::ostringstream out;
  for (const StoreReconciliation& s : stores) {
    out << s.co << "/" << s.branch << " " << StoreSummary(s) << "\n";
    if (!s.reachable) continue;
    for (const CheckResult& c : s.checks) {
      out << "  " << c.check << ": " << c.rows.size() << "\n";
      for (const Difference& d : c.rows) out << "    " << DescribeDifference(d) << "\n";
    }
  }
  return out.str();
}

}  // namespace halhq::reconcile
