// The account-sale split GL posting: a prepared distribution (one line per
// general-ledger account with a debit or a credit amount) becomes GLGAccTxans
// rows under one new GL trace number, after a difference of at most 0.10
// between the debit and credit totals has been levelled on the first line of
// the short side (never on the rounding account, parameter GLG 4):
//
//   INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GlsubAccNo], [Gltrace], [AP],
//   [TranDate], [TxTp], [Details], [Debit], [Credit], [Amount], [DrCr], ...
//   [VATCode] ) VALUES ( '01','1100','0','42','202503','2025/03/02','POSASL',
//   'ACCOUNT SALE: [D001] Order 7','115','0','115','D', ...,'')
//
// A line with neither a debit nor a credit writes no row; a distribution with
// no such line writes nothing and draws no trace number. The trace number
// comes from the company's GL trace counter, the one the GL posting engine
// draws from, in a short transaction of its own, committed at once.
//
// Failures (false, the reason in session.ErrorText, nothing added):
//   Debit vs Credit Totals DO NOT MATCH\rCheck Ledger Setup for Stock Items\r
//     Debit : <total>\rCredit : <total>
//   the trace counter's errors (writers/glg_trace_number.h)
#ifndef HALHQ_POS_GLG_ACCOUNT_SALE_H_
#define HALHQ_POS_GLG_ACCOUNT_SALE_H_

#include <string>
#include <vector>

#include "core/session.h"

namespace halhq {

struct GlDistributionLine {
  int GLAccNo = 0;
  std::string DrCr;  // "D" or "C"
  double DebitAmount = 0;
  double CreditAmount = 0;
};

// Values of the rows; blank stamp values take the server's date and time, the
// server user and the machine; a blank TranDate gives today's posting date.
struct SplitPostingInput {
  std::string TxTp, DocNo, Account, Details, SourceBranch, TranDate;
  int AP = 0;
  std::string DTODate, DTOTime, DTOUser, DTOMacID;
};

// Adds the rows of `distribution` (levelled in place) to session.batch.
bool glg_Post_AccountSale(Session& session, const SplitPostingInput& input,
                          std::vector<GlDistributionLine>& distribution);

}  // namespace halhq

#endif  // HALHQ_POS_GLG_ACCOUNT_SALE_H_
