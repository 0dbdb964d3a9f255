// TStkBalance writes the running stock balance of one item in one warehouse of
// a branch (table STKBalance). It never reads the table: it builds one upsert
// that adds the caller's quantities (signed movements, not totals) to the row
// of the key CO/Branch/StockCode/WH, or inserts that row when there is none:
//
//   IF EXISTS ( SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK)  WHERE
//   [CO] = '01' AND [Branch] = '001' AND [StockCode] = 'A1' AND [WH] = 'MAIN' )
//   UPDATE STKBalance SET [Onhand] = [Onhand] + '-1',[LastInvoiceNo] = 'INV7',
//   [LastCostExcl] = '12.5',[DTODate] = '2025/03/02',[DTOTime] = '08:04:09',
//   [DTOUser] = 'SYSTEM',[DTOMacID] = 'TILLPC' WHERE [CO] = '01' AND ...
//   ELSE INSERT INTO STKBalance ( [CO], [Branch], [StockCode], [LinkCode], ...
//   [SplitQty] ) VALUES ( '01','001','A1','','MAIN','-1',...,'0')
//
// (one line in ReturnSQL). The update adds the movements that are not 0,
// replaces the bin locations and the last invoice number when not blank and
// the last cost when not 0, and always rewrites the time stamp; the insert
// writes every column, LinkCode empty and 0 in the 31 day columns and Damaged.
// The existence test locks the key until the batch commits
// (writers/upsert_lock.h), so two posters of one item and warehouse add up.
//
// GenerateSQL returns "0" (ReturnSQL then holds the statement) or the code,
// " - " and the message. The key is checked first and the first blank key
// value is reported: 1 "Company Code is Blank", 2 "Branch Code is Blank",
// 3 "Stock Code is Blank", 4 "Warehouse Code is Blank". Then the stamp, all
// checks running and the last failing one reported: 6 "Timestamp : DTODate is
// Blank", 7 "... DTOTime ...", 8 "... DTOUser ...", 9 "... DTOMacID ...".
// On failure ReturnSQL keeps its previous text and must not be used.
//
// The writer needs no connection and never executes its statement; the caller
// adds it to the document's batch. Intentionally copyable.
#ifndef HALHQ_WRITERS_STK_BALANCE_H_
#define HALHQ_WRITERS_STK_BALANCE_H_

#include <cstdint>
#include <string>

#include "writers/writer_result.h"

namespace halhq {

class TStkBalance {
 public:
  TStkBalance() = default;

  // Every property back to empty or 0, ReturnSQL emptied.
  void Prepare();
  std::string GenerateSQL();
  const std::string& ReturnSQL() const { return return_sql_; }

  // Key.
  std::string CO;
  std::string Branch;
  std::string StockCode;
  std::string WH;
  // Movements, added to the stored row.
  double Onhand = 0;
  double SalesOrder = 0;
  double PurOrder = 0;
  double Laybye = 0;
  double DispatchQty = 0;  // column [Dispatch]
  double Consignment = 0;
  double UnPacked = 0;
  double InTransit = 0;
  int32_t Cases = 0;
  double Weight = 0;
  int32_t SplitQty = 0;
  // Replaced when not blank.
  std::string BinLoc1;
  std::string BinLoc2;
  std::string BinLoc3;
  std::string BinLoc4;
  std::string BinLoc5;
  std::string LastInvoiceNo;
  // Replaced when not 0.
  double LastCostExcl = 0;
  // Written by the insert only.
  std::string LastSupplier;
  double LastQuantity = 0;
  int32_t LastGRVNo = 0;
  // Time stamp, always replaced.
  std::string DTODate;
  std::string DTOTime;
  std::string DTOUser;
  std::string DTOMacID;

 private:
  void Validate();
  std::string KeyCondition() const;
  std::string SetList() const;
  std::string Insert() const;

  WriterResult error_;
  std::string return_sql_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_STK_BALANCE_H_
