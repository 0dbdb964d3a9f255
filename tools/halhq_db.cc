// halhq-db: creates empty SQLite databases of the suite and prints the SQL
// Server DDL of the same tables.
//
//   halhq-db create common|company|till FILE   new SQLite database at FILE
//   halhq-db ddl common|company|till           SQL Server DDL on standard output
//
// Exit status: 0 done, 1 the database could not be created, 2 bad usage.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "schema/schema.h"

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

std::optional<Database> ParseDatabase(const std::string& name) {
  for (Database db : {Database::kCommon, Database::kCompany, Database::kTill}) {
    if (name == halhq::schema::DatabaseName(db)) return db;
  }
  return std::nullopt;
}

int UsageError(const std::string& message) {
  std::cerr << "halhq-db: " << message << "\n\n" << kUsage;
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
    std::cout << kUsage;
    return 0;
  }
  if (args.empty()) return UsageError("no command given");
  const std::string& command = args[0];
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
