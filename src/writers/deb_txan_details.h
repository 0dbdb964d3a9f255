// TDebTxanDetails records the allocation of an amount from a source debtor
// transaction (a payment or credit) to a target document (an invoice) in
// DEBTxanDetails, and moves the target's outstanding balance. ReturnSQL()
// holds, each line ended by "\r\n":
//   1. the allocation row seen from the source,
//   2. the mirror row seen from the target (source and target exchanged,
//      DrCr reversed),
//   3. when the target DEBTxan row exists, its new Balance and PaidAmount,
//   4. when the target DOCHeader row exists (never for TxTp "DEBTKO"), its new
//      Balance and Paid:
//
//   INSERT INTO DEBTxanDetails ( [CO], [Branch], ... [PostingDate] ) VALUES ( '01', ... '');
//   INSERT INTO DEBTxanDetails ( [CO], [Branch], ... [PostingDate] ) VALUES ( '01', ... '');
//   UPDATE DEBTxan SET  Balance = '69.9', PaidAmount = '30.1' WHERE RecID = '4';
//   UPDATE DOCHeader SET  Balance = '69.9', Paid = '30.1' WHERE RecID = '9';
//
// The new balances are absolute values computed from the rows as they are
// stored now: the caller executes one allocation's statements before it
// generates another against the same target.
//
// GenerateSQL returns "0", or "code - message" with ReturnSQL() empty; all
// checks run and the last failing one is reported:
//   1 - Company Code is Blank             5 - Source Txan Type is Blank
//   2 - Branch Code is Blank              6 - Document Number is Blank
//   3 - Debtor Account Code is Blank      7 - Transaction Type is Blank
//   4 - Source Document Number is Blank   8 - Allocation Amount is Zero
//   9 - SQL Error Reading DEBTxan <database message>     (target lookups)
//   9 - SQL Error Reading DOCHeader <database message>
// Whatever the outcome, a blank stamp takes the clock's date and time,
// "SYSTEM" and "00000000"; DTODate is written cut to 10 characters and
// DTOTime to 8. The writer never executes its text.
//
// `xDatabase` (the company database, read for the target rows) and `clock`
// are not owned and must outlive the writer.
#ifndef HALHQ_WRITERS_DEB_TXAN_DETAILS_H_
#define HALHQ_WRITERS_DEB_TXAN_DETAILS_H_

#include <string>

#include "core/clock.h"
#include "core/db/connection.h"
#include "writers/writer_result.h"

namespace halhq {

class TDebTxanDetails {
 public:
  TDebTxanDetails(db::Connection& xDatabase, const Clock& clock);
  TDebTxanDetails(const TDebTxanDetails&) = delete;
  TDebTxanDetails& operator=(const TDebTxanDetails&) = delete;

  // Every property back to empty or 0 and ReturnSQL() emptied.
  void Prepare();
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }

  std::string CO;
  std::string Branch;
  std::string DebtorType;
  std::string Account;
  std::string SourceDocNo;
  std::string SourceTxTp;
  int SourceTxNo;
  int AP;
  std::string TranDate;
  std::string TxTp;
  int TxNo;
  std::string DocNo;
  std::string DocDate;
  double DocAmount;
  double DocVATAmount;
  std::string DrCr;
  std::string Reference;
  std::string Details;
  double AllocAmount;
  double Balance;
  double DCurr;
  double D030;
  double D060;
  double D090;
  double D120;
  double D150;
  double D180;
  double DOver;
  std::string PostingDate;
  std::string DTODate;
  std::string DTOTime;
  std::string DTOUser;
  std::string DTOMacID;

 private:
  // A target row as stored; RecID 0 when there is none.
  struct Target {
    long long RecID = 0;
    double Balance = 0;
    double Paid = 0;
  };
  // Which way round an allocation row is written.
  enum class Side { kSource, kTarget };

  void Validate();
  void ApplyDefaults();
  // False, with error 9 set, when the table cannot be read.
  bool ReadTarget(const std::string& table, const std::string& txtp_column,
                  const std::string& paid_column, Target* target);
  std::string AllocationRow(Side side) const;
  std::string BalanceUpdate(const std::string& table, const std::string& paid_column,
                            const Target& target) const;

  db::Connection& database_;
  const Clock& clock_;
  WriterResult error_;
  std::string return_sql_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_DEB_TXAN_DETAILS_H_
