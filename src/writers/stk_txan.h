// TStkTxan writes one row of the stock movement journal (table STKTxan): one
// per stock line of a document and one per component of a kit sold. It
// completes what the caller left at 0 before it builds the INSERT:
//   - costs: when LastCostExcl is exactly 0 it reads the item's STKMaster row
//     (CO/Branch/StockCode/LinkCode) and each of the four costs that is 0 or
//     less takes the master's value; a cost above 0 is kept;
//   - on hand: when Onhand is exactly 0 it becomes the sum of [Onhand] of the
//     item's STKBalance rows in the warehouse as stored now (0 without a row).
// Whatever the checks find, Units of 0 or less becomes 1 and a LinkQty of 0
// becomes Qty.
//
//   INSERT INTO STKTxan ( [CO], [Branch], [StockCode], [LinkCode], [TxTp],
//   [TranDate], [AP], [DocNo], ..., [RebateAvgExcl], [LineNo], [Cases] )
//   VALUES ( '01','001','A1','','POSCSH','2025/03/02','202503','INV7',...,'0')
//
// Texts are cut to their column widths (StockCode 25, Details 50, DTOTime 8,
// ...); CO, Branch and Version are written whole.
//
// GenerateSQL returns "0" (ReturnSQL then holds the INSERT) or the code,
// " - " and the message. All checks run and the last failing one is reported:
// 99 "Version Code is Blank" (blank or "0.0.0.0"), 1 "Company Code is Blank",
// 2 "Branch Code is Blank", 3 "Stock Code is Blank", 4 "Transaction Type is
// Blank", 5 "Accounting Period is Blank" (AP 0), 6 "TimeStamp : Date is
// Blank", 7 "TimeStamp : Time is Blank", 8 "TimeStamp : User Code is Blank",
// 9 "TimeStamp : MacAddress is Blank", 10 "Warehouse Code is Blank". The
// lookups fail with 99 "Stock Item : <StockCode>/<LinkCode> NOT FOUND ",
// 99 "SQL Error Reading STKMaster - <database message>" or 99 "SQL Error
// Reading STKBalance - <database message>"; database errors never escape.
// On failure ReturnSQL keeps the text of the last successful call and must not
// be used.
//
// The writer reads through `database` (the company connection), which it does
// not own and which must outlive it; it never executes its statement. Given
// answers read ahead (UseReadAhead), a lookup whose exact query is held there
// takes the held rows instead of asking the database.
// Intentionally copyable: copies read through the same connection.
#ifndef HALHQ_WRITERS_STK_TXAN_H_
#define HALHQ_WRITERS_STK_TXAN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/db/connection.h"
#include "core/keyed_reads.h"
#include "core/read_ahead.h"
#include "writers/writer_result.h"

namespace halhq {

class TStkTxan {
 public:
  explicit TStkTxan(db::Connection& database) : database_(&database) {}

  // Every property back to its default (Version "0.0.0.0", the others empty
  // or 0), ReturnSQL emptied; the answers read ahead stay.
  void Prepare();
  // Answers the lookups take first (not owned; null: none). Must outlive
  // the writer's use of them.
  void UseReadAhead(const ReadAhead* reads) { reads_ = reads; }
  // The on-hand lookup's query for an item in a warehouse.
  static std::string OnhandQuery(const std::string& co, const std::string& branch,
                                 const std::string& stock_code, const std::string& wh);
  // An item in a warehouse, as the on-hand lookup finds it.
  struct StockPlace {
    std::string stock_code;
    std::string wh;
  };
  // The OnhandQuery of each place, read as one query (core/keyed_reads.h).
  static KeyedReads OnhandReads(const std::string& co, const std::string& branch,
                                const std::vector<StockPlace>& places);
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }

  std::string CO;
  std::string Branch;
  std::string StockCode;
  std::string LinkCode;
  std::string TxTp;
  std::string TranDate;
  int32_t AP = 0;
  std::string DocNo;
  std::string RefNo;
  int32_t LineNo = 0;
  double Qty = 0;
  double LinkQty = 0;
  double Price = 0;
  double Amount = 0;
  std::string DrCr;  // "D" or "C"
  double TaxAmount = 0;
  double TaxRate = 0;
  std::string TaxIndicator;
  double LastCostExcl = 0;
  double LastCostIncl = 0;
  double AvgCostExcl = 0;
  double AvgCostIncl = 0;
  int32_t Units = 0;
  double Onhand = 0;
  double RebateAmnt = 0;
  double RebateAvgExcl = 0;
  std::string Adjustment;
  std::string Details;
  std::string WH;
  std::string Supervisor;
  std::string BatchNo;
  std::string DTODate;
  std::string DTOTime;
  std::string DTOUser;
  std::string DTOMacID;
  double KitQty = 0;
  std::string Version = "0.0.0.0";
  int32_t Cases = 0;

 private:
  void Validate();
  void ApplyDefaults();
  bool CompleteCosts();
  bool CompleteOnhand();
  std::string Insert() const;
  // The rows of `sql`: held read ahead, else read now into *own.
  const db::ResultSet& Read(const std::string& sql, db::ResultSet* own) const;

  db::Connection* database_;  // not owned
  const ReadAhead* reads_ = nullptr;  // not owned
  WriterResult error_;
  std::string return_sql_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_STK_TXAN_H_
