/*
 * Decides whether a request address may be used, and words the refusal when it may not.
 * CheckPlatformAddress tests the raw text first, then the parsed scheme, host and allowed list,
 * and returns the first reason that applies. The parsed handle moves into the caller's
 * CheckedAddress only after the last test, so a refusal leaves that object untouched. ShownAddress
 * and AddressRefusal build the message text from an address and a reason.
 */
#include "infinity/platform_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "core/sql_text.h"
#include "infinity/secret_mask.h"
#include "infinity/text_excerpt.h"

namespace halhq {
namespace {

constexpr size_t kShownAddressBytes = 256;

// A part of a parsed URL; "" when it has none.
std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return "";
  std::string value(text);
  // curl_url_get allocated the text, so it is freed once copied.
  curl_free(text);
  return value;
}

// A host name as compared (without regard to case): without the brackets
// of an IPv6 address or a trailing dot.
std::string HostKey(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // One dot goes, so "a.example." and "a.example" compare equal.
  if (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

// The client answers "localhost" itself, with a loopback address; any other
// name ("localhost." included) goes to the resolver, which may answer anything.
bool IsLoopback(const std::string& host) {
  if (!host.empty() && host.back() == '.') return false;
  const std::string key = HostKey(host);
  if (SameText(key, "localhost")) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, key.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, key.c_str(), &v6) == 1 &&
         std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
}

std::string HostRefusal(const std::string& host, const std::vector<std::string>& allowed_hosts) {
  if (allowed_hosts.empty()) return "";
  std::string list;
  for (const std::string& allowed : allowed_hosts) {
    // Both sides go through HostKey, so an entry "[::1]" also matches "::1".
    if (SameText(HostKey(allowed), HostKey(host))) return "";
    list += (list.empty() ? "" : ",") + allowed;
  }
  return "host \"" + TextExcerpt(host, kShownAddressBytes) +
         "\" is not in [Infinity] AllowedHosts=" + list;
}

}  // namespace

std::string CheckPlatformAddress(const std::string& url,
                                 const std::vector<std::string>& allowed_hosts,
                                 CheckedAddress* checked) {
  if (HasControlCharacter(url)) return "it holds a control character";
  if (url.find("://") == std::string::npos) return "not a valid URL (no https:// at its start)";
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  if (!parsed) return "the address could not be read";
  // The flag lets the parser accept schemes the library lacks, so they reach the scheme test below
  // and get its reason.
  const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                                    CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) return std::string("not a valid URL (") + curl_url_strerror(rc) + ")";
  const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
  const std::string host = Part(parsed.get(), CURLUPART_HOST);
  const bool https = SameText(scheme, "https");
  // Comes before the host test, so a file URL without a host is refused for its scheme.
  if (!https && !SameText(scheme, "http")) {
    return "scheme \"" + TextExcerpt(scheme, kShownAddressBytes) +
           "\" is not allowed (only https, and http to a loopback address)";
  }
  if (host.empty()) return "not a valid URL (No host part in the URL)";
  const bool loopback = IsLoopback(host);
  if (!https && !loopback) {
    return "http is allowed only to a loopback address (127.0.0.0/8, ::1, localhost); use https";
  }
  const std::string refusal = HostRefusal(host, allowed_hosts);
  if (!refusal.empty()) return refusal;
  checked->url = std::move(parsed);
  checked->loopback = loopback;
  return "";
}

std::string AddressRefusal(const std::string& shown, const std::string& reason) {
  return "Infinity platform address SYS 211 \"" + shown + "\" refused: " + reason;
}

std::string ShownAddress(const std::string& url, const std::string& password) {
  // Masking comes first: escaping or cutting could alter part of the password, and the search
  // would then miss the rest.
  return TextExcerpt(MaskSecret(url, password), kShownAddressBytes);
}

}  // namespace halhq
