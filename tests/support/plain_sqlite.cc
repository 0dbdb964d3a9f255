/*
 * Runs statements over one raw SQLite handle and turns SQLite's errors into non-fatal test
 * failures, so the calling test goes on after them. Rows does the reading and Scalar takes its
 * answer from it.
 */
#include "support/plain_sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

namespace halhq::testing {

PlainSqlite::PlainSqlite(const std::string& path, int busy_timeout_ms) {
  // Without the create flag a missing file is a failure, not a new empty database.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
  }
  sqlite3_busy_timeout(db_, busy_timeout_ms);
}

// A failed open can still leave a handle to release, and closing a null one does nothing.
PlainSqlite::~PlainSqlite() { sqlite3_close_v2(db_); }

void PlainSqlite::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << (message ? message : sqlite3_errmsg(db_)) << "\n" << sql;
  }
  sqlite3_free(message);
}

std::vector<std::vector<std::string>> PlainSqlite::Rows(const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db_) << "\n" << sql;
    return rows;
  }
  // Finalizes the statement on every way out, also when building a row throws.
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      // SQLite gives a null pointer for NULL, so a stored text "NULL" reads the same.
      const auto* text = sqlite3_column_text(stmt, i);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    rows.push_back(std::move(row));
  }
  // The loop ends on errors too; rows read before one are still returned.
  if (rc != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db_) << "\n" << sql;
  return rows;
}

std::string PlainSqlite::Scalar(const std::string& sql) {
  std::vector<std::vector<std::string>> rows = Rows(sql);
  return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

}  // namespace halhq::testing
