// The rows a till writes for one sales document of company 01: its
// DOCHeader, DOCDetails lines and DOCPayments tenders, then its waiting
// trigger. Totals, VAT (15 % included in the prices) and cost are worked out
// from the lines; a cash document is paid in cash, less the vouchers it names.
//
//   TillSale s{.branch = "001", .tx_tp = "POSCSH", .doc_no = "001-S000001",
//              .account = "CASH", .time = "08:10:00"};
//   s.lines.push_back({.stock_code = "BREAD700", .qty = 2, .price_incl = 17.99,
//                      .cost_excl = 12.40});
//   s.vouchers.push_back({"001-VR1", 20});   // a "VC" tender of 20.00
//   std::vector<std::string> rows = SaleRows(s, today);
#ifndef HALHQ_TOOLS_DEMO_SALE_ROWS_H_
#define HALHQ_TOOLS_DEMO_SALE_ROWS_H_

#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"

namespace halhq::demo {

struct SaleLine {
  std::string stock_code;
  double qty = 1;           // items; for a split line the singles sold
  double price_incl = 0;    // per item; for a split line per single
  double cost_excl = 0;     // per item (per single for a split line)
  std::string stock_type;   // "K": a kit, exploded into its components
  int singles_per_item = 0; // not 0: the line sells singles of a split item
};

struct TillSale {
  std::string branch;  // the store's branch, the document's source branch
  std::string tx_tp;   // POSCSH, POSCSR, POSASL or POSART
  std::string doc_no;
  std::string account;  // the cash account or a debtor
  std::string time;     // hh:mm:ss of the sale and of its trigger
  std::vector<SaleLine> lines;
  std::vector<std::pair<std::string, double>> vouchers;  // voucher number, amount
  std::string dispatch_branch;  // not blank: delivered from that branch (DCDISPATCH)
};

// INSERT statements: lines, header, payments, trigger; dated `today`.
std::vector<std::string> SaleRows(const TillSale& sale, const LocalTime& today);

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_SALE_ROWS_H_
