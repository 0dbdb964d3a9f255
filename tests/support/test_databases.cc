#include "support/test_databases.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "core/db/odbc/freetds_conf.h"
#include "core/db/odbc/tls_settings.h"
#include "core/db/open.h"
#include "core/sql_text.h"

namespace halhq::testing {
namespace {

// The value of `key` in an ODBC connection string ("" when absent); braced
// values lose their braces.
std::string OdbcValue(const std::string& connect_string, const std::string& key) {
  size_t start = 0;
  while (start < connect_string.size()) {
    size_t end = connect_string.find(';', start);
    if (end == std::string::npos) end = connect_string.size();
    std::string pair = connect_string.substr(start, end - start);
    size_t eq = pair.find('=');
    if (eq != std::string::npos && SameText(Trim(pair.substr(0, eq)), key)) {
      std::string value = Trim(pair.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
        value = value.substr(1, value.size() - 2);
      }
      return value;
    }
    start = end + 1;
  }
  return "";
}

constexpr const char* kShippedTestCA = "/opt/bbf/tls/ca.crt";

std::string Stem(const std::string& file) {
  std::string stem = std::filesystem::path(file).stem().string();
  return stem.empty() ? file : stem;
}

// The databases this program made on the test server; dropped at exit.
class ServerDatabases {
 public:
  static ServerDatabases& Get() {
    static ServerDatabases instance;
    return instance;
  }

  // Drops the database of `stem` when this program made it; the next
  // Prepare creates it again.
  void Remove(const std::string& stem) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = made_.find(Name(stem));
    if (found == made_.end()) return;
    found->second.reset();
    Drop(found->first);
    made_.erase(found);
  }

  ~ServerDatabases() {
    // A child of a test that forked leaves the databases to its parent.
    if (getpid() != owner_) return;
    try {
      for (auto& entry : made_) {
        entry.second.reset();
        Drop(entry.first);
      }
    } catch (const db::DbError&) {
      // A database left behind is dropped by name on the next clean-up of the server.
    }
  }

  DbSettings Settings(const std::string& stem) const { return ServerSettings(Name(stem)); }

  // Creates the database on first use, empties its tables on each later use.
  DbSettings Prepare(const std::string& stem, const schema::Database* kind) {
    std::lock_guard<std::mutex> lock(mutex_);
    DbSettings settings = Settings(stem);
    auto found = made_.find(settings.DBName);
    if (found != made_.end() && kind) {
      try {
        EmptyTables(*found->second, *kind);
        return settings;
      } catch (const db::DbError& e) {
        // The server was stopped and started again by an outage test: a
        // new link. Otherwise a test dropped or changed a table: the tables
        // are made again.
        if (e.connection_lost()) found->second = db::OpenConnection(settings, clock_);
        try {
          EmptyTables(*found->second, *kind);
        } catch (const db::DbError&) {
          Remake(*found->second, *kind);
        }
        return settings;
      }
    }
    if (found == made_.end()) {
      Master().Execute("CREATE DATABASE [" + settings.DBName + "]");
      auto conn = db::OpenConnection(settings, clock_);
      if (kind) RunDdl(*conn, schema::SqlServerDdl(*kind));
      made_[settings.DBName] = std::move(conn);
    }
    return settings;
  }

 private:
  db::Connection& Master() {
    if (!master_) {
      std::string master = OdbcValue(TestServer(), "Database");
      master_ = db::OpenConnection(ServerSettings(master.empty() ? "master" : master), clock_);
    }
    return *master_;
  }

  // The server ends a closed session's work a moment after the client leaves.
  void Drop(const std::string& name) {
    for (int attempt = 1;; ++attempt) {
      try {
        Master().Execute("DROP DATABASE [" + name + "]");
        return;
      } catch (const db::DbError& e) {
        if (attempt == 50) throw;
        if (e.connection_lost()) master_.reset();  // the server was restarted: a new link
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }

  std::string Name(const std::string& stem) const {
    return "hqt" + std::to_string(owner_) + "_" + stem;
  }

  // Truncates the tables that hold rows (which also starts their RecID at 1
  // again); asking first is much quicker than truncating every table.
  static void EmptyTables(db::Connection& conn, schema::Database kind) {
    std::string probe;
    for (const schema::Table& t : schema::Tables()) {
      if (t.db != kind) continue;
      probe += probe.empty() ? "" : " UNION ALL ";
      probe += "SELECT " + QuotedStr(t.name) + " AS [Name] WHERE EXISTS (SELECT 1 FROM [" +
               t.name + "])";
    }
    db::ResultSet used = conn.Query(probe);
    std::string batch;
    for (size_t i = 0; i < used.RecordCount(); ++i) {
      batch += "TRUNCATE TABLE [" + used.AsString(i, "Name") + "];\n";
    }
    if (!batch.empty()) conn.Execute(batch);
  }

  static void Remake(db::Connection& conn, schema::Database kind) {
    std::string drop = "DROP PROCEDURE IF EXISTS [HALCYON_GENERATE_NUMBER];\n";
    for (const schema::Table& t : schema::Tables()) {
      if (t.db == kind) drop += "DROP TABLE IF EXISTS [" + t.name + "];\n";
    }
    conn.Execute(drop);
    RunDdl(conn, schema::SqlServerDdl(kind));
  }

  static void RunDdl(db::Connection& conn, const std::string& ddl) {
    const std::string go = "\nGO\n";
    size_t start = 0;
    for (size_t end; (end = ddl.find(go, start)) != std::string::npos; start = end + go.size()) {
      conn.Execute(ddl.substr(start, end - start));
    }
  }

  const pid_t owner_ = getpid();
  std::mutex mutex_;
  std::unique_ptr<db::Connection> master_;
  // Each database made, with the connection that empties it (a log-in to the
  // server costs more than the emptying).
  std::map<std::string, std::unique_ptr<db::Connection>> made_;
  SystemClock clock_;
};

// The test server's CA: HALHQ_TEST_CAFILE, else the shipped test server's
// when it is installed, else the system's (blank).
std::string TestCAFile() {
  const char* v = std::getenv("HALHQ_TEST_CAFILE");
  if (v != nullptr) return v;
  std::error_code ec;
  return std::filesystem::exists(kShippedTestCA, ec) ? kShippedTestCA : "";
}

}  // namespace

const std::string& TestServer() {
  static const std::string value = [] {
    const char* v = std::getenv("HALHQ_TEST_ODBC");
    std::string server = v ? v : "";
    if (!server.empty()) {
      // Before any test starts a thread: the driver's settings file is named
      // by an environment variable.
      db::odbc::PrepareDriverSettings();
      SqlServerSettings tls;
      tls.CAFile = TestCAFile();
      db::UseSqlServerTls(tls);
    }
    return server;
  }();
  return value;
}

DbSettings ServerSettings(const std::string& database) {
  // The program's connect string gives port 1433 unless the host names
  // another as "server,port".
  std::string port = OdbcValue(TestServer(), "Port");
  std::string host = OdbcValue(TestServer(), "Server");
  if (!port.empty() && port != "1433") host += "," + port;
  return {"ODBC", host, OdbcValue(TestServer(), "UID"), OdbcValue(TestServer(), "PWD"), database};
}

DbSettings FreshDatabase(schema::Database kind, const std::filesystem::path& dir,
                         const std::string& file) {
  if (OnTestServer()) return ServerDatabases::Get().Prepare(Stem(file), &kind);
  schema::CreateSqliteDatabase(kind, (dir / file).string());
  return DatabaseSettings(dir, file);
}

std::unique_ptr<db::Connection> OpenFreshDatabase(schema::Database kind,
                                                   const std::filesystem::path& dir,
                                                   const std::string& file, const Clock& clock) {
  return db::OpenConnection(FreshDatabase(kind, dir, file), clock);
}

DbSettings DatabaseSettings(const std::filesystem::path& dir, const std::string& file) {
  if (OnTestServer()) return ServerDatabases::Get().Settings(Stem(file));
  return {"SQLite", dir.string(), "", "", file};
}

std::string NoSuchTable(db::Connection& conn, const std::string& table) {
  try {
    conn.Query("SELECT 1 AS [X] FROM " + table);
  } catch (const db::DbError& e) {
    return e.what();
  }
  return "table " + table + " exists";
}

std::string InEngineWords(db::Connection& conn, std::string expected) {
  const std::string words = "no such table: ";
  for (size_t at = expected.find(words); at != std::string::npos;) {
    size_t end = at + words.size();
    while (end < expected.size() && (std::isalnum(static_cast<unsigned char>(expected[end])) ||
                                     expected[end] == '_')) {
      ++end;
    }
    std::string message = NoSuchTable(conn, expected.substr(at + words.size(), end - at - words.size()));
    expected.replace(at, end - at, message);
    at = expected.find(words, at + message.size());
  }
  return expected;
}

void RemoveDatabase(const std::filesystem::path& dir, const std::string& file) {
  if (OnTestServer()) {
    ServerDatabases::Get().Remove(Stem(file));
  } else {
    std::filesystem::remove(dir / file);
  }
}

std::unique_ptr<db::Connection> OpenScratchDatabase(int timeout_seconds) {
  static SystemClock clock;
  DbSettings settings = ServerDatabases::Get().Prepare("scratch", nullptr);
  settings.TimeoutSeconds = timeout_seconds;
  return db::OpenConnection(settings, clock);
}

}  // namespace halhq::testing
