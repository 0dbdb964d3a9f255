// halhq-db: creates empty SQLite databases of the suite, prints the SQL
// Server DDL of the same tables, and keeps the service list and the
// server's user in the store databases (server/service_command.h).
//
//   halhq-db create common|company|till FILE   new SQLite database at FILE
//   halhq-db ddl common|company|till           SQL Server DDL on standard output
//   halhq-db add-service|list-services|remove-service|set-server-user ...
//
// Exit status: 0 done, 1 the database could not be created (or the service
// command was refused), 2 bad usage, 3 no configuration or Common database.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config_file.h"
#include "schema/schema.h"
#include "server/service_command.h"

namespace {

using halhq::schema::Database;

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: halhq-db create common|company|till FILE\n"
    "       halhq-db ddl common|company|till\n"
    "\n"
    "  create  creates an empty SQLite database of that kind at FILE;\n"
    "          an existing FILE is never overwritten\n"
    "  ddl     prints the SQL Server DDL of that kind (batches separated by GO;\n"
    "          the company database includes HALCYON_GENERATE_NUMBER)\n"
    "\n"
    "  common  the Common database (vc... settings tables)\n"
    "  company a store's company database\n"
    "  till    a till's local database (TempGLGSplits)\n";

// Reads a line from standard input; on a terminal with the echo off, the
// prompt on standard error.
bool ReadSecret(const std::string& prompt, std::string* secret) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    std::cerr << prompt << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool read = static_cast<bool>(std::getline(std::cin, *secret));
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
  }
  return read;
}

std::optional<Database> ParseDatabase(const std::string& name) {
  for (Database db : {Database::kCommon, Database::kCompany, Database::kTill}) {
    if (name == halhq::schema::DatabaseName(db)) return db;
  }
  return std::nullopt;
}

int UsageError(const std::string& message) {
  std::cerr << "halhq-db: " << message << "\n\n" << kUsage << "\n" << halhq::ServiceCommandUsage();
  return kExitUsage;
}

int Create(Database db, const std::string& path) {
  try {
    halhq::schema::CreateSqliteDatabase(db, path);
  } catch (const std::exception& e) {
    std::cerr << "halhq-db: " << e.what() << "\n";
    return kExitFailure;
  }
  std::cout << "Created " << halhq::schema::DatabaseName(db) << " database " << path << "\n";
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage << "\n" << halhq::ServiceCommandUsage();
    return 0;
  }
  if (args.empty()) return UsageError("no command given");
  const std::string& command = args[0];
  if (halhq::IsServiceCommand(command)) {
    halhq::SystemClock clock;
    return halhq::RunServiceCommand(args, std::cout, std::cerr, clock,
                                    std::getenv(halhq::kConfigFileVariable),
                                    std::getenv(halhq::kStorePasswordVariable), ReadSecret);
  }
  if (command != "create" && command != "ddl") {
    return UsageError("unknown command '" + command + "'");
  }
  const size_t expected = command == "create" ? 3 : 2;
  if (args.size() != expected) return UsageError("wrong number of arguments for " + command);
  std::optional<Database> db = ParseDatabase(args[1]);
  if (!db) return UsageError("unknown database kind '" + args[1] + "'");
  if (command == "ddl") {
    std::cout << halhq::schema::SqlServerDdl(*db);
    return 0;
  }
  return Create(*db, args[2]);
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
