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
#include "infinity/platform_address.h"
#include "infinity/text_excerpt.h"

namespace halhq {
namespace {

// A text of the log row, cut to its column.
std::string Column(std::string_view column, const std::string& text) {
  return ColumnText("SysInfinityLogs", column, text);
}

bool si_InsertInfinityLog(Session& session, const InfinityRun& run, const std::string& request,
                          const std::string& response, const std::string& error,
                          const std::string& endpoint) {
  const std::string password_mask = run.Password.empty() ? "" : kPasswordMask;
  AddSQL(session.batch,
         "INSERT INTO SysInfinityLogs ( [CO], [Branch], [LogDate], [DocNo], [TxTp], "
         "[APIRequestbody], [APIResponse], [APIErrorMsg], [APIEndpoint], [BaseURL], [XUsername], "
         "[XPassword], [XPlatformType], [CardNo] ) VALUES ( " +
             Column("CO", run.CO) + ", " + Column("Branch", run.Branch) + ", " +
             Column("LogDate", ServerDate(session)) + ", " + Column("DocNo", run.DocNo) + ", " +
             Column("TxTp", run.TxTp) + ", " + QuotedStr(request) + ", " + QuotedStr(response) +
             ", " + QuotedStr(error) + ", " + Column("APIEndpoint", endpoint) + ", " +
             Column("BaseURL", ShownAddress(run.BaseURL, run.Password)) + ", " +
             Column("XUsername", run.Username) + ", " + QuotedStr(password_mask) + ", " +
             Column("XPlatformType", run.PlatformType) + ", " + Column("CardNo", run.CardNo) +
             " )",
         "NEW");
  return hal_ExecSQL(session, 1);
}

// A text from the platform as it may be kept: masked, then bounded.
std::string Kept(const std::string& text, const InfinityRun& run) {
  return TextExcerpt(MaskSecret(text, run.Password), kReplyExcerptBytes);
}

// The post of a built batch; the platform's texts come back masked and bounded.
bool Send(Session& session, InfinityRun& run, const nlohmann::ordered_json& batch,
          const InfinityTimeouts& timeouts, std::string& error) {
  TInfinityAPI api(timeouts);  // si_InitObject: the client cannot fail to be made
  api.SetBaseURL(run.BaseURL);
  api.SetUsername(run.Username);
  api.SetPassword(run.Password);
  api.SetPlatformType(run.PlatformType);
  api.SetAllowedHosts(session.env.Infinity.AllowedHosts);
  const std::string shown_url = ShownAddress(run.BaseURL, run.Password);
  LogLine(session, "Committing JSON Payload to Infinity Platform: " + shown_url, 0, 2);
  const bool accepted = api.TransactionBatch(batch);
  run.Response = Kept(api.LastResponse(), run);
  if (accepted) {
    LogLine(session, "Successfully Committed JSON Payload to: " + shown_url, 0, 2);
    return true;
  }
  error = Kept(api.LastErrorMessage(), run);
  si_InsertInfinityLog(session, run, run.Payload, run.Response, error, "Transaction Batch");
  return false;
}

}  // namespace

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
