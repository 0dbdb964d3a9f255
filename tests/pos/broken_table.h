// Tables made faulty for the tests of a routine's error path, on SQLite and on
// the test server alike, and put back when the guard goes out of scope (the
// server's databases outlive a test and are only emptied for the next one):
//
//   MissingTable gone(f.company(), "SvrTrig");          // "no such table" for a while
//   ReadOnlyTable till(t.f.company(), "POSTillMaster");  // read through a view, never written
//   std::string why = till.Refusal("UPDATE POSTillMaster SET [Cash] = 0");
//
// A guard fails the test when the table cannot be moved or put back.
//
// Header only: the test program is built from its *_test.cc files alone.
#ifndef HALHQ_TESTS_POS_BROKEN_TABLE_H_
#define HALHQ_TESTS_POS_BROKEN_TABLE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/db/connection.h"
#include "core/sql_text.h"
#include "support/test_databases.h"

namespace halhq::testing {

// Renames table `from` to `to` with the statement the engine knows.
inline void RenameTable(db::Connection& conn, const std::string& from, const std::string& to) {
  try {
    conn.Execute(OnTestServer() ? "EXEC sp_rename " + QuotedStr(from) + ", " + QuotedStr(to) +
                                      ", 'OBJECT'"
                                : "ALTER TABLE " + from + " RENAME TO " + to);
  } catch (const db::DbError& e) {
    ADD_FAILURE() << "renaming " << from << " to " << to << ": " << e.what();
  }
}

// The table is moved aside under "<table>Gone" while the guard lives.
class MissingTable {
 public:
  MissingTable(db::Connection& conn, std::string table) : conn_(conn), table_(std::move(table)) {
    RenameTable(conn_, table_, table_ + "Gone");
  }
  ~MissingTable() { RenameTable(conn_, table_ + "Gone", table_); }
  MissingTable(const MissingTable&) = delete;
  MissingTable& operator=(const MissingTable&) = delete;

 private:
  db::Connection& conn_;
  std::string table_;
};

// The table's rows are moved to "<table>Data" and a view of them takes the
// table's name: reads see the rows, every write is refused. The view is made
// of distinct rows, which neither engine writes through.
class ReadOnlyTable {
 public:
  ReadOnlyTable(db::Connection& conn, std::string table) : conn_(conn), table_(std::move(table)) {
    RenameTable(conn_, table_, table_ + "Data");
    Run("CREATE VIEW " + table_ + " AS SELECT DISTINCT * FROM " + table_ + "Data");
  }
  ~ReadOnlyTable() {
    Run("DROP VIEW " + table_);
    RenameTable(conn_, table_ + "Data", table_);
  }
  ReadOnlyTable(const ReadOnlyTable&) = delete;
  ReadOnlyTable& operator=(const ReadOnlyTable&) = delete;

  // The engine's message for `write`, a statement on the view that it refuses.
  std::string Refusal(const std::string& write) {
    try {
      conn_.Execute(write);
    } catch (const db::DbError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the view accepted: " << write;
    return "";
  }

 private:
  void Run(const std::string& sql) {
    try {
      conn_.Execute(sql);
    } catch (const db::DbError& e) {
      ADD_FAILURE() << e.what() << "\n" << sql;
    }
  }

  db::Connection& conn_;
  std::string table_;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_POS_BROKEN_TABLE_H_
