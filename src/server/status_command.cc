#include "server/status_command.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "core/init_globals.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "server/health_report.h"
#include "server/running_server.h"
#include "server/service_lookup.h"
#include "server/store_login_check.h"
#include "server/stream_operator.h"
#include "server/tool_options.h"
#include "server/trigger_retry.h"

namespace halhq {
namespace {

constexpr const char* kTool = "halhq-status";

constexpr const char* kUsage =
    "Usage: halhq-status [--config FILE] [--category CODE] [--home DIR] [--json]\n"
    "       halhq-status [--config FILE] [--category CODE] --failed STORE\n"
    "       halhq-status [--config FILE] [--category CODE] --retry STORE\n"
    "                    [--recid N] [--type TXTP] [--since yyyy/mm/dd] [--yes]\n"
    "\n"
    "  One line per store of the category (default ALL): reachable (connected\n"
    "  and the server's log-in accepted; else why not), triggers\n"
    "  waiting, claimed, failed (\"2\"), done today, age of the oldest waiting\n"
    "  trigger, loyalty triggers pending and failed (\"5\"), the last failure.\n"
    "  Then whether a server runs in the program folder (--home DIR as given\n"
    "  to the server; default this program's folder): its pid, since when and\n"
    "  with which configuration.\n"
    "  --json      the same as JSON\n"
    "  --failed    lists the store's failed triggers (\"2\", \"5\"): number,\n"
    "              status, type, document, time of the failure, message\n"
    "  --retry     sends the store's failed triggers (\"2\", \"5\") back to waiting,\n"
    "              one SvrHQTrigAudit row each; STORE is the store name,\n"
    "              CO/BRANCH or the database name\n"
    "  --recid     only the trigger of this number (RecID)\n"
    "  --type      only triggers of this type\n"
    "  --since     only triggers that failed on or after this date\n"
    "  --yes       do not ask\n"
    "\n"
    "Exit status: 0 all stores reachable, logged into and within the [Alerts]\n"
    "limits (retry: done; --failed: listed), 1 not (retry: failed, declined or\n"
    "--recid not failed), 2 bad usage, 3 no configuration, Common database or\n"
    "service list.\n";

struct Options {
  std::string config, category = "ALL", home, failed, retry, type, since, recid;
  long long rec_id = 0;
  bool json = false, yes = false, help = false;
  std::string error;
};

// A trigger number: digits only, more than 0.
bool ParseRecId(const std::string& text, long long* id) {
  if (text.empty() || text.size() > 18 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *id = std::stoll(text);
  return *id > 0;
}

Options Parse(const std::vector<std::string>& args) {
  Options o;
  o.error = ReadToolOptions(args, {{"--json", &o.json}, {"--yes", &o.yes}, {"--help", &o.help}},
                            {{"--config", &o.config},
                             {"--category", &o.category},
                             {"--home", &o.home},
                             {"--retry", &o.retry},
                             {"--failed", &o.failed},
                             {"--recid", &o.recid},
                             {"--type", &o.type},
                             {"--since", &o.since}});
  if (!o.error.empty()) return o;
  if (o.retry.empty() && (!o.type.empty() || !o.since.empty() || !o.recid.empty() || o.yes)) {
    o.error = "--recid, --type, --since and --yes go with --retry";
  } else if (!o.failed.empty() && !o.retry.empty()) {
    o.error = "--failed and --retry go apart";
  } else if ((!o.retry.empty() || !o.failed.empty()) && o.json) {
    o.error = "--json does not go with --failed or --retry";
  } else if (!o.recid.empty() && !ParseRecId(o.recid, &o.rec_id)) {
    o.error = "--recid wants a trigger number, not '" + o.recid + "'";
  } else if (!ValidRetrySince(o.since)) {
    o.error = "--since wants a date yyyy/mm/dd, not '" + o.since + "'";
  }
  return o;
}

// The queue figures of every store, and whether the server's log-in to it
// succeeds: a store it cannot log in to counts as not reachable.
std::vector<StoreHealth> ReadHealth(Session& session, ServerFields& fields) {
  std::vector<StoreHealth> rows;
  for (const StoreRow& service : Services(fields)) {
    StoreHealth h = ReadStoreHealth(service, session.clock);
    if (h.reachable) {
      std::string why = CheckStoreLogIn(session, service);
      if (!why.empty()) {
        h.reachable = false;
        h.error = why;
      }
    }
    rows.push_back(h);
  }
  return rows;
}

std::string ServerLine(const nlohmann::json& j, const std::string& config) {
  const std::string folder = j["folder"].get<std::string>();
  if (!j["running"].get<bool>()) return "Server: not running in " + folder;
  RunningServer s{j["pid"].get<long long>(), j["started"].get<std::string>(), "",
                  j["config"].get<std::string>()};
  std::string line = "Server: running in " + folder + " (" + DescribeServer(s) + ")";
  if (!j["same_config"].get<bool>()) line += "; NOT with the configuration " + config;
  return line;
}

int ShowHealth(Session& session, ServerFields& fields, const Options& o, std::ostream& out) {
  std::vector<StoreHealth> rows = ReadHealth(session, fields);
  const AlertSettings& limits = session.env.Alerts;
  const std::string folder = ProgramFolder(ProgramFilePath(), o.home);
  const nlohmann::json server = ServerJson(folder, session.env.ConfigFile);
  if (o.json) {
    nlohmann::json j = HealthJson(rows, limits, session.clock.Now());
    j["server"] = server;
    out << j.dump(2) << "\n";
  } else {
    out << HealthTable(rows) << ServerLine(server, session.env.ConfigFile) << "\n";
  }
  return AllHealthy(rows, limits) ? kStatusHealthy : kStatusUnhealthy;
}

void ListTriggers(const std::vector<FailedTrigger>& found, std::ostream& out) {
  for (const FailedTrigger& t : found) out << "  " << FailedTriggerLine(t) << "\n";
}

int ListFailed(const Session& session, const ServerFields& fields, const Options& o,
               std::ostream& out, std::ostream& err) {
  std::vector<StoreRow> services = Services(fields);
  const StoreRow* store = FindService(services, o.failed, kTool, err);
  if (store == nullptr) return kStatusUsage;
  try {
    std::unique_ptr<db::Connection> conn = OpenStoreDatabase(*store, session.clock);
    std::vector<FailedTrigger> found =
        FindFailedTriggers(*conn, {store->DefCO, store->DefBranch, "", "", 0});
    out << StoreTitle(*store) << ": " << found.size() << " failed triggers\n";
    ListTriggers(found, out);
    return kStatusHealthy;
  } catch (const db::DbError& e) {
    err << "halhq-status: " << StoreTitle(*store) << ": " << OneLine(e.what()) << "\n";
    return kStatusUnhealthy;
  }
}

bool Confirmed(size_t count, std::istream& in, std::ostream& out) {
  out << "Send these " << count << " triggers back to waiting? [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(in, answer)) return false;
  answer = Trim(answer);
  return SameText(answer, "y") || SameText(answer, "yes");
}

int Retry(const Session& session, const ServerFields& fields, const Options& o, std::istream& in,
          std::ostream& out, std::ostream& err) {
  std::vector<StoreRow> services = Services(fields);
  const StoreRow* store = FindService(services, o.retry, kTool, err);
  if (store == nullptr) return kStatusUsage;
  std::unique_ptr<db::Connection> conn;
  try {
    conn = OpenStoreDatabase(*store, session.clock);
    std::vector<FailedTrigger> found =
        FindFailedTriggers(*conn, {store->DefCO, store->DefBranch, o.type, o.since, o.rec_id});
    out << StoreTitle(*store) << ": " << found.size() << " failed triggers match\n";
    if (found.empty() && o.rec_id != 0) {
      err << "halhq-status: trigger " << o.rec_id << " of " << StoreTitle(*store)
          << " is not a failed trigger of the store (or not of this type or date)\n";
      return kStatusUnhealthy;
    }
    if (found.empty()) return kStatusHealthy;
    ListTriggers(found, out);
    if (!o.yes && !Confirmed(found.size(), in, out)) {
      out << "Nothing changed.\n";
      return kStatusUnhealthy;
    }
    int retried = 0;
    std::string error;
    if (!RetryFailedTriggers(*conn, found, OperatorStamp(session.clock), &retried, &error)) {
      err << "halhq-status: " << OneLine(error) << "\nNothing changed.\n";
      return kStatusUnhealthy;
    }
    out << retried << " triggers sent back to waiting; " << retried
        << " audit rows written to SvrHQTrigAudit.\n";
    return kStatusHealthy;
  } catch (const db::DbError& e) {
    err << "halhq-status: " << StoreTitle(*store) << ": " << OneLine(e.what()) << "\n";
    return kStatusUnhealthy;
  }
}

}  // namespace

int RunStatusCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err, const Clock& clock, const char* config_variable) {
  Options o = Parse(args);
  if (o.help) {
    out << kUsage;
    return kStatusHealthy;
  }
  if (!o.error.empty()) {
    err << "halhq-status: " << o.error << "\n\n" << kUsage;
    return kStatusUsage;
  }
  StreamOperator ui(err);
  FixedClock now(clock.Now());
  Session session(ui, now);
  ServerFields fields;
  if (!ReadServiceList(session, fields, o.config, config_variable, o.category)) {
    return kStatusNoConfiguration;
  }
  if (!o.failed.empty()) return ListFailed(session, fields, o, out, err);
  if (!o.retry.empty()) return Retry(session, fields, o, in, out, err);
  return ShowHealth(session, fields, o, out);
}

}  // namespace halhq
