#include "debtors/source_debtor.h"

#include "core/data_modules.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "debtors/debtor_master_columns.h"
#include "writers/writer_result.h"

namespace halhq {
namespace {

// Opens the source database on first use. False with the reason; the reason
// names the database, never the password.
bool OpenSource(Session& session, std::string& reason) {
  if (session.db.remote) return true;
  const DbSettings& source = session.ctx.RemoteDB;
  if (IsBlank(source.DBName)) {
    reason = "No source database is configured for this service (vcServices RemDBDBase is blank)";
    return false;
  }
  if (ConnectDB_Remote(session, source)) return true;
  reason = session.ErrorText;
  return false;
}

// Text leaves the switch instead of returning inside it, so the function ends in a return whatever
// the kind holds.
std::string Literal(const db::ResultSet& rs, const DebtorMasterColumn& column) {
  switch (column.kind) {
    case DebtorColumnKind::kNumber: return SqlNum(rs.AsDouble(0, column.name));
    case DebtorColumnKind::kInteger: return SqlInt(rs.AsInt(0, column.name));
    case DebtorColumnKind::kText: break;
  }
  return SqlText(rs.AsString(0, column.name));
}

// The row as literals; a missing column is a read failure (db::DbError).
void TakeRow(const db::ResultSet& rs, SourceDebtor& source) {
  source.CO = rs.AsString(0, "CO");
  source.Branch = rs.AsString(0, "Branch");
  source.Account = rs.AsString(0, "Account");
  // The values are appended, so a reused SourceDebtor must be emptied first or the new row would
  // sit behind the old one.
  source.values.clear();
  for (const DebtorMasterColumn& column : kDebtorMasterColumns) {
    source.values.push_back(Literal(rs, column));
  }
}

bool ReadFailed(Session& session, const std::string& reason) {
  LogLine(session, "[SysHQ_DEBMaster - sud_ReadSourceRec] Error Reading DEBMASTER : " + reason);
  session.trig.ReturnMsg = "[300002] SQL Error Reading DEBMaster : " + reason;
  return false;
}

}  // namespace

bool sud_ReadSourceRec(Session& session, SourceDebtor& source) {
  std::string reason;
  if (!OpenSource(session, reason)) return ReadFailed(session, reason);
  try {
    db::ResultSet rs = session.db.remote->Query(
        "SELECT * FROM DEBMaster WHERE CO = " + QuotedStr(session.ctx.CO) +
        " AND Branch = " + QuotedStr(session.ctx.SHDEB) +
        " AND Account = " + QuotedStr(session.trig.TrigAccount));
    // No row is an answer, not a read failure: it has its own code and no log line.
    if (rs.Empty()) {
      session.trig.ReturnMsg = "[300001] NO DebMaster Record Found";
      return false;
    }
    // A column that throws here leaves source partly filled, so its contents count only when the
    // result is true.
    TakeRow(rs, source);
    return true;
  } catch (const db::DbError& e) {
    return ReadFailed(session, e.what());
  }
}

}  // namespace halhq
