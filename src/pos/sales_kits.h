// The kit explosion of a sales document: a line of StockType "K" sells a kit
// whose components (STKKitMaster of the shared stock branch, in KitStockCode
// order) each get a stock balance change, a daily statistics row and a stock
// movement "KitSale on Item: <kit>", and the kit gets its day's row in
// STKKitSales. The kit item's own stock does not move.
//
// Each component is valued by its share of the kit's cost (KitQty x
// AvgCostExcl over the sum for all components found), whether or not its
// cost carries VAT; a kit whose cost comes to 0 shares by KitQty. A kit of
// 2 x A (cost 10.00) and 1 x B (cost 20.00) sold at 60.00 gives A and B 50 %
// each: 30.00 of sales each, A moving 2 units and B 1. The kit's STKKitSales
// row takes the kit line's quantity, cost and sales as recorded and the sum
// of its components' rebates:
//
//   IF EXISTS ( SELECT RECID FROM STKKitSales WITH (UPDLOCK, HOLDLOCK)  WHERE
//   CO = '01' AND Branch = '001' AND StockCode = 'KIT1' AND Period = '202503'
//   AND DayNo = '2' ) UPDATE STKKitSales SET [SaleQty] = [SaleQty] + '1',... ELSE
//   INSERT INTO STKKitSales ( [CO], [Branch], ... ) VALUES ( '01','001',...)
//
// Components are looked up in STKMaster under the document's source branch.
// Failures (false; statements already added stay in the batch, which the
// failed document never runs):
//   [HQ-POSCSH-019] System Error : Kit Child Item NOT Found : Main Stock
//     Code : <kit> - KitStock Code : <component> - KitLink Code  : <link>
//   [HQ-POSCSH-020] Error Writing KIT STKDailyStats : <writer result>
//   [ss_Kit_STKBALANCE] Error Writing KIT Balance <writer result>  (also
//     System Error "100410")
//   [ss_KITProcess] <writer result>  (also System Error "100156A")
// and when a read fails (a read error is never taken for "no component" or
// "nothing on hand"):
//   [poscsh_KITProcess] SQL Error on Table: STKKitMaster :-<database message>
//     (also System Error "100155")
//   [poscsh_Kit_Get_STKMASTER] SQL Error on Table: STKMASTER :-<database message>
//     (also System Error "100160")
//   [poscsh_Get_Onhand] SQL Error on Table: STKBalance :-<database message>
//     (also System Error "999999")
// A kit with no components writes nothing and succeeds.
#ifndef HALHQ_POS_SALES_KITS_H_
#define HALHQ_POS_SALES_KITS_H_

#include <optional>
#include <string>

#include "core/session.h"
#include "pos/sales_document.h"
#include "pos/sales_line.h"
#include "pos/sales_writers.h"

namespace halhq {

// The master values of a kit component.
struct KitComponentMaster {
  double LastCostExcl = 0, LastCostIncl = 0, AvgCostExcl = 0, AvgCostIncl = 0;
  double RebateAvgExcl = 0;
  int Units = 0;
};

// Explodes `kit_line`, adding its statements to session.batch.
bool poscsh_KITProcess(Session& session, SalesDocument& doc, const SalesLine& kit_line,
                       SalesWriters& writers);

// The component's STKMaster row under the document's source branch into
// *master (empty when there is none). False on a database error.
bool poscsh_Kit_Get_STKMASTER(Session& session, const SalesDocument& doc,
                              const std::string& stock_code, const std::string& link_code,
                              std::optional<KitComponentMaster>* master);

// Stock on hand of the item over all warehouses of the shared stock branch
// into *onhand (0 without rows). False on a database error.
bool poscsh_Get_Onhand(Session& session, const std::string& stock_code, double* onhand);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_KITS_H_
