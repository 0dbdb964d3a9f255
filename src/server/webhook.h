// One JSON message POSTed to the operators' webhook. The call never takes
// longer than its timeout: the connect is given at most two seconds (less
// when the whole timeout is shorter) and the whole exchange `timeout_seconds`.
//
//   std::string error;
//   if (!PostJson("http://monitor:8080/halhq", R"({"store": "Main Street"})", 5, &error)) ...
#ifndef HALHQ_SERVER_WEBHOOK_H_
#define HALHQ_SERVER_WEBHOOK_H_

#include <string>

namespace halhq {

// True when the server answered with a 2xx status; otherwise false with the
// reason ("Connection refused", "Timeout was reached", "HTTP 500") in *error.
bool PostJson(const std::string& url, const std::string& body, int timeout_seconds,
              std::string* error);

}  // namespace halhq

#endif  // HALHQ_SERVER_WEBHOOK_H_
