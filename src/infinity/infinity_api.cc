/*
 * Posts JSON documents over libcurl and turns each outcome into a boolean and two texts. The
 * credential setters store a value twice, in its own field and in the header list, and Post sends
 * that list, so settings must be in place before a post. Both public posts differ only in the
 * resource they pass to Post. The status and message filled by ExtractFailedResponse are separate
 * state: Post neither fills nor clears them.
 */
#include "infinity/infinity_api.h"

#include <curl/curl.h>

#include "infinity/failed_response.h"
#include "infinity/json_wire.h"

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

// libcurl may call this several times for one body, so the pieces are appended. The data has no
// terminating zero, hence the explicit length, and returning any other count would abort the
// transfer.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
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

bool TInfinityAPI::Post(const std::string& resource, const nlohmann::ordered_json& body) {
  FLastResponse.clear();
  FLastErrorMessage.clear();
  // Declared outside the try block so that the catch can still hand over what was received.
  std::string response;
  try {
    const std::string text = WireText(body);
    const std::string url = Url(resource);
    CurlHandle h;
    if (h.curl == nullptr) {
      FLastErrorMessage = "The HTTP client could not be created";
      return false;
    }
    // "Expect:" with no value stops the 100-continue round of large bodies.
    h.headers = curl_slist_append(h.headers, "Expect:");
    for (const auto& [name, value] : headers_) {
      h.headers = curl_slist_append(h.headers, (name + ": " + value).c_str());
    }
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h.curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.curl, CURLOPT_POST, 1L);
    // libcurl keeps only this pointer, so the text must live until the transfer ends. The size set
    // next keeps it from measuring the text itself.
    curl_easy_setopt(h.curl, CURLOPT_POSTFIELDS, text.c_str());
    curl_easy_setopt(h.curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text.size()));
    curl_easy_setopt(h.curl, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connect_ms);
    curl_easy_setopt(h.curl, CURLOPT_TIMEOUT_MS, timeouts_.total_ms);
    curl_easy_setopt(h.curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h.curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(h.curl, CURLOPT_WRITEDATA, &response);
    const CURLcode code = curl_easy_perform(h.curl);
    // This covers transport failures only: a 404 also arrives here as CURLE_OK and is sorted out
    // by the status test below. The error buffer can stay empty, in which case the generic text of
    // the code is used.
    if (code != CURLE_OK) {
      FLastResponse = response;
      FLastErrorMessage = error[0] != '\0' ? error : curl_easy_strerror(code);
      return false;
    }
    long status = 0;
    curl_easy_getinfo(h.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status <= 299) {
      FLastResponse = response;
      return true;
    }
    FLastErrorMessage = "Request failed: " + std::to_string(status) + " " + response;
    return false;
  } catch (const std::exception& e) {
    FLastResponse = response;
    FLastErrorMessage = e.what();
    return false;
  }
}

}  // namespace halhq
