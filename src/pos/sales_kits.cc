/*
 * Breaks one kit line into its components and queues for each a balance change, daily statistics
 * and a stock movement, then one sales entry for the kit itself. poscsh_KITProcess drives it: the
 * components and their master rows are read first, Shares divides the kit's value among them, and
 * Values turns each share into the figures the writers take. Reads run at once, while writes wait
 * in session.batch. The first failure returns false with the reason in session.trig.ReturnMsg and
 * leaves the statements already queued in the batch.
 */
#include "pos/sales_kits.h"

#include <optional>
#include <vector>

#include "context/unit_names.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/system_error.h"
#include "pos/sales_program.h"
#include "pos/sales_stock.h"
#include "writers/upsert_lock.h"

namespace halhq {
namespace {

struct KitComponent {
  std::string stock_code, link_code;
  // Quantity that goes into one kit; Values multiplies it by the number of kits on the line.
  double kit_qty = 0;
  std::optional<KitComponentMaster> master;  // empty: not found
};

// What one component moves and is worth for one kit line.
struct ComponentValues {
  // Both are percentages, 15 meaning 15%, so they are divided by 100 wherever they are applied.
  double vat_percent = 0, share = 0;
  // These cover the whole kit line, except price, which is the component's part of the price of
  // one kit.
  double qty = 0, link_qty = 0, sales = 0, cost = 0, rebate = 0, vat = 0, price = 0;
  double onhand = 0;
};

// The kit's components with their master rows; false when a read fails.
bool ReadComponents(Session& session, const SalesDocument& doc, const std::string& kit,
                    std::vector<KitComponent>& components) {
  try {
    const db::ResultSet rs = session.db.halcyon->Query(
        "SELECT * FROM STKKitMaster WITH (NOLOCK) "
        " WHERE CO = " +
        QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(session.ctx.SHSTK) +
        " AND StockCode = " + QuotedStr(kit) + " ORDER BY KitStockCode ");
    for (size_t row = 0; row < rs.RecordCount(); ++row) {
      components.push_back({rs.AsString(row, "KitStockCode"), rs.AsString(row, "KitLinkCode"),
                            rs.AsDouble(row, "KitQty"), std::nullopt});
    }
  } catch (const db::DbError& e) {
    ShowSystemError(session, "100155", std::string("SQL Error on Table: STKKitMaster\r") + e.what(),
                    kSalesProgram, "poscsh_KITProcess");
    session.trig.ReturnMsg =
        std::string("[poscsh_KITProcess] SQL Error on Table: STKKitMaster :-") + e.what();
    return false;
  }
  // A component without a master row is not an error here: its master stays empty and
  // poscsh_KITProcess refuses the kit later, naming the missing item.
  for (KitComponent& c : components) {
    if (!poscsh_Kit_Get_STKMASTER(session, doc, c.stock_code, c.link_code, &c.master)) {
      return false;
    }
  }
  return true;
}

// The share of each component: its cost over the kit's cost; by quantity
// when the kit's cost is 0.
std::vector<double> Shares(const std::vector<KitComponent>& components) {
  double kit_cost = 0;
  double kit_qty = 0;
  // Two of a component costing 10 and one costing 20 make a kit cost of 40, so each share is 50.
  // Were both costs 0, the quantities 2 and 1 would give about 66.67 and 33.33.
  for (const KitComponent& c : components) {
    if (!c.master) continue;
    kit_cost += c.kit_qty * c.master->AvgCostExcl;
    kit_qty += c.kit_qty;
  }
  std::vector<double> shares;
  for (const KitComponent& c : components) {
    // Stays 0 without a master row, or when both totals are 0, which also keeps the divisions
    // below from dividing by zero.
    double share = 0;
    if (c.master && kit_cost != 0) {
      share = c.kit_qty * c.master->AvgCostExcl / kit_cost * 100;
    } else if (c.master && kit_qty != 0) {
      share = c.kit_qty / kit_qty * 100;
    }
    // Added even when it is 0, so that shares[i] belongs to components[i].
    shares.push_back(share);
  }
  return shares;
}

// False when the component's stock on hand cannot be read.
bool Values(Session& session, const KitComponent& c, double share, const SalesLine& kit,
            ComponentValues& v) {
  // The caller must have checked that the master row was found.
  const KitComponentMaster& m = *c.master;
  // The tax rate is worked out from the two average costs: 10 and 11.5 give 15. Equal costs, or a
  // cost of 0 that could not be divided by, leave the rate at 0.
  if (m.AvgCostIncl != m.AvgCostExcl && m.AvgCostExcl != 0) {
    v.vat_percent = RoundDigits(2, (m.AvgCostIncl - m.AvgCostExcl) / m.AvgCostExcl * 100);
  }
  v.share = share;
  v.qty = c.kit_qty * kit.Quantity;
  // With 2 per kit, 3 kits and Units 6, qty is 6 and link_qty is 36.
  v.link_qty = kit.Quantity * m.Units * c.kit_qty;
  // Sales and cost use the same share and are not rounded, so the components together make up the
  // kit line's totals apart from floating-point error. A share of 25 on a line of 200 gives sales
  // of 50.
  v.sales = share / 100 * kit.LineTotalExcl;
  v.cost = share / 100 * kit.TotalCostExcl;
  // The rebate comes from the component's own master row, not from a share of the kit line.
  v.rebate = m.RebateAvgExcl * c.kit_qty * kit.Quantity;
  // Tax is taken on the component's sales: 15% of 50 gives 7.5.
  v.vat = RoundDigits(3, v.vat_percent / 100 * v.sales);
  v.price = RoundDigits(3, share / 100 * kit.PriceExcl);
  // Read from the database, so the figure leaves out balance changes still waiting in the batch,
  // including those of this document.
  return poscsh_Get_Onhand(session, c.stock_code, &v.onhand);
}

bool IsReturn(const std::string& tx_tp) { return tx_tp == "POSCSR" || tx_tp == "POSART"; }

bool ss_Kit_STKBALANCE(Session& session, const SalesDocument& doc, const SalesLine& kit,
                       const KitComponent& c, const ComponentValues& v, TStkBalance& writer) {
  writer.Prepare();
  writer.CO = session.ctx.CO;
  writer.Branch = session.ctx.SHSTK;
  writer.StockCode = c.stock_code;
  writer.WH = kit.WH;
  writer.LastInvoiceNo = doc.DocNo;
  writer.DTODate = doc.DTODate;
  writer.DTOTime = doc.DTOTime;
  writer.DTOUser = doc.DTOUser;
  writer.DTOMacID = doc.DTOMacID;
  // A signed change: a sale of 6 passes -6 and a return of 6 passes 6.
  writer.Onhand = IsReturn(doc.TxTp) ? v.qty : -v.qty;
  const std::string result = writer.GenerateSQL();
  if (result != "0") {
    ShowSystemError(session, "100410", "Error Writing KIT Balance \r" + result, kSalesProgram,
                    "ss_Kit_STKBALANCE");
    // The failed document says why in its own message too.
    session.trig.ReturnMsg = "[ss_Kit_STKBALANCE] Error Writing KIT Balance " + result;
    return false;
  }
  AddSQL(session.batch, writer.ReturnSQL(), "");
  return true;
}

bool poscsh_Write_KitStats(Session& session, const SalesDocument& doc, const KitComponent& c,
                           const ComponentValues& v, TStkDailyStats& writer) {
  // A document that is not "D" is counted as negative sales, so 6 pieces returned pass a SaleQty
  // of -6, with cost, sales and rebate negated alike.
  const double sign = doc.DrCr == "D" ? 1 : -1;
  writer.Prepare();
  writer.CO = session.ctx.CO;
  writer.Branch = session.ctx.SHSTK;
  writer.StockCode = c.stock_code;
  writer.LinkCode = c.link_code;
  writer.Period = StockPeriod(doc);
  writer.DayNo = doc.Day;
  // Units comes from the master row, as in the link quantity, so both rest on the same pack size.
  writer.Units = c.master->Units;
  writer.SaleQty = sign * v.qty;
  writer.LinkQty = sign * v.link_qty;
  writer.SaleCostEx = sign * v.cost;
  writer.SaleExcl = sign * v.sales;
  writer.RebateExcl = sign * v.rebate;
  const std::string result = writer.GenerateSQL();
  if (result != "0") {
    session.trig.ReturnMsg = "[HQ-POSCSH-020] Error Writing KIT STKDailyStats : " + result;
    return false;
  }
  AddSQL(session.batch, writer.ReturnSQL(), "");
  return true;
}

bool ss_KITProcess(Session& session, const SalesDocument& doc, const SalesLine& kit,
                   const KitComponent& c, const ComponentValues& v, TStkTxan& writer) {
  const KitComponentMaster& m = *c.master;
  writer.Prepare();
  writer.CO = session.ctx.CO;
  writer.Branch = session.ctx.SHSTK;
  writer.StockCode = c.stock_code;
  writer.LinkCode = c.link_code;
  writer.TxTp = doc.TxTp;
  writer.TranDate = doc.TranDate;
  writer.AP = doc.AP;
  writer.DocNo = doc.DocNo;
  writer.Details = "KitSale on Item: " + kit.StockCode;
  writer.Qty = v.qty;
  writer.LinkQty = v.link_qty;
  // The number of kits on the line, not the component's quantity per kit.
  writer.KitQty = kit.Quantity;
  writer.Price = v.price;
  writer.Amount = v.sales;
  // Quantities and amounts are passed here without a sign change for returns; the direction is
  // carried by the document's counter side.
  writer.DrCr = doc.CounterDrCr;
  writer.TaxAmount = v.vat;
  writer.TaxRate = v.vat_percent;
  // These four are the component's unit costs from its master row, whereas Amount above is its
  // share of the kit line's sales.
  writer.LastCostExcl = m.LastCostExcl;
  writer.LastCostIncl = m.LastCostIncl;
  writer.AvgCostExcl = m.AvgCostExcl;
  writer.AvgCostIncl = m.AvgCostIncl;
  writer.Onhand = v.onhand;
  writer.TaxIndicator = doc.VATIndicator;
  writer.WH = kit.WH;
  writer.Supervisor = kit.Supervisor;
  writer.DTODate = doc.DTODate;
  writer.DTOTime = doc.DTOTime;
  writer.DTOUser = doc.DTOUser;
  writer.DTOMacID = doc.DTOMacID;
  writer.Version = session.env.ProgramVersion;
  const std::string result = writer.GenerateSQL();
  if (result != "0") {
    ShowSystemError(session, "100156A", result, kSalesProgram, "ss_KITProcess");
    session.trig.ReturnMsg = "[ss_KITProcess] " + result;
    return false;
  }
  AddSQL(session.batch, writer.ReturnSQL(), "");
  return true;
}

// False when the stamp cannot be read (ServerDate has reported it).
bool poscsh_Write_KitSales(Session& session, const SalesDocument& doc, const SalesLine& kit,
                           double rebate) {
  const std::string period = IntToStr(StockPeriod(doc));
  // The existence test and the update share this condition, so both address the same row: one kit
  // on one day of a period in the branch.
  const std::string where = " WHERE CO = " + QuotedStr(session.ctx.CO) +
                            " AND Branch = " + QuotedStr(session.ctx.SHSTK) +
                            " AND StockCode = " + QuotedStr(kit.StockCode) +
                            " AND Period = " + QuotedStr(period) +
                            " AND DayNo = " + QuotedStr(IntToStr(doc.Day));
  const std::string q = QuotedStr(FloatToStr(kit.Quantity));
  const std::string c = QuotedStr(FloatToStr(kit.TotalCostExcl));
  const std::string s = QuotedStr(FloatToStr(kit.LineTotalExcl));
  const std::string r = QuotedStr(FloatToStr(rebate));
  std::string stamp_set, stamp_values;
  // Both stamps are fetched before anything is queued, so a failed read adds no kit sales
  // statement.
  try {
    stamp_set = DTOStampSet(session);
    stamp_values = DTOStampValues(session);
  } catch (const db::DbError& e) {
    session.trig.ReturnMsg = std::string("[poscsh_Write_KitSales] ") + e.what();
    return false;
  }
  // One statement updates the day's row or inserts it: a first line of 2 kits creates it with
  // SaleQty 2 and a second of 3 brings it to 5. The insert writes the same key values that the
  // condition tests, so the next line finds the row. Nothing follows stamp_values, so that text
  // also has to close the VALUES list.
  AddSQL(session.batch,
         std::string("IF EXISTS ( SELECT RECID FROM STKKitSales ") + kUpsertLock + " " + where +
             " ) " +
             "UPDATE STKKitSales SET [SaleQty] = [SaleQty] + " + q +
             ",[SaleCostex] = [SaleCostEx] + " + c + ",[SaleExcl] = [SaleExcl] + " + s +
             ",[RebateExcl] = [RebateExcl] + " + r + "," + stamp_set + where +
             " ELSE INSERT INTO STKKitSales ( [CO], [Branch], [StockCode], [Period], [Dayno], "
             "[SaleQty], [SaleCostex], [SaleExcl], [RebateExcl], [ReturnQty], [ReturnCostex], "
             "[ReturnExcl], [ReturnRebate], [DTODate], [DTOTime], [DTOUser], [DTOMacID] ) "
             "VALUES ( " +
             QuotedStr(session.ctx.CO) + "," + QuotedStr(session.ctx.SHSTK) + "," +
             QuotedStr(kit.StockCode) + "," + QuotedStr(period) + "," +
             QuotedStr(IntToStr(doc.Day)) + "," + q + "," + c + "," + s + "," + r +
             ",'0','0','0','0'," + stamp_values,
         "");
  return true;
}

}  // namespace

bool poscsh_Kit_Get_STKMASTER(Session& session, const SalesDocument& doc,
                              const std::string& stock_code, const std::string& link_code,
                              std::optional<KitComponentMaster>* master) {
  // Emptied first so that a result from an earlier call cannot pass for this item's.
  master->reset();
  try {
    const db::ResultSet rs = session.db.halcyon->Query(
        "SELECT * FROM STKMaster WITH (NOLOCK) "
        " WHERE CO = " +
        QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(doc.SourceBranch) +
        " AND StockCode = " + QuotedStr(stock_code) + " AND LinkCode = " + QuotedStr(link_code));
    // No row is a successful answer: true with an empty master means not found, false means that
    // the read failed.
    if (rs.Empty()) return true;
    KitComponentMaster& m = master->emplace();
    m.LastCostExcl = rs.AsDouble(0, "LastCostExcl");
    m.LastCostIncl = rs.AsDouble(0, "LastCostIncl");
    m.AvgCostExcl = rs.AsDouble(0, "AvgCostExcl");
    m.AvgCostIncl = rs.AsDouble(0, "AvgCostIncl");
    m.RebateAvgExcl = rs.AsDouble(0, "RebateAvgExcl");
    m.Units = static_cast<int>(rs.AsInt(0, "Units"));
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "100160", std::string("SQL Error on Table: STKMASTER\r") + e.what(),
                    kSalesProgram, "poscsh_Kit_Get_STKMASTER");
    session.trig.ReturnMsg =
        std::string("[poscsh_Kit_Get_STKMASTER] SQL Error on Table: STKMASTER :-") + e.what();
    return false;
  }
}

// The query names no warehouse, so this is the item's total over its balance rows in the branch,
// while ss_Kit_STKBALANCE passes its change for the kit line's warehouse.
bool poscsh_Get_Onhand(Session& session, const std::string& stock_code, double* onhand) {
  try {
    const db::ResultSet rs = session.db.halcyon->Query(
        "SELECT SUM(Onhand) AS Onhand "
        " FROM STKBalance WITH (NOLOCK) "
        " WHERE CO = " +
        QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(session.ctx.SHSTK) +
        " AND StockCode = " + QuotedStr(stock_code));
    *onhand = rs.Empty() ? 0 : rs.AsDouble(0, "Onhand");
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999", std::string("SQL Error on Table: STKBalance :-\r") + e.what(),
                    kHalcyonModule, "poscsh_Get_Onhand");
    session.trig.ReturnMsg =
        std::string("[poscsh_Get_Onhand] SQL Error on Table: STKBalance :-") + e.what();
    return false;
  }
}

bool poscsh_KITProcess(Session& session, SalesDocument& doc, const SalesLine& kit_line,
                       SalesWriters& writers) {
  std::vector<KitComponent> components;
  if (!ReadComponents(session, doc, kit_line.StockCode, components)) return false;
  // An item with no components succeeds without queuing anything, not even a kit sales entry.
  if (components.empty()) return true;
  const std::vector<double> shares = Shares(components);
  double rebate = 0;
  for (size_t i = 0; i < components.size(); ++i) {
    const KitComponent& c = components[i];
    // Has to come before Values and the writers, which use the master row without testing it.
    // Components handled earlier in the loop are already queued by then.
    if (!c.master) {
      session.trig.ReturnMsg =
          "[HQ-POSCSH-019] System Error : Kit Child Item NOT Found : Main Stock Code : " +
          kit_line.StockCode + " - " + "KitStock Code : " + c.stock_code + " - " +
          "KitLink Code  : " + c.link_code;
      return false;
    }
    ComponentValues v;
    if (!Values(session, c, shares[i], kit_line, v)) return false;
    // Runs in this order and stops at the first failure; each call queues its own statement when
    // it succeeds.
    if (!ss_Kit_STKBALANCE(session, doc, kit_line, c, v, writers.stk_balance) ||
        !poscsh_Write_KitStats(session, doc, c, v, writers.stk_daily_stats) ||
        !ss_KITProcess(session, doc, kit_line, c, v, writers.stk_txan_kits)) {
      return false;
    }
    // The kit's rebate is the sum of its components' rebates, so its sales entry can only be
    // written after the loop.
    rebate += v.rebate;
  }
  return poscsh_Write_KitSales(session, doc, kit_line, rebate);
}

}  // namespace halhq
