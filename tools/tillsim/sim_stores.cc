/*
 * Turns the service list in a demo folder's common.db into the stores to write to. The rows are
 * read in RecID order, the first ones wanted are checked one by one, and the first that does not
 * fit throws. The caller thus gets either a full list or none, before any document is written.
 */
#include "tools/tillsim/sim_stores.h"

#include <filesystem>
#include <stdexcept>

#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"

namespace halhq::tillsim {

std::vector<SimStore> ReadSimStores(const std::string& folder, int limit) {
  namespace fs = std::filesystem;
  const std::string common_path = (fs::path(folder) / "common.db").string();
  SystemClock clock;
  db::ResultSet rs;
  try {
    rs = db::sqlite::SqliteConnection::Open(common_path, clock)
             ->Query("SELECT [DefCO], [DefBranch], [LocDBDBase], [LocDBConnector] "
                     "FROM vcServices ORDER BY [RecID]");
  } catch (const db::DbError& e) {
    // The tool's main catches std::runtime_error, so a database error is passed on as one, with
    // the path added.
    throw std::runtime_error("cannot read the stores of " + common_path + ": " + e.what());
  }
  const size_t wanted = limit > 0 ? static_cast<size_t>(limit) : rs.RecordCount();
  // With limit 0 the wanted number is the record count itself, so just an empty list fails here;
  // limit 20 against 12 rows fails too.
  if (rs.RecordCount() < wanted || wanted == 0) {
    throw std::runtime_error(common_path + " lists " + IntToStr(static_cast<long long>(rs.RecordCount())) +
                             " stores, " + IntToStr(static_cast<long long>(wanted)) + " wanted");
  }
  std::vector<SimStore> stores;
  for (size_t r = 0; r < wanted; ++r) {
    SimStore s;
    // Any directory in the row is dropped and the file is looked for in the given folder:
    // "old/store01.db" becomes folder/store01.db.
    s.name = fs::path(Trim(rs.AsString(r, "LocDBDBase"))).filename().string();
    s.path = (fs::path(folder) / s.name).string();
    s.branch = Trim(rs.AsString(r, "DefBranch"));
    const std::string connector = Trim(rs.AsString(r, "LocDBConnector"));
    const std::string co = Trim(rs.AsString(r, "DefCO"));
    if (connector != "SQLite") {
      throw std::runtime_error("store " + s.name + " is not a SQLite store (connector '" +
                               connector + "')");
    }
    if (co != "01") {
      throw std::runtime_error("store " + s.name + " is of company '" + co +
                               "'; the simulator writes the demo's company 01");
    }
    if (!fs::exists(s.path)) throw std::runtime_error("store file " + s.path + " not found");
    stores.push_back(s);
  }
  return stores;
}

}  // namespace halhq::tillsim
