// Reading the failure body of the loyalty platform: a JSON object such as
//   {"status":"400","errorMessage":"Unknown partner"}
#ifndef HALHQ_INFINITY_FAILED_RESPONSE_H_
#define HALHQ_INFINITY_FAILED_RESPONSE_H_

#include <string>

namespace halhq {

// When `json` is a JSON object, its string member "status" goes to `status`
// and its string member "errorMessage" to `error_message`, each only when
// present as a string. Text that is not a JSON object changes nothing.
void ReadFailedResponse(const std::string& json, std::string& status, std::string& error_message);

}  // namespace halhq

#endif  // HALHQ_INFINITY_FAILED_RESPONSE_H_
