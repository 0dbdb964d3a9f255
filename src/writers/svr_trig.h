// TSvrTrig writes trigger rows into SvrTrig, the queue that the branch and
// till programs read. With AllBranches "N" it writes one row for Branch; with
// any other value one row for every trading branch of the company (SYSBranch
// rows with TradingBranch 'Y' that are not of category 'H'), in branch order,
// except ExcludeBranch, each row followed by " ;". Every row has status '0'.
//
//   INSERT INTO SvrTrig ( [Status], [CO], [Branch], [TxTp], ... [APIRequest],
//   [APIResponse] ) VALUES ( '0','01','001','DSPINV', ... '','')
//
// GenerateSQL returns "0" and leaves the statement text in ReturnSQL(), or
// "code - message" with ReturnSQL() empty; the last failing check wins:
//   1 - Company Code is Blank          CO blank
//   2 - Branch Code is Blank           single mode and Branch blank
//   3 - Transaction Type is Blank      TxTp blank
//   9 - SQL Error on Table: SYSBranch:-\r<database message>   (fan-out read failed)
// Blank creation stamps default to the clock's date and time, "ROVUVAD" and
// "00-00-00-00", whatever the outcome. The writer never executes its text.
//
// `xDatabase` (the company database, read for the trading branches) and
// `clock` are not owned and must outlive the writer.
#ifndef HALHQ_WRITERS_SVR_TRIG_H_
#define HALHQ_WRITERS_SVR_TRIG_H_

#include <string>

#include "core/clock.h"
#include "core/db/connection.h"
#include "writers/writer_result.h"

namespace halhq {

class TSvrTrig {
 public:
  TSvrTrig(db::Connection& xDatabase, const Clock& clock);
  TSvrTrig(const TSvrTrig&) = delete;
  TSvrTrig& operator=(const TSvrTrig&) = delete;

  // Every property back to its default ("N" for AllBranches, 0 for RetryCnt,
  // empty otherwise) and ReturnSQL() emptied.
  void Prepare();
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }

  std::string AllBranches;
  std::string ExcludeBranch;
  std::string CO;
  std::string Branch;
  std::string TxTp;
  std::string StockCode;
  std::string LinkCode;
  std::string Description1;
  std::string PriceCode;
  std::string Account;
  std::string SubAccount;
  std::string DocNo;
  std::string TillNo;
  std::string Text1;
  std::string Text2;
  std::string Text3;
  std::string CreateDate;
  std::string CreateTime;
  std::string CreateUser;
  std::string CreateMacID;
  std::string ProcessDate;
  std::string ProcessTime;
  std::string ProcessUser;
  std::string ProcessMacID;
  std::string ReturnMsg;
  int RetryCnt;
  std::string APIRequest;
  std::string APIResponse;

 private:
  bool SingleMode() const { return AllBranches == "N"; }
  void Validate();
  void ApplyDefaults();
  void BuildFanOut();
  std::string InsertFor(const std::string& branch) const;

  db::Connection& database_;
  const Clock& clock_;
  WriterResult error_;
  std::string return_sql_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_SVR_TRIG_H_
