#include "server/status_command.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/log.h"
#include "core/operator.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "server/health_report.h"
#include "server/startup.h"
#include "server/trigger_retry.h"

namespace halhq {
namespace {

constexpr const char* kUsage =
    "Usage: halhq-status [--config FILE] [--category CODE] [--json]\n"
    "       halhq-status [--config FILE] [--category CODE] --retry STORE\n"
    "                    [--type TXTP] [--since yyyy/mm/dd] [--yes]\n"
    "\n"
    "  One line per store of the category (default ALL): reachable, triggers\n"
    "  waiting, claimed, failed (\"2\"), done today, age of the oldest waiting\n"
    "  trigger, loyalty triggers pending and failed (\"5\"), the last failure.\n"
    "  --json      the same as JSON\n"
    "  --retry     sends the store's failed triggers (\"2\", \"5\") back to waiting,\n"
    "              one SvrHQTrigAudit row each; STORE is the store name,\n"
    "              CO/BRANCH or the database name\n"
    "  --type      only triggers of this type\n"
    "  --since     only triggers that failed on or after this date\n"
    "  --yes       do not ask\n"
    "\n"
    "Exit status: 0 all stores reachable and within the [Alerts] limits (retry:\n"
    "done), 1 not (retry: failed or declined), 2 bad usage, 3 no configuration,\n"
    "Common database or service list.\n";

struct Options {
  std::string config, category = "ALL", retry, type, since;
  bool json = false, yes = false, help = false;
  std::string error;
};

Options Parse(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        o.error = a + " needs a value";
      } else {
        into = args[++i];
      }
    };
    if (a == "--json") o.json = true;
    else if (a == "--yes") o.yes = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--config") value(o.config);
    else if (a == "--category") value(o.category);
    else if (a == "--retry") value(o.retry);
    else if (a == "--type") value(o.type);
    else if (a == "--since") value(o.since);
    else o.error = "unknown argument '" + a + "'";
    if (!o.error.empty()) return o;
  }
  if (o.retry.empty() && (!o.type.empty() || !o.since.empty() || o.yes)) {
    o.error = "--type, --since and --yes go with --retry";
  } else if (!o.retry.empty() && o.json) {
    o.error = "--json does not go with --retry";
  } else if (!ValidRetrySince(o.since)) {
    o.error = "--since wants a date yyyy/mm/dd, not '" + o.since + "'";
  }
  return o;
}

// Log lines and boxes of the start-up routines, as lines on `err`; a
// question is never asked here.
class StreamOperator : public Operator {
 public:
  explicit StreamOperator(std::ostream& err) : err_(err) {}
  void AppendLog(const std::string& line) override { err_ << line << "\n"; }
  void ErrorBox(const std::string& text) override { err_ << OneLine(text) << "\n"; }
  void ShowSystemError(const SystemErrorReport& r) override {
    err_ << "System Error " << r.ErrorNo << ": " << OneLine(r.Message) << "\n";
  }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void SetCursor(CursorMode) override {}
  void ProcessEvents() override {}
  void WaitForEvents(int ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }

 private:
  std::ostream& err_;
};

// The services of the category, as the server reads them at its start-up.
bool ReadServiceList(Session& session, ServerFields& fields, const Options& o,
                     const char* config_variable) {
  if (!ReadConfigFile(session, ConfigFileLocation(o.config, config_variable))) {
    session.ui.ErrorBox(session.ErrorText);
    return false;
  }
  if (!ConnectDB_Common(session)) {
    session.ui.ErrorBox(session.ErrorText);
    return false;
  }
  fields.sSvrCatCode = o.category;
  bool read = Read_Services(session, fields);
  CloseDB_Common(session);
  return read;
}

std::vector<StoreRow> Services(const ServerFields& fields) {
  const auto& rows = fields.grdStores.Rows();
  return {rows.begin(), rows.begin() + static_cast<long>(fields.grdStores.ServiceCount())};
}

int ShowHealth(const Session& session, const ServerFields& fields, const Options& o,
               std::ostream& out) {
  std::vector<StoreHealth> rows = CollectStoreHealth(Services(fields), session.clock);
  const AlertSettings& limits = session.env.Alerts;
  if (o.json) {
    out << HealthJson(rows, limits, session.clock.Now()).dump(2) << "\n";
  } else {
    out << HealthTable(rows);
  }
  return AllHealthy(rows, limits) ? kStatusHealthy : kStatusUnhealthy;
}

std::string StoreTitle(const StoreRow& s) {
  return s.DefCO + "/" + s.DefBranch + " " + s.DisplayName + " [" + s.LocDBDBase + "]";
}

// The one service that `name` names; nullptr (with the reason on `err`)
// when none or several do.
const StoreRow* FindService(const std::vector<StoreRow>& services, const std::string& name,
                            std::ostream& err) {
  std::vector<const StoreRow*> found;
  for (const StoreRow& s : services) {
    if (SameText(Trim(s.DisplayName), Trim(name)) || SameText(s.DefCO + "/" + s.DefBranch, name) ||
        SameText(s.LocDBDBase, name)) {
      found.push_back(&s);
    }
  }
  if (found.size() == 1) return found[0];
  err << "halhq-status: " << (found.empty() ? "no store" : "more than one store") << " named '"
      << name << "'";
  if (!found.empty()) err << "; name it by CO/BRANCH";
  err << "\n";
  return nullptr;
}

void ListTriggers(const std::vector<FailedTrigger>& found, std::ostream& out) {
  for (const FailedTrigger& t : found) {
    out << "  RecID " << t.rec_id << "  status " << t.status << "  " << t.txtp << "  "
        << t.doc_no << "  failed " << t.failed_at << "  " << t.message << "\n";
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
  const StoreRow* store = FindService(services, o.retry, err);
  if (store == nullptr) return kStatusUsage;
  std::unique_ptr<db::Connection> conn;
  try {
    conn = OpenStoreDatabase(*store, session.clock);
    std::vector<FailedTrigger> found =
        FindFailedTriggers(*conn, {store->DefCO, store->DefBranch, o.type, o.since});
    out << StoreTitle(*store) << ": " << found.size() << " failed triggers match\n";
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
  if (!ReadServiceList(session, fields, o, config_variable)) return kStatusNoConfiguration;
  if (!o.retry.empty()) return Retry(session, fields, o, in, out, err);
  return ShowHealth(session, fields, o, out);
}

}  // namespace halhq
