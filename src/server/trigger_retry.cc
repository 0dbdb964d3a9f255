/*
 * Lists failed rows of SvrHQTrig and sends chosen ones back to waiting, each with an audit row.
 * FindFailedTriggers reads the list an operator looks at; RetryFailedTriggers gets that list back
 * later, so it trusts only the RecIDs in it and asks again, inside its own transaction, which of
 * them are still failed. One failed-status condition serves the search, the second look and the
 * statements that write, so they all agree on what may be retried.
 */
#include "server/trigger_retry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "writers/column_text.h"
#include "core/init_globals.h"
#include "core/sql_text.h"
#include "server/store_health.h"
#include "writers/own_transaction.h"

namespace halhq {
namespace {

// A longer list is split over several queries: 1200 triggers are read as 500, 500 and 200.
constexpr size_t kIdsPerRead = 500;  // RecIDs in one IN list

constexpr const char* kFailed = "[Status] IN ('2', '5')";

// The account of the effective user id comes first; USER is read only when that account has no
// entry or name, and the result is empty when neither gives one.
std::string LoginName() {
  if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr) {
    return pw->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

std::string Rec(long long id) { return QuotedStr(IntToStr(id)); }

// The RecIDs among `triggers` that are failed now.
std::vector<long long> StillFailed(db::Connection& conn,
                                   const std::vector<FailedTrigger>& triggers) {
  std::vector<long long> ids;
  for (size_t first = 0; first < triggers.size(); first += kIdsPerRead) {
    std::vector<std::string> chunk;
    for (size_t i = first; i < triggers.size() && i < first + kIdsPerRead; ++i) {
      chunk.push_back(IntToStr(triggers[i].rec_id));
    }
    // The chunk holds at least one RecID here, because the outer loop ends once first reaches the
    // size, so the IN list is never empty.
    db::ResultSet rs = conn.Query("SELECT [RecID] FROM SvrHQTrig WHERE [RecID] IN (" +
                                  QuotedList(chunk, static_cast<int>(chunk.size()) - 1) +
                                  ") AND " + kFailed + " ORDER BY [RecID]");
    for (size_t r = 0; r < rs.RecordCount(); ++r) ids.push_back(rs.AsInt(r, "RecID"));
  }
  return ids;
}

// The audit row copies the status and message the trigger has in the same
// transaction, so it records exactly what the retry replaced.
std::string RetryStatements(long long id, const RetryStamp& s) {
  // Both statements carry this guard, and the INSERT must run first: the UPDATE clears the message
  // and sets the status to '0', after which the guard no longer matches the row and there would be
  // nothing left to audit.
  const std::string guard = " WHERE [RecID] = " + Rec(id) + " AND " + kFailed;
  return "INSERT INTO SvrHQTrigAudit ( [TrigRecID], [OldStatus], [NewStatus], [OldReturnMsg], "
         "[RetryUser], [RetryDate], [RetryTime], [RetryMacID] ) SELECT [RecID], [Status], '0', "
         "[ReturnMsg], " +
         ColumnText("SvrHQTrigAudit", "RetryUser", s.user) + ", " + QuotedStr(s.date) + ", " +
         QuotedStr(s.time) + ", " + QuotedStr(s.mac_id) + " FROM SvrHQTrig" + guard +
         " ;\nUPDATE SvrHQTrig SET [Status] = '0', [ReturnMsg] = ''" + guard + " ;\n";
}

}  // namespace

std::string FailedTriggerLine(const FailedTrigger& t) {
  return "RecID " + IntToStr(t.rec_id) + "  status " + t.status + "  " + t.txtp + "  " + t.doc_no +
         "  failed " + t.failed_at + "  " + t.message;
}

// The clock is read once, so the date and the time belong to the same moment even around midnight.
RetryStamp OperatorStamp(const Clock& clock) {
  LocalTime now = clock.Now();
  return {LoginName(), DateText(now), TimeText(now), ComputerName()};
}

// The length is tested before since[4] is read, and the slash pins the order: "2025/03/02" goes on
// to the parser, "2025-03-02" is refused before it.
bool ValidRetrySince(const std::string& since) {
  LocalTime date;
  return since.empty() || (since.size() == 10 && since[4] == '/' && ParseDateTime(since, &date));
}

std::vector<FailedTrigger> FindFailedTriggers(db::Connection& conn, const RetryRequest& request) {
  // TOP must work on descending RecIDs to keep the highest ones, and the rows are turned round at
  // the end. With failed triggers 4, 7 and 9 and latest 2, the query gives 9, 7 and the caller
  // gets 7, 9.
  const std::string top = request.latest > 0 ? "TOP(" + IntToStr(request.latest) + ") " : "";
  // NOLOCK keeps this read from waiting on rows other connections are changing, at the price of
  // possibly seeing uncommitted values.
  std::string sql =
      "SELECT " + top +
      "[RecID], [Status], [TxTp], [DocNo], [ProcessDate], [ProcessTime], [ReturnMsg] "
      "FROM SvrHQTrig WITH (NOLOCK) WHERE [CO] = " +
      QuotedStr(request.co) + " AND [Branch] = " + QuotedStr(request.branch) + " AND " + kFailed;
  if (!IsBlank(request.txtp)) sql += " AND [TxTp] = " + QuotedStr(Trim(request.txtp));
  if (!IsBlank(request.since)) sql += " AND [ProcessDate] >= " + QuotedStr(Trim(request.since));
  if (request.rec_id != 0) sql += " AND [RecID] = " + Rec(request.rec_id);
  db::ResultSet rs = conn.Query(sql + (top.empty() ? " ORDER BY [RecID]" : " ORDER BY [RecID] DESC"));
  std::vector<FailedTrigger> found;
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    // Trim removes the joining space when the date or the time is empty.
    found.push_back({rs.AsInt(r, "RecID"), rs.AsString(r, "Status"), rs.AsString(r, "TxTp"),
                     rs.AsString(r, "DocNo"),
                     Trim(rs.AsString(r, "ProcessDate") + " " + rs.AsString(r, "ProcessTime")),
                     OneLine(rs.AsString(r, "ReturnMsg"))});
  }
  if (!top.empty()) std::reverse(found.begin(), found.end());
  return found;
}

bool RetryFailedTriggers(db::Connection& conn, const std::vector<FailedTrigger>& triggers,
                         const RetryStamp& stamp, int* retried, std::string* error) {
  *retried = 0;
  // An empty list succeeds without opening a transaction.
  if (triggers.empty()) return true;
  try {
    conn.Begin();
    std::vector<long long> ids = StillFailed(conn, triggers);
    std::string batch;
    for (long long id : ids) batch += RetryStatements(id, stamp);
    // The batch is empty when no listed trigger is failed any more; the call then commits nothing
    // and succeeds with a count of 0.
    if (!batch.empty()) conn.Execute(batch);
    conn.Commit();
    *retried = static_cast<int>(ids.size());
    return true;
  } catch (const db::DbError& e) {
    *error = RollbackAfter(conn, std::string("SQL Error retrying SvrHQTrig: ") + e.what());
    return false;
  }
}

}  // namespace halhq
