// A branch's debtor row whose name holds a NUL byte or bytes that are not
// UTF-8, read from a source database that is a SQLite file (SQLite holds any
// bytes; a T-SQL server gives back only UTF-8 without NUL). With the head
// office on SQLite the bytes are stored as they are; on the T-SQL server the
// change fails with the table and column of the value before anything is
// sent, and the next trigger still posts.
#include <gtest/gtest.h>

#include <string>

#include "debtor_fixture.h"
#include "support/plain_sqlite.h"

namespace halhq::testing {
namespace {

struct OddName {
  const char* name;
  const char* hex;    // the name's bytes
  const char* fault;  // in the message on SQL Server
};

class DebtorOddNameTest : public ::testing::TestWithParam<OddName> {
 protected:
  // The branch's source database becomes a SQLite file, whatever the
  // engine of the company database.
  DebtorOddNameTest() {
    const std::string file = "sqlite_source.db";
    schema::CreateSqliteDatabase(schema::Database::kCompany, (f_.dir.path() / file).string());
    f_.session.ctx.RemoteDB = {"SQLite", f_.dir.path().string(), "hq", "src-secret", file};
    source_ = std::make_unique<PlainSqlite>((f_.dir.path() / file).string());
  }

  void AddSourceDebtor(const std::string& account, const std::string& name_literal) {
    source_->Exec(
        "INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name]) VALUES "
        "('01', "
        "'001', '" +
        account + "', " + name_literal + ")");
  }

  DebtorFixture f_;
  std::unique_ptr<PlainSqlite> source_;
};

TEST_P(DebtorOddNameTest, StoredAsItIsOnSqliteRefusedWithItsColumnOnSqlServer) {
  const OddName& c = GetParam();
  AddSourceDebtor("D2001", std::string("CAST(X'") + c.hex + "' AS TEXT)");
  AddSourceDebtor("D2002", "'Harbour Deli'");
  f_.AddTrigger("DEBMS", "D2001");
  f_.AddTrigger("DEBMS", "D2002");

  f_.RunQueue();

  if (OnTestServer()) {
    EXPECT_EQ(f_.TriggerStatus(1), "2");
    EXPECT_EQ(f_.TriggerMessage(1), std::string("[sud_Process_DebMaster] Text for SQL Server "
                                                "holds ") +
                                        c.fault + ": DEBMaster.Name (statement 1)");
    EXPECT_EQ(f_.Count("DEBMaster", "[Account] = 'D2001'"), "0");
  } else {
    EXPECT_EQ(f_.TriggerStatus(1), "9") << f_.TriggerMessage(1);
    EXPECT_EQ(f_.Scalar("SELECT hex([Name]) FROM DEBMaster WHERE [Account] = 'D2001'"), c.hex);
  }
  EXPECT_EQ(f_.TriggerStatus(2), "9") << f_.TriggerMessage(2);
  EXPECT_EQ(f_.Scalar("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D2002'"), "Harbour Deli");
}

INSTANTIATE_TEST_SUITE_P(
    Names, DebtorOddNameTest,
    ::testing::Values(OddName{"Nul", "43616600C3A9", "a NUL byte"},            // "Caf\0é"
                      OddName{"CutOffSequence", "4752C328", "invalid UTF-8"},  // "GR\xC3("
                      OddName{"Latin1Byte", "436166E9", "invalid UTF-8"},      // "Caf\xE9"
                      OddName{"Surrogate", "41EDA080", "invalid UTF-8"}),
    [](const ::testing::TestParamInfo<OddName>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace halhq::testing
