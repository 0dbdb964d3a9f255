/*
 * Serves the monitoring figures over HTTP. The constructor configures the server and registers the
 * routes, Start binds the socket and runs the listening loop on thread_, and Stop ends that loop
 * and joins the thread. Requests are answered on pool threads, each from its own snapshot, so a
 * page can be built while a cycle goes on publishing.
 */
#include "server/monitor_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/json_text.h"
#include "server/health_report.h"
#include "server/metrics_text.h"
#include "server/monitor_health.h"
#include "server/status_page.h"

namespace halhq {
namespace {

// A few threads answer; a scrape or a page costs a copy of the figures. A
// browser's idle connection holds a thread only for a second, so it never
// keeps a scrape waiting for long.
constexpr size_t kServerThreads = 4;
constexpr time_t kKeepAliveSeconds = 1;
constexpr int kTimeoutSeconds = 5;

// Pages may use inline styles and data: images only; a script, font or outside stylesheet added to
// them stays blocked until this policy admits it.
constexpr const char* kPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri "
    "'none'; "
    "form-action 'none'; frame-ancestors 'none'";

void PageHeaders(httplib::Response& res) {
  res.set_header("Content-Security-Policy", kPagePolicy);
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Referrer-Policy", "no-referrer");
  res.set_header("Cache-Control", "no-store");
}

void Html(httplib::Response& res, int status, const std::string& html) {
  PageHeaders(res);
  res.status = status;
  res.set_content(html, "text/html; charset=utf-8");
}

}  // namespace

std::string ListenAddressText(const std::string& host, int port) {
  // Only an IPv6 address holds a colon; the brackets keep its colons apart from the port's.
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

MonitorServer::MonitorServer(const MonitorFigures& figures, const Clock& clock,
                             std::string folder, std::string config)
    : figures_(figures),
      clock_(clock),
      folder_(std::move(folder)),
      config_(std::move(config)),
      server_(std::make_unique<httplib::Server>()) {
  server_->new_task_queue = [] {
    return new httplib::ThreadPool(kServerThreads);
  };
  // These options replace httplib's defaults. SO_REUSEADDR lets a restarted server bind while old
  // connections linger in TIME_WAIT.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  server_->set_read_timeout(kTimeoutSeconds, 0);
  server_->set_write_timeout(kTimeoutSeconds, 0);
  server_->set_keep_alive_timeout(kKeepAliveSeconds);
  server_->set_payload_max_length(4096);
  Routes();
}

MonitorServer::~MonitorServer() { Stop(); }

void MonitorServer::Routes() {
  // Runs before a route is matched: Unhandled passes the request on to the routes, Handled ends it
  // with the 405 set here. httplib serves HEAD through the Get handlers.
  server_->set_pre_routing_handler(
      [](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "GET" || req.method == "HEAD")
          return httplib::Server::HandlerResponse::Unhandled;
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        res.set_content("Only GET: the monitoring endpoint changes nothing.\n",
                        "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      });
  server_->Get("/metrics", [this](const httplib::Request&,
                                  httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_content(MetricsText(figures_.Snapshot(false)), kMetricsContentType);
  });
  server_->Get("/health", [this](const httplib::Request&,
                                 httplib::Response& res) {
    // The clock and ServerJson are used on a pool thread here, so they must bear calls made while
    // a cycle runs.
    HealthAnswer answer = MonitorHealth(
        figures_.Snapshot(false), std::chrono::steady_clock::now(),
        clock_.Now(), ServerJson(folder_, config_));
    res.status = answer.status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(JsonText(answer.body, 2) + "\n", "application/json");
  });
  server_->Get("/", [this](const httplib::Request&, httplib::Response& res) {
    Html(res, 200, StatusPageHtml(figures_.Snapshot(true), clock_.Now()));
  });
  // Each group takes one path segment: /store/01/002 gives matches[1] = "01" and matches[2] =
  // "002"; matches[0] is the whole path.
  server_->Get(R"(/store/([^/]+)/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                 std::string html;
                 if (StorePageHtml(figures_.Snapshot(true), req.matches[1],
                                   req.matches[2], clock_.Now(), &html)) {
                   Html(res, 200, html);
                 } else {
                   Html(res, 404,
                        "<!DOCTYPE html><title>Not found</title><p>No such "
                        "store. <a href=\"/\">All stores</a></p>\n");
                 }
               });
}

bool MonitorServer::Start(const std::string& host, int port,
                          std::string* error) {
  // Cleared so that an errno left by an earlier call is not reported as the reason for a failed
  // bind.
  errno = 0;
  // Both ways end in one value: the port bound, or -1.
  const int bound = port == 0 ? server_->bind_to_any_port(host)
                              : (server_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    // Copied before the message is built, since the string work may change errno.
    const int why = errno;
    *error = "The monitoring endpoint cannot listen on " +
             ListenAddressText(host, port) + ": " +
             (why != 0 ? std::strerror(why)
                       : "the address is not one of this machine's");
    return false;
  }
  port_ = bound;
  // listen_after_bind blocks until the server is stopped, hence the thread; binding before it lets
  // Start report a taken port to its caller.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop before the thread listens would be lost: wait until it does.
  const auto limit =
      std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  while (!server_->is_running() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (server_->is_running()) return true;
  Stop();
  *error = "The monitoring endpoint did not start listening on " +
           ListenAddressText(host, port);
  return false;
}

// After the join the thread is no longer joinable, so a second call, or one without a successful
// bind, returns at once. The destructor needs the join, as destroying a joinable std::thread
// terminates the program.
void MonitorServer::Stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

}  // namespace halhq
