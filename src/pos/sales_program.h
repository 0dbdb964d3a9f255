// The program name the sales-document handler shows in its System Error
// window reports ("RuvAzeroz"), whatever routine of the handler reports.
#ifndef HALHQ_POS_SALES_PROGRAM_H_
#define HALHQ_POS_SALES_PROGRAM_H_

namespace halhq {

inline constexpr const char* kSalesProgram = "RuvAzeroz";

}  // namespace halhq

#endif  // HALHQ_POS_SALES_PROGRAM_H_
