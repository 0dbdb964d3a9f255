// The platform address check: which addresses a request may go to, with and
// without [Infinity] AllowedHosts, and how an address is shown.
#include "infinity/platform_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halhq {
namespace {

// Runs CheckPlatformAddress over tables of addresses and compares the text it returns: empty when
// the address is allowed, otherwise the reason for refusing it. The CheckedAddress it fills is
// examined too, for the parsed URL and the loopback mark. The last test covers the wording around
// a reason, where ShownAddress cleans the address and AddressRefusal builds the sentence from it.
struct AddressCase {
  std::string url;
  std::string reason;  // "" when allowed
};

// Starts with the closing quote of the scheme name, so a case supplies only the part up to that
// name.
const char kOnlyHttps[] = "\" is not allowed (only https, and http to a loopback address)";
const char kHttpLoopback[] =
    "http is allowed only to a loopback address (127.0.0.0/8, ::1, localhost); use https";

TEST(PlatformAddressTest, OnlyHttpsAndHttpToLoopback) {
  const std::vector<AddressCase> cases = {
      {"https://rewards.example.com/api/transaction/transaction-batch", ""},
      {"HTTPS://Rewards.Example.com:8443/api", ""},
      {"http://127.0.0.1:8080/api", ""},
      {"http://127.9.8.7/api", ""},
      {"http://127.1/api", ""},  // the client reads it as 127.0.0.1
      {"http://[::1]:8080/api", ""},
      {"http://localhost:8080/api", ""},
      {"http://LocalHost/api", ""},
      {"http://rewards.example.com/api", kHttpLoopback},
      {"http://10.0.0.5/api", kHttpLoopback},
      {"http://128.0.0.1/api", kHttpLoopback},
      {"http://[::ffff:127.0.0.1]/api", kHttpLoopback},
      {"http://localhost./api", kHttpLoopback},
      {"http://localhost.evil.example/api", kHttpLoopback},
      {"http://127.0.0.1.nip.io/api", kHttpLoopback},
      {"http://127.0.0.1:80@evil.example/api", kHttpLoopback},
      {"file:///etc/halhq/MSHelp16.cnf?/transaction/transaction-batch",
       std::string("scheme \"file") + kOnlyHttps},
      {"gopher://127.0.0.1:6379/_FLUSHALL", std::string("scheme \"gopher") + kOnlyHttps},
      {"ftp://127.0.0.1/", std::string("scheme \"ftp") + kOnlyHttps},
      {"dict://127.0.0.1:11211/stat", std::string("scheme \"dict") + kOnlyHttps},
      {"ldap://127.0.0.1/", std::string("scheme \"ldap") + kOnlyHttps},
      {"smtp://127.0.0.1/", std::string("scheme \"smtp") + kOnlyHttps},
      {"rewards.example.com/api", "not a valid URL (no https:// at its start)"},
      {"", "not a valid URL (no https:// at its start)"},
      {"https//rewards.example.com/api", "not a valid URL (no https:// at its start)"},
      {"https://", "not a valid URL (No host part in the URL)"},
      {"https://rewards example.com/api", "not a valid URL (Bad hostname)"},
      {"https://rewards.example.com/api\r\nX-Injected: 1", "it holds a control character"},
      {"https://rewards.example.com/a\tpi", "it holds a control character"}};
  for (const AddressCase& c : cases) {
    // A new object for each case, so a URL parsed for an earlier one cannot satisfy the check
    // below.
    CheckedAddress checked;
    EXPECT_EQ(CheckPlatformAddress(c.url, {}, &checked), c.reason) << c.url;
    // The URL is set exactly when the reason is empty, so a caller can rely on either one.
    EXPECT_EQ(checked.url != nullptr, c.reason.empty()) << c.url;
  }
}

TEST(PlatformAddressTest, LoopbackIsMarkedSoNoProxyIsUsed) {
  // The mark follows the host and not the scheme: https to localhost carries it too.
  for (const auto& [url, loopback] : std::vector<std::pair<std::string, bool>>{
           {"http://127.0.0.1/api", true},
           {"https://localhost/api", true},
           {"https://rewards.example.com/api", false}}) {
    CheckedAddress checked;
    // Stops the test on a refusal, since the mark is only checked for an allowed address.
    ASSERT_EQ(CheckPlatformAddress(url, {}, &checked), "") << url;
    EXPECT_EQ(checked.loopback, loopback) << url;
  }
}

TEST(PlatformAddressTest, AllowedHostsPinThePlatform) {
  // An IPv6 entry is written in brackets, as it stands in a URL.
  const std::vector<std::string> allowed = {"rewards.example.com", "[::1]", "127.0.0.1"};
  const std::string not_in =
      "\" is not in [Infinity] AllowedHosts=rewards.example.com,[::1],127.0.0.1";
  const std::vector<AddressCase> cases = {
      {"https://rewards.example.com/api", ""},
      {"https://REWARDS.example.com./api", ""},
      {"https://rewards.example.com:8443/api", ""},
      {"http://127.0.0.1:9000/api", ""},
      {"http://[::1]:9000/api", ""},
      {"https://evil.example/api", "host \"evil.example" + not_in},
      {"https://rewards.example.com.evil.example/api",
       "host \"rewards.example.com.evil.example" + not_in},
      {"https://rewards.example.com@evil.example/api", "host \"evil.example" + not_in},
      {"http://localhost:9000/api", "host \"localhost" + not_in},
      // The scheme rule comes first.
      {"http://rewards.example.com/api", kHttpLoopback}};
  for (const AddressCase& c : cases) {
    CheckedAddress checked;
    EXPECT_EQ(CheckPlatformAddress(c.url, allowed, &checked), c.reason) << c.url;
  }
}

TEST(PlatformAddressTest, RefusalNamesTheParameterAndShowsTheAddressCleaned) {
  EXPECT_EQ(AddressRefusal(ShownAddress("gopher://127.0.0.1:70/_x", ""), "why"),
            "Infinity platform address SYS 211 \"gopher://127.0.0.1:70/_x\" refused: why");
  // Both occurrences are masked, and the eight stars do not match the six characters of the
  // secret, so its length is not shown.
  EXPECT_EQ(ShownAddress("https://h/api?key=s3cret&k2=s3cret", "s3cret"),
            "https://h/api?key=********&k2=********");
  EXPECT_EQ(ShownAddress("https://h/api\r\nX-A: \xff", ""), "https://h/api\\r\\nX-A: \\xFF");
  const std::string shown = ShownAddress("https://h/" + std::string(5000, 'a'), "");
  EXPECT_EQ(shown, "https://h/" + std::string(246, 'a') + " ...[cut: 5010 bytes]");
}

}  // namespace
}  // namespace halhq
