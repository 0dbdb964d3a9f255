/*
 * Runs one of three jobs on the stores of a category: a health report, a list of one store's
 * failed triggers, or sending such triggers back to waiting. RunStatusCommand parses the options,
 * reads the service list and then passes control to ShowHealth, ListFailed or Retry, whose return
 * value is the exit status. The report gathers one StoreStatus per store, and its text, JSON and
 * exit status all come from those same rows. The other two jobs open a single store's database and
 * turn a database error into the unreachable status.
 */
#include "server/status_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>

#include "core/exit_status.h"
#include "core/init_globals.h"
#include "core/json_text.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "server/health_report.h"
#include "server/running_server.h"
#include "server/service_lookup.h"
#include "server/store_check.h"
#include "server/store_errors_file.h"
#include "server/store_login_check.h"
#include "server/stream_operator.h"
#include "server/tool_options.h"
#include "server/trigger_retry.h"

namespace halhq {
namespace {

constexpr const char* kTool = "halhq-status";

constexpr const char* kUsage =
    "Usage: halhq-status [--config FILE] [--category CODE] [--home DIR] [--json]\n"
    "                    [--expect-running]\n"
    "       halhq-status [--config FILE] [--category CODE] --failed STORE\n"
    "       halhq-status [--config FILE] [--category CODE] --retry STORE\n"
    "                    [--recid N] [--type TXTP] [--since yyyy/mm/dd] [--yes]\n"
    "\n"
    "  One line per store of the category (default ALL): reachable (connected\n"
    "  and the server's log-in accepted, and its database took the server's\n"
    "  last pass of it; else why not, such as DATABASE ERROR: database or disk\n"
    "  is full), triggers\n"
    "  waiting, claimed, failed (\"2\"), done today, age of the oldest waiting\n"
    "  trigger, loyalty triggers pending and failed (\"5\"), the last failure.\n"
    "  Then whether a server runs in the program folder (--home DIR as given\n"
    "  to the server; default this program's folder): its pid, since when and\n"
    "  with which configuration.\n"
    "  A reachable store that lacks a piece posting needs (halhq-db check-store)\n"
    "  is named below the table with the count of missing pieces.\n"
    "  --json      the same as JSON\n"
    "  --expect-running  a server must run in the program folder\n"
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
    "Exit status: 0 every store reachable, logged into, ready to post, within\n"
    "the [Alerts] limits and without failed triggers (retry: done; --failed:\n"
    "listed); 1 a store has failed triggers, is beyond a limit or lacks a piece\n"
    "for posting (retry: failed, declined or --recid not failed); 2 a store\n"
    "cannot be reached or logged into; 3 both; 4 is added with --expect-running\n"
    "when no server runs; 64 bad usage; 69 no Common database or service list;\n"
    "78 no configuration.\n";

// A blank failed or retry means that job was not asked for, and both blank means the health
// report. The text in recid is converted to rec_id by Parse; a rec_id of 0 stands for no
// particular trigger. A blank error means the options can be used.
struct Options {
  std::string config, category = "ALL", home, failed, retry, type, since, recid;
  long long rec_id = 0;
  bool json = false, yes = false, help = false, expect_running = false;
  std::string error;
};

// A trigger number: digits only, more than 0.
bool ParseRecId(const std::string& text, long long* id) {
  // Eighteen digits always fit in a long long, whose largest value has nineteen, so the conversion
  // below cannot overflow or throw. Signs, spaces and letters are refused by the digit test.
  if (text.empty() || text.size() > 18 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *id = std::stoll(text);
  // "0" and "000" are refused here because 0 is the value that means no number was given.
  return *id > 0;
}

Options Parse(const std::vector<std::string>& args) {
  Options o;
  o.error = ReadToolOptions(args,
                            {{"--json", &o.json},
                             {"--yes", &o.yes},
                             {"--help", &o.help},
                             {"--expect-running", &o.expect_running}},
                            {{"--config", &o.config},
                             {"--category", &o.category},
                             {"--home", &o.home},
                             {"--retry", &o.retry},
                             {"--failed", &o.failed},
                             {"--recid", &o.recid},
                             {"--type", &o.type},
                             {"--since", &o.since}});
  // The combinations are checked just when the options themselves could be read, so the first
  // message is the one shown.
  if (!o.error.empty()) return o;
  // The tests run in order and the first that fails gives the message. For example, --failed X
  // --yes stops here because no --retry was given, before the later rules are looked at.
  if (o.retry.empty() && (!o.type.empty() || !o.since.empty() || !o.recid.empty() || o.yes)) {
    o.error = "--recid, --type, --since and --yes go with --retry";
  } else if (!o.failed.empty() && !o.retry.empty()) {
    o.error = "--failed and --retry go apart";
  } else if ((!o.retry.empty() || !o.failed.empty()) && (o.json || o.expect_running)) {
    o.error = "--json and --expect-running do not go with --failed or --retry";
  } else if (!o.recid.empty() && !ParseRecId(o.recid, &o.rec_id)) {
    o.error = "--recid wants a trigger number, not '" + o.recid + "'";
  } else if (!ValidRetrySince(o.since)) {
    // This test is reached without --since as well, so a blank date has to count as valid.
    o.error = "--since wants a date yyyy/mm/dd, not '" + o.since + "'";
  }
  return o;
}

// The check means something only while health.reachable is true; for other stores it keeps its
// default value, so readers test reachable first.
struct StoreStatus {
  StoreHealth health;
  StoreCheck check;  // read for a store the server can log in to
};

// The queue figures of every store, whether the server's log-in to it
// succeeds (a store it cannot log in to counts as not reachable) and whether
// it holds everything posting needs. The boxes and log lines of the log-in
// are not printed: their reason is the store's error in the table. A store
// whose database refused the server's latest pass of it (`store_errors`, as
// the server left them in its folder) counts as not reachable, with the
// database's message: it still answers reads.
std::vector<StoreStatus> ReadHealth(Session& session, ServerFields& fields,
                                    const std::map<std::string, StoreError>& store_errors,
                                    std::ostream& sink) {
  std::ostringstream quiet;
  // The stream's buffer is swapped for a local one, so whatever the log-in attempts write to it is
  // dropped without those routines knowing.
  std::streambuf* const shown = sink.rdbuf(quiet.rdbuf());
  std::vector<StoreStatus> rows;
  for (const StoreRow& service : Services(fields)) {
    StoreStatus s{ReadStoreHealth(service, session.clock), {}};
    const auto refused =
        store_errors.find(StoreErrorKey(service.DefCO, service.DefBranch, service.LocDBDBase));
    // A store that did not answer keeps its own error, even if the server also left one for it. A
    // store marked here is not logged in to or checked afterwards.
    if (s.health.reachable && refused != store_errors.end()) {
      s.health.reachable = false;
      s.health.store_fault = true;
      s.health.error = "DATABASE ERROR: " + refused->second.error + " (the server's cycle of " +
                       refused->second.time + ")";
    }
    if (s.health.reachable) {
      // An empty reason means the log-in was accepted; otherwise the reason becomes the store's
      // error and the posting check is skipped.
      std::string why = CheckStoreLogIn(session, service);
      if (!why.empty()) {
        s.health.reachable = false;
        s.health.error = why;
      } else {
        s.check = CheckStore(session, service);
      }
    }
    rows.push_back(std::move(s));
  }
  // The stream gets its own buffer back before the local one is destroyed; later messages would
  // otherwise be written to memory that is gone.
  sink.rdbuf(shown);
  return rows;
}

// Tests reachable first, since a store without a log-in has no check result and is already
// reported as unreachable.
bool LacksSetUp(const StoreStatus& s) { return s.health.reachable && !s.check.Ready(); }

// Below the table: each reachable store that lacks a piece for posting.
std::string SetUpLines(const std::vector<StoreStatus>& rows) {
  // Stays empty when no reachable store lacks a piece, so the table is then followed directly by
  // the server line.
  std::string text;
  for (const StoreStatus& s : rows) {
    if (!LacksSetUp(s)) continue;
    const StoreHealth& h = s.health;
    text += h.co + "/" + h.branch + " " + h.name + " [" + h.database + "]: NOT ready to post, " +
            Counted(static_cast<long long>(s.check.missing.size()), "piece") +
            " missing (halhq-db check-store \"" + h.name + "\" names them)\n";
  }
  return text;
}

// The exit status of the health report.
int HealthStatus(const std::vector<StoreStatus>& rows, const AlertSettings& limits) {
  bool findings = false, unreachable = false;
  for (const StoreStatus& s : rows) {
    const StoreHealth& h = s.health;
    if (!h.reachable) {
      unreachable = true;
      // An unreachable store adds nothing to the findings, as its queue figures cannot be judged.
      continue;
    }
    // Failed triggers count as a finding even when the store is within its limits: one failed
    // trigger is enough.
    findings = findings || LacksSetUp(s) || !WithinLimits(h, limits) || h.queue.failed > 0 ||
               h.queue.loyalty_failed > 0;
  }
  // Both kinds can hold at once. With one store unreachable and another with two failed triggers
  // the status is 3, not 1 or 2.
  return exit_status::Of(findings, unreachable);
}

std::string ServerLine(const nlohmann::json& j, const std::string& config) {
  const std::string folder = j["folder"].get<std::string>();
  // The pid, start time and configuration are read further down, for a running server only.
  if (!j["running"].get<bool>()) return "Server: not running in " + folder;
  RunningServer s{j["pid"].get<long long>(), j["started"].get<std::string>(), "",
                  j["config"].get<std::string>()};
  std::string line = "Server: running in " + folder + " (" + DescribeServer(s) + ")";
  // A lock file that does not describe its holder tells nothing of its configuration.
  if (!s.config.empty() && !j["same_config"].get<bool>()) {
    line += "; NOT with the configuration " + config;
  }
  return line;
}

int ShowHealth(Session& session, ServerFields& fields, const Options& o, std::ostream& out,
               std::ostream& sink) {
  // The same folder is used to find the errors the server left about its stores and to look for
  // the running server, so --home must name the folder the server was given.
  const std::string folder = ProgramFolder(ProgramFilePath(), o.home);
  const std::vector<StoreStatus> statuses =
      ReadHealth(session, fields, ReadStoreErrors(folder + kStoreErrorsFileName), sink);
  // Copied in the order of statuses, so index i means the same store in both lists.
  std::vector<StoreHealth> rows;
  for (const StoreStatus& s : statuses) rows.push_back(s.health);
  const AlertSettings& limits = session.env.Alerts;
  // Built once for both forms of output and for the --expect-running test, so the three cannot
  // disagree about whether a server runs.
  const nlohmann::json server = ServerJson(folder, session.env.ConfigFile);
  if (o.json) {
    nlohmann::json j = HealthJson(rows, limits, session.clock.Now());
    // Adds the posting check to the entries HealthJson made. This relies on its stores array
    // having the order of rows.
    for (size_t i = 0; i < statuses.size(); ++i) {
      // False for an unreachable store, whose list of missing pieces says nothing about its real
      // state.
      j["stores"][i]["ready_to_post"] = statuses[i].health.reachable && statuses[i].check.Ready();
      j["stores"][i]["missing_for_posting"] = statuses[i].check.missing;
    }
    j["server"] = server;
    out << JsonText(j, 2) << "\n";
  } else {
    out << HealthTable(rows) << SetUpLines(statuses) << ServerLine(server, session.env.ConfigFile)
        << "\n";
  }
  const bool no_server = o.expect_running && !server["running"].get<bool>();
  // The no-server bit lies outside the 0 to 3 of the health status, so it can be added without
  // hiding it: failed triggers (1) and no server (4) give 5.
  return HealthStatus(statuses, limits) | (no_server ? exit_status::kNoServer : 0);
}

void ListTriggers(const std::vector<FailedTrigger>& found, std::ostream& out) {
  for (const FailedTrigger& t : found) out << "  " << FailedTriggerLine(t) << "\n";
}

int ListFailed(const Session& session, const ServerFields& fields, const Options& o,
               std::ostream& out, std::ostream& err) {
  // Kept in a local variable because the store found below is a pointer into it.
  std::vector<StoreRow> services = Services(fields);
  const StoreRow* store = FindService(services, o.failed, kTool, err);
  // FindService has already written the reason to err.
  if (store == nullptr) return kStatusUsage;
  try {
    std::unique_ptr<db::Connection> conn = OpenStoreDatabase(*store, session.clock);
    // The blank type and date and the number 0 are the unset filters, so the search is narrowed by
    // company and branch alone.
    std::vector<FailedTrigger> found =
        FindFailedTriggers(*conn, {store->DefCO, store->DefBranch, "", "", 0});
    out << StoreTitle(*store) << ": "
        << Counted(static_cast<long long>(found.size()), "failed trigger") << "\n";
    ListTriggers(found, out);
    // Listing is the job here, so failed triggers in the list do not make the status unhealthy as
    // they do in the health report.
    return kStatusHealthy;
  } catch (const db::DbError& e) {
    err << "halhq-status: " << StoreTitle(*store) << ": " << OneLine(e.what()) << "\n";
    return exit_status::kUnreachable;
  }
}

bool Confirmed(size_t count, std::istream& in, std::ostream& out) {
  // Flushed so that the question is visible before the program waits for the answer.
  out << "Send " << (count == 1 ? std::string("this trigger")
                                 : "these " + Counted(static_cast<long long>(count), "trigger"))
      << " back to waiting? [y/N] " << std::flush;
  std::string answer;
  // End of input counts as no, so a run without a terminal and without --yes changes nothing.
  if (!std::getline(in, answer)) return false;
  answer = Trim(answer);
  // Spaces and case do not matter: " Yes " agrees, while an empty line or any other word declines.
  return SameText(answer, "y") || SameText(answer, "yes");
}

// Finds the triggers, shows them, asks, and only then writes. The list shown is the same one
// handed to RetryFailedTriggers, so the operator agrees to exactly those triggers.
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
    out << StoreTitle(*store) << ": "
        << Counted(static_cast<long long>(found.size()), "failed trigger")
        << (found.size() == 1 ? " matches\n" : " match\n");
    // A trigger asked for by number must be there, so a miss is an error with status 1. A search
    // by type or date that matches nothing simply has nothing to do and ends with 0.
    if (found.empty() && o.rec_id != 0) {
      err << "halhq-status: trigger " << o.rec_id << " of " << StoreTitle(*store)
          << " is not a failed trigger of the store (or not of this type or date)\n";
      return kStatusUnhealthy;
    }
    if (found.empty()) return kStatusHealthy;
    ListTriggers(found, out);
    // With --yes the question is skipped and the input is not read at all. A refusal returns the
    // unhealthy status, so a calling script can tell it from a completed retry.
    if (!o.yes && !Confirmed(found.size(), in, out)) {
      out << "Nothing changed.\n";
      return kStatusUnhealthy;
    }
    int retried = 0;
    std::string error;
    // On failure the reason comes back in error and no count is reported; on success retried holds
    // the number that both figures of the closing message use.
    if (!RetryFailedTriggers(*conn, found, OperatorStamp(session.clock), &retried, &error)) {
      err << "halhq-status: " << OneLine(error) << "\nNothing changed.\n";
      return kStatusUnhealthy;
    }
    out << Counted(retried, "trigger") << " sent back to waiting; " << Counted(retried, "audit row")
        << " written to SvrHQTrigAudit.\n";
    return kStatusHealthy;
  } catch (const db::DbError& e) {
    // Covers opening the store as well as the search and the update, so a connection lost in
    // between is also reported as unreachable.
    err << "halhq-status: " << StoreTitle(*store) << ": " << OneLine(e.what()) << "\n";
    return exit_status::kUnreachable;
  }
}

}  // namespace

int RunStatusCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err, const Clock& clock, const char* config_variable) {
  Options o = Parse(args);
  // Tested before the error, so --help together with a wrong combination still prints the usage to
  // out and succeeds.
  if (o.help) {
    out << kUsage;
    return kStatusHealthy;
  }
  if (!o.error.empty()) {
    err << "halhq-status: " << o.error << "\n\n" << kUsage;
    return kStatusUsage;
  }
  // Messages of the session go to err, which leaves out for the report itself; --json output is
  // therefore not mixed with them.
  StreamOperator ui(err);
  // The time is taken once, so trigger ages, the report's time and the operator's stamp all refer
  // to the same moment, however long the stores take to answer.
  FixedClock now(clock.Now());
  Session session(ui, now);
  ServerFields fields;
  int status = exit_status::kOk;
  // Returns the status the reading set, which tells a configuration that cannot be read (78) from
  // a Common database or service list that cannot (69).
  if (!ReadServiceList(session, fields, o.config, config_variable, o.category, &status)) {
    return status;
  }
  // Parse has refused --failed together with --retry, so at most one of these two is set.
  if (!o.failed.empty()) return ListFailed(session, fields, o, out, err);
  if (!o.retry.empty()) return Retry(session, fields, o, in, out, err);
  return ShowHealth(session, fields, o, out, err);
}

}  // namespace halhq
