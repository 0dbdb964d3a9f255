// A store ready for till events: company 01 logged in at branch 001 on
// 2025/03/02 (08:04:09), the cash-office till 99 named by parameter BRANCH 17,
// till 01 (online) with running totals, offline tills 02 and 03, till 05 of
// branch 002 offline, and the cash-office till 99 of branch 001.
//
//   TillEventFixture t;
//   t.Exec("INSERT INTO POSPayOuts ...");
//   EXPECT_EQ(t.Post("POSDSB", {{"StockCode", "01"}, {"DocNo", "PO1"}}), "9");
//   EXPECT_EQ(t.Till("Payouts"), 130);
#ifndef HALHQ_TESTS_POS_TILL_EVENT_FIXTURE_H_
#define HALHQ_TESTS_POS_TILL_EVENT_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "context/parameters.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "server/trigger_control.h"
#include "support/session_fixture.h"

namespace halhq::testing {

class TillEventFixture {
 public:
  TillEventFixture() {
    Session& s = f.session;
    s.ctx.CO = "01";
    s.ctx.Branch = "001";
    s.ctx.ServiceDBName = "store01";
    ParamIndex index;
    par_ApplyOverride(s, index, "BRANCH", 17, "99");
    f.Exec(
        "INSERT INTO POSTillMaster ([CO], [Branch], [TillNo], [OfflineTill], [Cash], "
        "[CreditCards], [PickUps], [Payouts]) VALUES "
        "('01', '001', '01', 'N', 1000, 300, 50, 10), ('01', '001', '03', 'Y', 0, 0, 0, 0), "
        "('01', '001', '02', 'Y', 0, 0, 0, 0), ('01', '002', '05', 'Y', 0, 0, 0, 0)");
    f.Exec(
        "INSERT INTO POSCOFTillMst ([CO], [Branch], [COFTillNo], [CASH], [Cheques], "
        "[CreditCards], [Vouchers], [Wallets]) VALUES ('01', '001', '99', 100, 0, 0, 0, 0), "
        "('01', '001', '98', 0, 0, 0, 0, 0)");
  }

  void Exec(const std::string& sql) { f.Exec(sql); }

  // Today for the handlers: the database's date (the clock's 2025/03/02 on
  // SQLite, the server's own date on the test server).
  std::string Today() { return ServerDate(f.session); }

  // Leaves one waiting trigger of `tx_tp` for company 01, branch 001 with the
  // given column values, runs the queue once and returns the trigger's final
  // status; its message is then in `message`.
  std::string Post(const std::string& tx_tp,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    std::string columns = "[Status], [CO], [Branch], [TxTp]";
    std::string literals = "'0', '01', '001', " + QuotedStr(tx_tp);
    for (const auto& [column, value] : values) {
      columns += ", [" + column + "]";
      literals += ", " + QuotedStr(value);
    }
    f.Exec("DELETE FROM SvrHQTrig");
    f.Exec("INSERT INTO SvrHQTrig (" + columns + ") VALUES (" + literals + ")");
    hq_ClaimTriggers(f.session);
    db::ResultSet rs = f.company().Query("SELECT [Status], [ReturnMsg] FROM SvrHQTrig");
    message = rs.AsString(0, "ReturnMsg");
    return rs.AsString(0, "Status");
  }

  // A column of till `till_no` of branch 001, as a number.
  double Till(const std::string& column, const std::string& till_no = "01") {
    return Number("SELECT [" + column + "] FROM POSTillMaster WHERE [CO] = '01' AND [Branch] = "
                  "'001' AND [TillNo] = " + QuotedStr(till_no));
  }
  // A column of cash-office till 99, as a number.
  double Office(const std::string& column) {
    return Number("SELECT [" + column + "] FROM POSCOFTillMst WHERE [COFTillNo] = '99'");
  }
  double Number(const std::string& sql) {
    db::ResultSet rs = f.company().Query(sql);
    EXPECT_FALSE(rs.Empty()) << sql;
    return rs.Empty() ? 0 : rs.AsDouble(0, rs.Columns().at(0));
  }

  SessionFixture f;
  std::string message;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_POS_TILL_EVENT_FIXTURE_H_
