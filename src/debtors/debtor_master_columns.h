// The DEBMaster columns that a debtor master change copies from the source
// row, in statement order, and how each is written: text as read, number
// columns as number text, integer columns as whole-number text, every value
// a quoted literal. CO, Branch and Account (the key) are not in the list.
#ifndef HALHQ_DEBTORS_DEBTOR_MASTER_COLUMNS_H_
#define HALHQ_DEBTORS_DEBTOR_MASTER_COLUMNS_H_

#include <array>
#include <cstddef>

namespace halhq {

enum class DebtorColumnKind { kText, kNumber, kInteger };

struct DebtorMasterColumn {
  const char* name;
  DebtorColumnKind kind;
};

inline constexpr size_t kDebtorMasterColumnCount = 105;

extern const std::array<DebtorMasterColumn, kDebtorMasterColumnCount> kDebtorMasterColumns;

}  // namespace halhq

#endif  // HALHQ_DEBTORS_DEBTOR_MASTER_COLUMNS_H_
