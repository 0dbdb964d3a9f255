// Creates an empty SQLite database of one kind. The file is claimed with an
// exclusive create first, so an existing database is never reused or
// changed; a journal left by an earlier file of that name is refused too,
// since SQLite would replay it into the new file. A file that could not be
// completed is removed again.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "schema/schema.h"

namespace halhq::schema {
namespace {

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

void ClaimNewFile(const std::string& path) {
  const std::string exists_message = "Database file already exists: " + path;
  if (std::filesystem::exists(path)) throw db::DbError(exists_message);
  for (const char* suffix : kCompanionSuffixes) {
    if (std::filesystem::exists(path + suffix)) {
      throw db::DbError("Database journal already exists: " + path + suffix);
    }
  }
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    if (errno == EEXIST) throw db::DbError(exists_message);
    throw db::DbError("Cannot create database file " + path + ": " + std::strerror(errno));
  }
  close(fd);
}

void WriteSchema(Database db, const std::string& path) {
  SystemClock clock;
  auto conn = db::sqlite::SqliteConnection::Open(path, clock, /*create=*/true);
  db::ResultSet mode = conn->Query("PRAGMA journal_mode=WAL");
  if (mode.Empty() || mode.AsString(0, "journal_mode") != "wal") {
    throw db::DbError("Cannot switch " + path + " to write-ahead journal mode");
  }
  conn->Begin();
  conn->ExecuteScript(SqliteDdl(db));
  conn->Commit();
}

}  // namespace

void CreateSqliteDatabase(Database db, const std::string& path) {
  ClaimNewFile(path);
  try {
    WriteSchema(db, path);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    for (const char* suffix : kCompanionSuffixes) std::filesystem::remove(path + suffix, ec);
    throw;
  }
}

}  // namespace halhq::schema
