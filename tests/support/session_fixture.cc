#include "support/session_fixture.h"

#include <gtest/gtest.h>

#include "core/db/sqlite/session.h"
#include "schema/schema.h"

namespace halhq::testing {

SessionFixture::SessionFixture() {
  common_path = dir.File("common.db");
  company_path = dir.File("company.db");
  schema::CreateSqliteDatabase(schema::Database::kCommon, common_path);
  schema::CreateSqliteDatabase(schema::Database::kCompany, company_path);
  session.db.common = db::sqlite::SqliteConnection::Open(common_path, clock);
  session.db.halcyon = db::sqlite::SqliteConnection::Open(company_path, clock);
  session.env.ExePath = dir.path().string() + "/";
  session.env.SQLPath = session.env.ExePath + "SQL/";
  session.env.MacID = "TILLPC";
  session.ctx.UserCode = "SYSTEM";
}

void SessionFixture::Exec(const std::string& sql) {
  try {
    session.db.halcyon->Execute(sql);
  } catch (const db::DbError& e) {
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
  db::ResultSet rs = session.db.halcyon->Query(sql);
  if (rs.Empty()) return "";
  return rs.AsString(0, rs.Columns().at(0));
}

}  // namespace halhq::testing
