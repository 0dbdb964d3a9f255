// The GL rows of an account sale or return when the company posts them as a
// split distribution (parameter CO 66 "Y") instead of through the GL posting
// engine. The distribution is built from the accounts linked to the
// document's TxTp, the same links the engine reads (writers/glg_links.h),
// each taking its amount of the document (I TotalIncl, E TotalExcl less
// TotalExempt, T TotalVAT, C TotalCostExcl, X TotalExempt) on its side; the
// rows carry the header's TxTp, DocNo, Account, Details, SourceBranch,
// TranDate, AP and stamp (pos/glg_account_sale.h). A document whose TotalIncl
// is 0 posts nothing. The document's GL trace number stays 0 on this path.
//
// Failure: "Error Posting Split GL: <reason>" in session.trig.ReturnMsg and in
// the log; the reason alone in session.ErrorText.
#ifndef HALHQ_POS_SALES_SPLIT_GL_H_
#define HALHQ_POS_SALES_SPLIT_GL_H_

#include <vector>

#include "core/session.h"
#include "pos/glg_account_sale.h"
#include "pos/sales_document.h"

namespace halhq {

bool poscsh_Post_SplitGL(Session& session, SalesDocument& doc);

// The distribution of doc from the links of its TxTp, in account order.
// Throws db::DbError when the links cannot be read.
std::vector<GlDistributionLine> SalesDistribution(Session& session, const SalesDocument& doc);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_SPLIT_GL_H_
