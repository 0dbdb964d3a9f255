/*
 * Turns a halhq-db argument list into one change or listing of the services and reports it by text
 * and exit status. The arguments are parsed before anything is opened, and a mistake found there
 * ends the run with the usage text. Adding, listing and removing share a Common connection that
 * the runner opens and closes around them. Setting the server user instead reads the service list
 * first and then works in the store's own database. The SQL itself is left to the service_admin
 * functions.
 */
#include "server/service_command.h"

#include <map>
#include <ostream>

#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/databases.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "server/service_admin.h"
#include "server/service_lookup.h"
#include "server/store_health.h"
#include "server/stream_operator.h"
#include "server/text_table.h"

namespace halhq {
namespace {

// The header promises these numbers as exit statuses; changing one breaks scripts that test it.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoConfiguration = 3;

constexpr const char* kTool = "halhq-db";

constexpr const char* kServiceUsage =
    "       halhq-db add-service --company CO --branch BR --name NAME "
    "--connector C\n"
    "                --host HOST --database DB [--user USER] [--interval "
    "SECONDS]\n"
    "                [--category CODE] [--category-description TEXT] [--config "
    "FILE]\n"
    "       halhq-db list-services [--category CODE] [--config FILE]\n"
    "       halhq-db remove-service --company CO --branch BR [--category CODE] "
    "[--config FILE]\n"
    "       halhq-db set-server-user STORE [--category CODE] [--config FILE]\n"
    "\n"
    "  add-service     adds a store to the services of the Common database of "
    "the\n"
    "                  configuration (the category row is made when missing);\n"
    "                  connector SQLite: host = folder, database = file; "
    "anything\n"
    "                  else is SQL Server through ODBC (FreeTDS), host = "
    "server or\n"
    "                  server,port. The interval (default 5) is in seconds. "
    "The\n"
    "                  store database's password comes from "
    "HALHQ_STORE_PASSWORD,\n"
    "                  else it is asked for; never give it on the command "
    "line\n"
    "  list-services   the services of a category (default: all), passwords "
    "hidden\n"
    "  remove-service  removes a store's service and its store name\n"
    "  set-server-user creates or updates the server's user SYSTEM in the "
    "store's\n"
    "                  database (STORE: store name, CO/BRANCH or database "
    "name):\n"
    "                  active, the configuration's ServicePswd, its group and "
    "its\n"
    "                  access to the store's company and branch\n";

struct Request {
  std::string command;
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
  std::string error;

  // The fallback counts only for an option not given. An option given as an empty text stays
  // empty: an empty --category is not ALL.
  std::string Option(const std::string& name, const std::string& fallback = "") const {
    auto found = options.find(name);
    return found == options.end() ? fallback : found->second;
  }
};

// The options each command takes; a name ending in "!" is required.
const std::map<std::string, std::vector<std::string>>& CommandOptions() {
  // Built on the first call and kept, so the references handed out stay valid.
  static const std::map<std::string, std::vector<std::string>> options = {
      {"add-service",
       {"company!", "branch!", "name!", "connector!", "host!", "database!", "user", "interval",
        "category", "category-description", "config"}},
      {"list-services", {"category", "config"}},
      {"remove-service", {"company!", "branch!", "category", "config"}},
      {"set-server-user", {"category", "config"}},
  };
  return options;
}

Request Parse(const std::vector<std::string>& args) {
  Request r;
  r.command = args.at(0);
  // at() throws for a name outside the table, so callers must ask IsServiceCommand first; `args`
  // must not be empty either.
  const std::vector<std::string>& allowed = CommandOptions().at(r.command);
  auto known = [&](const std::string& name) {
    for (const std::string& a : allowed) {
      if (a == name || a == name + "!") return true;
    }
    return false;
  };
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      r.positional.push_back(a);
      continue;
    }
    const std::string name = a.substr(2);
    // "--password", "--password=..." and any "--name=value" are never echoed
    // with their value: it may be a secret.
    const std::string bare = name.substr(0, name.find('='));
    // Tested before the lookup of known options, so both "--password x" and "--password=x" get
    // this advice instead of a plain "unknown option".
    if (bare == "password") {
      r.error = "a password is never given on the command line: set " +
                std::string(kStorePasswordVariable) + " or answer the question";
      return r;
    }
    // For "--interval=10", `name` is "interval=10" and `bare` is "interval"; the two differ, and
    // only the bare name is shown.
    if (bare != name) {
      r.error = "--" + bare + " takes its value as the next argument, not after \"=\"";
      return r;
    }
    // Names with "=" have been turned away by now, so `a` has no value attached when it is quoted.
    if (!known(name)) {
      r.error = "unknown option '" + a + "' for " + r.command;
      return r;
    }
    if (i + 1 >= args.size()) {
      r.error = a + " needs a value";
      return r;
    }
    // The next argument is taken as the value whatever it looks like, even with leading dashes;
    // ++i keeps the loop from reading it again. An option given twice keeps its last value.
    r.options[name] = args[++i];
  }
  for (const std::string& a : allowed) {
    // A required option given with a blank value counts as missing.
    if (a.back() == '!' && IsBlank(r.Option(a.substr(0, a.size() - 1)))) {
      r.error = r.command + " needs --" + a.substr(0, a.size() - 1);
      return r;
    }
  }
  const size_t positional = r.command == "set-server-user" ? 1 : 0;
  if (r.positional.size() != positional) {
    r.error = positional == 1 ? "set-server-user needs one STORE"
                              : r.command + " takes options only (--name value)";
  }
  return r;
}

ServiceOwner Owner(const Session& session) { return {session.env.Suite, session.env.ServerName}; }

// The configuration and the Common database; false (reported) when not.
bool OpenCommon(Session& session, const Request& r, const char* config_variable) {
  // The || stops at the first failure, so no connection is tried without a configuration, and one
  // ErrorBox call serves both steps.
  if (!ReadConfigFile(session, ConfigFileLocation(r.Option("config"), config_variable)) ||
      !ConnectDB_Common(session)) {
    session.ui.ErrorBox(session.ErrorText);
    return false;
  }
  return true;
}

bool ParseInterval(const std::string& text, int* seconds) {
  // At most six digits reach stoi, so it cannot overflow a 32-bit int, and 999999 seconds times
  // 1000 still fits the int of ServerController::NextDelayMs. Signs, spaces and fractions are
  // refused here, zero by the last line.
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *seconds = std::stoi(text);
  return *seconds > 0;
}

int AddServiceCommand(Session& session, const Request& r, std::ostream& out, std::ostream& err,
                      const char* password_variable, const SecretReader& read_secret) {
  ServiceEntry e;
  e.category = r.Option("category", "ALL");
  e.category_description = r.Option("category-description");
  e.co = r.Option("company");
  e.branch = r.Option("branch");
  e.name = r.Option("name");
  e.db.Connector = r.Option("connector");
  e.db.Host = r.Option("host");
  e.db.DBName = r.Option("database");
  e.db.User = r.Option("user");
  // Checked before the password is asked for, so a wrong interval costs no prompt and starts no
  // database write.
  if (!ParseInterval(r.Option("interval", "5"), &e.interval_seconds)) {
    err << kTool << ": --interval wants a whole number of seconds above 0, not '"
        << r.Option("interval") << "'\n";
    return kUsage;
  }
  // A variable that is set but empty is an answer too: it means no password, and no question
  // follows.
  if (password_variable != nullptr) {
    e.db.Pswd = password_variable;
  } else if (!read_secret("Password of the store database " + e.db.DBName + " (Enter for none): ",
                          &e.db.Pswd)) {
    err << kTool << ": no password could be read; set " << kStorePasswordVariable << "\n";
    return kFailed;
  }
  std::string error;
  // The checks on blanks and lengths are made by AddService; its refusal gives status 1, not the
  // usage status.
  if (!AddService(CommonDb(session), Owner(session), e, &error)) {
    err << kTool << ": " << OneLine(error) << "\n";
    return kFailed;
  }
  out << "Service added: category " << e.category << ", " << e.co << "/" << e.branch << " "
      << e.name << " [" << e.db.DBName << "], every " << e.interval_seconds
      << " seconds. A running server reads its services at start-up: restart "
         "it.\n";
  return kDone;
}

int ListServicesCommand(Session& session, const Request& r, std::ostream& out) {
  // The first row holds the headings; each service row must give its ten cells in the same order.
  std::vector<std::vector<std::string>> rows = {{"Category", "Company", "Branch", "Store",
                                                 "Connector", "Host", "Database", "User",
                                                 "Password", "Interval"}};
  for (const ServiceEntry& e :
       ListServices(CommonDb(session), Owner(session), r.Option("category"))) {
    rows.push_back({e.category, e.co, e.branch, e.name, e.db.Connector, e.db.Host, e.db.DBName,
                    e.db.User, IsBlank(e.db.Pswd) ? "none" : "set",
                    IntToStr(e.interval_seconds) + " s"});
  }
  out << TextTable(rows);
  return kDone;
}

int RemoveServiceCommand(Session& session, const Request& r, std::ostream& out, std::ostream& err) {
  // Without --category this means the category ALL, the same default as add-service; list-services
  // instead takes every category.
  const std::string category = r.Option("category", "ALL");
  std::string error;
  if (!RemoveService(CommonDb(session), Owner(session), category, r.Option("company"),
                     r.Option("branch"), &error)) {
    err << kTool << ": " << OneLine(error) << "\n";
    return kFailed;
  }
  out << "Service removed: category " << category << ", " << r.Option("company") << "/"
      << r.Option("branch") << ". A running server reads its services at start-up: restart it.\n";
  return kDone;
}

int SetServerUserCommand(Session& session, const Request& r, std::ostream& out, std::ostream& err,
                         const char* config_variable) {
  ServerFields fields;
  // ReadServiceList opens and closes Common itself, which is why this command runs without
  // OpenCommon.
  if (!ReadServiceList(session, fields, r.Option("config"), config_variable,
                       r.Option("category", "ALL"))) {
    return kNoConfiguration;
  }
  // FindService returns a pointer into `services`, so the vector must live, unchanged, as long as
  // `store` is used.
  std::vector<StoreRow> services = Services(fields);
  const StoreRow* store = FindService(services, r.positional[0], kTool, err);
  // FindService has already written why no single store fits.
  if (store == nullptr) return kUsage;
  std::vector<std::string> changes;
  std::string error;
  try {
    std::unique_ptr<db::Connection> company = OpenStoreDatabase(*store, session.clock);
    // A refusal or a failed transaction comes back as false with `error`; a DbError thrown outside
    // that transaction goes to the catch below.
    if (!SetServerUser(*company, session.ctx.UserCode, store->DefCO, store->DefBranch,
                       session.env.ServicePswd, &changes, &error)) {
      err << kTool << ": " << StoreTitle(*store) << ": " << OneLine(error) << "\n";
      return kFailed;
    }
  } catch (const db::DbError& e) {
    err << kTool << ": " << StoreTitle(*store) << ": " << OneLine(e.what()) << "\n";
    return kFailed;
  }
  out << StoreTitle(*store) << ":\n";
  for (const std::string& change : changes) out << "  " << change << "\n";
  return kDone;
}

}  // namespace

bool IsServiceCommand(const std::string& command) { return CommandOptions().count(command) > 0; }

const char* ServiceCommandUsage() { return kServiceUsage; }

int RunServiceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      Clock& clock, const char* config_variable, const char* password_variable,
                      const SecretReader& read_secret) {
  Request r = Parse(args);
  if (!r.error.empty()) {
    err << kTool << ": " << r.error << "\n\nUsage:\n" << kServiceUsage;
    return kUsage;
  }
  StreamOperator ui(err);
  // The session sees one moment throughout the command, taken here. It is declared after `ui` and
  // `now`, so it is destroyed before them.
  FixedClock now(clock.Now());
  Session session(ui, now);
  if (r.command == "set-server-user")
    return SetServerUserCommand(session, r, out, err, config_variable);
  if (!OpenCommon(session, r, config_variable)) return kNoConfiguration;
  // Stays kFailed when a DbError leaves a command, as ListServices can throw; the catch then only
  // has to print.
  int status = kFailed;
  try {
    if (r.command == "add-service") {
      status = AddServiceCommand(session, r, out, err, password_variable, read_secret);
    } else if (r.command == "list-services") {
      status = ListServicesCommand(session, r, out);
    } else {
      status = RemoveServiceCommand(session, r, out, err);
    }
  } catch (const db::DbError& e) {
    err << kTool << ": " << OneLine(e.what()) << "\n";
  }
  // Reached after success, refusal and DbError alike, so the shared connection is closed in each
  // case.
  CloseDB_Common(session);
  return status;
}

}  // namespace halhq
