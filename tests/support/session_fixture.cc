/*
 * Builds the session the tests run in and gives them short ways to run SQL on it. The constructor
 * makes both databases, keeps their settings and connects the session with them; further
 * connections come from the same settings. Statements run through the session's own connections,
 * so they share whatever transaction is open there.
 */
#include "support/session_fixture.h"

#include "support/query_text.h"

#include <gtest/gtest.h>

#include "core/db/open.h"
#include "schema/schema.h"
#include "support/test_databases.h"

namespace halhq::testing {

SessionFixture::SessionFixture() {
  common_path = dir.File("common.db");
  company_path = dir.File("company.db");
  common_settings = FreshDatabase(schema::Database::kCommon, dir.path(), "common.db");
  company_settings = FreshDatabase(schema::Database::kCompany, dir.path(), "company.db");
  // The settings must be filled by now, since both open functions read them.
  session.db.common = OpenCommon();
  session.db.halcyon = OpenCompany();
  session.env.ExePath = dir.path().string() + "/";
  // The slash at the end matters: SQLPath is made by plain appending.
  session.env.SQLPath = session.env.ExePath + "SQL/";
  session.env.MacID = "TILLPC";
  session.ctx.UserCode = "SYSTEM";
}

std::unique_ptr<db::Connection> SessionFixture::OpenCommon() const {
  return db::OpenConnection(common_settings, clock);
}

std::unique_ptr<db::Connection> SessionFixture::OpenCompany() const {
  return db::OpenConnection(company_settings, clock);
}

void SessionFixture::Exec(const std::string& sql) {
  try {
    session.db.halcyon->Execute(sql);
  } catch (const db::DbError& e) {
    // The failure is non-fatal: the test continues without the statement's effect.
    ADD_FAILURE() << "company SQL failed: " << e.what() << "\n" << sql;
  }
}

void SessionFixture::ExecCommon(const std::string& sql) {
  try {
    session.db.common->Execute(sql);
  } catch (const db::DbError& e) {
    ADD_FAILURE() << "Common SQL failed: " << e.what() << "\n" << sql;
  }
}

std::string SessionFixture::Scalar(const std::string& sql) {
  // Unlike in Exec, a database error isn't caught here and reaches the test.
  db::ResultSet rs = session.db.halcyon->Query(sql);
  if (rs.Empty()) return "";
  return PlainNumber(rs.AsString(0, rs.Columns().at(0)));
}

std::string SessionFixture::Rows(const std::string& sql, const std::string& column_sep,
                                 const std::string& row_sep) {
  return RowsText(*session.db.halcyon, sql, column_sep, row_sep);
}

}  // namespace halhq::testing
