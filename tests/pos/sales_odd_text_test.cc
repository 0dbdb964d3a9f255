// A sales document whose header details hold a NUL byte or bytes that are
// not UTF-8. SQLite stores them as they are: the document posts and its
// debtor transaction carries the same bytes. On SQL Server the document fails
// with the table and column of the value before anything is sent, and the next
// trigger posts.
#include <gtest/gtest.h>

#include <string>

#include "pos_fixture.h"
#include "support/test_databases.h"

namespace halhq::testing {
namespace {

using namespace std::string_literals;

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

struct OddDetails {
  const char* name;
  std::string details;
};

class SalesOddTextTest : public ::testing::TestWithParam<OddDetails> {};

TEST_P(SalesOddTextTest, PostsAsItIsOnSqliteFailsWithItsColumnOnSqlServer) {
  const OddDetails& c = GetParam();
  const bool nul = c.details.find('\0') != std::string::npos;
  if (OnTestServer() && !nul) GTEST_SKIP() << "A T-SQL server gives back only valid UTF-8";
  PosFixture f;
  TestDoc doc = CashSale("ODD1", {{"BREAD700", 1, 17.99}});
  if (OnTestServer()) {
    // The server's own text: a NUL through CHAR(0), as a till might write it.
    f.AddDocument(doc);
    try {
      f.company().Execute(
          "UPDATE DOCHeader SET [Details] = 'Caf' + CHAR(0) + 'e' WHERE "
          "[DocNo] = 'ODD1'");
    } catch (const db::DbError& e) {
      GTEST_SKIP() << "This T-SQL engine holds no NUL in a text: " << e.what();
    }
  } else {
    doc.header = {{"Details", c.details}};
    f.AddDocument(doc);
  }
  f.AddDocument(CashSale("NEXT", {{"BREAD700", 1, 17.99}}));

  f.RunQueue();

  if (OnTestServer()) {
    const std::string message = f.TriggerMessage("ODD1");
    const std::string prefix =
        "[poscsh_Post_Document] SQL Error Posting Document : "
        "Text for SQL Server holds a NUL byte: ";
    EXPECT_EQ(f.TriggerStatus("ODD1"), "2");
    EXPECT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_NE(message.find(".Details (statement "), std::string::npos) << message;
    EXPECT_EQ(f.Count("DEBTxan", "[DocNo] = 'ODD1'"), 0);
  } else {
    EXPECT_EQ(f.TriggerStatus("ODD1"), "9") << f.TriggerMessage("ODD1");
    EXPECT_EQ(f.Scalar("SELECT hex([Details]) FROM DEBTxan WHERE [DocNo] = 'ODD1'"),
              Hex(c.details));
  }
  EXPECT_EQ(f.TriggerStatus("NEXT"), "9") << f.TriggerMessage("NEXT");
}

INSTANTIATE_TEST_SUITE_P(Details, SalesOddTextTest,
                         ::testing::Values(OddDetails{"Nul", "Caf\0e"s},
                                           OddDetails{"Latin1Byte", "Caf\xE9"},
                                           OddDetails{"CutOffSequence", "GR\xC3("},
                                           OddDetails{"LoneContinuation", "\x80x"}),
                         [](const ::testing::TestParamInfo<OddDetails>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace halhq::testing
