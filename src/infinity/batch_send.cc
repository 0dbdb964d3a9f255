/*
 * Builds a batch, posts it and records a refused post. si_InfinityUpdates has the transactions
 * built, wraps them in one object, keeps its text in run.Payload and calls Send, which sets up a
 * client from run and stores the answer in run.Response. A refused post adds a log row; a build
 * that fails adds none. MaskSecret takes the password out of the URL, the answer and the client's
 * error text before Send logs or stores them.
 */
#include "infinity/batch_send.h"

#include <nlohmann/json.hpp>

#include "writers/column_text.h"
#include "core/exec_sql.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "infinity/batch_payload.h"
#include "infinity/json_wire.h"

namespace halhq {
namespace {

// A text of the log row, cut to its column.
std::string Column(std::string_view column, const std::string& text) {
  return ColumnText("SysInfinityLogs", column, text);
}

bool si_InsertInfinityLog(Session& session, const InfinityRun& run, const std::string& request,
                          const std::string& response, const std::string& error,
                          const std::string& endpoint) {
  // An empty password stays empty, so the row still shows that none was set.
  const std::string password_mask = run.Password.empty() ? "" : kPasswordMask;
  // A batch leaves one row, and run then holds its last document: after three documents, DocNo and
  // CardNo are those of the third. Request, response and error are stored at full length, without
  // the cut that Column makes.
  AddSQL(session.batch,
         "INSERT INTO SysInfinityLogs ( [CO], [Branch], [LogDate], [DocNo], [TxTp], "
         "[APIRequestbody], [APIResponse], [APIErrorMsg], [APIEndpoint], [BaseURL], [XUsername], "
         "[XPassword], [XPlatformType], [CardNo] ) VALUES ( " +
             Column("CO", run.CO) + ", " + Column("Branch", run.Branch) + ", " +
             Column("LogDate", ServerDate(session)) + ", " + Column("DocNo", run.DocNo) + ", " +
             Column("TxTp", run.TxTp) + ", " + QuotedStr(request) + ", " + QuotedStr(response) +
             ", " + QuotedStr(error) + ", " + Column("APIEndpoint", endpoint) + ", " +
             Column("BaseURL", MaskSecret(run.BaseURL, run.Password)) + ", " +
             Column("XUsername", run.Username) + ", " + QuotedStr(password_mask) + ", " +
             Column("XPlatformType", run.PlatformType) + ", " + Column("CardNo", run.CardNo) +
             " )",
         "NEW");
  return hal_ExecSQL(session, 1);
}

// The post of a built batch; the platform's texts come back masked.
bool Send(Session& session, InfinityRun& run, const nlohmann::ordered_json& batch,
          const InfinityTimeouts& timeouts, std::string& error) {
  TInfinityAPI api(timeouts);  // si_InitObject: the client cannot fail to be made
  api.SetBaseURL(run.BaseURL);
  api.SetUsername(run.Username);
  api.SetPassword(run.Password);
  api.SetPlatformType(run.PlatformType);
  const std::string shown_url = MaskSecret(run.BaseURL, run.Password);
  LogLine(session, "Committing JSON Payload to Infinity Platform: " + shown_url, 0, 2);
  const bool accepted = api.TransactionBatch(batch);
  // Stored before the outcome is looked at, because the log row needs it and a failed batch's
  // triggers get this answer as their message unless it is blank.
  run.Response = MaskSecret(api.LastResponse(), run.Password);
  if (accepted) {
    LogLine(session, "Successfully Committed JSON Payload to: " + shown_url, 0, 2);
    return true;
  }
  error = MaskSecret(api.LastErrorMessage(), run.Password);
  // The result is not used: the post has failed whether or not the row can be written.
  si_InsertInfinityLog(session, run, run.Payload, run.Response, error, "Transaction Batch");
  return false;
}

}  // namespace

std::string MaskSecret(std::string text, const std::string& secret) {
  // An empty secret is found at every position, so the loop would put masks into any text.
  if (secret.empty()) return text;
  // The search goes on behind the inserted mask. Starting again at the same place would never end
  // if the mask itself contained the secret.
  for (size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + std::char_traits<char>::length(kPasswordMask))) {
    text.replace(at, secret.size(), kPasswordMask);
  }
  return text;
}

bool si_InfinityUpdates(Session& session, InfinityRun& run, const db::ResultSet& triggers,
                        const InfinityTimeouts& timeouts, std::string& error) {
  LogLine(session, "Fetching Documents for Transaction Batch", 0, 2);
  try {
    nlohmann::ordered_json transactions = nlohmann::ordered_json::array();
    // The error text stays as the caller passed it, so a build that returns false gives no reason
    // of its own here.
    if (!si_CreateBatchPayload(session, run, triggers, transactions)) return false;
    nlohmann::ordered_json batch = nlohmann::ordered_json::object();
    batch["transactions"] = std::move(transactions);
    // Must come before Send, which posts the batch object but takes the log row's request text
    // from run.Payload.
    run.Payload = WireText(batch);
    return Send(session, run, batch, timeouts, error);
  } catch (const std::exception& e) {
    // An exception from building, writing the text or posting becomes a failed batch with its
    // message as the reason.
    error = e.what();
    return false;
  }
}

}  // namespace halhq
