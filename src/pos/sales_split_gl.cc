/*
 * Builds the debit and credit lines of an account document from its GL links and hands them, with
 * the header values, to glg_Post_AccountSale. A refused posting and a database error end in the
 * same message and log line.
 */
#include "pos/sales_split_gl.h"

#include "core/log.h"
#include "writers/glg_links.h"

namespace halhq {
namespace {

SplitPostingInput InputOf(const SalesDocument& doc) {
  SplitPostingInput input;
  input.TxTp = doc.TxTp;
  input.DocNo = doc.DocNo;
  input.Account = doc.Account;
  input.Details = doc.Details;
  input.SourceBranch = doc.SourceBranch;
  input.TranDate = doc.TranDate;
  input.AP = doc.AP;
  input.DTODate = doc.DTODate;
  input.DTOTime = doc.DTOTime;
  input.DTOUser = doc.DTOUser;
  input.DTOMacID = doc.DTOMacID;
  return input;
}

}  // namespace

std::vector<GlDistributionLine> SalesDistribution(Session& session, const SalesDocument& doc) {
  const double exempt = doc.header.Empty() ? 0 : doc.header.AsDouble(0, "TotalExempt");
  // Exempt sales are taken out of TotalExcl because they have an amount type of their own: 100.00
  // excluding VAT with 20.00 exempt gives 80.00 and 20.00, so the 20.00 is not counted twice.
  const GlAmounts amounts{doc.TotalIncl, doc.TotalExcl - exempt, doc.TotalVAT, doc.TotalCostExcl,
                          exempt};
  std::vector<GlDistributionLine> lines;
  for (const GlLink& link : ReadGlLinks(*session.db.halcyon, session.ctx.CO, doc.TxTp)) {
    const double amount = amounts.Of(link.amount_type);
    const bool debit = link.dr_cr == "D";
    // A side other than "D" becomes a credit: 80.00 on such a link gives debit 0 and credit 80.00.
    lines.push_back({link.account, debit ? "D" : "C", debit ? amount : 0, debit ? 0 : amount});
  }
  return lines;
}

bool poscsh_Post_SplitGL(Session& session, SalesDocument& doc) {
  if (doc.TotalIncl == 0) return true;
  bool posted = false;
  try {
    std::vector<GlDistributionLine> distribution = SalesDistribution(session, doc);
    posted = glg_Post_AccountSale(session, InputOf(doc), distribution);
  } catch (const db::DbError& e) {
    session.ErrorText = e.what();
  }
  if (!posted) {
    session.trig.ReturnMsg = "Error Posting Split GL: " + session.ErrorText;
    LogLine(session, session.trig.ReturnMsg);
  }
  return posted;
}

}  // namespace halhq
