// Tables a test breaks on purpose for a routine's error path (moved aside,
// made read-only, given a unique index, a column dropped), in statements both
// engines run, and undone by Undo() or when the object goes out of scope.
//
// On SQLite every test has files of its own; on the test server the next
// test reuses the database, and its emptying remakes a table that is missing
// but would trip over a view or keep an index a test added. So every change
// is undone: a table moved aside comes back under its name with its rows, a
// view is dropped, and a table given an index or losing a column is dropped
// so that the next test gets it made anew.
//
//   TableChanges changes(f.company());
//   changes.ReadOnlyView("DEBTxan");   // reads go on, every write fails
//   ...
//   EXPECT_EQ(message, "[debpmt_Post_Payment] " +
//                          EngineError(f.company(), "INSERT INTO DEBTxan ([CO]) VALUES ('01')"));
//
// Header only: the test program is built from its *_test.cc files alone.
#ifndef HALHQ_TESTS_SUPPORT_TABLE_CHANGES_H_
#define HALHQ_TESTS_SUPPORT_TABLE_CHANGES_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db/connection.h"
#include "support/test_databases.h"

namespace halhq::testing {

// The message the engine behind `conn` gives for `sql`, a statement that must
// fail: a test compares a routine's own words and takes the database's part
// from here. "" (and a test failure) when the statement succeeds.
inline std::string EngineError(db::Connection& conn, const std::string& sql) {
  try {
    conn.Execute(sql);
  } catch (const db::DbError& e) {
    return e.what();
  }
  ADD_FAILURE() << "expected to fail: " << sql;
  return "";
}

class TableChanges {
 public:
  // `conn` must outlive this object.
  explicit TableChanges(db::Connection& conn) : conn_(conn) {}
  TableChanges(const TableChanges&) = delete;
  TableChanges& operator=(const TableChanges&) = delete;

  ~TableChanges() { Undo(); }

  // Undoes every change, the last one first.
  void Undo() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      try {
        conn_.Execute(*it);
      } catch (const db::DbError& e) {
        ADD_FAILURE() << "cannot undo a table change: " << e.what() << "\n" << *it;
      }
    }
    undo_.clear();
  }

  // Renames `table` to `table` + "Rows": statements on `table` fail as on a
  // missing table, the rows stay readable under the new name.
  void MoveAside(const std::string& table) {
    const std::string rows = table + "Rows";
    Run(Rename(table, rows), Rename(rows, table));
  }

  // Moves `table` aside and puts a view of its rows in its place that both
  // engines refuse to write through (it holds a DISTINCT).
  void ReadOnlyView(const std::string& table) {
    MoveAside(table);
    Run("CREATE VIEW " + table + " AS SELECT DISTINCT * FROM " + table + "Rows",
        "DROP VIEW " + table);
  }

  // Drops the column `column` of `table`, as in a database made before the
  // column existed; the table is dropped on undo so the next test gets it
  // made anew.
  void DropColumn(const std::string& table, const std::string& column) {
    Run("ALTER TABLE " + table + " DROP COLUMN [" + column + "]", "DROP TABLE IF EXISTS " + table);
  }

  // A unique index `name` on `columns` ("[Branch], [TillNo]") of `table`.
  void UniqueIndex(const std::string& table, const std::string& name, const std::string& columns) {
    Run("CREATE UNIQUE INDEX " + name + " ON " + table + " (" + columns + ")",
        "DROP TABLE " + table);
  }

 private:
  static std::string Rename(const std::string& from, const std::string& to) {
    return OnTestServer() ? "EXEC sp_rename '" + from + "', '" + to + "', 'OBJECT'"
                          : "ALTER TABLE " + from + " RENAME TO " + to;
  }

  void Run(const std::string& sql, const std::string& undo) {
    conn_.Execute(sql);
    undo_.push_back(undo);
  }

  db::Connection& conn_;
  std::vector<std::string> undo_;  // in the order of the changes
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_TABLE_CHANGES_H_
