// The result scratch values that look-ups fill: ResultStr[1..15],
// ResultInt[1..12], ResultNum[1..12], ResultFlag[1..6] (index 0 unused).
#ifndef HALHQ_CORE_RESULTS_H_
#define HALHQ_CORE_RESULTS_H_

#include <array>
#include <string>
#include <string_view>

namespace halhq {

struct Results {
  std::array<std::string, 16> ResultStr;
  std::array<long long, 13> ResultInt{};
  std::array<double, 13> ResultNum{};
  std::array<bool, 7> ResultFlag{};
};

// "S" clears the texts, "I" the integers, "D" the numbers, "B" the flags;
// any other kind (or none) clears all four groups.
void ClearResults(Results& results, std::string_view kind = "");

}  // namespace halhq

#endif  // HALHQ_CORE_RESULTS_H_
