// A stand-in for the loyalty platform: a real HTTP server on 127.0.0.1 at a
// free port, run by cpp-httplib on its own thread. It answers every POST with
// the status and body set by the test and keeps what it received. With
// `hang` set it keeps each request waiting until the server is released
// (the test's end), so a client's time-out can be seen. With `reply_bytes`
// set the body is followed by "x" up to that length, sent in pieces as the
// client reads them (SentBytes() counts what went out), so a client that
// stops reading can be seen. `location` is the Location of a 3xx answer.
//
//   PlatformServer platform;
//   platform.status = 404;
//   platform.body = R"({"status":"404","errorMessage":"Unknown partner"})";
//   api.SetBaseURL(platform.BaseURL());
//
// Header only: the test program is built from its *_test.cc files alone.
#ifndef HALHQ_TESTS_INFINITY_PLATFORM_SERVER_H_
#define HALHQ_TESTS_INFINITY_PLATFORM_SERVER_H_

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace halhq::testing {

struct ReceivedRequest {
  std::string path;
  std::string body;
  httplib::Headers headers;
  std::string Header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? "<none>" : it->second;
  }
};

class PlatformServer {
 public:
  PlatformServer() {
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex_);
      requests_.push_back({req.path, req.body, req.headers});
      if (hang) {
        released_cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
      }
      res.status = status;
      if (status == 302 || !location.empty()) {
        res.set_header("Location", location.empty() ? "/elsewhere" : location);
      }
      if (reply_bytes == 0) {
        res.set_content(body, "application/json");
        return;
      }
      res.set_content_provider(
          reply_bytes, "application/json",
          [this, start = body](size_t offset, size_t length, httplib::DataSink& sink) {
            std::string piece(std::min<size_t>(length, 65536), 'x');
            for (size_t i = 0; i < piece.size() && offset + i < start.size(); ++i) {
              piece[i] = start[offset + i];
            }
            if (!sink.write(piece.data(), piece.size())) return false;
            sent_bytes_ += piece.size();
            return true;
          });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the accept loop runs would be lost: wait for it.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PlatformServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
    server_.stop();
    thread_.join();
  }
  PlatformServer(const PlatformServer&) = delete;
  PlatformServer& operator=(const PlatformServer&) = delete;

  std::string BaseURL() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api"; }
  std::vector<ReceivedRequest> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  size_t SentBytes() const { return sent_bytes_; }

  // Set before the request is made.
  int status = 200;
  std::string body = R"({"result":"accepted"})";
  bool hang = false;
  size_t reply_bytes = 0;
  std::string location;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
  std::vector<ReceivedRequest> requests_;
  std::atomic<size_t> sent_bytes_{0};
};

// A base URL on 127.0.0.1 where nothing listens: a connection is refused.
inline std::string RefusingBaseURL() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/api";
}

// A socket listening on 127.0.0.1 that never accepts: a client that
// connects to it leaves a connection waiting, which Connected() sees.
class IdleListener {
 public:
  IdleListener() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~IdleListener() { ::close(fd_); }
  IdleListener(const IdleListener&) = delete;
  IdleListener& operator=(const IdleListener&) = delete;

  int Port() const { return port_; }
  // True when a connection has come in since the last call.
  bool Connected() {
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return false;
    ::close(client);
    return true;
  }

 private:
  int fd_;
  int port_ = 0;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_INFINITY_PLATFORM_SERVER_H_
