// The error that the shared look-ups (document numbers, previous periods,
// transaction types) raise to their caller. what() is the look-up's whole
// message, for example
//   "[SysLoadData.sld_GetPrevAP] SQL Error reading object \"SysAP\".\r<database message>"
// The caller decides what the failure means for its document.
#ifndef HALHQ_CONTEXT_LOOKUP_ERROR_H_
#define HALHQ_CONTEXT_LOOKUP_ERROR_H_

#include <stdexcept>
#include <string>

namespace halhq {

class LookupError : public std::runtime_error {
 public:
  explicit LookupError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOOKUP_ERROR_H_
