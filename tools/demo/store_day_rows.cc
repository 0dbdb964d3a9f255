/*
 * Builds the INSERT statements for one store's day as text and runs none of them. StoreDayRows
 * deals the documents out in rotation over the functions in kTurn, handing each an Event with the
 * branch, a running number and a moment. Each function derives its document number, items,
 * quantities and amounts from that Event and passes them to the row builders for sales, till
 * events or debtors. StoreDayMasterRows is separate and supplies the kit, stock and parameter rows
 * those documents rely on.
 */
#include "tools/demo/store_day_rows.h"

#include <utility>

#include "core/sql_text.h"
#include "tools/demo/debtor_event_rows.h"
#include "tools/demo/demo_master.h"
#include "tools/demo/insert_row.h"
#include "tools/demo/sale_rows.h"
#include "tools/demo/till_event_rows.h"

namespace halhq::demo {
namespace {

constexpr const char* kKit = "HAMPER1";
constexpr double kKitPriceIncl = 149.99;

// The kit's bill of materials: component and quantity in one kit.
constexpr std::pair<const char*, double> kKitComponents[] = {
    {"BREAD700", 1}, {"MILK2L", 2}, {"COFFEE250", 1}};

// Eggs are also sold loose, out of their tray of 18.
constexpr const char* kSplitItem = "EGGS18";
// Goes into the egg line as singles_per_item; a value other than 0 there is what marks a line as
// selling singles.
constexpr int kEggsPerTray = 18;

// One event of the day: its number within its type (1, 2 ...) and the
// moment the till wrote it.
struct Event {
  std::string branch;
  // Starts at 1 and goes up by one per full turn, so every event of the same turn shares it.
  int n;
  LocalTime at;
  // The prefix keeps documents of one turn apart, since they share n: number 12 with prefix S at
  // branch 001 gives 001-S00012. A new event type needs a prefix of its own.
  std::string Number(const std::string& prefix) const {
    return branch + "-" + prefix + PadLeft(IntToStr(n), '0', 5);
  }
};

// The index wraps around the item table, so callers may add any offset to the event number; it
// must not be negative.
SaleLine ItemLine(int item, double qty) {
  const Item& i = kItems[item % kItemCount];
  return {.stock_code = i.code, .qty = qty, .price_incl = i.price_incl, .cost_excl = i.cost_excl,
          .stock_type = "", .singles_per_item = 0};
}

// The kit has a price of its own but no cost; stock type K marks it to be exploded into its
// components.
SaleLine KitLine(double qty) {
  return {.stock_code = kKit, .qty = qty, .price_incl = kKitPriceIncl, .cost_excl = 0,
          .stock_type = "K", .singles_per_item = 0};
}

// Quantity, price and cost all count single eggs, not trays: 11 eggs at 3.49 come to 38.39.
SaleLine LooseEggs(int eggs) {
  return {.stock_code = kSplitItem, .qty = static_cast<double>(eggs), .price_incl = 3.49,
          .cost_excl = 2.11, .stock_type = "", .singles_per_item = kEggsPerTray};
}

// Fills what every sale and return has in common. Vouchers and the dispatch branch stay empty, so
// a caller that needs them sets them on the result before passing it to SaleRows.
TillSale Sale(const Event& e, const std::string& tx_tp, const std::string& prefix,
              const std::string& account, std::vector<SaleLine> lines) {
  TillSale s;
  s.branch = e.branch;
  s.tx_tp = tx_tp;
  s.doc_no = e.Number(prefix);
  s.account = account;
  s.time = TimeText(e.at);
  s.lines = std::move(lines);
  return s;
}

// Odd event numbers take the second debtor and even ones the first, so the account documents and
// the payment of one turn fall on the same debtor.
const char* Debtor(const Event& e) { return kDebtors[e.n % 2][0]; }

std::vector<std::string> CashSale(const Event& e) {
  return SaleRows(Sale(e, "POSCSH", "S", kCashAccount,
                       {ItemLine(e.n, 1), ItemLine(e.n + 1, 2), ItemLine(e.n + 2, 3)}),
                  e.at);
}

// Sells two kits when the event number is odd and one when it is even.
std::vector<std::string> KitSale(const Event& e) {
  return SaleRows(Sale(e, "POSCSH", "K", kCashAccount, {KitLine(1 + e.n % 2), ItemLine(e.n, 1)}),
                  e.at);
}

// Sells 11, 16 or 6 eggs for event numbers 1, 2 and 3, then repeats; each is less than a full tray
// of 18.
std::vector<std::string> SplitSale(const Event& e) {
  return SaleRows(Sale(e, "POSCSH", "L", kCashAccount,
                       {LooseEggs(6 + 5 * (e.n % 3)), ItemLine(e.n + 3, 1)}),
                  e.at);
}

// The voucher is issued (unpaid) before the sale that redeems it.
std::vector<std::string> VoucherSale(const Event& e) {
  TillSale s = Sale(e, "POSCSH", "V", kCashAccount, {ItemLine(e.n, 2), ItemLine(e.n + 4, 1)});
  // The tender must name the same number as the POSVouchers row below, or the sale would redeem a
  // voucher that was not issued.
  s.vouchers.push_back({e.Number("VR"), 20});
  std::vector<std::string> rows = {
      InsertRow("POSVouchers", {{"CO", "01"}, {"VoucherNo", e.Number("VR")}, {"Status", "U"}})};
  for (const std::string& row : SaleRows(s, e.at)) rows.push_back(row);
  return rows;
}

// Quantities are passed as positive numbers, just as for a sale; the type POSCSR alone tells
// SaleRows that this is a return.
std::vector<std::string> CashReturn(const Event& e) {
  return SaleRows(Sale(e, "POSCSR", "C", kCashAccount, {ItemLine(e.n + 5, 1), ItemLine(e.n, 1)}),
                  e.at);
}

std::vector<std::string> AccountSale(const Event& e) {
  return SaleRows(Sale(e, "POSASL", "A", Debtor(e), {KitLine(1), ItemLine(e.n + 6, 2)}), e.at);
}

std::vector<std::string> DispatchedSale(const Event& e) {
  TillSale s = Sale(e, "POSASL", "D", Debtor(e), {ItemLine(e.n + 7, 4)});
  // Any value here turns the sale into a delivery from that branch; the other sales leave it
  // blank.
  s.dispatch_branch = "002";
  return SaleRows(s, e.at);
}

std::vector<std::string> AccountReturn(const Event& e) {
  return SaleRows(Sale(e, "POSART", "R", Debtor(e), {ItemLine(e.n + 1, 1)}), e.at);
}

// The event number doubles as the cash-up number, which gives each pick-up of the day its own.
std::vector<std::string> Pickup(const Event& e) {
  return PickupRows(e.branch, e.n, TimeText(e.at), e.at);
}

std::vector<std::string> UnpaidVoucher(const Event& e) {
  return VoucherEventRows(e.branch, "POSVCA", e.Number("VA"), false, e.at);
}

std::vector<std::string> PaidVoucher(const Event& e) {
  return VoucherEventRows(e.branch, "POSVCS", e.Number("VS"), true, e.at);
}

// The amount runs from 10 to 59 and repeats after 50 events: event 1 pays out 11, event 50 pays
// out 10.
std::vector<std::string> Payout(const Event& e) {
  return PayoutRows(e.branch, "POSDSB", e.Number("PO"), IntToStr(10 + e.n % 50), e.at);
}

// The pay-out row still carries an amount of 35; only the type POSDBP sets it apart from an
// ordinary pay-out.
std::vector<std::string> PayoutWithoutAmount(const Event& e) {
  return PayoutRows(e.branch, "POSDBP", e.Number("PB"), "35", e.at);
}

std::vector<std::string> PayoutReversal(const Event& e) {
  return PayoutRows(e.branch, "POSDSR", e.Number("PR"), "5", e.at);
}

std::vector<std::string> Cashback(const Event& e) {
  return CashbackRows(e.branch, e.Number("CB"), e.at);
}

// Writes the trigger alone, with no POSVouchers row behind its number.
std::vector<std::string> VoucherSent(const Event& e) {
  return {InsertRow("SvrHQTrig", WaitingTrigger(e.branch, "POSVDS", e.at,
                                                {{"DocNo", e.Number("VD")}, {"TillNo", "01"}}))};
}

// The account is fixed, so each turn changes the same debtor again.
std::vector<std::string> DebtorChange(const Event& e) {
  return DebtorChangeRows(e.branch, "D1001", e.at);
}

// A debtor opened at head office and closed by the branch the same day.
std::vector<std::string> DebtorRemoval(const Event& e) {
  // Event 1 gives X00001. A fresh account per event means that no removal touches the debtors the
  // sales and payments use.
  const std::string account = "X" + PadLeft(IntToStr(e.n), '0', 5);
  std::vector<std::string> rows = {InsertRow(
      "DEBMaster", {{"CO", "01"}, {"Branch", "001"}, {"Account", account}, {"DebtorType", "A"},
                    {"Name", "Closed account " + account}})};
  for (const std::string& row : DebtorRemovalRows(e.branch, account, e.at)) rows.push_back(row);
  return rows;
}

// The amount runs from 100 to 160 in steps of 10: event 1 pays 110, event 7 pays 100.
std::vector<std::string> DebtorPayment(const Event& e) {
  return DebtorPaymentRows(e.branch, e.Number("P"), Debtor(e), IntToStr(100 + 10 * (e.n % 7)),
                           e.at);
}

std::vector<std::string> NotHandled(const Event& e) {
  return {InsertRow("SvrHQTrig", WaitingTrigger(e.branch, "STKUPD", e.at,
                                                {{"StockCode", kItems[e.n % kItemCount].code}}))};
}

// No other function uses the prefix M, so the trigger names a sale that has no rows. Giving that
// prefix to a real document would defeat the case.
std::vector<std::string> MissingSale(const Event& e) {
  return {InsertRow("SvrHQTrig", WaitingTrigger(e.branch, "POSCSH", e.at,
                                                {{"DocNo", e.Number("M")}, {"TillNo", "01"},
                                                 {"Account", kCashAccount}}))};
}

// Cash-up numbers from 90001 up lie far above those Pickup uses, and 23:59:59 is later than any
// event of the day, so no pick-up row matches.
std::vector<std::string> MissingPickup(const Event& e) {
  return {InsertRow("SvrHQTrig",
                    WaitingTrigger(e.branch, "POSPUP", e.at,
                                   {{"Account", "01"}, {"StockCode", IntToStr(90000 + e.n)},
                                    {"Text1", DateText(e.at)}, {"Text2", "23:59:59"}}))};
}

using EventRows = std::vector<std::string> (*)(const Event&);

// The position in this table decides which document gets which type. With 22 entries, 1100
// documents make 50 full turns; adding or moving an entry shifts the types and times of the
// documents after it.
constexpr EventRows kTurn[] = {
    CashSale,      KitSale,      SplitSale,       VoucherSale,   CashReturn,
    AccountSale,   Pickup,       DispatchedSale,  AccountReturn, UnpaidVoucher,
    PaidVoucher,   Payout,       PayoutWithoutAmount, PayoutReversal, Cashback,
    VoucherSent,   DebtorChange, DebtorRemoval,   DebtorPayment, NotHandled,
    MissingSale,   MissingPickup};

}  // namespace

int StoreDayTurnLength() { return sizeof(kTurn) / sizeof(kTurn[0]); }

std::vector<std::string> StoreDayMasterRows(const std::string& branch) {
  std::vector<std::string> rows = {
      InsertRow("STKMaster", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", kKit},
                              {"Description1", "Breakfast hamper"}, {"StockType", "K"},
                              {"Units", "1"}})};
  // The bill of materials is stored under branch 001 like the kit itself, whichever branch is
  // asked for.
  for (const auto& [component, qty] : kKitComponents) {
    rows.push_back(InsertRow("STKKitMaster", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", kKit},
                                              {"KitStockCode", component}, {"KitLinkCode", ""},
                                              {"KitQty", FloatToStr(qty)}}));
  }
  // The components are looked up under the branch that sold the kit.
  if (branch != "001") {
    for (const Item& item : kItems) {
      // The cost with VAT is the cost times 1.15, rounded to cents: 12.40 becomes 14.26.
      rows.push_back(InsertRow(
          "STKMaster", {{"CO", "01"}, {"Branch", branch}, {"StockCode", item.code},
                        {"Description1", item.description}, {"StockType", "S"}, {"Units", "1"},
                        {"AvgCostExcl", FloatToStr(item.cost_excl)},
                        {"AvgCostIncl", FloatToStr(RoundDigits(2, item.cost_excl * 1.15))}}));
    }
  }
  // Both parameters are set for the selling branch, not for 001. Spelling out std::pair gives both
  // entries one type, which the loop over a braced list needs.
  for (const auto& [number, value] : {std::pair{"1", "01"}, std::pair{"134", "Y"}}) {
    rows.push_back(InsertRow("SYSParameter", {{"CO", "01"}, {"Branch", branch}, {"ModCode", ""},
                                              {"UserCode", ""}, {"ParamNo", number},
                                              {"ParamValue", value}}));
  }
  return rows;
}

std::vector<std::string> StoreDayRows(const std::string& branch, int documents,
                                      const LocalTime& today) {
  const int turn = StoreDayTurnLength();
  std::vector<std::string> rows;
  // With zero or fewer documents the loop body never runs, so the division by the count is never
  // reached. Rounding down keeps the times in order; beyond 61200 documents some share a second.
  for (int i = 0; i < documents; ++i) {
    // From 06:00 to 23:00, in the order the triggers are written.
    const long long second = 6 * 3600 + static_cast<long long>(i) * 17 * 3600 / documents;
    LocalTime at = today;
    // Document 550 of 1100, counted from 0, falls on second 52200, which is 14:30:00. The last one
    // stays below 23:00 because i is less than the count.
    at.hour = static_cast<int>(second / 3600);
    at.minute = static_cast<int>(second / 60 % 60);
    at.second = static_cast<int>(second % 60);
    // Documents 0 to 21 get number 1, document 22 starts the next turn with number 2.
    const Event event{branch, i / turn + 1, at};
    for (const std::string& row : kTurn[i % turn](event)) rows.push_back(row);
  }
  return rows;
}

}  // namespace halhq::demo
