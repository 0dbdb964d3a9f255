/*
 * Sends one JSON body with libcurl and blocks until the exchange ends or times out. A transfer
 * that breaks reports libcurl's own text, and one that completes with a status outside 2xx reports
 * that status. Each call builds and frees its own handle and header list; only libcurl's global
 * setup is shared.
 */
#include "server/webhook.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace halhq {
namespace {

constexpr long kMaxConnectMs = 2000;

// Without a write callback libcurl prints the reply to stdout; returning less than the full size
// would abort the transfer.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct HeaderDeleter {
  void operator()(curl_slist* h) const { curl_slist_free_all(h); }
};

}  // namespace

bool PostJson(const std::string& url, const std::string& body, int timeout_seconds,
              std::string* error) {
  InitCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    *error = "the HTTP client could not be created";
    return false;
  }
  std::unique_ptr<curl_slist, HeaderDeleter> headers(
      curl_slist_append(nullptr, "Content-Type: application/json"));
  // At least one second, because libcurl takes a timeout of 0 as no limit: 5 gives 5000 ms, 0 or
  // -3 gives 1000.
  const long total_ms = std::max(1, timeout_seconds) * 1000L;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // A webhook is a web address: no other scheme (file://, gopher://, ...) and
  // no redirect, whatever the configuration names.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  // libcurl keeps the pointer and makes no copy, so body must stay unchanged until the transfer
  // ends.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(kMaxConnectMs, total_ms));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, total_ms);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: the server may have threads
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    *error = curl_easy_strerror(rc);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Redirects are not followed, so a 302 ends here as "HTTP 302".
  if (status < 200 || status > 299) {
    *error = "HTTP " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace halhq
