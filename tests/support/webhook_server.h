// A webhook for tests: an HTTP server on a free port of 127.0.0.1 that keeps
// every JSON body POSTed to /alert. Stopped and joined by its destructor.
#ifndef HALHQ_TESTS_SUPPORT_WEBHOOK_SERVER_H_
#define HALHQ_TESTS_SUPPORT_WEBHOOK_SERVER_H_

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace halhq::testing {

class WebhookServer {
 public:
  WebhookServer() {
    server_.Post("/alert", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      bodies_.push_back(nlohmann::json::parse(req.body));
      res.set_content("{}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~WebhookServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/alert"; }
  std::vector<nlohmann::json> Bodies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<nlohmann::json> bodies_;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_WEBHOOK_SERVER_H_
