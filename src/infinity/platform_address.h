// The check every request to the loyalty platform passes before any
// connection. The platform's address is a store's system parameter SYS 211,
// so store data decides where the server connects and where the platform
// password goes: only https is allowed, and plain http only to this
// machine's loopback address (a platform stand-in for tests). When the
// configuration's [Infinity] AllowedHosts lists hosts, the host must be one
// of them (loopback included).
//
//   https://rewards.example.com/api   allowed (when AllowedHosts is empty or names it)
//   http://127.0.0.1:8080/api         allowed: 127.0.0.0/8, [::1] and localhost
//   http://rewards.example.com/api    refused: the password would go in clear
//   file:///etc/halhq/MSHelp16.cnf?   refused: only https and http
//
// The refusal, with the address as ShownAddress gives it:
//   Infinity platform address SYS 211 "file:///etc/halhq/MSHelp16.cnf?" refused: scheme "file"
//   is not allowed (only https, and http to a loopback address)
// and the reasons
//   http is allowed only to a loopback address (127.0.0.0/8, ::1, localhost); use https
//   host "evil.example" is not in [Infinity] AllowedHosts=rewards.example.com
//   not a valid URL (no https:// at its start)
//   not a valid URL (Bad hostname)          the client's own reason
//   it holds a control character
//
// The address is parsed once, by the HTTP client's own parser, and the
// request is made from that parse (CheckedAddress::url), so the host that
// was checked is the host connected to.
#ifndef HALHQ_INFINITY_PLATFORM_ADDRESS_H_
#define HALHQ_INFINITY_PLATFORM_ADDRESS_H_

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

namespace halhq {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// An address that passed the check.
struct CheckedAddress {
  std::unique_ptr<CURLU, CurlUrlDeleter> url;  // handed to the client as CURLOPT_CURLU
  bool loopback = false;                       // this machine: no proxy stands between
};

// Checks `url` (the whole address of the request) against the rules above;
// `allowed_hosts` empty allows any https host. Returns "" and fills *checked
// when allowed, else the reason of the refusal.
std::string CheckPlatformAddress(const std::string& url,
                                 const std::vector<std::string>& allowed_hosts,
                                 CheckedAddress* checked);

// The refusal message for the SYS 211 address `shown` (from ShownAddress).
std::string AddressRefusal(const std::string& shown, const std::string& reason);

// `url` as it may be shown in a message, a log line or a column: the
// password masked (secret_mask.h), control characters and invalid UTF-8
// escaped and at most 256 bytes (text_excerpt.h).
std::string ShownAddress(const std::string& url, const std::string& password);

}  // namespace halhq

#endif  // HALHQ_INFINITY_PLATFORM_ADDRESS_H_
