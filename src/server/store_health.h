// Store health at a glance: the figures of each store's trigger queue
// (SvrHQTrig), read straight from the store's company database or taken from
// the latest processing cycle, and whether a store stands within the limits
// of the configuration's [Alerts] section. The status tool, the window's
// Health page and the alerts share these routines.
//
//   std::vector<StoreHealth> rows = CollectStoreHealth(fields.grdStores.Rows(), clock);
//   for (const StoreHealth& h : rows) if (!WithinLimits(h, env.Alerts)) ...
//
// Only the queue table is read; nothing here logs in or writes.
#ifndef HALHQ_SERVER_STORE_HEALTH_H_
#define HALHQ_SERVER_STORE_HEALTH_H_

#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/connection.h"
#include "core/environment.h"
#include "core/server_fields.h"
#include "core/session.h"
#include "core/store_cycle.h"

namespace halhq {

// One store as the operator sees it.
struct StoreHealth {
  std::string co, branch, name, database;
  bool reachable = false;
  std::string error;      // why the store could not be reached or read; one line
  // The last cycle's pass ended because the store's database refused the
  // work (disk or log full, I/O error); `error` reads "DATABASE ERROR: " and
  // the database's message, and the store counts as not reachable.
  bool store_fault = false;
  QueueFigures queue;     // valid when reachable
  int failed_last_cycle = -1;     // -1: not known (read outside a cycle)
  // Claims of this server's earlier runs its last cycle sent back to waiting
  // (left by a crash or by the database going away); -1: not known.
  int released_last_cycle = -1;
  std::string last_clean_cycle;   // blank: never, or not known
};

// Reads the queue figures of company `co`, branch `branch` from `conn`; "today"
// and the waiting age count from `now`. Throws db::DbError when a read fails.
QueueFigures ReadQueueFigures(db::Connection& conn, const std::string& co,
                              const std::string& branch, const LocalTime& now);

// Opens the company database of `service` with the service's own settings
// (not the server user's log-in). Throws db::DbError when it cannot.
// `clock` must outlive the connection.
std::unique_ptr<db::Connection> OpenStoreDatabase(const StoreRow& service, const Clock& clock);

// Connects each service of `services` in turn (with its own settings, not the
// server user's log-in) and reads its figures. A store that cannot be
// connected or read comes back not reachable, with the database's message.
// `clock` must outlive the call.
StoreHealth ReadStoreHealth(const StoreRow& service, const Clock& clock);
std::vector<StoreHealth> CollectStoreHealth(const std::vector<StoreRow>& services,
                                            const Clock& clock);

// The RecIDs of this cycle's claim, as the TriggerGrid holds them.
std::vector<std::string> ClaimedRecIDs(const Session& session);

// The cycle's part: after a store's triggers were dispatched, counts the
// triggers of this cycle's claim (the TriggerGrid) by final status and reads
// the queue figures, on the company connection of `session`. A read that
// fails is logged and leaves store.queue_read false and store.error set.
void ReadStoreQueue(Session& session, StoreCycle& store);

// The health of the service `service` as the latest cycle left it.
StoreHealth HealthFromCycle(const StoreRow& service, const StoreCycle& store);

// False when the store cannot be reached, its oldest waiting trigger is older
// than MaxWaitingMinutes, or (when the cycle's figure is known) its last
// cycle failed more triggers than MaxFailedPerCycle.
bool WithinLimits(const StoreHealth& health, const AlertSettings& limits);

// Minutes from `then` to `now` (negative when `then` lies after `now`).
long long MinutesBetween(const LocalTime& then, const LocalTime& now);

}  // namespace halhq

#endif  // HALHQ_SERVER_STORE_HEALTH_H_
