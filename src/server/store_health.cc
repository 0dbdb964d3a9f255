/*
 * Measures a store's trigger queue and turns the figures into a StoreHealth. There are two ways
 * in: ReadStoreHealth opens a connection of its own, while ReadStoreQueue uses the session's
 * during a cycle and stores the figures in the StoreCycle, from which HealthFromCycle later builds
 * the same kind of row. Both share ReadQueueFigures, so they count alike. WithinLimits then judges
 * a row against the alert limits.
 */
#include "server/store_health.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>

#include "context/work_grids.h"
#include "core/databases.h"
#include "core/db/open.h"
#include "core/log.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

// Rows of the store's company and branch, the scope the server's claim uses.
std::string StoreScope(const std::string& co, const std::string& branch) {
  // Begins with WHERE, so callers add further conditions with AND.
  return " WHERE [CO] = " + QuotedStr(co) + " AND [Branch] = " + QuotedStr(branch);
}

// A row whose type is NULL belongs to the regular queue, as in the claim.
constexpr const char* kRegular = "COALESCE([TxTp], '') <> 'POSINF'";
// Needs no COALESCE: a NULL type compared with 'POSINF' is not true, so such a row counts as
// regular only.
constexpr const char* kLoyalty = "[TxTp] = 'POSINF'";

// CASE without ELSE gives NULL for the other rows and COUNT passes over NULL, so one statement can
// return several counts.
std::string CountOf(const std::string& condition, const char* name) {
  return "COUNT(CASE WHEN " + condition + " THEN 1 END) AS " + name;
}

// The queue keeps its finished rows for ever, so every read names the
// statuses it wants (and "done today" its date): the (CO, Branch, Status,
// ProcessDate) index then reads only those rows, never the whole history.
void ReadCounts(db::Connection& conn, const std::string& scope, const std::string& today,
                QueueFigures& q) {
  // Waiting and claimed rows are split by type: a '0' row with type NULL counts as Waiting, a '0'
  // row of POSINF as LoyaltyPending. Status '2' and '5' are counted whatever the type.
  const std::string regular = std::string(kRegular) + " AND ";
  db::ResultSet open = conn.Query(
      "SELECT " + CountOf(regular + "[Status] = '0'", "Waiting") + ", " +
      CountOf(regular + "[Status] = 'P'", "Claimed") + ", " +
      CountOf("[Status] = '2'", "Failed") + ", " +
      CountOf(std::string(kLoyalty) + " AND [Status] IN ('0', 'P')", "LoyaltyPending") + ", " +
      CountOf("[Status] = '5'", "LoyaltyFailed") + " FROM SvrHQTrig WITH (NOLOCK)" + scope +
      " AND [Status] IN ('0', 'P', '2', '5')");
  q.waiting = static_cast<int>(open.AsInt(0, "Waiting"));
  q.claimed = static_cast<int>(open.AsInt(0, "Claimed"));
  q.failed = static_cast<int>(open.AsInt(0, "Failed"));
  q.loyalty_pending = static_cast<int>(open.AsInt(0, "LoyaltyPending"));
  q.loyalty_failed = static_cast<int>(open.AsInt(0, "LoyaltyFailed"));
  db::ResultSet done = conn.Query("SELECT COUNT(*) AS DoneToday FROM SvrHQTrig WITH (NOLOCK)" +
                                  scope + " AND [Status] = '9' AND [ProcessDate] = " +
                                  QuotedStr(today) + " AND " + kRegular);
  q.done_today = static_cast<int>(done.AsInt(0, "DoneToday"));
}

// The creation stamp of the oldest waiting trigger; a row without a stamp
// cannot say how long it waits and is passed over.
void ReadOldestWaiting(db::Connection& conn, const std::string& scope, const LocalTime& now,
                       QueueFigures& q) {
  // The comparison with '' drops NULL dates as well as empty ones. POSINF rows are left out, to
  // match what Waiting counts.
  db::ResultSet rs = conn.Query(
      "SELECT TOP(1) [CreateDate], [CreateTime] FROM SvrHQTrig WITH (NOLOCK)" + scope + " AND " +
      kRegular + " AND [Status] = '0' AND [CreateDate] > '' ORDER BY [CreateDate], [CreateTime]");
  LocalTime created;
  // Possible even with waiting rows, when none has a stamp or the stamp cannot be parsed; the
  // figures then keep their initial values.
  if (rs.Empty() ||
      !ParseDateTime(rs.AsString(0, "CreateDate") + " " + rs.AsString(0, "CreateTime"), &created)) {
    return;
  }
  // A stamp later than `now`, as when the store's clock runs ahead, would give a negative age and
  // counts as 0.
  q.oldest_waiting_minutes = std::max(0LL, MinutesBetween(created, now));
  q.oldest_waiting_seconds = std::max(0LL, SecondsBetween(created, now));
}

void ReadLastFailure(db::Connection& conn, const std::string& scope, QueueFigures& q) {
  // Regular and loyalty failures compete for the latest place; RecID decides between rows with the
  // same date and time.
  db::ResultSet rs = conn.Query(
      "SELECT TOP(1) [ProcessDate], [ProcessTime], [ReturnMsg] FROM SvrHQTrig WITH (NOLOCK)" +
      scope + " AND [Status] IN ('2', '5') ORDER BY [ProcessDate] DESC, [ProcessTime] DESC, "
              "[RecID] DESC");
  if (rs.Empty()) return;
  q.last_failure_time = Trim(rs.AsString(0, "ProcessDate") + " " + rs.AsString(0, "ProcessTime"));
  q.last_failure_message = OneLine(rs.AsString(0, "ReturnMsg"));
}

StoreHealth Identity(const StoreRow& service) {
  StoreHealth h;
  h.co = service.DefCO;
  h.branch = service.DefBranch;
  h.name = service.DisplayName;
  h.database = service.LocDBDBase;
  return h;
}


// The final status of every trigger of the claim, as the database holds it;
// the done and failed ones are kept in claim order with their type and the
// time their dispatch took.
void CountClaimOutcome(Session& session, db::Connection& conn, StoreCycle& store) {
  const std::vector<std::string> ids = ClaimedRecIDs(session);
  store.claimed = static_cast<int>(ids.size());
  // An empty IN list would not be valid SQL.
  if (ids.empty()) return;
  db::ResultSet rs = conn.Query("SELECT [RecID], [Status] FROM SvrHQTrig WITH (NOLOCK) WHERE "
                                "[RecID] IN (" +
                                QuotedList(ids, static_cast<int>(ids.size()) - 1) + ")");
  std::map<std::string, std::string> status;
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    // The number is turned back into text because the grid's RecID cells are looked up as text
    // below.
    status[IntToStr(rs.AsInt(r, "RecID"))] = Trim(rs.AsString(r, "Status"));
  }
  const WorkGrid& grid = session.grids.at(kTriggerGrid);
  const std::vector<double>& spent = session.queue_pass.dispatch_seconds;
  // The query has no ORDER BY, so the grid is walked to keep claim order. It exists here, since
  // the ids above came from it.
  for (size_t row = 0; row < grid.RowCount(); ++row) {
    auto found = status.find(grid.Cell(row, "RecID"));
    // A trigger with another status, or no longer found, counts in `claimed` but in neither `done`
    // nor `failed`, so those two need not add up to it.
    if (found == status.end() || (found->second != "9" && found->second != "2")) continue;
    (found->second == "9" ? store.done : store.failed)++;
    // The times are matched by grid row; a row beyond the end of the list gets 0.0.
    store.finished.push_back(
        {grid.Cell(row, "TxTp"), found->second, row < spent.size() ? spent[row] : 0.0});
  }
}

}  // namespace

// Whole minutes, with the rest cut off: 08:00:00 to 08:47:59 gives 47. The result is negative when
// `then` is the later. Both times are taken as written, with no time zone, so a clock change
// between them shifts the result by that much.
long long MinutesBetween(const LocalTime& then, const LocalTime& now) {
  using namespace std::chrono;
  auto at = [](const LocalTime& t) {
    sys_days d = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                day{static_cast<unsigned>(t.day)}};
    return d + hours{t.hour} + minutes{t.minute} + seconds{t.second};
  };
  return duration_cast<minutes>(at(now) - at(then)).count();
}

std::vector<std::string> ClaimedRecIDs(const Session& session) {
  std::vector<std::string> ids;
  auto grid = session.grids.find(kTriggerGrid);
  if (grid == session.grids.end()) return ids;
  for (size_t r = 0; r < grid->second.RowCount(); ++r) {
    const std::string& id = grid->second.Cell(r, "RecID");
    if (!IsBlank(id)) ids.push_back(id);
  }
  return ids;
}

// The two detail queries run only when the counts show something to find; otherwise their figures
// keep their initial values.
QueueFigures ReadQueueFigures(db::Connection& conn, const std::string& co,
                              const std::string& branch, const LocalTime& now) {
  QueueFigures q;
  const std::string scope = StoreScope(co, branch);
  ReadCounts(conn, scope, DateText(now), q);
  if (q.waiting > 0) ReadOldestWaiting(conn, scope, now, q);
  if (q.failed + q.loyalty_failed > 0) ReadLastFailure(conn, scope, q);
  return q;
}

std::unique_ptr<db::Connection> OpenStoreDatabase(const StoreRow& s, const Clock& clock) {
  return db::OpenConnection(
      {s.LocDBConnector, s.LocDBHost, s.LocDBUser, s.LocDBPswd, s.LocDBDBase, s.LocDBOnAzure},
      clock);
}

StoreHealth ReadStoreHealth(const StoreRow& service, const Clock& clock) {
  StoreHealth h = Identity(service);
  try {
    std::unique_ptr<db::Connection> conn = OpenStoreDatabase(service, clock);
    h.queue = ReadQueueFigures(*conn, service.DefCO, service.DefBranch, clock.Now());
    // Set last, so a store that opens but fails a query also stays unreachable, with the reason in
    // `error`.
    h.reachable = true;
  } catch (const std::exception& e) {
    h.error = OneLine(e.what());
  }
  return h;
}

// The stores are read one after another. One that fails still gives its row, so the result matches
// `services` in order and number.
std::vector<StoreHealth> CollectStoreHealth(const std::vector<StoreRow>& services,
                                            const Clock& clock) {
  std::vector<StoreHealth> rows;
  for (const StoreRow& s : services) rows.push_back(ReadStoreHealth(s, clock));
  return rows;
}

// Needs the session's company connection and context, and the trigger grid still holding this
// pass's claim. A database error is logged and leaves `queue_read` unset, though the claim's
// outcome may have been counted by then.
void ReadStoreQueue(Session& session, StoreCycle& store) {
  try {
    db::Connection& conn = CompanyDb(session);
    CountClaimOutcome(session, conn, store);
    store.queue = ReadQueueFigures(conn, session.ctx.CO, session.ctx.Branch, session.clock.Now());
    store.queue_read = true;
  } catch (const db::DbError& e) {
    store.error = "SQL Error reading SvrHQTrig: " + OneLine(e.what());
    LogLine(session, "Store health of [" + session.ctx.ServiceDBName + "]: " + store.error);
  }
}

StoreHealth HealthFromCycle(const StoreRow& service, const StoreCycle& store) {
  StoreHealth h = Identity(service);
  // A store whose database refused the work cannot be posted to, though it
  // answers reads: it stands with the stores that cannot be reached.
  h.reachable = store.reached && store.queue_read && !store.store_fault;
  h.store_fault = store.store_fault;
  // "unreachable" wins when both flags are set; with neither, the error stands without a prefix.
  const char* kind = store.unreachable   ? "unreachable: "
                     : store.store_fault ? "DATABASE ERROR: "
                                         : "";
  h.error = kind + OneLine(store.error);
  h.queue = store.queue;
  // For a store not reached, the cycle's figures are not taken over.
  if (store.reached) {
    h.failed_last_cycle = store.failed;
    h.released_last_cycle = store.released;
  }
  h.last_clean_cycle = store.last_clean_cycle;
  return h;
}

// An unreachable store is outside the limits whatever they are. A figure equal to its limit still
// passes: with MaxWaitingMinutes 30, 30 minutes is within and 31 is not.
bool WithinLimits(const StoreHealth& health, const AlertSettings& limits) {
  if (!health.reachable) return false;
  if (limits.MaxWaitingMinutes != AlertSettings::kNoLimit &&
      health.queue.oldest_waiting_minutes > limits.MaxWaitingMinutes) {
    return false;
  }
  return limits.MaxFailedPerCycle == AlertSettings::kNoLimit ||
         health.failed_last_cycle <= limits.MaxFailedPerCycle;
}

}  // namespace halhq
