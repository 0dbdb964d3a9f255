/*
 * Asks the figures whether their list for the store is stale, queries the company database if the
 * queue counts failures, then hands the new list over.
 */
#include "server/monitor_publish.h"

#include <vector>

#include "core/databases.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "server/trigger_retry.h"

namespace halhq {

void PublishFailedTriggers(Session& session, MonitorFigures& figures, int index,
                           const StoreCycle& store) {
  const QueueFigures& q = store.queue;
  if (!store.queue_read || !figures.FailedTriggersStale(index, q)) return;
  std::vector<FailedTrigger> failed;
  // With no failures the query is skipped, but the empty list is still published for these queue
  // figures.
  if (q.failed + q.loyalty_failed > 0) {
    try {
      failed = FindFailedTriggers(
          CompanyDb(session),
          {session.ctx.CO, session.ctx.Branch, "", "", 0, kFailedTriggersKept});
    } catch (const db::DbError& e) {
      LogLine(session, "Failed triggers of [" + session.ctx.ServiceDBName +
                           "] for the status page: " + OneLine(e.what()));
      return;
    }
  }
  figures.PublishFailedTriggers(index, q, std::move(failed));
}

}  // namespace halhq
