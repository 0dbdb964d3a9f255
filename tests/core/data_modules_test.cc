/*
 * Pins the exact wording of connection strings and of failed connects to the company, common and
 * till databases. The first two tests call the string builder directly. The others put settings
 * into a fixture session, connect, and read the outcome from the session: the return value, the
 * connection held in session.db, and ErrorText.
 */
#include "core/data_modules.h"

#include <gtest/gtest.h>

#include "core/db/connect_string.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using testing::SessionFixture;

TEST(ConnectStringTest, QuotesEveryValue) {
  // The braces make the ';' and '=' of the password plain characters; without them the driver
  // would end the PWD value after "a".
  EXPECT_EQ(db::BuildConnectString("halhq1", "Store01", "hq", "a;b=c"),
            "Driver={FreeTDS};Servername={halhq1};Database={Store01};UID={hq};"
            "PWD={a;b=c};ClientCharset={UTF-8};");
}

TEST(ConnectStringTest, RefusesClosingBrace) {
  try {
    db::BuildConnectString("halhq1", "Store01", "hq", "pa}ss");
    FAIL() << "a password holding } was accepted";
  } catch (const db::DbError& e) {
    EXPECT_EQ(std::string(e.what()),
              "The password of the connection holds '}', which the database driver cannot "
              "receive; change the password.");
    // EXPECT does not stop the test, so this still checks for a leaked password when the wording
    // above has changed.
    EXPECT_EQ(std::string(e.what()).find("pa}ss"), std::string::npos);
  }
}

TEST(DataModulesTest, CompanyConnectFailureNamesDatabase) {
  SessionFixture f;
  DbSettings s{"SQLite", f.dir.path().string(), "", "", "nostore.db", "N"};
  EXPECT_FALSE(ConnectDB_HAL(f.session, s));
  EXPECT_EQ(f.session.db.halcyon, nullptr);
  EXPECT_EQ(f.session.ErrorText,
            "DataUHAL.HalcyonConnect - Failed to connect to database [nostore.db]. Reason: "
            "Database file not found: " +
                f.dir.File("nostore.db"));
}

TEST(DataModulesTest, CommonConnectsThroughConfiguredSettings) {
  SessionFixture f;
  f.session.env.Common = f.common_settings;
  // The connector is matched without case.
  if (!testing::OnTestServer()) f.session.env.Common.Connector = "sqlite";
  // ASSERT, because the next line dereferences the connection that a failed connect would not
  // provide.
  ASSERT_TRUE(ConnectDB_Common(f.session));
  EXPECT_TRUE(f.session.db.common->Query("SELECT * FROM vcServices").Empty());
  CloseDB_Common(f.session);
  EXPECT_EQ(f.session.db.common, nullptr);
  f.session.env.Common.DBName = "gone.db";
  EXPECT_FALSE(ConnectDB_Common(f.session));
  // rfind with position 0 can match only at the start, so 0 means "begins with". What follows the
  // prefix is the engine's own reason and is left open.
  EXPECT_EQ(f.session.ErrorText.rfind("DataUCMN.CommonConnect - Failed to connect to database "
                                      "[gone.db]. Reason: ",
                                      0),
            0u);
}

TEST(DataModulesTest, TillConnectFailureMessage) {
  SessionFixture f;
  f.session.env.Local = {"SQLite", f.dir.path().string(), "", "", "till.db", "N"};
  EXPECT_FALSE(ConnectDB_TIL(f.session));
  EXPECT_EQ(f.session.ErrorText.rfind("DataUTIL.ConnectDB_TIL - Failed to connect to database "
                                      "[till.db].\r: ",
                                      0),
            0u);
}

}  // namespace
}  // namespace halhq
