/*
 * Runs the service commands of halhq-db: it parses the arguments, calls the service list or the
 * store check, prints the result and returns an exit status. RunServiceCommand is the way in and
 * hands the parsed Request to one function per command. Adding, listing and removing share one
 * opened Common database, which is closed again at the end. The two commands that work inside
 * store databases read the service list themselves through NamedServices. Results go to `out`,
 * while problems go to `err` with the tool's name in front.
 */
#include "server/service_command.h"

#include <map>
#include <ostream>

#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/databases.h"
#include "core/db/open.h"
#include "core/exit_status.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "server/service_admin.h"
#include "server/service_lookup.h"
#include "server/store_check.h"
#include "server/store_health.h"
#include "server/stream_operator.h"
#include "server/text_table.h"

namespace halhq {
namespace {

constexpr int kDone = exit_status::kOk;
// A refused change and a check that finds something missing share this status.
constexpr int kFailed = exit_status::kFindings;
constexpr int kUsage = exit_status::kUsage;

constexpr const char* kTool = "halhq-db";

// Each text carries its own indentation and final line break, because ServiceCommandUsage joins
// them with nothing in between.
struct CommandUsage {
  const char* command;
  const char* usage;
};

// Each service command's usage; `halhq-db COMMAND --help` prints its own.
constexpr CommandUsage kCommandUsages[] = {
    {"add-service",
     "       halhq-db add-service --company CO --branch BR --name NAME --connector C\n"
     "                --host HOST --database DB [--user USER] [--interval SECONDS]\n"
     "                [--remote-connector C --remote-host HOST --remote-database DB\n"
     "                 [--remote-user USER]] [--category CODE]\n"
     "                [--category-description TEXT] [--dry-run] [--config FILE]\n"
     "  add-service     adds a store to the services of the Common database of the\n"
     "                  configuration (the category row is made when missing);\n"
     "                  connector SQLite: host = folder, database = file; anything\n"
     "                  else is SQL Server through ODBC (FreeTDS), host = server or\n"
     "                  server,port. The interval (default 5) is in seconds. The\n"
     "                  store database must open, and no other service may have the\n"
     "                  same company and branch, store name or database. The store\n"
     "                  database's password comes from HALHQ_STORE_PASSWORD, else it\n"
     "                  is asked for; never give it on the command line.\n"
     "                  --remote-...: the source database of the store's debtor\n"
     "                  master changes (vcServices RemDB...); its password comes\n"
     "                  from HALHQ_REMOTE_PASSWORD or is asked for. --dry-run shows\n"
     "                  the statements it would run (passwords as ********) and\n"
     "                  writes nothing\n"},
    {"list-services",
     "       halhq-db list-services [--category CODE] [--config FILE]\n"
     "  list-services   the services of a category (default: all), passwords hidden\n"},
    {"remove-service",
     "       halhq-db remove-service --company CO --branch BR [--category CODE] [--config FILE]\n"
     "  remove-service  removes a store's service and its store name\n"},
    {"set-server-user",
     "       halhq-db set-server-user STORE [--category CODE] [--config FILE]\n"
     "  set-server-user creates or updates the server's user SYSTEM in the store's\n"
     "                  database (STORE: store name, CO/BRANCH or database name):\n"
     "                  active, the configuration's ServicePswd, its group and its\n"
     "                  access to the store's company and branch\n"},
    {"check-store",
     "       halhq-db check-store STORE|--all [--category CODE] [--config FILE]\n"
     "  check-store     checks in the store's database everything posting needs and\n"
     "                  names each missing piece with its table and what to add:\n"
     "                  company, branch and shared branches, the server user with\n"
     "                  its group, access and the configured password, accounting\n"
     "                  periods for today and the next 31 days, VAT rates, the cash\n"
     "                  debtor, items, the debtor source database when debtor\n"
     "                  changes arrive, the GL set-up when the company posts to the\n"
     "                  GL. Exit status 0 every store is ready, 1 a piece is\n"
     "                  missing, 2 a store cannot be reached, 3 both\n"},
};

// The options each command takes; a name ending in "!" is required.
const std::map<std::string, std::vector<std::string>>& CommandOptions() {
  // The keys also define which commands exist, since IsServiceCommand looks them up here. A new
  // command needs an entry here, a usage text above and its own branch in RunServiceCommand, whose
  // last else runs remove-service.
  static const std::map<std::string, std::vector<std::string>> options = {
      {"add-service",
       {"company!", "branch!", "name!", "connector!", "host!", "database!", "user", "interval",
        "remote-connector", "remote-host", "remote-database", "remote-user", "category",
        "category-description", "dry-run", "config"}},
      {"list-services", {"category", "config"}},
      {"remove-service", {"company!", "branch!", "category", "config"}},
      {"set-server-user", {"category", "config"}},
      {"check-store", {"all", "category", "config"}},
  };
  return options;
}

// Options that take no value.
bool IsSwitch(const std::string& name) {
  // Parse takes the next argument as the value of any option not named here, so a new switch
  // missing from this line would swallow the argument after it.
  return name == "all" || name == "dry-run" || name == "help";
}

// The parsed command line. A non-empty `error` means parsing stopped there and the other fields
// may be incomplete.
struct Request {
  std::string command;
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;
  std::string error;

  // The fallback applies only when the option was not given: --category "" yields "", not "ALL".
  std::string Option(const std::string& name, const std::string& fallback = "") const {
    auto found = options.find(name);
    return found == options.end() ? fallback : found->second;
  }
  // A switch is stored with an empty value, so Option cannot tell a given one from a missing one;
  // ask here instead.
  bool Switch(const std::string& name) const { return options.count(name) > 0; }
};

std::string UsageOf(const std::string& command) {
  for (const CommandUsage& u : kCommandUsages) {
    if (command == u.command) return std::string("Usage:\n") + u.usage;
  }
  return "";
}

// "" when the command has the positional arguments it wants, else why not.
std::string CheckPositional(const Request& r) {
  const size_t given = r.positional.size();
  if (r.command == "set-server-user") return given == 1 ? "" : "set-server-user needs one STORE";
  if (r.command == "check-store") {
    // --all and a store name exclude each other, which lets NamedServices test --all first and
    // otherwise rely on exactly one name.
    if (r.Switch("all")) return given == 0 ? "" : "check-store takes STORE or --all, not both";
    return given == 1 ? "" : "check-store needs one STORE or --all";
  }
  return given == 0 ? "" : r.command + " takes options only (--name value)";
}

// "" or why `name` cannot be given on the command line (a password never is).
std::string RefusedOption(const std::string& name) {
  // Cuts at the first "=", and without one keeps the whole name. "password=abc" becomes "password"
  // and gets the message naming the variable; "host=x" becomes "host" and is told to pass its
  // value separately. Neither message contains what followed the "=".
  const std::string bare = name.substr(0, name.find('='));
  if (bare == "password" || bare == "remote-password") {
    return "a password is never given on the command line: set " +
           std::string(bare == "password" ? kStorePasswordVariable : kRemotePasswordVariable) +
           " or answer the question";
  }
  // "--name=value" is never echoed with its value: it may be a secret.
  if (bare != name) return "--" + bare + " takes its value as the next argument, not after \"=\"";
  return "";
}

Request Parse(const std::vector<std::string>& args) {
  Request r;
  // The caller must have checked the command with IsServiceCommand; at() throws on an empty
  // argument list or an unknown command.
  r.command = args.at(0);
  const std::vector<std::string>& allowed = CommandOptions().at(r.command);
  // Matches with or without the "!" mark, and accepts help for every command although no list
  // names it.
  auto known = [&](const std::string& name) {
    for (const std::string& a : allowed) {
      if (a == name || a == name + "!") return true;
    }
    return name == "help";
  };
  for (size_t i = 1; i < args.size(); ++i) {
    // "-h" is the one short option. Anything else that does not begin with two dashes counts as
    // positional.
    const std::string a = args[i] == "-h" ? "--help" : args[i];
    if (a.rfind("--", 0) != 0) {
      r.positional.push_back(a);
      continue;
    }
    const std::string name = a.substr(2);
    // Must come before the test for known options, because that message repeats the whole argument
    // and would print a password written as --password=value.
    r.error = RefusedOption(name);
    if (!r.error.empty()) return r;
    if (!known(name)) {
      r.error = "unknown option '" + a + "' for " + r.command;
      return r;
    }
    if (IsSwitch(name)) {
      r.options[name] = "";
    } else if (i + 1 >= args.size()) {
      r.error = a + " needs a value";
      return r;
    } else {
      // Takes the next argument whatever it looks like, and steps over it. When an option is
      // repeated the last value wins.
      r.options[name] = args[++i];
    }
  }
  // Help is answered before the required options are tested, so "add-service --help" works alone.
  if (r.Switch("help")) return r;
  for (const std::string& a : allowed) {
    // The mark is cut off before the lookup: "company!" is searched as "company". A blank value
    // counts as missing, so --company " " is refused too.
    if (a.back() == '!' && IsBlank(r.Option(a.substr(0, a.size() - 1)))) {
      r.error = r.command + " needs --" + a.substr(0, a.size() - 1);
      return r;
    }
  }
  r.error = CheckPositional(r);
  return r;
}

ServiceOwner Owner(const Session& session) { return {session.env.Suite, session.env.ServerName}; }

// The configuration and the Common database; the exit status (kConfig,
// kUnavailable) when either cannot be read (reported), else kDone.
int OpenCommon(Session& session, const Request& r, const char* config_variable) {
  if (!ReadConfigFile(session, ConfigFileLocation(r.Option("config"), config_variable))) {
    session.ui.ErrorBox(session.ErrorText);
    return exit_status::kConfig;
  }
  if (!ConnectDB_Common(session)) {
    session.ui.ErrorBox(session.ErrorText);
    return exit_status::kUnavailable;
  }
  return kDone;
}

bool ParseInterval(const std::string& text, int* seconds) {
  // The limit of six digits keeps std::stoi from overflowing. "30" gives 30, "000030" does too,
  // and "-5", "1.5" and an empty text fail on the digit test or the length.
  if (text.empty() || text.size() > 6 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  *seconds = std::stoi(text);
  return *seconds > 0;
}

// The password of `what` from `variable` (HALHQ_..._PASSWORD's value, may be
// null), else asked for. False (reported) when none could be read.
bool ReadPassword(const char* variable, const char* variable_name, const std::string& what,
                  const SecretReader& read_secret, std::string* password, std::ostream& err) {
  // A variable that is set but empty means "no password" and is accepted without a question; only
  // a null pointer leads to the prompt. Unattended runs can thus avoid being asked.
  if (variable != nullptr) {
    *password = variable;
    return true;
  }
  if (read_secret("Password of " + what + " (Enter for none): ", password)) return true;
  err << kTool << ": no password could be read; set " << variable_name << "\n";
  return false;
}

// Leaves the interval at its default and both passwords empty; AddServiceCommand fills them in
// after its own checks. Options not given become empty strings.
ServiceEntry EntryFrom(const Request& r) {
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
  e.source.Connector = r.Option("remote-connector");
  e.source.Host = r.Option("remote-host");
  e.source.DBName = r.Option("remote-database");
  e.source.User = r.Option("remote-user");
  return e;
}

// One remote option is enough, even --remote-user alone. The caller then insists on connector,
// host and database, so a half-given source is refused instead of being dropped.
bool WantsSource(const Request& r) {
  for (const char* name : {"remote-connector", "remote-host", "remote-database", "remote-user"}) {
    if (!r.Option(name).empty()) return true;
  }
  return false;
}

// "" when the database of `settings` opens, else why not.
std::string OpenProblem(const DbSettings& settings, const Clock& clock) {
  try {
    // The connection is not kept; all that matters is whether opening it throws.
    db::OpenConnection(settings, clock);
    return "";
  } catch (const db::DbError& e) {
    return OneLine(e.what());
  }
}

// The variables' values, null when not set, and the prompt to use then. `read` is a reference, so
// this must not outlive the call it is built for.
struct Secrets {
  const char* store;
  const char* source;
  const SecretReader& read;
};

int AddServiceCommand(Session& session, const Request& r, std::ostream& out, std::ostream& err,
                      const Secrets& secrets) {
  ServiceEntry e = EntryFrom(r);
  // Mistakes on the command line are reported before any password is asked for.
  if (!ParseInterval(r.Option("interval", "5"), &e.interval_seconds)) {
    err << kTool << ": --interval wants a whole number of seconds above 0, not '"
        << r.Option("interval") << "'\n";
    return kUsage;
  }
  if (WantsSource(r) && (e.source.Connector.empty() || e.source.Host.empty() ||
                         e.source.DBName.empty())) {
    err << kTool << ": a source database needs --remote-connector, --remote-host and "
                    "--remote-database\n";
    return kUsage;
  }
  // The source password is asked for only when there is a source and the store password has been
  // read, as the conditions stop at the first failure.
  if (!ReadPassword(secrets.store, kStorePasswordVariable, "the store database " + e.db.DBName,
                    secrets.read, &e.db.Pswd, err) ||
      (WantsSource(r) &&
       !ReadPassword(secrets.source, kRemotePasswordVariable,
                     "the source database " + e.source.DBName, secrets.read, &e.source.Pswd, err))) {
    return kFailed;
  }
  std::string error = ServiceEntryProblem(e);
  // A clash with the list is found before any store database is opened. AddService repeats both
  // checks in its transaction, so this one only serves an early answer and the dry run.
  if (error.empty()) error = ServiceConflict(ListServices(CommonDb(session), Owner(session), ""), e);
  if (error.empty()) {
    // The source is tried only after the store database has opened, so one reason is reported at a
    // time.
    if (std::string why = OpenProblem(e.db, session.clock); !why.empty()) {
      error = "the store database " + e.db.DBName + " cannot be opened: " + why;
    } else if (WantsSource(r)) {
      if (std::string source_why = OpenProblem(e.source, session.clock); !source_why.empty()) {
        error = "the source database " + e.source.DBName + " cannot be opened: " + source_why;
      }
    }
  }
  // Comes after every check, so a dry run fails with the same message a real run would get from
  // them, and prints statements only for an entry that passed.
  if (error.empty() && r.Switch("dry-run")) {
    out << "Would run on the Common database (nothing written):\n"
        << AddServiceText(CommonDb(session), Owner(session), e);
    return kDone;
  }
  // AddService runs only when no error has been found so far; otherwise the earlier message is
  // printed. If it fails it sets `error` itself.
  if (!error.empty() || !AddService(CommonDb(session), Owner(session), e, &error)) {
    err << kTool << ": " << OneLine(error) << "\n";
    return kFailed;
  }
  out << "Service added: category " << e.category << ", " << e.co << "/" << e.branch << " "
      << e.name << " [" << e.db.DBName << "], every " << e.interval_seconds
      << " seconds. A running server reads its services at start-up: restart it.\n"
      << "Next: halhq-db set-server-user \"" << e.name << "\", then halhq-db check-store \""
      << e.name << "\".\n";
  return kDone;
}

int ListServicesCommand(Session& session, const Request& r, std::ostream& out) {
  // The heading is an ordinary first row, so the rows below must keep its ten cells in the same
  // order.
  std::vector<std::vector<std::string>> rows = {{"Category", "Company", "Branch", "Store",
                                                 "Connector", "Host", "Database", "User",
                                                 "Password", "Interval"}};
  for (const ServiceEntry& e :
       ListServices(CommonDb(session), Owner(session), r.Option("category"))) {
    // Shows only whether a password is set.
    rows.push_back({e.category, e.co, e.branch, e.name, e.db.Connector, e.db.Host, e.db.DBName,
                    e.db.User, IsBlank(e.db.Pswd) ? "none" : "set",
                    IntToStr(e.interval_seconds) + " s"});
  }
  out << TextTable(rows);
  return kDone;
}

int RemoveServiceCommand(Session& session, const Request& r, std::ostream& out, std::ostream& err) {
  // Without --category only the category with the code "ALL" is searched, so a store in another
  // category needs the option. Parse has already made sure that company and branch are not blank.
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

// The services the command names (one, or all with --all); the exit status
// when they cannot be read or named, else kDone.
int NamedServices(Session& session, const Request& r, const char* config_variable,
                  std::vector<StoreRow>* named, std::ostream& err) {
  ServerFields fields;
  int status = kDone;
  // On failure `status` has been filled in and is handed on as the exit status.
  if (!ReadServiceList(session, fields, r.Option("config"), config_variable,
                       r.Option("category", "ALL"), &status)) {
    return status;
  }
  std::vector<StoreRow> services = Services(fields);
  if (r.Switch("all")) {
    *named = services;
    return kDone;
  }
  // CheckPositional guarantees the one positional argument when --all is absent.
  const StoreRow* store = FindService(services, r.positional[0], kTool, err);
  if (store == nullptr) return kUsage;
  // Copied, because `services` ends with this function.
  named->push_back(*store);
  return kDone;
}

int SetServerUserCommand(Session& session, const Request& r, std::ostream& out, std::ostream& err,
                         const char* config_variable) {
  std::vector<StoreRow> named;
  if (int status = NamedServices(session, r, config_variable, &named, err); status != kDone) {
    return status;
  }
  // There is exactly one row: this command has no --all option, and NamedServices returns another
  // status when the store is not found.
  const StoreRow& store = named.front();
  std::vector<std::string> changes;
  std::string error;
  try {
    std::unique_ptr<db::Connection> company = OpenStoreDatabase(store, session.clock);
    // Database errors inside the transaction come back as false and give kFailed. Those the catch
    // below sees, such as a store that does not open, give kUnreachable.
    if (!SetServerUser(*company, session.ctx.UserCode, store.DefCO, store.DefBranch,
                       session.env.ServicePswd, &changes, &error)) {
      err << kTool << ": " << StoreTitle(store) << ": " << OneLine(error) << "\n";
      return kFailed;
    }
  } catch (const db::DbError& e) {
    err << kTool << ": " << StoreTitle(store) << ": " << OneLine(e.what()) << "\n";
    return exit_status::kUnreachable;
  }
  // Printed only after SetServerUser has committed, so the lines tell what is really in the
  // database.
  out << StoreTitle(store) << ":\n";
  for (const std::string& change : changes) out << "  " << change << "\n";
  return kDone;
}

int CheckStoreCommand(Session& session, const Request& r, std::ostream& out, std::ostream& err,
                      const char* config_variable) {
  std::vector<StoreRow> named;
  if (int status = NamedServices(session, r, config_variable, &named, err); status != kDone) {
    return status;
  }
  bool missing = false, unreachable = false;
  for (const StoreRow& store : named) {
    StoreCheck check = CheckStore(session, store);
    out << StoreCheckText(StoreTitle(store), check);
    // A store that was not reached counts only as unreachable, and the loop goes on to the next.
    // With one store ready, one lacking items and one unreachable, both flags end up true, which
    // the help text lists as exit status 3.
    missing = missing || (check.reachable && !check.missing.empty());
    unreachable = unreachable || !check.reachable;
  }
  return exit_status::Of(missing, unreachable);
}

}  // namespace

bool IsServiceCommand(const std::string& command) { return CommandOptions().count(command) > 0; }

std::string ServiceCommandUsage() {
  std::string usage;
  // Has no "Usage:" heading, unlike UsageOf, so a caller can place these texts in a longer
  // listing.
  for (const CommandUsage& u : kCommandUsages) usage += u.usage;
  return usage;
}

int RunServiceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      Clock& clock, const char* config_variable, const char* password_variable,
                      const SecretReader& read_secret, const char* remote_password_variable) {
  Request r = Parse(args);
  // An argument error found while parsing wins over --help, so "add-service --bogus --help"
  // reports the unknown option.
  if (r.Switch("help") && r.error.empty()) {
    out << UsageOf(r.command);
    return kDone;
  }
  if (!r.error.empty()) {
    err << kTool << ": " << r.error << "\n\n" << UsageOf(r.command);
    return kUsage;
  }
  StreamOperator ui(err);
  // The clock is read once, so the whole command works with a single moment. `ui` and `now` are
  // declared before the session because it is built on them and must go first.
  FixedClock now(clock.Now());
  Session session(ui, now);
  // These two commands branch off before OpenCommon, since NamedServices reads the configuration
  // and the service list for them.
  if (r.command == "set-server-user") {
    return SetServerUserCommand(session, r, out, err, config_variable);
  }
  if (r.command == "check-store") return CheckStoreCommand(session, r, out, err, config_variable);
  // A failure here returns at once, without reaching the close at the end.
  if (int status = OpenCommon(session, r, config_variable); status != kDone) return status;
  int status = kFailed;
  try {
    if (r.command == "add-service") {
      status = AddServiceCommand(session, r, out, err,
                                 {password_variable, remote_password_variable, read_secret});
    } else if (r.command == "list-services") {
      status = ListServicesCommand(session, r, out);
    } else {
      status = RemoveServiceCommand(session, r, out, err);
    }
  } catch (const db::DbError& e) {
    err << kTool << ": " << OneLine(e.what()) << "\n";
    // Covers database errors the commands let through, such as a failing ListServices.
    status = exit_status::kUnavailable;
  }
  // Reached after success, after a refused command and after a caught database error alike, so
  // commands should return their status rather than end the program.
  CloseDB_Common(session);
  return status;
}

}  // namespace halhq
