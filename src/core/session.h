// Everything one server run shares while it works: environment, the context of
// the service being processed, parameters and VAT rates, the SQL batch, the
// trigger being dispatched, result slots, the last error, the database
// connections and the work grids. The server owns one Session and passes it by
// reference; when a cycle works stores in parallel, each worker has a session
// of its own (server/store_workers.h). Two sessions in one process never see
// each other; a session is used by one thread at a time.
//
// `ui` and `clock` are not owned and must outlive the session.
#ifndef HALHQ_CORE_SESSION_H_
#define HALHQ_CORE_SESSION_H_

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/db/connection.h"
#include "core/db/reconnecting.h"
#include "core/environment.h"
#include "core/kept_connections.h"
#include "core/log_entry.h"
#include "core/operator.h"
#include "core/own_claims.h"
#include "core/read_ahead.h"
#include "core/records.h"
#include "core/results.h"
#include "core/server_clock.h"
#include "core/service_context.h"
#include "core/sql_batch.h"
#include "core/trigger_values.h"
#include "core/work_grid.h"

namespace halhq {

// The open connections. `halcyon` is the company database of the service
// being processed; `common` the suite's Common database; `remote` a second
// company connection; `till` the local till database. Each reconnects after
// a lost link (core/db/reconnecting.h), waiting `reconnect_delays` between
// attempts, and reports what it met in `faults` (declared first: the
// connections report into it until they are gone). Company connections
// between two cycles wait in `kept`, under the key their settings had when
// they were opened (`halcyon_key`, `remote_key`); of SQLite files only the
// last remote one is kept (`kept_sqlite_remote`, its key).
struct Databases {
  db::LinkFaults faults;
  db::ReconnectDelays reconnect_delays = db::DefaultReconnectDelays();
  KeptConnections kept;
  std::string halcyon_key, remote_key, kept_sqlite_remote;
  std::unique_ptr<db::Connection> common;
  std::unique_ptr<db::Connection> halcyon;
  std::unique_ptr<db::Connection> remote;
  std::unique_ptr<db::Connection> till;
};

struct Session {
  Session(Operator& ui_ref, Clock& clock_ref) : ui(ui_ref), clock(clock_ref) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Environment env;
  ServiceContext ctx;
  ParameterList params;
  VatRateList vat;
  SqlBatch batch;
  TriggerValues trig;
  Results results;
  std::string ErrorText;
  std::string ErrorComment;
  std::string ErrorLogMsg;
  // The text of the last error box or System Error window shown (its
  // message, line breaks kept): the reason a routine that reported through
  // a box leaves for a caller that logs it after the box has closed.
  std::string LastReported;
  Databases db;
  std::map<std::string, WorkGrid> grids;  // work grids of the current service
  // The claim tokens of this server process (core/own_claims.h); not owned.
  // Null: the claims of a run that ended early wait for the fifteen minutes.
  OwnClaims* own_claims = nullptr;
  // What the latest pass of a store's queue did beyond its triggers' statuses.
  QueuePass queue_pass;
  // Set by another thread when the server is to stop: the dispatcher ends
  // the pass after the document under way. Null while the cycle runs on the
  // caller's thread, where a stop takes effect after the cycle. Not owned.
  const std::atomic<bool>* stop_requested = nullptr;
  // Called between two documents and between two stores, on whichever thread
  // works them: the shell tells a service manager that the server makes
  // progress. Empty: nobody listens. Must be safe to call from any thread.
  std::function<void()> heartbeat;
  void Heartbeat() const {
    if (heartbeat) heartbeat();
  }
  // The store and trigger the lines logged now concern (core/log_entry.h).
  LogScope log_scope;
  // Reads held for the claim set being worked (core/read_ahead.h).
  ClaimSetReads claim_reads;
  // The Common server's clock against the local one (core/server_clock.h).
  ServerClockReading server_clock;
  Operator& ui;
  Clock& clock;
};

}  // namespace halhq

#endif  // HALHQ_CORE_SESSION_H_
