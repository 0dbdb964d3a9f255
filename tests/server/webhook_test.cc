// The operators' webhook speaks HTTP only: an address of another scheme is
// refused without being read, and a redirect is not followed (its answer is
// the webhook's answer).
#include "server/webhook.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "support/temp_dir.h"
#include "support/webhook_server.h"

namespace halhq {
namespace {

using halhq::testing::TempDir;
using halhq::testing::WebhookServer;

TEST(WebhookTest, DeliversToAnHttpWebhook) {
  WebhookServer webhook;
  std::string error;
  EXPECT_TRUE(PostJson(webhook.Url(), R"({"store": "Main Street"})", 5, &error))
      << error;
  ASSERT_EQ(webhook.Bodies().size(), 1u);
  EXPECT_EQ(webhook.Bodies()[0]["store"], "Main Street");
}

TEST(WebhookTest, AnotherSchemeIsRefused) {
  TempDir dir;
  const std::string file = dir.File("secret.cnf");
  std::ofstream(file) << "ServicePswd=secret\n";
  for (const std::string& url :
       {"file://" + file, std::string("gopher://127.0.0.1:1/_x"),
        std::string("dict://127.0.0.1:1/")}) {
    std::string error;
    EXPECT_FALSE(PostJson(url, "{}", 2, &error)) << url;
    EXPECT_EQ(error, "Unsupported protocol") << url;
  }
}

TEST(WebhookTest, ARedirectIsNotFollowed) {
  WebhookServer target;
  httplib::Server mover;
  mover.Post("/alert", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 307;  // 307 would repeat the POST at the new place
    res.set_header("Location", target.Url());
  });
  const int port = mover.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { mover.listen_after_bind(); });
  while (!mover.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));

  std::string error;
  EXPECT_FALSE(PostJson("http://127.0.0.1:" + std::to_string(port) + "/alert",
                        "{}", 5, &error));
  EXPECT_EQ(error, "HTTP 307");
  EXPECT_TRUE(target.Bodies().empty());
  mover.stop();
  thread.join();
}

}  // namespace
}  // namespace halhq
