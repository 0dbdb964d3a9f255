// The loyalty platform's client against a real HTTP server on 127.0.0.1:
// what it sends, and how it reads each kind of answer.
#include "infinity/infinity_api.h"

#include <gtest/gtest.h>

#include <chrono>

#include "infinity/platform_server.h"

namespace halhq {
namespace {

using nlohmann::ordered_json;
using testing::PlatformServer;

// The slash in the id is deliberate: compared against the raw body, it shows that the client
// writes INV\/1 rather than what a plain JSON dump would give.
ordered_json SmallBatch() {
  ordered_json batch = ordered_json::object();
  batch["transactions"] = ordered_json::array({ordered_json{{"transactionId", "INV/1"}}});
  return batch;
}

// Every test gets its own server and client. The server is declared first, so the client is
// destroyed before the server stops.
class InfinityApiTest : public ::testing::Test {
 protected:
  // The second figure is the total limit in milliseconds that the hanging-platform test measures;
  // changing it means changing that test's bounds.
  InfinityApiTest() : api({1000, 2000}) {
    api.SetBaseURL(platform.BaseURL());
    api.SetUsername("store1");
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
  EXPECT_EQ(got[0].body, R"({"transactions":[{"transactionId":"INV\/1"}]})");
  EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(got[0].Header("X-USERNAME"), "store1");
  EXPECT_EQ(got[0].Header("X-PASSWORD"), "p@ss word;1");
  EXPECT_EQ(got[0].Header("X-PLATFORM-TYPE"), "POS");
}

TEST_F(InfinityApiTest, HeaderSetAgainIsReplacedAndLoadFundsUsesItsResource) {
  // The trailing slash must not double up: base ".../api/" still has to reach
  // /api/transaction/load-funds.
  api.SetBaseURL(platform.BaseURL() + "/");
  api.SetUsername("store2");
  ASSERT_TRUE(api.LoadFunds(SmallBatch()));
  std::vector<testing::ReceivedRequest> got = platform.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].path, "/api/transaction/load-funds");
  // The received headers are a multimap, so the count catches a second value appended beside
  // store1, which a lookup by name alone could miss.
  EXPECT_EQ(got[0].headers.count("X-USERNAME"), 1u);
  EXPECT_EQ(got[0].Header("X-USERNAME"), "store2");
}

// One answer of the platform and what the client must show for it. A refused answer leaves
// last_response empty and puts the status and body in last_error, as in "Request failed: 302
// moved".
struct AnswerCase {
  int status;
  std::string body;
  bool accepted;
  std::string last_response;
  std::string last_error;
};

TEST_F(InfinityApiTest, EachAnswerIsJudgedByItsStatus) {
  const std::string failure = R"({"status":"404","errorMessage":"Unknown partner"})";
  // The 302 row also shows that redirects are not followed: the server adds a Location header, yet
  // the client must report the 302 itself.
  const std::vector<AnswerCase> cases = {
      {200, "ok-200", true, "ok-200", ""},
      {201, "created", true, "created", ""},
      {204, "", true, "", ""},
      {302, "moved", false, "", "Request failed: 302 moved"},
      {404, failure, false, "", "Request failed: 404 " + failure},
      {500, R"({"status":"500","errorMessage":"Batch rejected"})", false, "",
       R"(Request failed: 500 {"status":"500","errorMessage":"Batch rejected"})"}};
  // One client serves all rows, so the empty 204 after 201 also proves that "created" does not
  // linger.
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
  // The failure comes first so that there is an error text for the next post to clear.
  ASSERT_FALSE(api.TransactionBatch(SmallBatch()));
  platform.status = 200;
  platform.body = "fine";
  ASSERT_TRUE(api.TransactionBatch(SmallBatch()));
  EXPECT_EQ(api.LastErrorMessage(), "");
  EXPECT_EQ(api.LastResponse(), "fine");
}

TEST_F(InfinityApiTest, RefusedConnectionIsAFailureThatDoesNotEscape) {
  api.SetBaseURL(testing::RefusingBaseURL());
  EXPECT_FALSE(api.TransactionBatch(SmallBatch()));
  EXPECT_EQ(api.LastResponse(), "");
  // The first letter is left out so that "Connection" and "connect" both match.
  EXPECT_NE(api.LastErrorMessage().find("onnect"), std::string::npos) << api.LastErrorMessage();
}

TEST_F(InfinityApiTest, PlatformThatNeverAnswersEndsAtTheTotalTimeout) {
  platform.hang = true;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(api.TransactionBatch(SmallBatch()));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  // The server gives up holding a request after 10 seconds, so a bound of 5 shows that the client
  // ended the wait, not the server.
  EXPECT_LT(took, std::chrono::milliseconds(5000));
  EXPECT_NE(api.LastErrorMessage().find("imed out"), std::string::npos) << api.LastErrorMessage();
  EXPECT_EQ(api.LastResponse(), "");
}

TEST(InfinityApiFailureBodyTest, StringMembersOfAnObjectAreCopied) {
  TInfinityAPI api;
  api.ExtractFailedResponse(R"({"status":"404","errorMessage":"Unknown partner","x":1})");
  EXPECT_EQ(api.APIStatusCode(), "404");
  EXPECT_EQ(api.APIErrorMessage(), "Unknown partner");
  // None of these is an object with a string member to copy: broken text, an array, a bare string,
  // a numeric status and an empty body. The values of the first call must survive each one.
  for (const char* other : {"not json", "[1,2]", R"("text")", R"({"status":404})", ""}) {
    api.ExtractFailedResponse(other);
    EXPECT_EQ(api.APIStatusCode(), "404") << other;
    EXPECT_EQ(api.APIErrorMessage(), "Unknown partner") << other;
  }
  // Members are copied independently, so a missing status keeps the old "404" while the message
  // changes.
  api.ExtractFailedResponse(R"({"errorMessage":"Only this"})");
  EXPECT_EQ(api.APIStatusCode(), "404");
  EXPECT_EQ(api.APIErrorMessage(), "Only this");
}

}  // namespace
}  // namespace halhq
