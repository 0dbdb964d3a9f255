/*
 * Queues the general-ledger side of a document through one of two postings chosen by a parameter.
 * It reads the cost total, so it belongs after the cost refresh, and it sets the trace number, so
 * it belongs before the debtor row.
 */
#include "pos/sales_gl.h"

#include "context/parameters.h"
#include "core/sql_batch.h"
#include "core/system_error.h"
#include "pos/sales_program.h"
#include "pos/sales_split_gl.h"

namespace halhq {

bool PostGL(Session& session, SalesDocument& doc, TGlgPosting& posting) {
  double exempt = doc.header.AsDouble(0, "TotalExempt");
  posting.Prepare();
  posting.CO = doc.CO;
  posting.TxTp = doc.TxTp;
  posting.TranDate = doc.TranDate;
  posting.Details = doc.Details;
  posting.AmntIncl = doc.TotalIncl;
  // The exempt part is taken out here and passed separately: TotalExcl 100 with TotalExempt 30
  // gives AmntExcl 70 and AmntExempt 30.
  posting.AmntExcl = doc.TotalExcl - exempt;
  posting.AmntTax = doc.TotalVAT;
  posting.AmntCost = doc.TotalCostExcl;
  if (exempt != 0) posting.AmntExempt = exempt;
  posting.SourceBranch = doc.SourceBranch;
  posting.Account = doc.Account;
  posting.DocNo = doc.DocNo;
  posting.Remarks = doc.TxTpDesc;
  std::string result = posting.GenerateSQL();
  if (result != "0") {
    ShowSystemError(session, "HQ-POSCSH-021", "Error Posting GL Txans: " + result, kSalesProgram,
                    "PostGL");
    session.trig.ReturnMsg = "[HQ-POSCSH-021] ERROR Posting GL Txans : " + result;
    return false;
  }
  AddSQL(session.batch, posting.ReturnSQL(), "");
  // Taken only after the SQL was generated successfully; a failed posting leaves the document's
  // number as it was.
  doc.GLTraceNo = posting.GLTrace();
  return true;
}

bool poscsh_Post_GL(Session& session, SalesDocument& doc, SalesWriters& writers) {
  if (sld_GetParam(session, "CO", 66) != "Y") return PostGL(session, doc, writers.glg_posting);
  return poscsh_Post_SplitGL(session, doc);
}

}  // namespace halhq
