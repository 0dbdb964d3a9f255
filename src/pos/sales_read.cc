// The three document tables as tills wrote them, and the DEBTxan row that
// marks a document as posted.
#include "pos/sales_read.h"

#include "context/lookups.h"
#include "core/databases.h"
#include "core/log.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

// The document's key in the WHERE form of the line and tender reads.
std::string DocumentKey(const SalesDocument& doc, const char* co, const char* branch,
                        const char* tx_tp, const char* doc_no) {
  // The caller passes the column text because the line and tender queries spell their columns
  // differently, one with brackets and one without. Only these four fields of doc may be used
  // here: ReadDocumentAhead calls the same queries with a document that holds nothing but this
  // key, before the header has been read.
  return std::string(co) + QuotedStr(doc.CO) + branch + QuotedStr(doc.SourceBranch) + tx_tp +
         QuotedStr(doc.TxTp) + doc_no + QuotedStr(doc.DocNo);
}

// A blank DrCr is "D" for sales and "C" for returns; DocType and the counter
// direction follow from it.
void DeriveDirections(SalesDocument& doc) {
  // A DrCr the till did write is kept, whatever the type. A blank one on a POSASL becomes "D",
  // giving DocType "I" and CounterDrCr "C"; a blank one on a POSART becomes "C", giving "C" and
  // "D". Any value other than "D" takes the credit side in the two lines below.
  if (IsBlank(doc.DrCr)) doc.DrCr = doc.TxTp == "POSCSH" || doc.TxTp == "POSASL" ? "D" : "C";
  doc.DocType = doc.DrCr == "D" ? "I" : "C";
  doc.CounterDrCr = doc.DrCr == "D" ? "C" : "D";
}

// Copies row 0 of doc.header into the fields the posting steps use, so the header must hold a row.
// TxTp is left to the caller, which compares the old value with the new one first. DrCr arrives
// here as the till wrote it, so DeriveDirections has to run afterwards, on every read.
void HoldHeaderValues(SalesDocument& doc) {
  const db::ResultSet& h = doc.header;
  doc.HeaderRecID = h.AsInt(0, "RecID");
  doc.CO = h.AsString(0, "CO");
  doc.Branch = h.AsString(0, "Branch");
  doc.SourceBranch = h.AsString(0, "SourceBranch");
  doc.Account = h.AsString(0, "Account");
  doc.DocNo = h.AsString(0, "DocNo");
  doc.TillNo = h.AsString(0, "TillNo");
  doc.WH = h.AsString(0, "WH");
  doc.DrCr = h.AsString(0, "DrCr");
  doc.TranDate = h.AsString(0, "TranDate");
  doc.Details = h.AsString(0, "Details");
  doc.AP = static_cast<int>(h.AsInt(0, "AP"));
  doc.VATIndicator = h.AsString(0, "VATIndicator");
  doc.TotalExcl = h.AsDouble(0, "TotalExcl");
  doc.TotalIncl = h.AsDouble(0, "TotalIncl");
  doc.TotalVAT = h.AsDouble(0, "TotalVAT");
  doc.TotalCostExcl = h.AsDouble(0, "TotalCostExcl");
  doc.TotalCostIncl = h.AsDouble(0, "TotalCostIncl");
  doc.DeliveryMethod = h.AsString(0, "DeliveryMethod");
  doc.DispatchBranch = h.AsString(0, "DispatchBranch");
  doc.DTODate = h.AsString(0, "DTODate");
  doc.DTOTime = h.AsString(0, "DTOTime");
  doc.DTOUser = h.AsString(0, "DTOUser");
  doc.DTOMacID = h.AsString(0, "DTOMacID");
}

}  // namespace

// Built from the session and the trigger alone, since no field of the document is known before
// this read.
std::string DOCHeaderQuery(const Session& session) {
  const TriggerValues& t = session.trig;
  return "SELECT * FROM DOCHeader WITH (NOLOCK)  WHERE [CO] = " + QuotedStr(session.ctx.CO) +
         "   AND [SourceBranch] = " + QuotedStr(t.TrigBranch) + "   AND [TxTp] = " +
         QuotedStr(t.TrigTxTp) + "   AND [DocNo] = " + QuotedStr(t.TrigDocNo);
}

// The order fixes the index by which doc.lines is walked, so that, for example, CheckItems reports
// the unknown item with the lowest LineNo.
std::string DOCDetailsQuery(const SalesDocument& doc) {
  return "SELECT * FROM DOCDetails WITH (NOLOCK) " +
         DocumentKey(doc, " WHERE [CO] = ", " AND [SourceBranch] = ", " AND [TxTp] = ",
                     " AND [DocNo] = ") +
         " ORDER BY [LineNo]";
}

std::string DOCPaymentsQuery(const SalesDocument& doc) {
  return "SELECT * FROM DOCPayments WITH (NOLOCK) " +
         DocumentKey(doc, " WHERE CO = ", " AND SourceBranch = ", " AND TxTp = ", " AND DocNo = ");
}

// SourceBranch and Account come from the header, so this can be built only after
// poscsh_Read_DOCHeader; that is why it is read ahead in ReadChecksAhead and not with the
// document's own rows.
std::string ProcessedQuery(const Session& session, const SalesDocument& doc) {
  return "SELECT [RecID], [DTODate], [DTOTime]  FROM DEBTxan WITH (NOLOCK) WHERE CO = " +
         QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(session.ctx.SHDEB) +
         " AND SourceBranch = " + QuotedStr(doc.SourceBranch) + " AND Account = " +
         QuotedStr(doc.Account) + " AND TxTp = " + QuotedStr(doc.TxTp) + " AND DocNo = " +
         QuotedStr(doc.DocNo);
}

bool poscsh_Read_DOCHeader(Session& session, SalesDocument& doc) {
  try {
    // The line and tender reads take their key from the fields filled below, so this read comes
    // before them.
    doc.header = doc.reads.Take(CompanyDb(session), DOCHeaderQuery(session));
  } catch (const db::DbError& e) {
    LogLine(session, std::string("[HQ-POSCSH-004]- Error Reading DOCHEADER\r") + e.what());
    session.trig.ReturnMsg = std::string("[HQ-POSCSH-004] Error Reading DOCHEADER ") + e.what();
    return false;
  }
  // Must stand before HoldHeaderValues, which reads row 0 without checking that there is one.
  if (doc.header.Empty()) {
    session.trig.ReturnMsg = "[HQ-POSCSH-003] NO DocHeader Record Found";
    return false;
  }
  // The cost refresh reads the same document again: its type and with it the
  // description stay what they were.
  std::string tx_tp = doc.header.AsString(0, "TxTp");
  // Worked out before doc.TxTp is overwritten, or the comparison would hold every time. An empty
  // description also counts as a change, so a lookup that left nothing is tried again on the next
  // read.
  bool same_type = tx_tp == doc.TxTp && !doc.TxTpDesc.empty();
  doc.TxTp = tx_tp;
  HoldHeaderValues(doc);
  DeriveDirections(doc);
  if (!same_type) sld_GetTxDesc(session, doc.TxTp, doc.TxTpDesc);
  return true;
}

bool poscsh_Read_DOCDetails(Session& session, SalesDocument& doc) {
  try {
    // Emptied before doc.lines is replaced, so that nothing held for the former rows stays beside
    // the new ones.
    doc.line_values.clear();
    doc.lines = doc.reads.Take(CompanyDb(session), DOCDetailsQuery(doc));
  } catch (const db::DbError& e) {
    LogLine(session, std::string("[HQ-POSCSH-005] Error Reading DOCDetails\r") + e.what());
    session.trig.ReturnMsg =
        std::string("[HQ-POSCSH-005] SQL Error Reading DOCDetails : ") + e.what();
    return false;
  }
  // A document without lines is no failure here; poscsh_Validate_Document turns it down later with
  // its own message.
  return true;
}

bool poscsh_Read_DOCPayments(Session& session, SalesDocument& doc) {
  try {
    doc.payments = doc.reads.Take(CompanyDb(session), DOCPaymentsQuery(doc));
  } catch (const db::DbError& e) {
    LogLine(session, std::string("[HQ-POSCSH-006] Error Reading DOCPAYMENTS\r") + e.what());
    session.trig.ReturnMsg = std::string("[HQ-POSCSH-006] SQL Error Reading DOCPayments : ") + e.what();
    return false;
  }
  return true;
}

// Two answers that the caller must both look at: the return value says whether the check could be
// made, `posted` whether the document was found. A document posted before returns true, with
// ReturnMsg already filled.
bool poscsh_Check_Processed(Session& session, const SalesDocument& doc, bool& posted) {
  posted = false;
  // Query may return a reference to this set, so it is declared outside the try block to live as
  // long as `found`.
  db::ResultSet own;
  const db::ResultSet* found = nullptr;
  try {
    found = &doc.reads.Query(CompanyDb(session), ProcessedQuery(session, doc), &own);
  } catch (const db::DbError& e) {
    // The log line of this read has always opened without its bracket.
    LogLine(session, std::string("HQ-POSCSH-002] Error Reading DEBTxan\r") + e.what());
    session.trig.ReturnMsg = std::string("[HQ-POSCSH-002] Error Reading DEBTxan ") + e.what();
    return false;
  }
  if (found->Empty()) return true;
  posted = true;
  session.trig.ReturnMsg = "[HQ-POSCSH-001] Document Previously Processed on " +
                           found->AsString(0, "DTODate") + " at " + found->AsString(0, "DTOTime");
  return true;
}

}  // namespace halhq
