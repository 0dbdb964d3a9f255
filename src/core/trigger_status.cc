/*
 * Builds the SQL by which a trigger's row changes state, appending it to session.batch without
 * running it; ClaimHeld is the one function here that queries SvrHQTrig at once. The statements
 * share ClaimedRow, which ties a row to its number, a status and session.trig.ClaimToken. Final
 * status and renewal pair their UPDATE with AddClaimCheckSQL, while requeueing relies on the WHERE
 * alone. Whoever runs the batch must reset StatusWritten if it fails, because AddTriggerDoneSQL
 * sets it when the statements are queued, not when they commit.
 */
#include "core/trigger_status.h"

#include "core/databases.h"
#include "core/db/connection.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"

namespace halhq {
namespace {

// The rows of trigger `rec_id` that hold `status` under this server's claim.
std::string ClaimedRow(const Session& session, long long rec_id, const std::string& status) {
  return "[RecID] = " + QuotedStr(IntToStr(rec_id)) + " AND [Status] = " + QuotedStr(status) +
         " AND [ProcessMacID] = " + QuotedStr(IntToStr(session.trig.ClaimToken));
}

// Read after the write, inside its transaction: the written row holds the
// writer's own lock, so no other server can free or take it in between.
void AddClaimCheckSQL(Session& session, long long rec_id, const std::string& status) {
  // The check looks for the status just written: after a move from "P" to "9" it wants a "9" row
  // under this token, since a search for "P" would fail after a successful write.
  AddSQL(session.batch,
         "IF NOT EXISTS ( SELECT [RecID] FROM SvrHQTrig WHERE " +
             ClaimedRow(session, rec_id, status) + " ) THROW 50001, " +
             QuotedStr(ClaimLostMessage(session, rec_id)) + ", 1",
         "");
}

}  // namespace

void AddTriggerStatusSQL(Session& session, const std::string& status,
                         const std::string& message, long long rec_id) {
  // The whole text is built before AddSQL, so a throwing ServerDate leaves the batch unchanged.
  // The message is cut before quoting, so the cut cannot split the quoted literal.
  const std::string update =
      "UPDATE SvrHQTrig SET [Status] = " + QuotedStr(status) +
      ", [ReturnMsg] = " + QuotedStr(Utf8Left(message, kReturnMsgWidth)) +
      ", [ProcessDate] = " + QuotedStr(ServerDate(session)) + ", [ProcessTime] = " +
      QuotedStr(NowTime(session)) + ", [ProcessUser] = 'HQSERVER' WHERE " +
      ClaimedRow(session, rec_id, "P");
  AddSQL(session.batch, update, "");
  AddClaimCheckSQL(session, rec_id, status);
}

void AddTriggerRequeueSQL(Session& session, const std::string& message, long long rec_id) {
  const std::string date = QuotedStr(ServerDate(session));
  const std::string time = QuotedStr(NowTime(session));
  const std::string text = QuotedStr(Utf8Left(message, kReturnMsgWidth));
  const std::string row = ClaimedRow(session, rec_id, "P");
  // The audit row must come before the update: its SELECT needs the row at "P", which the next
  // statement ends.
  AddSQL(session.batch,
         "INSERT INTO SvrHQTrigAudit ([TrigRecID], [OldStatus], [NewStatus], [OldReturnMsg], "
         "[RetryUser], [RetryDate], [RetryTime], [RetryMacID]) SELECT [RecID], 'P', '0', " +
             text + ", 'HQSERVER', " + date + ", " + time + ", " +
             QuotedStr(session.env.MacID) + " FROM SvrHQTrig WHERE " + row,
         "");
  AddSQL(session.batch,
         "UPDATE SvrHQTrig SET [Status] = '0', [ReturnMsg] = " + text + ", [ProcessDate] = " +
             date + ", [ProcessTime] = " + time + " WHERE " + row,
         "");
}

void AddClaimRenewalSQL(Session& session) {
  const long long rec_id = session.trig.TrigRecID;
  AddSQL(session.batch,
         "UPDATE SvrHQTrig SET [ProcessDate] = " + QuotedStr(ServerDate(session)) +
             ", [ProcessTime] = " + QuotedStr(NowTime(session)) + " WHERE " +
             ClaimedRow(session, rec_id, "P"),
         "");
  AddClaimCheckSQL(session, rec_id, "P");
}

bool AddTriggerDoneSQL(Session& session) {
  TriggerValues& t = session.trig;
  try {
    AddTriggerStatusSQL(session, "9", t.DoneMessage, t.TrigRecID);
  } catch (const db::DbError& e) {
    t.ReturnMsg = std::string("[AddTriggerDoneSQL] ") + e.what();
    return false;
  }
  t.StatusWritten = true;
  return true;
}

bool ClaimHeld(Session& session, long long rec_id) {
  try {
    // Looks for "P" because a failed batch has rolled its own status write back.
    return !CompanyDb(session)
                .Query("SELECT [RecID] FROM SvrHQTrig WITH (NOLOCK) WHERE " +
                       ClaimedRow(session, rec_id, "P"))
                .Empty();
  } catch (const db::DbError&) {
    return true;
  }
}

std::string ClaimLostMessage(const Session& session, long long rec_id) {
  return "[HQ-CLAIM-001] Claim Lost: SvrHQTrig " + IntToStr(rec_id) +
         " is no longer held by claim " + IntToStr(session.trig.ClaimToken) +
         "; nothing was committed and the trigger is left to the server that holds it";
}

}  // namespace halhq
