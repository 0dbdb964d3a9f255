// The mask that stands for the platform password wherever a text may show it
// (a log line, SysInfinityLogs, a trigger's message, an error file, a window).
#ifndef HALHQ_INFINITY_SECRET_MASK_H_
#define HALHQ_INFINITY_SECRET_MASK_H_

#include <string>

namespace halhq {

// The mask written in place of the platform password.
inline constexpr const char* kPasswordMask = "********";

// `text` with every copy of the (non-empty) `secret` replaced by the mask.
std::string MaskSecret(std::string text, const std::string& secret);

}  // namespace halhq

#endif  // HALHQ_INFINITY_SECRET_MASK_H_
