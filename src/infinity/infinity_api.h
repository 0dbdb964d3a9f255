// TInfinityAPI: the client of the Infinity rewards platform. It holds the
// platform's base URL and credentials, posts one JSON document to a fixed
// resource and reports the outcome as a boolean plus the last response text
// and the last error text. No error leaves it.
//
//   TInfinityAPI api(timeouts);
//   api.SetBaseURL("https://rewards.example.com/api");
//   api.SetUsername("store1");  api.SetPassword(secret);  api.SetPlatformType("POS");
//   if (!api.TransactionBatch(batch)) log(api.LastErrorMessage());
//
// Every request carries the headers Content-Type "application/json",
// X-USERNAME, X-PASSWORD and X-PLATFORM-TYPE, sent unchanged. The URL is the
// base URL and the resource joined by one "/". Redirects are not followed.
//
// Outcome of a post:
//   2xx                       true;  LastResponse = body, LastErrorMessage = ""
//   below 200, 300 and above  false; LastErrorMessage = "Request failed: 404 <body>"
//   no answer (refused, time-out, DNS ...)
//                             false; LastErrorMessage = the transport's message,
//                                    LastResponse = the body received so far
// Both texts are cleared when a post starts.
//
// Time-outs: a connection must be made within `connect_ms` and the whole
// exchange (connect, send, answer) must end within `total_ms`; a platform
// that accepts the connection and never answers costs at most `total_ms`.
#ifndef HALHQ_INFINITY_INFINITY_API_H_
#define HALHQ_INFINITY_INFINITY_API_H_

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace halhq {

struct InfinityTimeouts {
  long connect_ms = 10000;
  long total_ms = 60000;
};

class TInfinityAPI {
 public:
  explicit TInfinityAPI(InfinityTimeouts timeouts = {});
  ~TInfinityAPI();
  TInfinityAPI(const TInfinityAPI&) = delete;
  TInfinityAPI& operator=(const TInfinityAPI&) = delete;

  const std::string& BaseURL() const { return FBaseURL; }
  const std::string& Username() const { return FUsername; }
  const std::string& Password() const { return FPassword; }
  const std::string& PlatformType() const { return FPlatformtype; }
  void SetBaseURL(const std::string& value) { FBaseURL = value; }
  void SetUsername(const std::string& value);
  void SetPassword(const std::string& value);
  void SetPlatformType(const std::string& value);

  const std::string& LastResponse() const { return FLastResponse; }
  const std::string& LastErrorMessage() const { return FLastErrorMessage; }
  const std::string& APIErrorMessage() const { return FErrorMessage; }
  const std::string& APIStatusCode() const { return FStatusCode; }

  // Posts the document to "transaction/transaction-batch"; true when the
  // platform accepted it. The document stays the caller's.
  bool TransactionBatch(const nlohmann::ordered_json& batch_details);
  // The same to "transaction/load-funds".
  bool LoadFunds(const nlohmann::ordered_json& fund_details);
  // Copies the string members "status" and "errorMessage" of a JSON object
  // text into APIStatusCode and APIErrorMessage, each only when present. Any
  // other text changes nothing.
  void ExtractFailedResponse(const std::string& json);

 private:
  bool Post(const std::string& resource, const nlohmann::ordered_json& body);
  void SetHeader(const std::string& name, const std::string& value);
  std::string Url(const std::string& resource) const;

  InfinityTimeouts timeouts_;
  std::vector<std::pair<std::string, std::string>> headers_;  // in the order first set
  std::string FBaseURL;
  std::string FUsername;
  std::string FPassword;
  std::string FPlatformtype;
  std::string FLastResponse;
  std::string FLastErrorMessage;
  std::string FStatusCode;
  std::string FErrorMessage;
};

}  // namespace halhq

#endif  // HALHQ_INFINITY_INFINITY_API_H_
