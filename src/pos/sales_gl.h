// The general-ledger rows of an account sale or return (POSASL, POSART),
// added to the document's SQL batch. With parameter CO 66 not "Y" the GL
// posting engine builds them from the document's totals and the company's
// links for its type; its trace number becomes the document's GL trace
// number, which the DEBTxan row carries. With CO 66 "Y" the split posting
// writes them instead and the trace number stays 0.
//
// The engine is given AmntIncl TotalIncl, AmntExcl TotalExcl - TotalExempt,
// AmntTax TotalVAT, AmntCost TotalCostExcl (as the cost refresh left it) and
// AmntExempt TotalExempt when it is not 0; no document discount.
//
// False with the handler's message in session.trig.ReturnMsg:
//   "[HQ-POSCSH-021] ERROR Posting GL Txans : <engine result>"
//     (also System Error "HQ-POSCSH-021", routine "PostGL")
//   "Error Posting Split GL: <reason>"
#ifndef HALHQ_POS_SALES_GL_H_
#define HALHQ_POS_SALES_GL_H_

#include "core/session.h"
#include "pos/sales_document.h"
#include "pos/sales_writers.h"

namespace halhq {

// Either posting, as parameter CO 66 chooses.
bool poscsh_Post_GL(Session& session, SalesDocument& doc, SalesWriters& writers);

// The GL posting engine's rows; sets doc.GLTraceNo.
bool PostGL(Session& session, SalesDocument& doc, TGlgPosting& posting);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_GL_H_
