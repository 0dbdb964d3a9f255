// The day's triggers: those whose document is missing, and those the server
// has not finished.
#include "core/sql_text.h"
#include "reconcile/checks.h"

namespace halhq::reconcile {
namespace {

Difference Trigger(const db::ResultSet& rs, size_t r) {
  Difference d;
  d.rec_id = rs.AsString(r, "RecID");
  d.tx_tp = rs.AsString(r, "TxTp");
  d.doc_no = rs.AsString(r, "DocNo");
  d.account = rs.AsString(r, "Account");
  d.status = rs.AsString(r, "Status");
  return d;
}

std::string StatusProblem(const std::string& status) {
  if (status == "0") return "waiting";
  if (SameText(status, "P")) return "claimed";
  if (status == "2") return "failed";
  return "status '" + status + "'";
}

}  // namespace

void CheckTriggersWithoutDocument(db::Connection& conn, const StoreDay& day, CheckResult& result) {
  db::ResultSet rs = conn.Query(
      "SELECT t.[RecID], t.[TxTp], t.[DocNo], t.[Account], t.[Status]" + DayTriggers(day) +
      " AND t.[TxTp] IN " + kSalesTypes +
      " AND NOT EXISTS (SELECT 1 FROM DOCHeader h WITH (NOLOCK) WHERE h.[CO] = t.[CO] AND "
      "h.[SourceBranch] = t.[Branch] AND h.[TxTp] = t.[TxTp] AND h.[DocNo] = t.[DocNo]) "
      "ORDER BY t.[RecID]");
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    Difference d = Trigger(rs, r);
    d.problem = "document missing";
    result.rows.push_back(d);
  }
}

// Loyalty reports (POSINF) are the Infinity step's own queue; a trigger
// without a type belongs to the regular queue, as in the server's claim.
void CheckUnfinishedTriggers(db::Connection& conn, const StoreDay& day, CheckResult& result) {
  db::ResultSet rs =
      conn.Query("SELECT t.[RecID], t.[TxTp], t.[DocNo], t.[Account], t.[Status], t.[ReturnMsg]" +
                 DayTriggers(day) +
                 " AND COALESCE(t.[TxTp], '') <> 'POSINF' AND COALESCE(t.[Status], '') <> '9' "
                 "ORDER BY t.[RecID]");
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    Difference d = Trigger(rs, r);
    d.problem = StatusProblem(d.status);
    d.message = rs.AsString(r, "ReturnMsg");
    result.rows.push_back(d);
  }
}

}  // namespace halhq::reconcile
