/*
 * Turns a list of debits and credits into ledger rows that share one trace number.
 * glg_Post_AccountSale totals the lines, refuses or levels a difference, settles the stamp values
 * and draws the number before it adds the first row. Because of that order, each failure leaves
 * the session's batch as it was. The rows are only added to the batch; running it is left to the
 * caller.
 */
#include "pos/glg_account_sale.h"

#include <cmath>
#include <cstdio>

#include "context/parameters.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "writers/glg_trace_number.h"
#include "writers/insert_statement.h"
#include "writers/writer_result.h"

namespace halhq {
namespace {

// General format with 12 significant digits.
std::string General12(double value) {
  // Twelve digits with sign, point and exponent take at most 19 characters, so the buffer has room
  // to spare.
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

std::string OrDefault(const std::string& value, const std::string& fallback) {
  return IsBlank(value) ? fallback : value;
}

std::string RowDetails(const SplitPostingInput& input) {
  // The limit of 50 includes the prefix: "ACCOUNT SALE: [D001] " takes 21, which leaves 29 for the
  // details.
  if (input.TxTp == "POSASL") {
    return Utf8Left("ACCOUNT SALE: [" + input.Account + "] " + Trim(input.Details), 50);
  }
  if (input.TxTp == "POSART") {
    return Utf8Left("ACCOUNT RETURN: [" + input.Account + "] " + Trim(input.Details), 50);
  }
  // Other types pass through as given, neither trimmed nor cut.
  return input.Details;
}

// Adds a small difference to the first line of the short side that has an
// amount on that side and is not the rounding account.
void Level(Session& session, std::vector<GlDistributionLine>& lines, double debit, double credit,
           double difference) {
  const std::string rounding_account = Trim(sld_GetParam(session, "GLG", 4));
  // The difference arrives without a sign, so the short side is worked out from the totals. With
  // debit 115 and credits 100 and 14.95 the credit side is short, and the first credit line
  // becomes 100.05.
  const bool credit_short = debit > credit;
  for (GlDistributionLine& line : lines) {
    if (IntToStr(line.GLAccNo) == rounding_account) continue;
    // A reference, so the addition changes the caller's line itself.
    double& amount = credit_short ? line.CreditAmount : line.DebitAmount;
    if (amount == 0) continue;
    amount += difference;
    return;
  }
}

bool HasAmounts(const std::vector<GlDistributionLine>& lines) {
  for (const GlDistributionLine& line : lines) {
    if (line.DebitAmount != 0 || line.CreditAmount != 0) return true;
  }
  return false;
}

}  // namespace

bool glg_Post_AccountSale(Session& session, const SplitPostingInput& input,
                          std::vector<GlDistributionLine>& distribution) {
  // The session keeps its error text between calls; clearing it stops an older message from being
  // taken for this posting's.
  session.ErrorText.clear();
  double debit = 0;
  double credit = 0;
  for (const GlDistributionLine& line : distribution) {
    debit += line.DebitAmount;
    credit += line.CreditAmount;
  }
  const double difference = std::fabs(debit - credit);
  // Compared in extended precision: a difference stored as 0.1 is too much.
  if (static_cast<long double>(difference) > 0.1L) {
    session.ErrorText = "Debit vs Credit Totals DO NOT MATCH\rCheck Ledger Setup for Stock Items"
                        "\rDebit : " +
                        General12(debit) + "\rCredit : " + General12(credit);
    return false;
  }
  // Also catches the tiny remainders that adding doubles can leave, not just real cents.
  if (difference > 0) Level(session, distribution, debit, credit, difference);
  if (!HasAmounts(distribution)) return true;

  std::string dto_date, dto_time, posting_date;
  try {
    // The server's date and time are asked for even when the input has its own, since arguments
    // are evaluated before the call. A database error there ends the posting before a trace number
    // is used.
    dto_date = OrDefault(input.DTODate, ServerDate(session));
    dto_time = OrDefault(input.DTOTime, NowTime(session));
    posting_date = OrDefault(input.TranDate, ServerDate(session));
  } catch (const db::DbError& e) {
    session.ErrorText = e.what();
    return false;
  }
  const std::string dto_user = OrDefault(input.DTOUser, session.ctx.UserCode);
  const std::string dto_mac = OrDefault(input.DTOMacID, session.env.MacID);

  int trace = 0;
  WriterResult trace_error;
  // Drawn once for the whole distribution, so its rows can be found together, and as late as
  // possible because a drawn number is not given back.
  if (!AllocateGlTrace(*session.db.halcyon, session.ctx.CO, &trace, trace_error)) {
    session.ErrorText = trace_error.Result();
    return false;
  }
  const std::string details = RowDetails(input);
  for (const GlDistributionLine& line : distribution) {
    if (line.DebitAmount == 0 && line.CreditAmount == 0) continue;
    InsertStatement row("GLGAccTxans");
    row.AddText("CO", session.ctx.CO);
    row.Add("GLAccNo", SqlInt(line.GLAccNo));
    row.Add("GlsubAccNo", SqlInt(0));
    row.Add("Gltrace", SqlInt(trace));
    row.Add("AP", SqlInt(input.AP));
    // Written as given, even when blank; only PostingDate below falls back to the server's date.
    row.AddText("TranDate", input.TranDate);
    row.AddText("TxTp", input.TxTp);
    row.AddText("Details", details);
    row.Add("Debit", SqlNum(line.DebitAmount));
    row.Add("Credit", SqlNum(line.CreditAmount));
    // One figure whichever side the line is on: a debit of 0 and a credit of 15 give 15, and DrCr
    // tells the side.
    row.Add("Amount", SqlNum(line.DebitAmount > 0 ? line.DebitAmount : line.CreditAmount));
    row.AddText("DrCr", line.DrCr);
    row.AddText("SourceBranch", input.SourceBranch);
    row.AddText("Remarks", "");
    row.AddText("Account", input.Account);
    row.AddText("DocNo", input.DocNo);
    row.AddText("Ref1", "");
    row.AddText("Ref2", "");
    row.AddText("Ref3", "");
    row.AddText("DTODate", dto_date);
    row.AddText("DTOTime", dto_time);
    row.AddText("DTOUser", dto_user);
    row.AddText("DTOMacID", dto_mac);
    row.AddText("DocTxTp", input.TxTp);
    row.AddText("Costcenter", "");
    row.AddText("Reversal", "N");
    row.AddText("Recon", "N");
    row.AddText("ReconDate", "");
    row.AddText("PostingDate", posting_date);
    row.AddText("VATCode", "");
    AddSQL(session.batch, row.Text(), "");
  }
  return true;
}

}  // namespace halhq
