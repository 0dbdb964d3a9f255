// TDebTxan writes one row of the debtors' transaction ledger DEBTxan: an
// invoice, credit, payment or similar posting to one debtor account, its
// amount split into ageing buckets. One INSERT of 57 columns, no value cut:
//
//   INSERT INTO DEBTxan ( [CO], [Branch], [DebtorType], [Account], ...
//   [DealRangeDays], [GLSubAccNo] ) VALUES ( '01','001','D','ACC001', ... '0','0')
//
// GenerateSQL returns "0" and leaves the statement in ReturnSQL(), or
// "code - message" with ReturnSQL() empty; all checks run and the last
// failing one is reported:
//   1 - Company Code is Blank             5 - Accounting Period is Blank (AP 0)
//   2 - Branch Code is Blank              6 - Transaction Type is Blank
//   3 - Debtor Account Code is Blank      7 - The Transaction Amount is Zero
//   4 - Transaction Date is Blank         8 - Debit/Credit Indicator is Blank
// Code 7 needs Amount exactly 0 and ForceZeroPost exactly "N" (so "n" or "Y"
// let a zero amount through). Whatever the outcome, a blank PostingDate takes
// TranDate, and a blank stamp takes the clock's date and time, "SYSTEM" and
// "0000000000". GenerateSQL resets no property: changing a few and calling it
// again writes a second row sharing the other values (the payment half of a
// cash sale). The writer never executes its text.
//
// The writer is created with the company connection like the rest of its
// family but reads nothing, so it keeps no reference to it. `clock` is not
// owned and must outlive the writer.
#ifndef HALHQ_WRITERS_DEB_TXAN_H_
#define HALHQ_WRITERS_DEB_TXAN_H_

#include <string>

#include "core/clock.h"
#include "core/db/connection.h"
#include "writers/writer_result.h"

namespace halhq {

class TDebTxan {
 public:
  TDebTxan(db::Connection& xDatabase, const Clock& clock);
  TDebTxan(const TDebTxan&) = delete;
  TDebTxan& operator=(const TDebTxan&) = delete;

  // Every property back to its default (PreviousPost and ForceZeroPost "N",
  // numbers 0, texts empty) and ReturnSQL() emptied.
  void Prepare();
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }

  std::string CO;
  std::string Branch;
  std::string DebtorType;
  std::string Account;
  std::string SubAccount;
  std::string SourceBranch;
  int TxNo;
  std::string TranDate;
  int AP;
  std::string DocType;
  std::string DocNo;
  std::string Reference;
  std::string Details;
  std::string TxTp;
  double Amount;
  std::string DrCr;
  double VATAmount;
  double VATRate;
  std::string VATCode;
  double Balance;
  double DCURR;
  double D030;
  double D060;
  double D090;
  double D120;
  double D150;
  double D180;
  double DOver;
  std::string DTODate;
  std::string DTOTime;
  std::string DTOUser;
  std::string DTOMacID;
  std::string BaseDocType;
  std::string BaseDocNo;
  std::string BaseDocDate;
  double Discount;
  double DiscVATRate;
  double DiscVATAmount;
  std::string TermCode;
  std::string PaymentDue;
  std::string PaymentMethod;
  std::string PaymentRef;
  std::string PaymentStatus;
  double PaidAmount;
  std::string PreviousPost;
  int GLTrace;
  std::string TargetDocType;
  std::string TargetDocNo;
  std::string PaymentDate;
  std::string PaymentBank;
  std::string NotePad;
  int GLAccNo;
  int GLSubAccNo;
  std::string PostingDate;
  std::string ProductionDate;
  std::string ReasonCode;
  int DealRangeDays;
  // Anything but exactly "N" lets a zero Amount be written.
  std::string ForceZeroPost;

 private:
  void Validate();
  void ApplyDefaults();
  std::string Insert() const;

  const Clock& clock_;
  WriterResult error_;
  std::string return_sql_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_DEB_TXAN_H_
