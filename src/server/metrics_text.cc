/*
 * Writes a monitor snapshot as metrics text. MetricsText passes one MetricsWriter through three
 * steps, for the server, the queues and the finished triggers, and each appends to the same
 * string. The samples of a family must stay together below its header lines, which is why the code
 * loops over the stores once per family instead of writing store by store. It works on a snapshot
 * only and takes no lock.
 */
#include "server/metrics_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/json_text.h"

namespace halhq {
namespace {

// The text of a HELP line: backslash and line feed escaped.
std::string HelpText(const std::string& text) {
  // Double quotes stay as they are, since help text is not quoted; only label values need them
  // escaped.
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string StatusName(const std::string& status) {
  if (status == "9") return "done";
  if (status == "2") return "failed";
  return status;
}

class MetricsWriter {
 public:
  // Call it once per family and before its samples: the format allows one HELP and one TYPE line
  // for a name.
  void Family(const char* name, const char* type, const std::string& help) {
    text_ += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, HelpText(help),
                         name, type);
  }
  // One sample; `labels` is the text between the braces, blank for none.
  void Sample(const std::string& name, const std::string& labels,
              double value) {
    text_ += name;
    if (!labels.empty()) text_ += "{" + labels + "}";
    text_ += fmt::format(" {}\n", value);
  }
  // Moves the text out, so the writer is finished after this call.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string Label(const char* name, const std::string& value) {
  return fmt::format("{}=\"{}\"", name, MetricsLabelValue(value));
}

std::string StoreLabels(const StoreHealth& h) {
  return Label("store", h.database) + "," + Label("company", h.co) + "," +
         Label("branch", h.branch);
}

// One gauge family over the stores `value` gives a sample for (false: none).
template <typename Value>
void StoreGauge(MetricsWriter& out, const MonitorSnapshot& s, const char* name,
                const std::string& help, Value value) {
  // The header lines are written even when no store yields a sample.
  out.Family(name, "gauge", help);
  for (const StoreFigures& f : s.stores) {
    double v = 0;
    // An unpublished store is skipped before `value` is called, so the placeholder record from
    // BeginCycle does not show up as a store that is down.
    if (f.published && value(f, &v)) out.Sample(name, StoreLabels(f.health), v);
  }
}

void ServerFamilies(MetricsWriter& out, const MonitorSnapshot& s) {
  out.Family("halhq_build_info", "gauge", "The server's version; always 1.");
  out.Sample("halhq_build_info", Label("version", s.version), 1);
  out.Family("halhq_start_time_seconds", "gauge",
             "Unix time the server started.");
  out.Sample("halhq_start_time_seconds", "", static_cast<double>(s.start_unix));
  out.Family("halhq_cycles_total", "counter",
             "Processing cycles ended since the start.");
  out.Sample("halhq_cycles_total", "", static_cast<double>(s.cycles));
  out.Family("halhq_workers", "gauge", "Workers of the last processing cycle.");
  out.Sample("halhq_workers", "", s.workers);
  out.Family(
      "halhq_run_interval_seconds", "gauge",
      "Seconds from the end of one processing cycle to the start of the next.");
  out.Sample("halhq_run_interval_seconds", "", s.interval_seconds);
  // Before the first cycle ends there is no duration or end time, and zeros would read as a cycle
  // that ended in 1970.
  if (s.cycles == 0) return;
  out.Family("halhq_cycle_duration_seconds", "gauge",
             "Duration of the last processing cycle.");
  out.Sample("halhq_cycle_duration_seconds", "", s.last_cycle_seconds);
  out.Family("halhq_last_cycle_end_timestamp_seconds", "gauge",
             "Unix time the last processing cycle ended.");
  out.Sample("halhq_last_cycle_end_timestamp_seconds", "",
             static_cast<double>(s.last_cycle_end_unix));
}

void QueueFamilies(MetricsWriter& out, const MonitorSnapshot& s) {
  StoreGauge(out, s, "halhq_store_up",
             "1 when the store was reached and logged into at its last cycle.",
             [](const StoreFigures& f, double* v) {
               *v = f.up ? 1 : 0;
               return true;
             });
  // Builds the sampler for one int field of QueueFigures, so the three trigger gauges share one
  // rule: an unreachable store gives no sample rather than a misleading 0.
  auto queue = [](int QueueFigures::*member) {
    return [member](const StoreFigures& f, double* v) {
      if (!f.health.reachable) return false;
      *v = f.health.queue.*member;
      return true;
    };
  };
  StoreGauge(out, s, "halhq_store_triggers_waiting",
             "Triggers waiting (\"0\") in the store's queue at its last cycle.",
             queue(&QueueFigures::waiting));
  StoreGauge(out, s, "halhq_store_triggers_claimed",
             "Triggers claimed (\"P\") in the store's queue at its last cycle.",
             queue(&QueueFigures::claimed));
  StoreGauge(out, s, "halhq_store_triggers_failed",
             "Failed triggers (\"2\") in the store's queue at its last cycle.",
             queue(&QueueFigures::failed));
  StoreGauge(out, s, "halhq_store_oldest_waiting_age_seconds",
             "Age of the store's oldest waiting trigger at its last cycle; 0 "
             "when none waits.",
             [](const StoreFigures& f, double* v) {
               // Two cases are kept apart: an unreachable store has no sample, while a negative
               // age is raised to 0.
               if (!f.health.reachable) return false;
               *v = static_cast<double>(
                   std::max(0LL, f.health.queue.oldest_waiting_seconds));
               return true;
             });
  StoreGauge(out, s, "halhq_store_last_clean_cycle_timestamp_seconds",
             "Unix time of the store's last clean cycle (connected, logged in, "
             "queue read).",
             [](const StoreFigures& f, double* v) {
               *v = static_cast<double>(f.last_clean_unix);
               // 0 stands for no clean cycle known yet; returning false leaves the sample out.
               return f.last_clean_unix > 0;
             });
}

void FinishedFamilies(MetricsWriter& out, const MonitorSnapshot& s) {
  out.Family(
      "halhq_store_triggers_finished_total", "counter",
      "Triggers finished since the start, by type and status (done, failed).");
  for (const StoreFigures& f : s.stores) {
    // The key is a pair of type and status. A store with nothing finished has an empty map and
    // adds no samples.
    for (const auto& [key, count] : f.finished) {
      out.Sample("halhq_store_triggers_finished_total",
                 StoreLabels(f.health) + "," + Label("type", key.first) + "," +
                     Label("status", StatusName(key.second)),
                 static_cast<double>(count));
    }
  }
  const std::string name = "halhq_store_document_posting_seconds";
  out.Family(name.c_str(), "histogram", "Seconds spent per posted document.");
  for (const StoreFigures& f : s.stores) {
    if (!f.published) continue;
    const std::string labels = StoreLabels(f.health);
    // The counts are already cumulative, because Histogram::Observe raises each bucket whose bound
    // is not below the value, so they are written without summing.
    for (size_t i = 0; i < kPostingBuckets.size(); ++i) {
      out.Sample(
          name + "_bucket",
          labels + "," + Label("le", fmt::format("{}", kPostingBuckets[i])),
          static_cast<double>(f.posting.counts[i]));
    }
    // The +Inf bucket must equal the total count; a document slower than the last bound appears in
    // no other bucket.
    out.Sample(name + "_bucket", labels + "," + Label("le", "+Inf"),
               static_cast<double>(f.posting.count));
    out.Sample(name + "_sum", labels, f.posting.sum);
    out.Sample(name + "_count", labels, static_cast<double>(f.posting.count));
  }
}

}  // namespace

std::string MetricsLabelValue(const std::string& value) {
  std::string out;
  // A single pass over the repaired text, so a backslash added by escaping is not escaped again:
  // a"b becomes a\"b.
  for (char c : ValidUtf8(value)) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string MetricsText(const MonitorSnapshot& figures) {
  MetricsWriter out;
  ServerFamilies(out, figures);
  QueueFamilies(out, figures);
  FinishedFamilies(out, figures);
  return out.Take();
}

}  // namespace halhq
