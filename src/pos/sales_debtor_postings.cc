/*
 * Builds the debtor ledger, balance, pre-authorisation and trigger SQL of one document from its
 * held values and queues it in session.batch, so nothing is written until that batch runs. Each
 * writer is prepared, filled, asked for its SQL and checked for the result "0" before the SQL is
 * queued. The ledger row copies the document's GL trace number, so the GL posting has to come
 * first. A false return can leave earlier statements queued, and the batch must then not be
 * committed.
 */
#include "pos/sales_debtor_postings.h"

#include "context/parameters.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "writers/svr_trig.h"

namespace halhq {
namespace {

// Branch is the ledger's branch, SHDEB, while SourceBranch carries the document's own. Reference,
// balance and payment date come from the header row because the document holds no copy of them.
void FillDocumentRow(Session& session, const SalesDocument& doc, TDebTxan& w) {
  const db::ResultSet& h = doc.header;
  w.CO = session.ctx.CO;
  w.Branch = session.ctx.SHDEB;
  w.DebtorType = doc.DebtorType;
  w.Account = doc.Account;
  w.SourceBranch = doc.SourceBranch;
  w.TranDate = doc.TranDate;
  w.AP = doc.AP;
  w.DocType = doc.DocType;
  w.DocNo = doc.DocNo;
  w.TxTp = doc.TxTp;
  w.Reference = h.AsString(0, "Reference");
  w.Details = doc.Details;
  w.Amount = doc.TotalIncl;
  w.DrCr = doc.DrCr;
  w.VATAmount = doc.TotalVAT;
  w.Balance = h.AsDouble(0, "Balance");
  w.DCURR = doc.TotalIncl;
  w.PaymentDue = h.AsString(0, "PaymentDate");
  w.GLTrace = static_cast<int>(doc.GLTraceNo);
  w.DTODate = doc.DTODate;
  w.DTOTime = doc.DTOTime;
  w.DTOUser = doc.DTOUser;
  w.DTOMacID = doc.DTOMacID;
}

bool IsCashDocument(const SalesDocument& doc) { return doc.TxTp == "POSCSH" || doc.TxTp == "POSCSR"; }

}  // namespace

bool poscsh_Write_DEBTxan(Session& session, const SalesDocument& doc, SalesWriters& writers) {
  TDebTxan& w = writers.deb_txan;
  w.Prepare();
  // A zero total is accepted only with detail lines. Its row is still needed, since the DEBTxan
  // row is what marks the document as posted.
  if (doc.TotalIncl == 0) {
    if (doc.lines.Empty()) {
      session.trig.ReturnMsg = "[HQ-POSCSH-010] Error Writing DEBTxan : No Detail Lines Found";
      return false;
    }
    w.ForceZeroPost = "Y";
  }
  FillDocumentRow(session, doc, w);
  std::string result = w.GenerateSQL();
  if (result != "0") {
    session.trig.ReturnMsg = "[HQ-POSCSH-010] Error Writing DEBTxan : " + result;
    return false;
  }
  AddSQL(session.batch, w.ReturnSQL(), "");
  // An account document stops at one row, so its amount stays open on the debtor.
  if (!IsCashDocument(doc)) return true;

  // The payment half: the same row turned round, every other value kept.
  w.TxTp = doc.DrCr == "D" ? "POSPMC" : "POSPCR";
  // Type and side both follow doc.DrCr, not the writer's changed value: "D" gives POSPMC with "C",
  // anything else POSPCR with "D".
  w.DrCr = doc.DrCr == "D" ? "C" : "D";
  w.Details = "PAYMENT FOR " + doc.Details;
  w.DTOTime = doc.ValidatedTime;
  result = w.GenerateSQL();
  if (result != "0") {
    session.trig.ReturnMsg = "[HQ-POSCSH-011] Error Writing DEBTxan: " + w.TxTp + " - " + result;
    return false;
  }
  AddSQL(session.batch, w.ReturnSQL(), "");
  return true;
}

bool poscsh_Write_DEBBalance(Session& session, const SalesDocument& doc, SalesWriters& writers) {
  TDebBalance& w = writers.deb_balance;
  w.Prepare();
  w.CO = session.ctx.CO;
  w.Branch = session.ctx.SHDEB;
  w.Account = doc.Account;
  w.AP = doc.AP;
  w.DTODate = doc.DTODate;
  w.DTOTime = doc.DTOTime;
  w.DTOUser = doc.DTOUser;
  w.DTOMacID = doc.DTOMacID;
  // The sign follows the type, not DrCr: a POSART of 115.00 passes -115, a POSASL of 115.00 passes
  // 115.
  w.DCurr = doc.TxTp == "POSART" ? -doc.TotalIncl : doc.TotalIncl;
  std::string result = w.GenerateSQL();
  if (result != "0") {
    session.trig.ReturnMsg = "[HQ-POSCSH-012] Error Writing DEBBalance: " + result;
    return false;
  }
  AddSQL(session.batch, w.ReturnSQL(), "");
  return true;
}

// Matches on the source branch, not on SHDEB as the ledger rows do.
void poscsh_Close_PreAuth(Session& session, const SalesDocument& doc) {
  AddSQL(session.batch,
         "UPDATE DEBPreAuth SET  Status = 'C' WHERE CO = " + QuotedStr(session.ctx.CO) +
             " AND Branch = " + QuotedStr(doc.SourceBranch) + " AND Account = " +
             QuotedStr(doc.Account) + " AND TranDate = " + QuotedStr(doc.TranDate),
         "");
}

bool poscsh_Write_BranchTriggers(Session& session, const SalesDocument& doc) {
  const std::string& category = session.ctx.BranchCategory;
  if (category != "C" && category != "D" && category != "E") return true;
  std::string result;
  // Both sides are trimmed so that padding in either value cannot make the cash account look like
  // a debtor.
  if (Trim(doc.Account) == Trim(session.ctx.DefAccount)) {
    if (sld_GetParam(session, "SVR", 300) != "Y") return true;
    if (poscsh_Write_SvrTrig(session, doc, "N", doc.SourceBranch, result)) return true;
    session.trig.ReturnMsg = "[HQ-POSCSH-024] Error Writing SvrTrig : " + result;
    return false;
  }
  if (poscsh_Write_SvrTrig(session, doc, "Y", doc.SourceBranch, result)) return true;
  session.trig.ReturnMsg = "[HQ-POSCSH-009] Error Writing SvrTrig : " + result;
  return false;
}

bool poscsh_Write_SvrTrig(Session& session, const SalesDocument& doc,
                          const std::string& all_branches, const std::string& exclude_branch,
                          std::string& result) {
  TSvrTrig w(*session.db.halcyon, session.clock);
  w.Prepare();
  w.AllBranches = all_branches;
  w.ExcludeBranch = exclude_branch;
  w.CO = session.trig.TrigCO;
  w.Branch = session.trig.TrigBranch;
  w.TxTp = doc.TxTp;
  w.Account = doc.Account;
  w.DocNo = doc.DocNo;
  // The server date needs a read that can fail; the error text goes into result so that the caller
  // can put its own message code before it.
  try {
    w.CreateDate = ServerDate(session);
  } catch (const db::DbError& e) {
    result = e.what();
    return false;
  }
  w.CreateTime = NowTime(session);
  w.CreateUser = session.ctx.UserCode;
  w.CreateMacID = session.env.MacID;
  result = w.GenerateSQL();
  if (result != "0") return false;
  AddSQL(session.batch, w.ReturnSQL(), "");
  return true;
}

}  // namespace halhq
