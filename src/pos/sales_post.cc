#include "pos/sales_post.h"

#include "context/parameters.h"
#include "core/clock.h"
#include "core/sql_batch.h"
#include "core/trigger_batch.h"
#include "pos/sales_debtor_postings.h"
#include "pos/sales_dispatch.h"
#include "pos/sales_gl.h"
#include "pos/sales_splits.h"
#include "pos/sales_stock.h"
#include "pos/sales_till_totals.h"
#include "pos/sales_vouchers.h"

namespace halhq {
namespace {

bool IsAccountDocument(const std::string& tx_tp) {
  return tx_tp == "POSASL" || tx_tp == "POSART";
}

bool IsAccountDocument(const SalesDocument& doc) { return IsAccountDocument(doc.TxTp); }

void SplitTranDate(SalesDocument& doc) {
  LocalTime date;
  if (!ParseDateTime(doc.TranDate, &date)) date = LocalTime{0, 0, 0};
  doc.Year = date.year;
  doc.Month = date.month;
  doc.Day = date.day;
}

// Every statement of the document, in posting order; false at the first
// step that fails.
bool BuildBatch(Session& session, SalesDocument& doc, SalesWriters& writers) {
  if (poscsh_PostsGL(session, doc.TxTp) && !poscsh_Post_GL(session, doc, writers)) return false;
  if (!poscsh_Write_DEBTxan(session, doc, writers)) return false;
  if (IsAccountDocument(doc)) {
    if (!poscsh_Write_DEBBalance(session, doc, writers)) return false;
    if (doc.TxTp == "POSASL") poscsh_Close_PreAuth(session, doc);
  }
  if (!poscsh_Write_BranchTriggers(session, doc)) return false;
  if (!IsAccountDocument(doc)) poscsh_Update_TillMaster(session, doc);
  if (!poscsh_Write_Stock(session, doc, writers)) return false;
  if (WantsDispatchTrigger(doc) && !poscsh_Write_DispatchTrigger(session, doc)) return false;
  if (doc.TxTp == "POSCSH" && !poscsh_Redeem_Vouchers(session, doc)) return false;
  return poscsh_Settle_Splits(session, doc);
}

// The batch and, in its transaction, the trigger's final status: a crash
// after the commit cannot leave a posted document waiting to be posted again.
bool BuildAndRun(Session& session, SalesDocument& doc, SalesWriters& writers) {
  try {
    if (!BuildBatch(session, doc, writers)) return false;
  } catch (const db::DbError& e) {  // the server date, read for a stamp
    session.trig.ReturnMsg = std::string("[poscsh_Post_Document] ") + e.what();
    return false;
  }
  return ExecTriggerBatch(session, "[poscsh_Post_Document] SQL Error Posting Document : ");
}

}  // namespace

bool poscsh_PostsGL(Session& session, const std::string& tx_tp) {
  return IsAccountDocument(tx_tp) && sld_GetParam(session, "CO", 20) == "Y";
}

bool poscsh_Post_Document(Session& session, SalesDocument& doc, SalesWriters& writers) {
  SplitTranDate(doc);
  ClearSQL(session.batch);
  // The cost refresh opens the document's transaction.
  for (const std::string& statement : doc.CostRefreshSQL) AddSQL(session.batch, statement, "");
  const bool posted = BuildAndRun(session, doc, writers);
  if (posted) {
    doc.CostRefreshSQL.clear();
  } else {
    ClearSQL(session.batch);
    session.trig.StatusWritten = false;
  }
  doc.work.Clear();
  return posted;
}

}  // namespace halhq
