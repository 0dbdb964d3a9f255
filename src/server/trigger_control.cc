#include "server/trigger_control.h"

#include "core/databases.h"
#include <exception>
#include <random>

#include "context/work_grids.h"
#include "core/exec_sql.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/trigger_status.h"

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

// The outer [Status] = '0' keeps a row that another server claimed between
// the subquery and the update from being taken twice.
void Claim(Session& session, const std::string& today, long long token) {
  RunAlone(session, "UPDATE SvrHQTrig SET [Status] = 'P', [ProcessDate] = " + QuotedStr(today) +
                        ", [ProcessTime] = " + QuotedStr(NowTime(session)) +
                        ", [ProcessMacID] = " + IntToStr(token) +
                        " WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM SvrHQTrig WITH "
                        "(NOLOCK) WHERE " +
                        QueueScope(session) + " AND [Status] = '0' ) AND [Status] = '0'");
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

}  // namespace

void hq_ClaimTriggers(Session& session, const TriggerHandlers& handlers) {
  const std::string& db_name = session.ctx.ServiceDBName;
  std::string cutoff = SecsToTime(TimeToSecs(NowTime(session)) - 900);
  db::ResultSet rows;
  try {
    std::string today = ServerDate(session);
    FreeStaleClaims(session, today, cutoff);
    long long token = NextClaimToken();
    session.trig.ClaimToken = token;
    Claim(session, today, token);
    rows = CompanyDb(session).Query("SELECT * FROM SvrHQTrig WITH (NOLOCK) WHERE " +
                                     QueueScope(session) +
                                     " AND [Status] = 'P' AND [ProcessMacID] = " +
                                     QuotedStr(IntToStr(token)) + " ORDER BY [RecID]");
  } catch (const db::DbError& e) {
    LogLine(session, "SQL Error reading HQSvrTrig on [" + session.ctx.ServiceHost + "] " +
                         db_name + "\r" + e.what());
    return;
  }
  if (rows.Empty()) {
    LogLine(session, db_name + " - No Trigger Records To Process");
    return;
  }
  std::string count = std::to_string(rows.RecordCount());
  LogLine(session, db_name + " - Triggers to Process : " + count);
  hq_LoadTriggerGrid(session, rows);
  hq_DispatchTriggers(session, handlers);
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
  size_t n = grid.RowCount();
  TriggerValues& t = session.trig;
  for (size_t i = 0; i < n; ++i) {
    LoadTriggerValues(grid, i, t);
    std::string progress = ProgressLine(t, i + 1, n);
    LogLine(session, progress);
    t.TrigStatus = "1";
    t.ReturnMsg.clear();
    t.DoneMessage = progress + "...DONE";
    std::string message;
    TriggerRoute route = RouteOf(t.TrigTxTp);
    if (route == TriggerRoute::kFinishDone) t.TrigStatus = "9";
    if (const TriggerHandler* handler = HandlerFor(handlers, route)) {
      if (!RunHandler(session, *handler)) {
        message = t.ReturnMsg;
        t.TrigStatus = "2";
      }
    }
    if (t.TrigStatus == "9") message = progress + "...DONE";
    if (t.TrigStatus == "1") {
      message = "Transaction Type NOT Handled by the Server";
      t.TrigStatus = "9";
    }
    LogLine(session, message);
    // The claim was freed and taken by another run while the handler worked:
    // nothing of the trigger was committed and its new owner writes its status.
    if (t.ClaimLost) continue;
    // A handler that committed its postings wrote the final status in the
    // same transaction; writing it again would only repeat the same row.
    if (t.TrigStatus == "9" && t.StatusWritten) continue;
    hq_SetTriggerStatus(session, t.TrigStatus, message, t.TrigRecID);
  }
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
