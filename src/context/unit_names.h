// Names of the program units that appear in the messages of the company
// context: the System Error window's program field and the "[Unit.routine]"
// prefix of raised and stored messages.
#ifndef HALHQ_CONTEXT_UNIT_NAMES_H_
#define HALHQ_CONTEXT_UNIT_NAMES_H_

namespace halhq {

inline constexpr const char* kHalcyonModule = "DataUHAL";  // company data module
inline constexpr const char* kMainModule = "MAIN000";      // main window
inline constexpr const char* kSysLogIn = "SysLogIn";
inline constexpr const char* kSysLoadParams = "SysLoadParams";
inline constexpr const char* kSysLoadData = "SysLoadData";

}  // namespace halhq

#endif  // HALHQ_CONTEXT_UNIT_NAMES_H_
