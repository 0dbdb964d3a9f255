// The loyalty platform's client against a real HTTP server on 127.0.0.1:
// what it sends, how it reads each kind of answer, and what it refuses to
// connect to or send.
#include "infinity/infinity_api.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "infinity/platform_server.h"

namespace halhq {
namespace {

using nlohmann::ordered_json;
using testing::IdleListener;
using testing::PlatformServer;

// Posts small batches through TInfinityAPI to a local server and compares the return value,
// LastResponse() and LastErrorMessage() with what that server was told to answer. The fixture
// builds a new server and a client already pointed at it, so a test changes just the settings it
// is about. The answer fields are set before the post, because the server's handler reads them
// while serving it. Where an address or header must be refused, the tests also check that no
// request arrived. The last test hands failure bodies straight to the client's parser, with no
// server involved.
ordered_json SmallBatch() {
  ordered_json batch = ordered_json::object();
  // The slash in the id is deliberate: it shows whether the client writes "/" as "\/" on the wire.
  batch["transactions"] = ordered_json::array({ordered_json{{"transactionId", "INV/1"}}});
  return batch;
}

// The server is declared before the client, so the client is destroyed first and the server
// outlives it.
class InfinityApiTest : public ::testing::Test {
 protected:
  // The second number is the total time-out in milliseconds, which the test of the silent platform
  // measures against.
  InfinityApiTest() : api({1000, 2000}) {
    api.SetBaseURL(platform.BaseURL());
    api.SetUsername("store1");
    // The "@", the space and the ";" show that the password goes into its header unencoded.
    api.SetPassword("p@ss word;1");
    api.SetPlatformType("POS");
  }

  PlatformServer platform;
  TInfinityAPI api;
};

TEST_F(InfinityApiTest, PostsTheWireTextWithTheHeadersToTheBatchResource) {
  ASSERT_TRUE(api.TransactionBatch(SmallBatch()));
  std::vector<testing::ReceivedRequest> got = platform.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, "/api/transaction/transaction-batch");
  // In a raw string the backslash is literal, so INV/1 must arrive as INV\/1. The JSON library's
  // own dump() leaves "/" alone, so the client has to add this escape itself.
  EXPECT_EQ(got[0].body, R"({"transactions":[{"transactionId":"INV\/1"}]})");
  EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(got[0].Header("X-USERNAME"), "store1");
  EXPECT_EQ(got[0].Header("X-PASSWORD"), "p@ss word;1");
  EXPECT_EQ(got[0].Header("X-PLATFORM-TYPE"), "POS");
}

TEST_F(InfinityApiTest, HeaderSetAgainIsReplacedAndLoadFundsUsesItsResource) {
  // The base now ends in "/api/", and the expected path below still has a single slash before
  // "transaction".
  api.SetBaseURL(platform.BaseURL() + "/");
  api.SetUsername("store2");
  ASSERT_TRUE(api.LoadFunds(SmallBatch()));
  std::vector<testing::ReceivedRequest> got = platform.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, "/api/transaction/load-funds");
  // The header map can hold several values under one name and Header() returns just one of them,
  // so the count is what proves that "store1" was replaced and not joined by "store2".
  EXPECT_EQ(got[0].headers.count("X-USERNAME"), 1u);
  EXPECT_EQ(got[0].Header("X-USERNAME"), "store2");
}

struct AnswerCase {
  int status;
  std::string body;
  bool accepted;
  std::string last_response;
  std::string last_error;
};

// A 2xx status puts the body in LastResponse() and leaves the error empty. Other statuses leave
// LastResponse() empty and put status and body in the error, so 404 gives "Request failed: 404 "
// followed by the body. With 204 both texts are empty and the return value alone reports success.
TEST_F(InfinityApiTest, EachAnswerIsJudgedByItsStatus) {
  const std::string failure = R"({"status":"404","errorMessage":"Unknown partner"})";
  const std::vector<AnswerCase> cases = {
      {200, "ok-200", true, "ok-200", ""},
      {201, "created", true, "created", ""},
      {204, "", true, "", ""},
      {302, "moved", false, "", "Request failed: 302 moved"},
      {404, failure, false, "", "Request failed: 404 " + failure},
      {500, R"({"status":"500","errorMessage":"Batch rejected"})", false, "",
       R"(Request failed: 500 {"status":"500","errorMessage":"Batch rejected"})"}};
  for (const AnswerCase& c : cases) {
    platform.status = c.status;
    platform.body = c.body;
    EXPECT_EQ(api.TransactionBatch(SmallBatch()), c.accepted) << c.status;
    EXPECT_EQ(api.LastResponse(), c.last_response) << c.status;
    EXPECT_EQ(api.LastErrorMessage(), c.last_error) << c.status;
  }
}

TEST_F(InfinityApiTest, SecondPostStartsWithBothTextsEmpty) {
  platform.status = 500;
  platform.body = "broken";
  // Leaves "Request failed: 500 broken" behind in the client, which the next post has to clear
  // even though it succeeds.
  ASSERT_FALSE(api.TransactionBatch(SmallBatch()));
  platform.status = 200;
  platform.body = "fine";
  ASSERT_TRUE(api.TransactionBatch(SmallBatch()));
  EXPECT_EQ(api.LastErrorMessage(), "");
  EXPECT_EQ(api.LastResponse(), "fine");
}

TEST_F(InfinityApiTest, RefusedConnectionIsAFailureThatDoesNotEscape) {
  // The port was free a moment ago and nobody listens on it, so the connection fails at once and
  // no time-out is involved.
  api.SetBaseURL(testing::RefusingBaseURL());
  EXPECT_FALSE(api.TransactionBatch(SmallBatch()));
  EXPECT_EQ(api.LastResponse(), "");
  // The first letter is left out so that "Connect" and "connect" both match.
  EXPECT_NE(api.LastErrorMessage().find("onnect"), std::string::npos) << api.LastErrorMessage();
}

TEST_F(InfinityApiTest, PlatformThatNeverAnswersEndsAtTheTotalTimeout) {
  // The server holds the request for up to 10 seconds, far beyond the client's limit of 2.
  platform.hang = true;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(api.TransactionBatch(SmallBatch()));
  const auto took = std::chrono::steady_clock::now() - start;
  // The lower bound allows 100 ms of slack under the 2000 ms limit. The upper bound lies well
  // before the server's own 10 seconds, so a pass means the client gave up by itself.
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_LT(took, std::chrono::milliseconds(5000));
  EXPECT_NE(api.LastErrorMessage().find("imed out"), std::string::npos) << api.LastErrorMessage();
  EXPECT_EQ(api.LastResponse(), "");
}

// Addresses a store's data might hold that must never be connected to: each
// is refused before any connection, with the address in the message; the
// file's marker is read by nobody and the listening socket sees no one.
TEST_F(InfinityApiTest, OtherSchemesAndHostsAreRefusedBeforeAnyConnection) {
  // The process id keeps test programs running at the same time from sharing one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("halhq-marker-" + std::to_string(::getpid()));
  const std::string marker = "MARKER-Common-Pswd-7c1e";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first post.
  std::ofstream(file) << "[Common]\nPswd=" << marker << "\n";
  IdleListener listener;
  const std::string port = std::to_string(listener.Port());
  const std::string scheme_refused =
      " is not allowed (only https, and http to a loopback address)";
  struct RefusedCase {
    std::string base_url;
    std::string shown;  // the address as the message shows it
    std::string reason;
  };
  // The client appends a resource path to the base. A trailing "?" or "#" would turn that path
  // into a query or fragment, leaving a URL that names the marker file itself. In the row with
  // "@", the loopback address is only user name and password, and the host is localhost.example.
  // The row with a line break is the one whose shown form differs from its input.
  const std::vector<RefusedCase> cases = {
      {"file://" + file.string() + "?", "file://" + file.string() + "?",
       "scheme \"file\"" + scheme_refused},
      {"file://" + file.string() + "#", "file://" + file.string() + "#",
       "scheme \"file\"" + scheme_refused},
      {"gopher://127.0.0.1:" + port + "/_SET%20x%201",
       "gopher://127.0.0.1:" + port + "/_SET%20x%201",
       "scheme \"gopher\"" + scheme_refused},
      {"dict://127.0.0.1:" + port + "/info", "dict://127.0.0.1:" + port + "/info",
       "scheme \"dict\"" + scheme_refused},
      {"ftp://127.0.0.1:" + port + "/", "ftp://127.0.0.1:" + port + "/",
       "scheme \"ftp\"" + scheme_refused},
      {"http://127.0.0.1:" + port + "@localhost.example/api",
       "http://127.0.0.1:" + port + "@localhost.example/api",
       "http is allowed only to a loopback address (127.0.0.0/8, ::1, localhost); use https"},
      {"http://rewards.example.com/api", "http://rewards.example.com/api",
       "http is allowed only to a loopback address (127.0.0.0/8, ::1, localhost); use https"},
      {"http://127.0.0.1:" + port + "/api\r\nX-Injected: yes",
       "http://127.0.0.1:" + port + "/api\\r\\nX-Injected: yes", "it holds a control character"},
      {"127.0.0.1:" + port + "/api", "127.0.0.1:" + port + "/api",
       "not a valid URL (no https:// at its start)"},
      {"  ", "  ", "no address is set"}};
  for (const RefusedCase& c : cases) {
    api.SetBaseURL(c.base_url);
    EXPECT_FALSE(api.TransactionBatch(SmallBatch())) << c.base_url;
    // The message quotes the base address as it was set, without the resource path.
    EXPECT_EQ(api.LastErrorMessage(),
              "Infinity platform address SYS 211 \"" + c.shown + "\" refused: " + c.reason);
    EXPECT_EQ(api.LastResponse(), "") << c.base_url;
    // The kernel completes a loopback connection without an accept, so one made during the post
    // would already be queued here. Connected() also takes it off the queue, so one case cannot
    // affect the next.
    EXPECT_FALSE(listener.Connected()) << c.base_url;
  }
  EXPECT_TRUE(platform.Requests().empty());
  // The checks above are EXPECTs, which do not leave the test on failure, so the file is still
  // removed.
  std::filesystem::remove(file);
}

TEST_F(InfinityApiTest, HeaderWithAControlCharacterIsRefusedWithoutARequest) {
  struct HeaderCase {
    std::string header;
    // Binds the setter to the fixture's client, so one loop can drive all three headers.
    std::function<void(const std::string&)> set;
    std::string parameter;
  };
  const std::vector<HeaderCase> cases = {
      {"X-USERNAME", [&](const std::string& v) { api.SetUsername(v); }, "SYS 212"},
      {"X-PASSWORD", [&](const std::string& v) { api.SetPassword(v); }, "SYS 213"},
      {"X-PLATFORM-TYPE", [&](const std::string& v) { api.SetPlatformType(v); }, "SYS 214"}};
  for (const HeaderCase& c : cases) {
    // The NUL case gives its length, because a string built from a plain literal would end before
    // the NUL.
    for (const std::string& bad : {std::string("store1\r\nX-Admin: yes"), std::string("a\nb"),
                                   std::string("tab\there"), std::string("nul\0", 4)}) {
      c.set(bad);
      EXPECT_FALSE(api.TransactionBatch(SmallBatch())) << c.header;
      EXPECT_EQ(api.LastErrorMessage(), "Infinity platform header " + c.header + " (" +
                                            c.parameter +
                                            ") refused: it holds a control character");
      EXPECT_EQ(api.LastResponse(), "");
    }
    // Without a valid value here, the next header's cases could be refused over this header and
    // name the wrong one.
    c.set("fine");
  }
  EXPECT_TRUE(platform.Requests().empty());
  ASSERT_TRUE(api.TransactionBatch(SmallBatch()));  // clean values go out again
  // The first recorded request is this last post, as the refused ones never reached the server.
  // The loop left "fine" in place of the fixture's password.
  EXPECT_EQ(platform.Requests().at(0).Header("X-PASSWORD"), "fine");
}

// A 5 MB answer: reading stops at 1 MB, the request fails whatever its
// status, and the message holds a cleaned excerpt of a few KB only.
TEST_F(InfinityApiTest, ReplyLargerThanOneMegabyteIsCutOffAndFails) {
  platform.body = "start\r\n\x1b[31m\xff";
  // The server pads the body with "x" up to this length.
  platform.reply_bytes = 5 * 1024 * 1024;
  EXPECT_FALSE(api.TransactionBatch(SmallBatch()));
  EXPECT_EQ(api.LastResponse(), "");
  const std::string head = "Request failed: 200 reply larger than 1048576 bytes, cut off: ";
  const std::string& error = api.LastErrorMessage();
  // rfind with position 0 looks only at the start of the text, so this is a starts-with check.
  EXPECT_EQ(error.rfind(head + "start\\r\\n\\x1B[31m\\xFFxxx", 0), 0u) << error.substr(0, 200);
  // The excerpt: 1024 bytes of the reply's cleaned start, then the cut.
  const std::string end = "xxx ...[cut: 1048576 bytes]";
  // The 1024 bytes are counted after escaping: the cleaned start takes 21, which leaves 1003 for
  // "x". The cut note gives the 1048576 bytes that were kept, not the 5 MB that were offered.
  EXPECT_EQ(error.size(), head.size() + 1024 + std::string(" ...[cut: 1048576 bytes]").size());
  EXPECT_EQ(error.substr(error.size() - end.size()), end);

  // Exactly 1 MB is still read whole.
  platform.reply_bytes = kMaxReplyBytes;
  EXPECT_TRUE(api.TransactionBatch(SmallBatch()));
  EXPECT_EQ(api.LastResponse().size(), kMaxReplyBytes);
}

// The figure is a high-water mark for the whole process, in kilobytes on Linux. It never falls,
// and it includes the server's thread.
long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Memory stays bounded: a 256 MB answer neither lands in memory nor is read
// to its end.
TEST_F(InfinityApiTest, HugeReplyIsNeverHeldInMemory) {
  platform.reply_bytes = size_t{256} * 1024 * 1024;
  const long before = PeakMemoryKb();
  EXPECT_FALSE(api.TransactionBatch(SmallBatch()));
  EXPECT_LT(PeakMemoryKb() - before, 32 * 1024) << "KB";
  // The server can send more than the client reads, because socket buffers fill up, so the bound
  // is looser than 1 MB.
  EXPECT_LT(platform.SentBytes(), size_t{64} * 1024 * 1024);
}

// A redirect is an answer like any other: the client does not go where it
// points, not even to another loopback platform.
TEST_F(InfinityApiTest, RedirectIsNotFollowed) {
  PlatformServer elsewhere;
  // 307 and 308 ask for the same POST again, so following one would show in the second server's
  // list. For 301 and 302 the message shows that the first answer was the one judged.
  for (int status : {301, 302, 307, 308}) {
    platform.status = status;
    platform.location = elsewhere.BaseURL() + "/transaction/transaction-batch";
    platform.body = "moved";
    EXPECT_FALSE(api.TransactionBatch(SmallBatch())) << status;
    EXPECT_EQ(api.LastErrorMessage(), "Request failed: " + std::to_string(status) + " moved");
  }
  EXPECT_EQ(platform.Requests().size(), 4u);
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(InfinityApiTest, AllowedHostsRefuseAnyOtherHost) {
  // The server's loopback address passes the scheme rule, so the list alone causes this refusal.
  api.SetAllowedHosts({"rewards.example.com"});
  EXPECT_FALSE(api.TransactionBatch(SmallBatch()));
  EXPECT_EQ(api.LastErrorMessage(),
            "Infinity platform address SYS 211 \"" + platform.BaseURL() +
                "\" refused: host \"127.0.0.1\" is not in [Infinity] "
                "AllowedHosts=rewards.example.com");
  EXPECT_TRUE(platform.Requests().empty());
  api.SetAllowedHosts({"rewards.example.com", "127.0.0.1"});
  EXPECT_TRUE(api.TransactionBatch(SmallBatch())) << api.LastErrorMessage();
  EXPECT_EQ(platform.Requests().size(), 1u);
}

TEST(InfinityApiFailureBodyTest, StringMembersOfAnObjectAreCopied) {
  TInfinityAPI api;
  api.ExtractFailedResponse(R"({"status":"404","errorMessage":"Unknown partner","x":1})");
  EXPECT_EQ(api.APIStatusCode(), "404");
  EXPECT_EQ(api.APIErrorMessage(), "Unknown partner");
  // None of these is an object with a string member to copy, as 404 without quotes is a number.
  // The values from the first body therefore stay.
  for (const char* other : {"not json", "[1,2]", R"("text")", R"({"status":404})", ""}) {
    api.ExtractFailedResponse(other);
    EXPECT_EQ(api.APIStatusCode(), "404") << other;
    EXPECT_EQ(api.APIErrorMessage(), "Unknown partner") << other;
  }
  // Members are taken one by one: the missing status keeps its old value while the message
  // changes.
  api.ExtractFailedResponse(R"({"errorMessage":"Only this"})");
  EXPECT_EQ(api.APIStatusCode(), "404");
  EXPECT_EQ(api.APIErrorMessage(), "Only this");
}

}  // namespace
}  // namespace halhq
