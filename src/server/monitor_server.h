// The monitoring endpoint: an HTTP server on the address of [Monitor]
// Listen, on threads of its own, that answers from the figures the cycles
// publish (monitor_figures.h) and never from a database:
//
//   GET /metrics          Prometheus text (metrics_text.h)
//   GET /health           200 or 503 with the health JSON (monitor_health.h)
//   GET /                 the status page (status_page.h)
//   GET /store/CO/BRANCH  one store's page with its failed triggers
//
// Read-only: GET (and HEAD, the same without the body) only; any other
// method is answered 405. Pages carry a Content-Security-Policy that allows
// nothing from elsewhere. The listening socket is the server's alone (no
// SO_REUSEPORT), so a port another program holds is an error at the start.
#ifndef HALHQ_SERVER_MONITOR_SERVER_H_
#define HALHQ_SERVER_MONITOR_SERVER_H_

#include <memory>
#include <string>
#include <thread>

#include "core/clock.h"
#include "server/monitor_figures.h"

namespace httplib {
class Server;
}

namespace halhq {

class MonitorServer {
 public:
  // `figures` and `clock` must outlive the server. `folder` and `config`
  // (the program folder with its trailing "/" and the configuration file)
  // name the running server in /health, as halhq-status does.
  MonitorServer(const MonitorFigures& figures, const Clock& clock,
                std::string folder, std::string config);
  ~MonitorServer();
  MonitorServer(const MonitorServer&) = delete;
  MonitorServer& operator=(const MonitorServer&) = delete;

  // Listens on `host` (an IP address) and `port` (0: a free port the system
  // picks) and starts serving. False, with the reason in *error ("cannot
  // listen on 127.0.0.1:9468: Address already in use"), when it cannot.
  bool Start(const std::string& host, int port, std::string* error);
  // The port listened on; 0 before Start.
  int Port() const { return port_; }
  // Stops serving and waits for the server's threads; safe to call twice.
  void Stop();

 private:
  void Routes();

  const MonitorFigures& figures_;
  const Clock& clock_;
  const std::string folder_, config_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// "127.0.0.1:9468", "[::1]:9468".
std::string ListenAddressText(const std::string& host, int port);

}  // namespace halhq

#endif  // HALHQ_SERVER_MONITOR_SERVER_H_
