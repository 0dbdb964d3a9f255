// TDebBalance keeps the aged balance of one debtor account for one accounting
// period in DEBBalance, keyed by CO, Branch, Account and AP. It reads nothing
// and writes one self-contained upsert: the row's sixteen buckets grow by the
// properties (changes, not totals) and its stamp is replaced; an account with
// no row for the period gets one, with DebtorType and PDC, which an existing
// row keeps. The existence test locks the key until the batch commits
// (writers/upsert_lock.h), so two posters of one account and period add up.
//
//   IF EXISTS ( SELECT RECID FROM DEBBalance WITH (UPDLOCK, HOLDLOCK) WHERE
//   CO = '01' AND Branch = '001' AND Account = 'ACC001' AND AP = '7' )
//   UPDATE DEBBalance SET DCURR = DCURR +
//   '115',D030  = D030  + '0', ... DTOMacID = 'TILLPC' WHERE CO = '01' AND ...
//   ELSE INSERT INTO DEBBalance ( [CO], [Branch], [DebtorType], ... [DTOMacID] )
//   VALUES ( '01','001','D', ... 'TILLPC')
//
// GenerateSQL returns "0" and leaves the statement in ReturnSQL(), or
// "code - message" with ReturnSQL() empty; all checks run and the last
// failing one is reported:
//   1 - Company Code is Blank             3 - Debtors Account Number is Blank
//   2 - Branch Code is Blank              4 - Accounting Period is Blank (AP 0)
// Whatever the outcome, a blank DebtorType becomes "D" and a blank stamp takes
// the clock's date and time, "SYSTEM" and "0000000000"; DTODate is written cut
// to 10 characters and DTOTime to 8. The writer never executes its text.
//
// `clock` is not owned and must outlive the writer.
#ifndef HALHQ_WRITERS_DEB_BALANCE_H_
#define HALHQ_WRITERS_DEB_BALANCE_H_

#include <string>

#include "core/clock.h"
#include "writers/writer_result.h"

namespace halhq {

class TDebBalance {
 public:
  explicit TDebBalance(const Clock& clock);
  TDebBalance(const TDebBalance&) = delete;
  TDebBalance& operator=(const TDebBalance&) = delete;

  // Every property back to empty or 0 and ReturnSQL() emptied.
  void Prepare();
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }

  std::string CO;
  std::string Branch;
  std::string Account;
  int AP;
  std::string DebtorType;
  double DCurr;
  double D030;
  double D060;
  double D090;
  double D120;
  double D150;
  double D180;
  double DOver;
  double BCurr;
  double B030;
  double B060;
  double B090;
  double B120;
  double B150;
  double B180;
  double BOver;
  double PDC;
  std::string DTODate;
  std::string DTOTime;
  std::string DTOUser;
  std::string DTOMacID;

 private:
  void Validate();
  void ApplyDefaults();
  std::string KeyCondition() const;
  std::string Update() const;
  std::string Insert() const;

  const Clock& clock_;
  WriterResult error_;
  std::string return_sql_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_DEB_BALANCE_H_
