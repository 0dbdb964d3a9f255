// What a worker hands the monitoring endpoint beside a store's cycle
// figures: the latest failed triggers of the store's queue, read on the
// store's company connection while the worker still has it open, and only
// when the store's failures changed since the last reading (their count, or
// the time or message of the latest), so a store whose failures stand still
// costs no read.
#ifndef HALHQ_SERVER_MONITOR_PUBLISH_H_
#define HALHQ_SERVER_MONITOR_PUBLISH_H_

#include "core/session.h"
#include "core/store_cycle.h"
#include "server/monitor_figures.h"

namespace halhq {

// For store `index` of the cycle, whose queue `store` holds as just read
// (nothing when it was not read). A read that fails is logged and leaves the
// earlier list in place, to be read again after the next cycle.
void PublishFailedTriggers(Session& session, MonitorFigures& figures, int index,
                           const StoreCycle& store);

}  // namespace halhq

#endif  // HALHQ_SERVER_MONITOR_PUBLISH_H_
