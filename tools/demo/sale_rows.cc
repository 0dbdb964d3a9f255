/*
 * Turns one till sale into the INSERT texts of its document: detail lines, header, payments and
 * trigger. SaleRows copies one key into the document rows so that they belong together, and
 * LineRow adds each line's amounts to a shared Totals. The lines therefore come first, since the
 * header needs the finished sums. Prices include tax at 15 percent, and the amounts without tax
 * are worked back from them.
 */
#include "tools/demo/sale_rows.h"

#include "core/sql_text.h"
#include "tools/demo/insert_row.h"

namespace halhq::demo {
namespace {

bool IsAccountType(const std::string& tx_tp) { return tx_tp == "POSASL" || tx_tp == "POSART"; }

// Running sums of one sale, filled by LineRow and rounded only when SaleRows writes the header.
struct Totals {
  double excl = 0, tax = 0, cost = 0;
};

// The columns a split line adds: the singles sold and the prices of one
// single and of the whole item.
void AddSplitColumns(Row& row, const SaleLine& l) {
  // The line's own prices are for one single, so the whole item is single times count: 2.50 with
  // 12 singles gives 30.00, and 26.09 without tax.
  const double item_incl = RoundDigits(2, l.price_incl * l.singles_per_item);
  const double avg_excl = RoundDigits(2, l.cost_excl * l.singles_per_item);
  row.insert(row.end(), {{"SplitCode", "1"},
                         {"SplitQty", FloatToStr(l.qty)},
                         {"SplitUnits", "1"},
                         {"BaseLine", IntToStr(l.singles_per_item)},
                         {"SplitPriceIncl", FloatToStr(l.price_incl)},
                         {"SplitPriceExcl", FloatToStr(RoundDigits(2, l.price_incl / 1.15))},
                         {"PriceExcl", FloatToStr(RoundDigits(2, item_incl / 1.15))},
                         {"AvgCostExcl", FloatToStr(avg_excl)},
                         {"AvgCostIncl", FloatToStr(RoundDigits(2, avg_excl * 1.15))}});
  // LineRow has already put the single's price in PriceIncl. It is overwritten in place, as adding
  // it again would name the column twice in the INSERT.
  for (auto& [column, value] : row) {
    if (column == "PriceIncl") value = FloatToStr(item_incl);
  }
}

std::string LineRow(const Row& key, int line_no, const SaleLine& l,
                    Totals& totals) {
  // The tax is the difference of two rounded amounts, so the parts add up to the line: 2 at 29.99
  // gives 59.98, of which 52.16 is without tax and 7.82 is tax.
  const double incl = RoundDigits(2, l.price_incl * l.qty);
  const double excl = RoundDigits(2, incl / 1.15);
  totals.excl += excl;
  totals.tax += incl - excl;
  totals.cost += l.cost_excl * l.qty;
  Row row = key;
  row.insert(row.end(), {{"LineNo", IntToStr(line_no)}, {"StockCode", l.stock_code},
                         {"StockType", l.stock_type}, {"WH", "01"}, {"Quantity", FloatToStr(l.qty)},
                         {"LinkQty", FloatToStr(l.qty)}, {"Units", "1"},
                         {"PriceIncl", FloatToStr(l.price_incl)},
                         {"LineTotalExcl", FloatToStr(excl)}, {"LineTotalIncl", FloatToStr(incl)},
                         {"LineVAT", FloatToStr(RoundDigits(2, incl - excl))}, {"VATRate", "15"},
                         {"VATCode", "S"}, {"CostExcl", FloatToStr(l.cost_excl)}});
  // A count of 0 marks an ordinary line, which gets no split columns.
  if (l.singles_per_item > 0) AddSplitColumns(row, l);
  return InsertRow("DOCDetails", row);
}

}  // namespace

std::vector<std::string> SaleRows(const TillSale& s, const LocalTime& today) {
  const bool account = IsAccountType(s.tx_tp);
  const std::string date = DateText(today);
  const Row key = {{"CO", "01"},     {"Branch", s.branch},    {"SourceBranch", s.branch},
                   {"TxTp", s.tx_tp}, {"DocNo", s.doc_no}, {"Account", s.account}};
  std::vector<std::string> rows;
  Totals totals;
  int line_no = 0;
  for (const SaleLine& l : s.lines) rows.push_back(LineRow(key, ++line_no, l, totals));

  // Each line's tax was taken as the remainder, so this sum equals the inclusive line totals added
  // up.
  const double total = RoundDigits(2, totals.excl + totals.tax);
  double vouchers = 0;
  for (const auto& voucher : s.vouchers) vouchers += voucher.second;
  // Cash is what the vouchers leave open: a total of 100 with 30 in vouchers gives 70. Account
  // documents take no cash.
  const double cash = account ? 0 : RoundDigits(2, total - vouchers);
  Row header = key;
  header.insert(header.end(),
                {{"TillNo", "01"}, {"WH", "01"}, {"TranDate", date}, {"TranTime", s.time},
                 {"AP", IntToStr(today.year * 100 + today.month)},
                 {"Details", account ? "Account sale" : "Cash sale"},
                 {"TotalExcl", FloatToStr(RoundDigits(2, totals.excl))},
                 {"TotalVAT", FloatToStr(RoundDigits(2, totals.tax))},
                 {"TotalIncl", FloatToStr(total)},
                 {"TotalCostExcl", FloatToStr(RoundDigits(2, totals.cost))},
                 {"Cash", FloatToStr(cash)}, {"DTODate", date}, {"DTOTime", s.time},
                 {"DTOUser", "TILL01"}, {"DTOMacID", "TILL01-PC"}});
  if (vouchers != 0) header.push_back({"Vouchers", FloatToStr(vouchers)});
  if (!s.dispatch_branch.empty()) {
    header.insert(header.end(),
                  {{"DeliveryMethod", "DCDISPATCH"}, {"DispatchBranch", s.dispatch_branch}});
  }
  rows.push_back(InsertRow("DOCHeader", header));

  const Row tender = {{"TillNo", "01"}, {"TranDate", date}};
  // A cash document gets its CASH row even when vouchers cover the whole total and the amount is
  // 0.
  if (!account) {
    Row payment = key;
    payment.insert(payment.end(), tender.begin(), tender.end());
    payment.insert(payment.end(), {{"PayCode", "CASH"}, {"Amount", FloatToStr(cash)}});
    rows.push_back(InsertRow("DOCPayments", payment));
  }
  // Each voucher becomes a payment row of its own, for account documents too.
  for (const auto& [voucher_no, amount] : s.vouchers) {
    Row payment = key;
    payment.insert(payment.end(), tender.begin(), tender.end());
    payment.insert(payment.end(),
                   {{"PayCode", "VC"}, {"VoucherNo", voucher_no}, {"Amount", FloatToStr(amount)}});
    rows.push_back(InsertRow("DOCPayments", payment));
  }
  // The trigger repeats the document's key and time, so that it can be matched to the header.
  rows.push_back(InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", s.branch},
                                         {"TxTp", s.tx_tp}, {"DocNo", s.doc_no},
                                         {"Account", s.account}, {"TillNo", "01"},
                                         {"CreateDate", date}, {"CreateTime", s.time},
                                         {"CreateUser", "TILL01"}, {"CreateMacID", "TILL01-PC"}}));
  return rows;
}

}  // namespace halhq::demo
