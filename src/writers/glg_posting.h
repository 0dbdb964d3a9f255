// TGlgPosting turns the totals of one document into balanced double-entry rows
// of the general-ledger journal GLGAccTxans. The accounts come from the
// company's links for the transaction type (GLGTxTpLinks joined with
// GLGAccMaster, in account order): each link names an account, the amount it
// takes (AmountType I = AmntIncl, E = AmntExcl, T = AmntTax, C = AmntCost,
// X = AmntExempt) and its side (DrCr "D" is debit, anything else credit).
// Optional extras: one contra row (ContraAccNo), split rows read from
// TempGLGSplits in the local till database (SplitPost), and two document
// discount rows (DocDiscount, DocDiscVAT). Every row of a posting carries the
// same GLTrace, taken from SYSNUMBERS, which the caller copies into the
// debtor transaction of the document. The tax row of a 115.00 cash sale
// (Debit, Credit, Amount, DrCr after the details):
//
//   INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP],
//   [TranDate], [TxTp], [Details], [Debit], [Credit], [Amount], [DrCr], ...
//   [DTOMacID] ) VALUES ( '01','2200','0','42','202503','2025/03/02','POSCSH',
//   'Cash sale','0','15','15','C', ... ,'SYSTEM','00-00-00-00');
//
// GenerateSQL stops at the first failure and returns "0" (ReturnSQL() holds
// the INSERTs, each followed by ";") or "code - message":
//   1 - Company Code is Blank              2 - Transaction Type is Blank
//   3 - Transaction DATE is Blank          4 - Source Branch is Blank
//   5 - Exclusive/Inclusive/Tax/Cost Amounts are both Blank
//   99 - Contra Account has no Amount | Contra Account Debit/Credit Indicator
//        Not entered | Accounting Period NOT FOUND for : <date> |
//        Account Period : <AP> IS CLOSED | ... IS INACTIVE |
//        SQL Error Reading SYSAP - <message> | the trace number errors of
//        glg_trace_number.h
//   80 - Linked Transaction Types NOT FOUND for : [<CO>] - <TxTp>
//   80 - Contra GL Account NOT FOUND for : [<CO>] - <account>
//   90 - SQL Error Reading Contra Account SQL : <message>
//   90 - SQL Error Reading GLGTxTpLinks : <message>
//   91 - SQL Error Reading : TempGLGSPlits\r<message>  (also when there is no
//        local till connection)
//   999 - TxTp : <TxTp> - Account: <Account> - DocNo: <DocNo>\r
//         Dr/Cr Posting Mismatch. DR = <DR> - CR = <CR>
// Debits and credits must agree to within 0.09; the difference left is
// absorbed in the tax (T) row. Database errors never escape.
//
// Unlike the other writers it changes the database itself, each time in a
// short transaction of its own that commits at once, outside the document's
// batch: it advances the trace number (a number once taken stays taken, even
// when the posting or the document fails later), and after building the split
// rows it deletes the split set from the till database (a failed delete is
// saved to SQLLocal.TXT in the working directory and does not fail the
// posting). Neither commit may take the caller's work with it: with the
// company connection inside a transaction the posting fails (code 99) before
// anything is changed, and with the till connection inside one the split
// deletion is saved to SQLLocal.TXT instead.
//
// `xDatabase` (company), `xLocalDB` (local till database; may be null when the
// till database is not connected) and `clock` (default stamps) are not owned
// and must outlive the writer.
#ifndef HALHQ_WRITERS_GLG_POSTING_H_
#define HALHQ_WRITERS_GLG_POSTING_H_

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/connection.h"
#include "writers/glg_links.h"
#include "writers/writer_result.h"

namespace halhq {

class TGlgPosting {
 public:
  TGlgPosting(db::Connection& xDatabase, db::Connection* xLocalDB,
              const Clock& clock);
  TGlgPosting(const TGlgPosting&) = delete;
  TGlgPosting& operator=(const TGlgPosting&) = delete;

  // Every property back to its default ("N" for Reversal, Recon and
  // AllowPrevPost, 0 and false for numbers and flags, empty otherwise);
  // ReturnSQL() emptied and GLTrace() 0.
  void Prepare();
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }
  // The trace number taken by the last GenerateSQL; 0 when it took none.
  int GLTrace() const { return gl_trace_; }

  std::string CO;
  std::string TxTp;
  std::string TranDate;
  std::string Details;
  double AmntIncl;
  double AmntExcl;
  double AmntTax;
  double AmntCost;
  double AmntExempt;
  double DocDiscount;
  double DocDiscVAT;
  double DocChgExcl;  // counted on the debit side of the balance check only
  std::string SourceBranch;
  std::string Remarks;
  std::string Account;
  std::string DocNo;
  std::string DocTxTp;
  std::string Ref1;
  std::string Ref2;
  std::string Ref3;
  std::string CostCenter;
  std::string VATCode;
  std::string Reversal;
  std::string Recon;
  std::string ReconDate;
  std::string PostingDate;  // defaults to DTODate
  std::string DTODate;
  std::string DTOTime;
  std::string DTOUser;
  std::string DTOMacID;
  std::string AllowPrevPost;  // not "N": a period not both active and open may
                              // be posted
  int ContraAccNo;            // 0: no contra row
  double ContraAmount;
  std::string ContraDrCr;
  bool SplitPost;  // only when ContraAccNo is 0
  int GLSplitNo;
  std::string SplitDRCR;
  // Accounts of the two document discount rows (0 after Prepare; written as
  // set, without an existence check).
  int DiscAccNo;
  int DiscVATAccNo;

 private:
  // One journal row before it becomes text.
  struct GlRow {
    int account = 0;
    double amount = 0;
    std::string dr_cr;
    double vat_amount = 0;
    std::string vat_code;
    std::string details;
    std::string remarks;
  };
  // Main rows; contra rows; split rows (three columns spelt differently);
  // discount rows.
  enum class Layout { kMain, kContra, kSplit, kDiscount };

  // The steps of GenerateSQL, each false with error_ set when it fails.
  bool Validate();
  void ApplyDefaults();
  bool CheckPeriod();
  bool ReadLinks();
  bool CheckBalance();
  double SplitNetForBalance();
  bool AllocateTrace();
  void AppendMainRows();
  void AppendDiscountRows();
  bool AppendContraRow();
  bool AppendSplitRows();
  void DeleteSplits();
  // False with `error` set when `account` is not in GLGAccMaster.
  bool AccountExists(int account, WriterResult& error);

  db::ResultSet ReadSplits();
  double AmountOf(const std::string& amount_type) const;
  GlRow NewRow(int account, double amount, const std::string& dr_cr) const;
  void Append(const GlRow& row, Layout layout);

  db::Connection& database_;
  db::Connection* local_db_;
  const Clock& clock_;
  WriterResult error_;
  std::string return_sql_;
  int gl_trace_ = 0;
  int ap_ = 0;
  std::vector<GlLink> links_;
  double variance_ = 0;
  std::string income_side_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_GLG_POSTING_H_
