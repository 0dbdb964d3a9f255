#include "server/trigger_control.h"

#include <chrono>
#include <exception>
#include <random>

#include "context/work_grids.h"
#include "core/databases.h"
#include "core/exec_sql.h"
#include "core/own_claims.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/trigger_status.h"
#include "server/commit_group.h"
#include "server/transient_requeue.h"

namespace halhq {
namespace {

// Claim tokens from 1234567 up to, not including, 9876543, drawn from the
// system's random source for every claim, so two servers (or two forks of
// one) never share a sequence of tokens.
long long NextClaimToken() {
  std::random_device source;
  return std::uniform_int_distribution<long long>(1234567, 9876542)(source);
}

// A row whose type is NULL is claimed too (a plain "<> 'POSINF'" is never
// true for NULL), so it is finished instead of waiting forever.
std::string QueueScope(const Session& s) {
  return "[CO] = " + QuotedStr(s.ctx.CO) + " AND [Branch] = " + QuotedStr(s.ctx.Branch) +
         " AND ([TxTp] IS NULL OR [TxTp] <> 'POSINF')";
}

void RunAlone(Session& session, const std::string& statement) {
  AddSQL(session.batch, statement, "NEW");
  hal_ExecSQL(session, 1);
}

void FreeStaleClaims(Session& session, const std::string& today, const std::string& cutoff) {
  const std::string head =
      "UPDATE SvrHQTrig SET [Status] = '0' WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM "
      "SvrHQTrig WITH (NOLOCK) WHERE " +
      QueueScope(session) + " AND [Status] = 'P'";
  RunAlone(session, head + " AND [ProcessDate] = " + QuotedStr(today) +
                        " AND [ProcessTime] <= " + QuotedStr(cutoff) + " )");
  RunAlone(session, head + " AND [ProcessDate] < " + QuotedStr(today) + " )");
}

// The oldest waiting triggers first (lowest RecID): documents post in the
// order tills wrote them, and a trigger freed or sent back to waiting goes
// before newer ones. The outer [Status] = '0' keeps a row that another server
// claimed between the subquery and the update from being taken twice.
void Claim(Session& session, const std::string& today, long long token) {
  RunAlone(session, "UPDATE SvrHQTrig SET [Status] = 'P', [ProcessDate] = " + QuotedStr(today) +
                        ", [ProcessTime] = " + QuotedStr(NowTime(session)) +
                        ", [ProcessMacID] = " + IntToStr(token) +
                        " WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM SvrHQTrig WITH "
                        "(NOLOCK) WHERE " +
                        QueueScope(session) + " AND [Status] = '0' ORDER BY [RecID] ) AND "
                        "[Status] = '0'");
}

std::string StoreKey(const Session& session) {
  return OwnClaims::StoreKey(session.ctx.ServiceHost, session.ctx.ServiceDBName, session.ctx.CO,
                             session.ctx.Branch);
}

// Sends the triggers still claimed under `tokens` back to waiting; the number
// sent back, or -1 when the database refused (the tokens stay known and are
// freed at a later pass).
int ReleaseClaims(Session& session, const std::vector<long long>& tokens) {
  std::vector<std::string> texts;
  for (long long token : tokens) texts.push_back(IntToStr(token));
  const std::string where = " WHERE " + QueueScope(session) +
                            " AND [Status] = 'P' AND [ProcessMacID] IN (" +
                            QuotedList(texts, static_cast<int>(texts.size()) - 1) + ")";
  int count = 0;
  try {
    count = static_cast<int>(
        CompanyDb(session).Query("SELECT COUNT(*) AS N FROM SvrHQTrig" + where).AsInt(0, "N"));
  } catch (const db::DbError& e) {
    LogLine(session, LogPriority::kErr,
            "SQL Error reading HQSvrTrig on [" + session.ctx.ServiceHost + "] " +
                session.ctx.ServiceDBName + "\r" + e.what());
    return -1;
  }
  if (count > 0) {
    AddSQL(session.batch, "UPDATE SvrHQTrig SET [Status] = '0'" + where, "NEW");
    if (!hal_ExecSQL(session, 1)) return -1;
  }
  std::string error;
  if (session.own_claims && !session.own_claims->Remove(StoreKey(session), tokens, &error)) {
    LogLine(session, error);
  }
  return count;
}

// When the database went away and every reconnect failed, the pass ends
// there: marks it unreachable with the database's last message.
bool NoteUnreachable(Session& session) {
  if (!session.db.faults.unreachable) return false;
  session.queue_pass.unreachable = true;
  session.queue_pass.reason = session.db.faults.last_transient;
  return true;
}

// True once the store's database refused work in this pass (its disk or log
// full, an I/O error): notes it with the database's message. The pass ends
// there; documents posted before stay posted.
bool StoreRefused(Session& session) {
  QueuePass& pass = session.queue_pass;
  if (!pass.store_fault && session.db.faults.store > pass.store_errors_before) {
    pass.store_fault = true;
    pass.reason = session.db.faults.last_store;
  }
  return pass.store_fault;
}

// Ends the pass after the store refused work: whatever is still claimed
// (the trigger that met the error included) goes back to waiting at once.
// When the database refuses that too, the token stays among this server's
// claims and the next pass frees them.
void EndPassOnStoreFault(Session& session) {
  const std::string& db_name = session.ctx.ServiceDBName;
  LogLine(session, LogPriority::kErr,
          db_name + " - DATABASE ERROR: " + OneLine(session.queue_pass.reason) +
              "; the pass of this store ends");
  const int released = ReleaseClaims(session, {session.trig.ClaimToken});
  if (released < 0) {
    LogLine(session, LogPriority::kErr,
            db_name + " - its claimed triggers could not be sent back to waiting; the next pass "
                      "releases them");
  } else if (released > 0) {
    LogLine(session, db_name + " - " + IntToStr(released) +
                         " claimed triggers sent back to waiting");
  }
}

// Claims left by this server's earlier runs on this store (a crash, a kill,
// a database that went away) go back to waiting at once.
void ReleaseEarlierClaims(Session& session) {
  std::vector<long long> tokens = session.own_claims->Tokens(StoreKey(session));
  if (tokens.empty()) return;
  int released = ReleaseClaims(session, tokens);
  if (released <= 0) return;
  session.queue_pass.released += released;
  MarkStoreBusy(session);
  LogLine(session, session.ctx.ServiceDBName + " - Released " + IntToStr(released) +
                       " claimed triggers of this server's earlier runs");
}

// "Branch [001] : 3/12 - [POSCSH] -  INV0042"; the document form wins over
// the stock form; with neither, the line ends after the type.
std::string ProgressLine(const TriggerValues& t, size_t i, size_t n) {
  std::string line = "Branch [" + t.TrigBranch + "] : " + std::to_string(i) + "/" +
                     std::to_string(n) + " - [" + t.TrigTxTp + "]";
  if (!IsBlank(t.TrigDocNo)) return line + " -  " + t.TrigDocNo;
  if (!IsBlank(t.TrigStockCode)) return line + " -  " + t.TrigStockCode + " [" + t.TrigLinkCode + "]";
  return line;
}

// The claim token stays: it fences every status write of the claim's rows.
void LoadTriggerValues(const WorkGrid& grid, size_t row, TriggerValues& t) {
  const long long token = t.ClaimToken;
  t = TriggerValues{};
  t.ClaimToken = token;
  t.TrigRecID = std::atoll(grid.Cell(row, "RecID").c_str());
  t.TrigCO = grid.Cell(row, "CO");
  t.TrigBranch = grid.Cell(row, "Branch");
  t.TrigTxTp = grid.Cell(row, "TxTp");
  t.TrigStockCode = grid.Cell(row, "StockCode");
  t.TrigLinkCode = grid.Cell(row, "LinkCode");
  t.TrigDescription1 = grid.Cell(row, "Description1");
  t.TrigPriceCode = grid.Cell(row, "PriceCode");
  t.TrigAccount = grid.Cell(row, "Account");
  t.TrigSubAccount = grid.Cell(row, "SubAccount");
  t.TrigDocNo = grid.Cell(row, "DocNo");
  t.TrigText1 = grid.Cell(row, "Text1");
  t.TrigText2 = grid.Cell(row, "Text2");
  t.TrigText3 = grid.Cell(row, "Text3");
}

// Runs one handler; an exception escaping it fails the trigger with its text
// instead of ending the cycle.
bool RunHandler(Session& session, const TriggerHandler& handler) {
  try {
    return handler(session);
  } catch (const std::exception& e) {
    session.trig.ReturnMsg = std::string("[hq_DispatchTriggers] ") + e.what();
    return false;
  }
}

// Dispatches the trigger of grid row `i` of `n`: its handler, then its final
// status and message. With `group` the trigger has joined that open group:
// its message is logged once the group commits. False when the group can no
// longer commit (the trigger is then left to the group's replay).
bool DispatchTrigger(Session& session, const TriggerHandlers& handlers, size_t i, size_t n,
                     CommitGroup* group) {
  TriggerValues& t = session.trig;
  LoadTriggerValues(session.grids.at(kTriggerGrid), i, t);
  TriggerLogScope log_scope(session, t.TrigTxTp, t.TrigRecID);
  std::string progress = ProgressLine(t, i + 1, n);
  LogLine(session, progress);
  t.TrigStatus = "1";
  t.ReturnMsg.clear();
  t.DoneMessage = progress + "...DONE";
  std::string message;
  TriggerRoute route = RouteOf(t.TrigTxTp);
  if (route == TriggerRoute::kFinishDone) t.TrigStatus = "9";
  const int transient_before = session.db.faults.transient;
  if (const TriggerHandler* handler = HandlerFor(handlers, route)) {
    if (!RunHandler(session, *handler)) {
      message = t.ReturnMsg;
      t.TrigStatus = "2";
    }
  }
  // The store's database refused the work: not the document's fault. The
  // trigger stays claimed and goes back to waiting with the rest of the
  // claim; an open group is rolled back whole, its triggers with it.
  if (StoreRefused(session)) {
    LogLine(session, LogPriority::kWarning,
            (message.empty() ? session.queue_pass.reason : message) +
                " - the trigger goes back to waiting");
    if (group) group->Abandon(session.queue_pass.reason);
    return false;
  }
  if (group && !group->Keeps(transient_before)) return false;
  // A failure that met a transient database error is not the document's
  // fault: the trigger waits for a later claim instead of failing.
  if (t.TrigStatus == "2" && !t.ClaimLost && session.db.faults.transient > transient_before) {
    LogLine(session, LogPriority::kWarning, message);
    // The database stayed away: the trigger stays claimed and the next
    // pass frees it with the rest of the claim.
    if (session.db.faults.unreachable) return true;
    if (RequeueAfterTransientError(session, message, t.TrigRecID) == Requeue::kWaiting) {
      ++session.queue_pass.retried;
    }
    return true;
  }
  if (t.TrigStatus == "9") message = progress + "...DONE";
  if (t.TrigStatus == "1") {
    message = "Transaction Type NOT Handled by the Server";
    t.TrigStatus = "9";
  }
  const LogPriority priority = t.TrigStatus == "2" ? LogPriority::kWarning : LogPriority::kInfo;
  if (!group) LogLine(session, priority, message);
  // The claim was freed and taken by another run while the handler worked:
  // nothing of the trigger was committed and its new owner writes its status.
  // A handler that committed its postings wrote the final status in the
  // same transaction; writing it again would only repeat the same row.
  if (!t.ClaimLost && !(t.TrigStatus == "9" && t.StatusWritten)) {
    hq_SetTriggerStatus(session, t.TrigStatus, message, t.TrigRecID);
  }
  if (StoreRefused(session)) {
    if (group) group->Abandon(session.queue_pass.reason);
    return false;
  }
  if (!group) return true;
  if (!group->Keeps(transient_before)) return false;
  group->Finished(message, priority);
  return true;
}

// Adds the seconds from its construction to its end to `seconds`.
class RowTimer {
 public:
  explicit RowTimer(double& seconds) : seconds_(seconds), started_(Steady::now()) {}
  ~RowTimer() { seconds_ += std::chrono::duration<double>(Steady::now() - started_).count(); }
  RowTimer(const RowTimer&) = delete;
  RowTimer& operator=(const RowTimer&) = delete;

 private:
  using Steady = std::chrono::steady_clock;
  double& seconds_;
  Steady::time_point started_;
};

// Ends the open group: commits it, or when it failed, dispatches its
// triggers again one at a time, so a failing document fails alone with its
// own message and the others post. A group that the store's database
// refused is not run again: its triggers go back to waiting with the claim.
void CloseGroup(Session& session, const TriggerHandlers& handlers, CommitGroup& group, size_t n) {
  const CommitGroup::Closed closed = group.Close();
  if (closed.committed) return;
  for (size_t row : closed.rows) {
    if (session.db.faults.unreachable || StoreRefused(session)) return;
    DispatchTrigger(session, handlers, row, n, nullptr);
  }
}

}  // namespace

void hq_ClaimTriggers(Session& session, const TriggerHandlers& handlers) {
  session.queue_pass = QueuePass{};
  session.queue_pass.store_errors_before = session.db.faults.store;
  session.trig.ClaimToken = 0;  // no claim of this pass yet
  const std::string& db_name = session.ctx.ServiceDBName;
  std::string cutoff = SecsToTime(TimeToSecs(NowTime(session)) - 900);
  db::ResultSet rows;
  try {
    std::string today = ServerDate(session);
    FreeStaleClaims(session, today, cutoff);
    if (session.own_claims) ReleaseEarlierClaims(session);
    long long token = NextClaimToken();
    session.trig.ClaimToken = token;
    if (session.own_claims) {
      std::string error;
      // A claim whose token could not be kept would be stranded by a crash.
      if (!session.own_claims->Add(StoreKey(session), token, &error)) {
        LogLine(session, LogPriority::kErr,
                "No claim on [" + session.ctx.ServiceHost + "] " + db_name + ": " + error);
        return;
      }
    }
    Claim(session, today, token);
    rows = CompanyDb(session).Query("SELECT * FROM SvrHQTrig WITH (NOLOCK) WHERE " +
                                     QueueScope(session) +
                                     " AND [Status] = 'P' AND [ProcessMacID] = " +
                                     QuotedStr(IntToStr(token)) + " ORDER BY [RecID]");
  } catch (const db::DbError& e) {
    LogLine(session, LogPriority::kErr,
            "SQL Error reading HQSvrTrig on [" + session.ctx.ServiceHost + "] " + db_name + "\r" +
                e.what());
    NoteUnreachable(session);
    if (StoreRefused(session)) EndPassOnStoreFault(session);
    return;
  }
  // Freeing or claiming met a full disk: nothing is dispatched.
  if (StoreRefused(session)) {
    EndPassOnStoreFault(session);
    return;
  }
  if (rows.Empty()) {
    LogLine(session, db_name + " - No Trigger Records To Process");
    std::string error;
    // The claim took nothing, so its token has nothing to free.
    if (session.own_claims &&
        !session.own_claims->Remove(StoreKey(session), {session.trig.ClaimToken}, &error)) {
      LogLine(session, error);
    }
    return;
  }
  std::string count = std::to_string(rows.RecordCount());
  MarkStoreBusy(session);
  LogLine(session, db_name + " - Triggers to Process : " + count);
  hq_LoadTriggerGrid(session, rows);
  hq_DispatchTriggers(session, handlers);
  if (NoteUnreachable(session)) {
    LogLine(session, LogPriority::kErr,
            db_name + " - unreachable: " + OneLine(session.queue_pass.reason) +
                "; its remaining claimed triggers are released when it can be reached again");
    return;
  }
  if (StoreRefused(session)) {
    EndPassOnStoreFault(session);
    return;
  }
  // Whatever is still claimed (a status the database refused to take) goes
  // back to waiting now rather than in fifteen minutes.
  if (session.own_claims) ReleaseClaims(session, {session.trig.ClaimToken});
  LogLine(session, db_name + " - Triggers to Process : " + count + "...Done");
}

bool hq_LoadTriggerGrid(Session& session, const db::ResultSet& rows) {
  WorkGrid& grid =
      session.grids.try_emplace(kTriggerGrid, WorkGridColumns(kTriggerGrid)).first->second;
  ResetGrid(grid);
  for (size_t r = 0; r < rows.RecordCount(); ++r) {
    if (!grid.Cell(0, "CO").empty() || r > 0) grid.AddRow();
    size_t last = grid.RowCount() - 1;
    for (const std::string& column : grid.Columns()) {
      grid.SetCell(last, column,
                   column == "RecID" ? IntToStr(rows.AsInt(r, column)) : rows.AsString(r, column));
    }
  }
  return true;
}

void hq_DispatchTriggers(Session& session, const TriggerHandlers& handlers) {
  const WorkGrid& grid = session.grids.at(kTriggerGrid);
  const size_t n = grid.RowCount();
  std::vector<double>& spent = session.queue_pass.dispatch_seconds;
  spent.assign(n, 0.0);
  CommitGroup group(session, session.env.GroupCommit);
  size_t last = 0;  // the row the time of the closing group counts to
  for (size_t i = 0; i < n; ++i) {
    // Between two documents: a long claim is progress, a hung statement is not.
    session.Heartbeat();
    // The database went away and every reconnect failed: the rest of the
    // claim waits for the next pass, which releases it. The database
    // refused the work: the rest of the claim goes back to waiting now.
    if (session.db.faults.unreachable || StoreRefused(session)) break;
    // The server is stopping: the open group commits, and the rest of the
    // claim goes back to waiting.
    if (session.stop_requested && *session.stop_requested) break;
    last = i;
    RowTimer timer(spent[i]);
    const std::string tx_tp = grid.Cell(i, "TxTp");
    if (!group.Enabled() || !JoinsCommitGroup(session, RouteOf(tx_tp), tx_tp)) {
      CloseGroup(session, handlers, group, n);
      if (session.db.faults.unreachable || StoreRefused(session)) break;
      DispatchTrigger(session, handlers, i, n, nullptr);
      continue;
    }
    group.Join(i);
    if (!DispatchTrigger(session, handlers, i, n, &group) || group.Full()) {
      CloseGroup(session, handlers, group, n);
    }
  }
  if (n == 0) return;
  RowTimer timer(spent[last]);
  CloseGroup(session, handlers, group, n);
}

bool hq_SetTriggerStatus(Session& session, const std::string& status, const std::string& message,
                         long long rec_id) {
  ClearSQL(session.batch);
  try {
    AddTriggerStatusSQL(session, status, message, rec_id);
  } catch (const db::DbError&) {
    return false;  // reported by ServerDate; the row stays claimed until freed
  }
  if (hal_ExecSQL(session, 1)) return true;
  if (!ClaimHeld(session, rec_id)) LogLine(session, ClaimLostMessage(session, rec_id));
  return false;
}

}  // namespace halhq
