#include "debtors/debtor_payments.h"

#include "core/databases.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/system_error.h"
#include "debtors/balance_recalc.h"
#include "core/trigger_batch.h"

namespace halhq {
namespace {

constexpr const char* kPaymentsUnit = "SysHQ_DEBPayments";

// This payment: "[CO] = '01' AND [Branch] = '001' AND [SourceBranch] = '002'
// AND [TxTp] = 'DEBPMT' AND [DocNo] = 'R1'". Branches that share a debtor
// branch number their payments apart: the branch where the payment was taken
// (the logged-in branch, which the ledger row records as its SourceBranch)
// tells them apart, in the document read and in the ledger look-up alike.
std::string DocumentKey(const Session& session) {
  return "[CO] = " + QuotedStr(session.ctx.CO) + " AND [Branch] = " +
         QuotedStr(session.ctx.SHDEB) + " AND [SourceBranch] = " +
         QuotedStr(session.ctx.Branch) + " AND [TxTp] = " + QuotedStr(session.trig.TrigTxTp) +
         " AND [DocNo] = " + QuotedStr(session.trig.TrigDocNo);
}

// Shows the read error and leaves it, after the routine, in ReturnMsg.
void ReadError(Session& session, const std::string& table, const std::string& routine,
               const db::DbError& e, const std::string& shown_routine) {
  ShowSystemError(session, "999999",
                  "SQL Error on Table: " + table + " :-\r" + e.what(), kPaymentsUnit,
                  shown_routine);
  session.trig.ReturnMsg =
      "[" + routine + "] SQL Error on Table: " + table + " :- " + e.what();
}

// The account's rebuilt balances and the trigger's status "9" commit in one
// transaction, fenced by the claim: a trigger is never "9" while its
// balances still lack the payment, and a rebuild that fails leaves the
// trigger "P" for the dispatcher's "2" with the reason.
bool FinishWithRebuiltBalances(Session& session) {
  if (!AddAgedBalanceRebuildSQL(session, session.trig.TrigAccount)) return false;
  return ExecTriggerBatch(session, "[deb_Calc_OI_Aged_Balance] SQL Error on Table: DEBBalance :- ");
}

}  // namespace

bool debpmt_Process_Payment(Session& session) {
  TriggerValues& t = session.trig;
  t.ReturnMsg.clear();
  db::ResultSet header;
  bool posted = false;
  if (debpmt_Read_Payment(session, header)) {
    bool failed = false;
    if (debpmt_IsProcessed(session, failed)) {
      // The ledger row may have been committed by a run that ended before its
      // balances and status: the rebuild (idempotent) finishes it now.
      if (!FinishWithRebuiltBalances(session)) {
        t.TrigStatus = "2";
        return false;
      }
      t.ReturnMsg = "Payment Already Processed";
      return true;
    }
    posted = !failed && debpmt_Post_Payment(session, header);
  }
  t.TrigStatus = posted ? "9" : "2";
  return posted;
}

bool debpmt_Read_Payment(Session& session, db::ResultSet& header) {
  const std::string key = DocumentKey(session);
  try {
    header = CompanyDb(session).Query("SELECT * FROM DOCHeader WITH (NOLOCK) WHERE " + key);
  } catch (const db::DbError& e) {
    ReadError(session, "DOCHeader", "debpmt_Read_Payment", e, "");
    return false;
  }
  try {
    CompanyDb(session).Query("SELECT * FROM DOCPayments WITH (NOLOCK) WHERE " + key);
  } catch (const db::DbError& e) {
    ReadError(session, "DOCPayments", "debpmt_Read_Payment", e, "debpmt_Read_Payment");
    return false;
  }
  if (header.Empty()) {
    const TriggerValues& t = session.trig;
    session.trig.ReturnMsg = "Payment Document NOT FOUND : [" + t.TrigCO + "/" + t.TrigBranch +
                             "] - " + t.TrigDocNo;
    return false;
  }
  return true;
}

// A look-up that fails must not be read as "not posted": posting on would
// write the payment a second time whenever the first posting exists.
bool debpmt_IsProcessed(Session& session, bool& failed) {
  const TriggerValues& t = session.trig;
  failed = false;
  try {
    return !CompanyDb(session)
                .Query("SELECT [RecID] FROM DEBTxan WITH (NOLOCK) WHERE " +
                       DocumentKey(session) + " AND [Account] = " + QuotedStr(t.TrigAccount))
                .Empty();
  } catch (const db::DbError& e) {
    ReadError(session, "DEBTxan", "debpmt_IsProcessed", e, "debpmt_IsProcessed");
    failed = true;
    return false;
  }
}

bool debpmt_Post_Payment(Session& session, const db::ResultSet& header) {
  try {
    TDebTxan writer(CompanyDb(session), session.clock);
    ClearSQL(session.batch);
    if (!debpmt_Write_DebTxan(session, writer, header)) return false;
  } catch (const db::DbError& e) {
    session.trig.ReturnMsg = std::string("[debpmt_Post_Payment] ") + e.what();
    return false;
  }
  // The ledger row commits first, fenced by the claim: the rebuild must read
  // it back. A trigger taken over by another server is that server's.
  if (!ExecClaimedBatch(session, "[debpmt_Post_Payment] ")) {
    if (session.trig.ClaimLost) return false;
    // The balances are rebuilt whatever the posting gave; the posting's
    // message wins.
    const std::string posting_message = session.trig.ReturnMsg;
    deb_Calc_OI_Aged_Balance(session, session.trig.TrigAccount);
    session.trig.ReturnMsg = posting_message;
    return false;
  }
  return FinishWithRebuiltBalances(session);
}

bool debpmt_Write_DebTxan(Session& session, TDebTxan& writer, const db::ResultSet& h) {
  const ServiceContext& ctx = session.ctx;
  writer.Prepare();
  writer.CO = ctx.CO;
  writer.Branch = ctx.SHDEB;
  writer.DebtorType = "D";
  writer.Account = h.AsString(0, "Account");
  writer.SubAccount = h.AsString(0, "Account");
  writer.SourceBranch = ctx.Branch;
  writer.TranDate = h.AsString(0, "TranDate");
  writer.AP = static_cast<int>(h.AsInt(0, "AP"));
  writer.DocType = "R";
  writer.DocNo = h.AsString(0, "DocNo");
  writer.Reference = h.AsString(0, "Reference");
  writer.TxTp = h.AsString(0, "TxTp");
  writer.Details = h.AsString(0, "Details");
  writer.Amount = h.AsDouble(0, "TotalIncl");
  writer.DrCr = h.AsString(0, "DrCr");
  writer.VATAmount = h.AsDouble(0, "TotalVAT");
  writer.VATCode = "Z";
  writer.VATRate = 0;
  writer.Balance = h.AsDouble(0, "Balance");
  writer.PaidAmount = h.AsDouble(0, "Paid");
  writer.DCURR = h.AsDouble(0, "DCurr");
  writer.D030 = h.AsDouble(0, "D030");
  writer.D060 = h.AsDouble(0, "D060");
  writer.D090 = h.AsDouble(0, "D090");
  writer.D120 = h.AsDouble(0, "D120");
  writer.D150 = h.AsDouble(0, "D150");
  writer.D180 = h.AsDouble(0, "D180");
  writer.DOver = h.AsDouble(0, "DOver");
  const std::string result = writer.GenerateSQL();
  if (result != "0") {
    session.trig.ReturnMsg = "Error Writing DEBTxan : " + result;
    return false;
  }
  AddSQL(session.batch, writer.ReturnSQL(), "");
  return true;
}

}  // namespace halhq
