// TInfinityAPI: the client of the Infinity rewards platform. It holds the
// platform's base URL and credentials, posts one JSON document to a fixed
// resource and reports the outcome as a boolean plus the last response text
// and the last error text. No error leaves it.
//
//   TInfinityAPI api(timeouts);
//   api.SetBaseURL("https://rewards.example.com/api");
//   api.SetUsername("store1");  api.SetPassword(secret);  api.SetPlatformType("POS");
//   api.SetAllowedHosts({"rewards.example.com"});   // [Infinity] AllowedHosts
//   if (!api.TransactionBatch(batch)) log(api.LastErrorMessage());
//
// Every request carries the headers Content-Type "application/json",
// X-USERNAME, X-PASSWORD and X-PLATFORM-TYPE, sent unchanged. The URL is the
// base URL and the resource joined by one "/". Redirects are not followed.
//
// Before any connection the address must pass the platform address check
// (platform_address.h: https, plain http only to a loopback address, a host
// of the allowed ones; a blank base URL is refused with the reason "no
// address is set"), and no header value may hold a control character (a CR
// or LF would start a header line of its own); the value is never shown:
//   Infinity platform header X-USERNAME (SYS 212) refused: it holds a control character
// A refused request is a failure like any other: false, LastErrorMessage =
// the refusal, LastResponse = "".
//
// Outcome of a post:
//   2xx                       true;  LastResponse = body, LastErrorMessage = ""
//   below 200, 300 and above  false; LastErrorMessage = "Request failed: 404 <body>"
//   no answer (refused, time-out, DNS ...)
//                             false; LastErrorMessage = the transport's message,
//                                    LastResponse = the body received so far
//   a reply longer than kMaxReplyBytes
//                             false; reading stops there (memory stays bounded);
//                                    LastErrorMessage = "Request failed: 200 reply larger
//                                    than 1048576 bytes, cut off: <excerpt of its first
//                                    1024 bytes>" (text_excerpt.h),
//                                    LastResponse = ""
// Both texts are cleared when a post starts.
//
// Time-outs: a connection must be made within `connect_ms` and the whole
// exchange (connect, send, answer) must end within `total_ms`; a platform
// that accepts the connection and never answers costs at most `total_ms`.
// The server's certificate is checked (the system's trusted CAs); the client
// speaks nothing but https and http, whatever the address says.
#ifndef HALHQ_INFINITY_INFINITY_API_H_
#define HALHQ_INFINITY_INFINITY_API_H_

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace halhq {

struct CheckedAddress;

// The longest reply read.
inline constexpr size_t kMaxReplyBytes = 1048576;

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
  // The hosts the platform may be reached at; empty: any https host.
  void SetAllowedHosts(std::vector<std::string> hosts) { allowed_hosts_ = std::move(hosts); }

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
  // "" with *address filled when the request may be made, else the
  // refusal of its address or of a header.
  std::string Refusal(const std::string& resource, CheckedAddress* address) const;

  InfinityTimeouts timeouts_;
  std::vector<std::string> allowed_hosts_;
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
