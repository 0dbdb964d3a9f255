// The deletion path of a debtor master change ("DEBMSD").
#include "core/databases.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "debtors/debtor_master.h"
#include "core/trigger_batch.h"

namespace halhq {
namespace {

// A failed look-up fails the trigger: reading it as "nothing to delete" would
// finish the trigger as done and leave the debtor open at the head office.
std::string ReadFailed(Session& session, const std::string& table, const db::DbError& e) {
  LogLine(session,
          std::string("[SysHQ_DEBMaster - sud_Validate_Debtor] Error Reading DEBMASTER\r") +
              e.what());
  session.trig.ReturnMsg = "SQL Error Reading " + table + " : " + e.what();
  return "E";
}

}  // namespace

std::string sud_Validate_Debtor(Session& session) {
  const std::string key = sud_DebtorKey(session);
  try {
    if (CompanyDb(session).Query("SELECT RecID FROM DEBMaster WITH (NOLOCK) WHERE " + key).Empty()) {
      session.trig.ReturnMsg = "Debtor Already Deleted";
      return "9";
    }
  } catch (const db::DbError& e) {
    return ReadFailed(session, "DEBMaster", e);
  }
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT COUNT(*) AS TxanCount FROM DEBTxan WITH (NOLOCK) WHERE " + key);
    if (!rs.Empty() && rs.AsInt(0, "TxanCount") > 0) {
      session.trig.ReturnMsg = "Debtor Transactions Exist";
      return "2";
    }
  } catch (const db::DbError& e) {
    return ReadFailed(session, "DEBTxan", e);
  }
  return "0";
}

bool sud_Delete_Debtor(Session& session) {
  TriggerValues& t = session.trig;
  const std::string code = sud_Validate_Debtor(session);
  if (code == "E") return false;
  if (code == "9") {
    t.TrigStatus = "9";
    return true;
  }
  ClearSQL(session.batch);
  const std::string key = sud_DebtorKey(session);
  AddSQL(session.batch,
         code == "2" ? "UPDATE DEBMaster SET Status = 'X' WHERE " + key
                     : "DELETE FROM DEBMaster WHERE " + key,
         "");
  if (!sud_Write_SvrTrig(session, t.TrigTxTp, "Y", t.TrigBranch)) {
    ClearSQL(session.batch);
    return false;
  }
  return ExecTriggerBatch(session, "[sud_Delete_Debtor] ");
}

}  // namespace halhq
