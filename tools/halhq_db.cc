// halhq-db: creates empty SQLite databases of the suite, prints the SQL
// Server DDL of the same tables, and keeps the service list and the
// server's user in the store databases (server/service_command.h).
//
//   halhq-db create common|company|till FILE   new SQLite database at FILE
//   halhq-db ddl common|company|till           SQL Server DDL on standard output
//   halhq-db add-service|list-services|remove-service|set-server-user|check-store ...
//   halhq-db [COMMAND] --help
//
// Exit status (core/exit_status.h, docs/exit-status.md): 0 done, 1 the
// database could not be created (or the service command was refused, or a
// store lacks a piece for posting), 2 a store cannot be reached, 64 bad
// usage, 69 no Common database, 78 no configuration.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config_file.h"
#include "core/db/odbc/freetds_conf.h"
#include "core/exit_status.h"
#include "core/secret_prompt.h"
#include "schema/schema.h"
#include "server/service_command.h"

namespace {

using halhq::schema::Database;

constexpr int kExitFailure = halhq::exit_status::kFindings;
constexpr int kExitUsage = halhq::exit_status::kUsage;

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

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

int Run(const std::vector<std::string>& args) {
  if (args.size() == 1 && IsHelp(args[0])) {
    std::cout << kUsage << "\n" << halhq::ServiceCommandUsage();
    return 0;
  }
  if (args.empty()) return UsageError("no command given");
  const std::string& command = args[0];
  if (halhq::IsServiceCommand(command)) {
    halhq::SystemClock clock;
    return halhq::RunServiceCommand(args, std::cout, std::cerr, clock,
                                    std::getenv(halhq::kConfigFileVariable),
                                    std::getenv(halhq::kStorePasswordVariable), halhq::ReadSecret,
                                    std::getenv(halhq::kRemotePasswordVariable));
  }
  if (command != "create" && command != "ddl") {
    return UsageError("unknown command '" + command + "'");
  }
  if (args.size() == 2 && IsHelp(args[1])) {
    std::cout << kUsage;
    return 0;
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

int main(int argc, char** argv) {
  halhq::db::odbc::PrepareDriverSettings();
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
