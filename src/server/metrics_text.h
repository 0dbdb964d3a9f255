// The monitoring endpoint's /metrics: the published figures in the
// Prometheus text format (version 0.0.4), every family with its HELP and
// TYPE lines, times in seconds, counters ending in _total.
//
//   # HELP halhq_store_triggers_waiting Triggers waiting ("0") in the store's
//   queue at its last cycle. # TYPE halhq_store_triggers_waiting gauge
//   halhq_store_triggers_waiting{store="store1.db",company="01",branch="001"} 2
//   ...
//   halhq_store_triggers_finished_total{store="store1.db",company="01",branch="001",type="POSCSH",status="done"}
//   14
//   halhq_store_document_posting_seconds_bucket{store="store1.db",company="01",branch="001",le="0.005"}
//   12
//
// Per store (labels store = its database, company, branch): up, the queue's
// waiting, claimed and failed triggers and the age of the oldest waiting one
// (left out while the store could not be read), the time of its last clean
// cycle, the triggers finished by type and status ("done", "failed") and the
// seconds per posted document as a histogram. A store appears once a cycle
// has passed it. Per server: build_info with the version, start time,
// cycles, the last cycle's duration and end, workers and run interval.
#ifndef HALHQ_SERVER_METRICS_TEXT_H_
#define HALHQ_SERVER_METRICS_TEXT_H_

#include <string>

#include "server/monitor_figures.h"

namespace halhq {

inline constexpr const char* kMetricsContentType =
    "text/plain; version=0.0.4; charset=utf-8";

std::string MetricsText(const MonitorSnapshot& figures);

// A label value as the format writes it between its quotes: UTF-8 (a byte
// of a store's text that is not becomes U+FFFD, as in the JSON texts), with
// backslash, double quote and line feed escaped.
std::string MetricsLabelValue(const std::string& value);

}  // namespace halhq

#endif  // HALHQ_SERVER_METRICS_TEXT_H_
