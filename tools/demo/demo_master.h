// The demo's master data that documents refer to: the stock items (with 120
// on hand in warehouse 01 of every trading branch), the debtors and the cash
// account, the server user's default account on which cash documents post.
#ifndef HALHQ_TOOLS_DEMO_DEMO_MASTER_H_
#define HALHQ_TOOLS_DEMO_DEMO_MASTER_H_

namespace halhq::demo {

struct Item {
  const char* code;
  const char* description;
  double cost_excl;
  double price_incl;
};

inline constexpr Item kItems[] = {
    {"BREAD700", "White bread 700g", 12.40, 17.99},
    {"MILK2L", "Full cream milk 2L", 21.10, 29.99},
    {"EGGS18", "Large eggs x18", 38.00, 54.99},
    {"COFFEE250", "Ground coffee 250g", 61.50, 89.99},
    {"RICE2KG", "Long grain rice 2kg", 28.30, 39.99},
    {"SUGAR2KG", "White sugar 2kg", 30.20, 42.99},
    {"TEA100", "Rooibos tea x100", 35.75, 49.99},
    {"OIL2L", "Sunflower oil 2L", 55.00, 74.99},
};
inline constexpr int kItemCount = sizeof(kItems) / sizeof(kItems[0]);

inline constexpr const char* kDebtors[][2] = {
    {"D1001", "Corner Cafe"}, {"D1002", "Green Valley School"}, {"D1003", "M. O'Neill"}};

inline constexpr const char* kCashAccount = "CASH";

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_DEMO_MASTER_H_
