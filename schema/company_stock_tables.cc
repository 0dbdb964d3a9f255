// The stock tables of a company database: item and department masters,
// balances per warehouse, the movement journal, daily statistics, kits with
// their daily sales, and the open records of items sold by the single.
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

constexpr Database kDb = Database::kCompany;
constexpr int kVersionWidth = 20;

Table StkMaster() {
  return TableBuilder("STKMaster", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"StockCode", "LinkCode"}, kStockWidth)
      .Text({"Barcode"}, 30)
      .Text({"Description1"}, kDetailsWidth)
      .Text({"DeptCode"}, kCodeWidth)
      .Text({"StockType"}, kFlagWidth)
      .Int({"Units"})
      .Money({"LastCostExcl", "LastCostIncl", "AvgCostExcl", "AvgCostIncl"})
      .Money({"RebateLastExcl", "RebateAvgExcl"})
      .Index({"CO", "Branch", "StockCode", "LinkCode"})
      .Build();
}

Table StkDept() {
  return TableBuilder("STKDept", kDb)
      .Text({"CO", "DeptCode"}, kCodeWidth)
      .Text({"Description"}, kNameWidth)
      .Index({"CO", "DeptCode"})
      .Build();
}

// One row per item and warehouse; movements are added, never recomputed. The
// server's writer keeps its row with LinkCode empty; rows of other link codes,
// which the on-hand reads sum per warehouse, may stand beside it, so the
// unique key holds LinkCode.
Table StkBalance() {
  return TableBuilder("STKBalance", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"StockCode", "LinkCode"}, kStockWidth)
      .Text({"WH"}, kCodeWidth)
      .Qty({"Onhand", "SalesOrder", "PurOrder", "Laybye", "Dispatch", "Consignment", "Unpacked",
            "Intransit"})
      .Text({"LastSupplier"}, kAccountWidth)
      .Qty({"LastQuantity"})
      .Money({"LastCostExcl"})
      .Text({"LastInvoiceNo"}, kAccountWidth)
      .Int({"LastGRVNo"})
      .Text(Numbered("BinLoc", 1, 5), kCodeWidth)
      .DtoStamp()
      .Qty(Numbered("Onhand", 1, 31, 2))
      .Qty({"Damaged"})
      .Int({"Cases"})
      .Qty({"Weight"})
      .Int({"SplitQty"})
      .UniqueKey({"CO", "Branch", "StockCode", "LinkCode", "WH"})
      .Build();
}

// The widths are those the movement writer cuts its values to.
Table StkTxan() {
  return TableBuilder("STKTxan", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"StockCode", "LinkCode"}, kStockWidth)
      .Text({"TxTp"}, 6)
      .Text({"TranDate"}, kDateWidth)
      .Int({"AP"})
      .Text({"DocNo"}, kAccountWidth)
      .Text({"RefNo"}, 30)
      .Qty({"Qty", "LinkQty"})
      .Money({"Price", "Amount"})
      .Text({"DrCr"}, kFlagWidth)
      .Money({"TaxAmount"})
      .Qty({"TaxRate"})
      .Text({"TaxIndicator"}, kFlagWidth)
      .Money({"LastCostExcl", "LastCostIncl", "AvgCostExcl", "AvgCostIncl"})
      .Text({"Adjustment"}, kFlagWidth)
      .Text({"Details"}, 50)
      .Qty({"Onhand"})
      .Text({"WH"}, kCodeWidth)
      .Money({"RebateAmnt"})
      .Text({"Supervisor", "BatchNo"}, kCodeWidth)
      .DtoStamp(10)
      .Qty({"KitQty"})
      .Text({"Version"}, kVersionWidth)
      .Int({"Units"})
      .Money({"RebateAvgExcl"})
      .Int({"LineNo", "Cases"})
      .Index({"CO", "Branch", "StockCode", "LinkCode"})
      .Index({"CO", "Branch", "TxTp", "DocNo"})
      .Build();
}

// Period is yyyymm (202503), Dayno the day of the month.
Table StkDailyStats() {
  return TableBuilder("STKDailyStats", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"StockCode", "LinkCode"}, kStockWidth)
      .Int({"Period", "Dayno"})
      .Qty({"SaleQty"})
      .Money({"SaleCostex", "SaleExcl", "RebateExcl"})
      .Qty({"LinkQty", "Onhand", "GrvQty", "GrvlinkQty"})
      .Money({"GrvTotalExcl", "GrvRebAmnt"})
      .Qty({"ReturnQty"})
      .Money({"ReturnCostex", "ReturnExcl"})
      .Qty({"PromoQty", "PromolinkQty"})
      .Money({"PromoCost", "Promosale"})
      .Qty({"InterQty", "InterlinkQty"})
      .Money({"InterCost", "Intersale"})
      .Int({"Units"})
      .UniqueKey({"CO", "Branch", "StockCode", "LinkCode", "Period", "Dayno"})
      .Build();
}

// The components of a kit: KitQty of KitStockCode/KitLinkCode per kit.
Table StkKitMaster() {
  return TableBuilder("STKKitMaster", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"StockCode", "KitStockCode", "KitLinkCode"}, kStockWidth)
      .Qty({"KitQty"})
      .Index({"CO", "Branch", "StockCode"})
      .Build();
}

// The day's sales of a kit, added to by each document that sells it.
Table StkKitSales() {
  return TableBuilder("STKKitSales", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"StockCode"}, kStockWidth)
      .Int({"Period", "Dayno"})
      .Qty({"SaleQty"})
      .Money({"SaleCostex", "SaleExcl", "RebateExcl"})
      .Qty({"ReturnQty"})
      .Money({"ReturnCostex", "ReturnExcl", "ReturnRebate"})
      .DtoStamp()
      .UniqueKey({"CO", "Branch", "StockCode", "Period", "Dayno"})
      .Build();
}

// Singles sold of an opened whole item; Status "O" open, "C" closed.
Table StkTxanSplit() {
  return TableBuilder("STKTxanSplit", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"StockCode", "LinkCode"}, kStockWidth)
      .Int({"Singles", "QtySold", "QtyBalance"})
      .Text({"LastTxTp"}, kTxTpWidth)
      .Text({"LastDocNo"}, kAccountWidth)
      .Text({"LastDocDate"}, kDateWidth)
      .Int({"LastSoldQty"})
      .Money({"LastPriceExcl", "LastPriceIncl"})
      .Text({"STKTxanDate"}, kDateWidth)
      .Text({"Status"}, kFlagWidth)
      .Text({"Version"}, kVersionWidth)
      .DtoStamp()
      .Index({"CO", "Branch", "StockCode", "LinkCode", "Status"})
      .Build();
}

}  // namespace

std::vector<Table> CompanyStockTables() {
  return {StkMaster(),     StkDept(),      StkBalance(),  StkTxan(),
          StkDailyStats(), StkKitMaster(), StkKitSales(), StkTxanSplit()};
}

}  // namespace halhq::schema
