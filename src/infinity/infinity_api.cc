#include "infinity/infinity_api.h"

#include <curl/curl.h>

#include "core/sql_text.h"
#include "infinity/failed_response.h"
#include "infinity/json_wire.h"
#include "infinity/platform_address.h"
#include "infinity/text_excerpt.h"

namespace halhq {
namespace {

// Ties the handle and its header list to one scope, so each return and exception in Post frees
// both.
struct CurlHandle {
  CURL* curl = curl_easy_init();
  curl_slist* headers = nullptr;
  ~CurlHandle() {
    curl_slist_free_all(headers);
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

// The parameter each credential header is read from, for its refusal.
struct HeaderSource {
  const char* header;
  const char* parameter;
};
constexpr HeaderSource kHeaderSources[] = {
    {"X-USERNAME", "SYS 212"}, {"X-PASSWORD", "SYS 213"}, {"X-PLATFORM-TYPE", "SYS 214"}};

// The start of a reply that was cut off, as its message shows it: well
// inside the bound of a kept text, so the message is kept whole.
constexpr size_t kCutReplyExcerptBytes = 1024;

struct Reply {
  std::string body;
  bool cut = false;  // longer than kMaxReplyBytes: reading stopped there
};

// A count other than the one given makes the client stop the transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  Reply& reply = *static_cast<Reply*>(target);
  const size_t n = size * count;
  if (reply.body.size() + n > kMaxReplyBytes) {
    reply.body.append(data, kMaxReplyBytes - reply.body.size());
    reply.cut = true;
    return 0;
  }
  reply.body.append(data, n);
  return n;
}

// One POST: the client handle, what came back and how the transfer ended.
struct Exchange {
  CurlHandle h;
  Reply reply;
  char error[CURL_ERROR_SIZE] = {0};
  CURLcode code = CURLE_OK;
  long status = 0;
};

// Only https and http, whatever the address says; no redirect is followed
// and the server's certificate and name are checked.
void Restrict(CURL* curl, const CheckedAddress& address) {
  curl_easy_setopt(curl, CURLOPT_CURLU, address.url.get());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // A proxy named by the environment would see plain http to this machine.
  if (address.loopback) curl_easy_setopt(curl, CURLOPT_PROXY, "");
}

// Sends `text` to the checked address and waits for the answer.
void Perform(Exchange& x, const CheckedAddress& address,
             const std::vector<std::pair<std::string, std::string>>& headers,
             const InfinityTimeouts& timeouts, const std::string& text) {
  CURL* curl = x.h.curl;
  // "Expect:" with no value stops the 100-continue round of large bodies.
  x.h.headers = curl_slist_append(x.h.headers, "Expect:");
  for (const auto& [name, value] : headers) {
    x.h.headers = curl_slist_append(x.h.headers, (name + ": " + value).c_str());
  }
  Restrict(curl, address);
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, x.h.headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connect_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.total_ms);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, x.error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &x.reply);
  x.code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &x.status);
}

// The outcome of a finished exchange, into the two result texts.
bool Judge(const Exchange& x, std::string& last_response, std::string& last_error) {
  const std::string status = std::to_string(x.status);
  if (x.reply.cut) {
    last_error = "Request failed: " + status + " reply larger than " +
                 std::to_string(kMaxReplyBytes) +
                 " bytes, cut off: " + TextExcerpt(x.reply.body, kCutReplyExcerptBytes);
    return false;
  }
  if (x.code != CURLE_OK) {
    last_response = x.reply.body;
    last_error = x.error[0] != '\0' ? x.error : curl_easy_strerror(x.code);
    return false;
  }
  if (x.status >= 200 && x.status <= 299) {
    last_response = x.reply.body;
    return true;
  }
  last_error = "Request failed: " + status + " " + x.reply.body;
  return false;
}

}  // namespace

TInfinityAPI::TInfinityAPI(InfinityTimeouts timeouts) : timeouts_(timeouts) {
  SetHeader("Content-Type", "application/json");
}

TInfinityAPI::~TInfinityAPI() = default;

void TInfinityAPI::SetUsername(const std::string& value) {
  FUsername = value;
  SetHeader("X-USERNAME", value);
}

void TInfinityAPI::SetPassword(const std::string& value) {
  FPassword = value;
  SetHeader("X-PASSWORD", value);
}

void TInfinityAPI::SetPlatformType(const std::string& value) {
  FPlatformtype = value;
  SetHeader("X-PLATFORM-TYPE", value);
}

// Replaces the value in place when the name is known, so setting a password twice still sends one
// header. Names are compared exactly, including case.
void TInfinityAPI::SetHeader(const std::string& name, const std::string& value) {
  for (auto& header : headers_) {
    if (header.first == name) {
      header.second = value;
      return;
    }
  }
  headers_.emplace_back(name, value);
}

std::string TInfinityAPI::Url(const std::string& resource) const {
  std::string base = FBaseURL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + resource;
}

bool TInfinityAPI::TransactionBatch(const nlohmann::ordered_json& batch_details) {
  return Post("transaction/transaction-batch", batch_details);
}

bool TInfinityAPI::LoadFunds(const nlohmann::ordered_json& fund_details) {
  return Post("transaction/load-funds", fund_details);
}

void TInfinityAPI::ExtractFailedResponse(const std::string& json) {
  ReadFailedResponse(json, FStatusCode, FErrorMessage);
}

std::string TInfinityAPI::Refusal(const std::string& resource, CheckedAddress* address) const {
  const std::string reason = IsBlank(FBaseURL)
                                 ? "no address is set"
                                 : CheckPlatformAddress(Url(resource), allowed_hosts_, address);
  if (!reason.empty()) return AddressRefusal(ShownAddress(FBaseURL, FPassword), reason);
  for (const HeaderSource& source : kHeaderSources) {
    for (const auto& [name, value] : headers_) {
      if (name == source.header && HasControlCharacter(value)) {
        return std::string("Infinity platform header ") + source.header + " (" +
               source.parameter + ") refused: it holds a control character";
      }
    }
  }
  return "";
}

bool TInfinityAPI::Post(const std::string& resource, const nlohmann::ordered_json& body) {
  FLastResponse.clear();
  FLastErrorMessage.clear();
  Exchange x;
  try {
    CheckedAddress address;
    FLastErrorMessage = Refusal(resource, &address);
    if (!FLastErrorMessage.empty()) return false;
    if (x.h.curl == nullptr) {
      FLastErrorMessage = "The HTTP client could not be created";
      return false;
    }
    Perform(x, address, headers_, timeouts_, WireText(body));
    return Judge(x, FLastResponse, FLastErrorMessage);
  } catch (const std::exception& e) {
    FLastResponse = x.reply.body;
    FLastErrorMessage = e.what();
    return false;
  }
}

}  // namespace halhq
