// TStkDailyStats accumulates the movement statistics of one stock item and
// link code of a branch on one day of one period (table STKDailyStats). It
// builds one upsert that adds every one of the 21 counters (sales, goods
// received, returns, promotions, inter-branch) to the day's row and replaces
// its Units, or inserts the row:
//
//   IF EXISTS ( SELECT RECID FROM STKDailyStats WITH (UPDLOCK, HOLDLOCK) WHERE
//   CO = '01' AND Branch = '001' AND StockCode = 'A1' AND LinkCode = '' AND
//   Period = '202503' AND DayNo = '2' ) UPDATE STKDailyStats SET [SaleQty] =
//   [SaleQty] + '2',[SaleCostex] = [SaleCostEx] + '20',...,[Intersale] =
//   [InterSale] + '0',
//   [Units] = '1' WHERE CO = '01' AND ... ELSE INSERT INTO STKDailyStats
//   ( [CO], [Branch], [StockCode], [LinkCode], [Period], [Dayno], [SaleQty],
//   ..., [Units] ) VALUES ( '01','001','A1','','202503','2','2',...,'1')
//
// (one line in ReturnSQL; column names are written as the table's programs
// have always spelled them and matched by the database without regard to
// case). The existence test locks the key until the batch commits
// (writers/upsert_lock.h), so two posters of one item and day add up.
//
// GenerateSQL returns "0" (ReturnSQL then holds the statement) or the code,
// " - " and the message. All checks run and the last failing one is reported:
// 1 "Company Code is Blank", 2 "Branch Code is Blank", 3 "Stock Code is
// Blank", 4 "Period Number is Zero", 5 "Day Number is Zero". LinkCode may be
// blank. On failure ReturnSQL keeps its previous text and must not be used.
//
// Created with the company connection like the other stock writers, it reads
// nothing and keeps no reference to it; it never executes its statement.
// Intentionally copyable.
#ifndef HALHQ_WRITERS_STK_DAILY_STATS_H_
#define HALHQ_WRITERS_STK_DAILY_STATS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/db/connection.h"
#include "writers/writer_result.h"

namespace halhq {

class TStkDailyStats {
 public:
  explicit TStkDailyStats(db::Connection& /*database*/) {}

  // Every property back to its default (Units 1, the others empty or 0),
  // ReturnSQL emptied.
  void Prepare();
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }

  // Key.
  std::string CO;
  std::string Branch;
  std::string StockCode;
  std::string LinkCode;
  int32_t Period = 0;  // year * 100 + month: 202503
  int32_t DayNo = 0;   // day of the month
  // Counters, added to the day's row.
  double SaleQty = 0;
  double SaleCostEx = 0;
  double SaleExcl = 0;
  double RebateExcl = 0;
  double LinkQty = 0;
  double Onhand = 0;
  double GRVQty = 0;
  double GRVLinkQty = 0;
  double GRVTotalExcl = 0;
  double GRVRebAmnt = 0;
  double ReturnQty = 0;
  double ReturnCostEx = 0;
  double ReturnExcl = 0;
  double PromoQty = 0;
  double PromoLinkQty = 0;
  double PromoCost = 0;
  double PromoSale = 0;
  double InterQty = 0;
  double InterLinkQty = 0;
  double InterCost = 0;
  double InterSale = 0;
  // Units per pack; replaces the stored value.
  int32_t Units = 1;

 private:
  TStkDailyStats() = default;

  void Validate();
  std::string KeyCondition() const;
  // `amounts`: the counters' literals, in the order of the counter table.
  std::string SetList(const std::vector<std::string>& amounts) const;
  std::string Insert(const std::vector<std::string>& amounts) const;

  WriterResult error_;
  std::string return_sql_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_STK_DAILY_STATS_H_
