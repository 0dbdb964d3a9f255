// A store's day posted as the server posts it, for the reconciliation tests:
// PosFixture's store (company 01, branch 001 logged in, on SQLite or the test
// server) with the demo's day of 2025/03/02 (five sales documents: cash sales
// 001-00001 and 001-00002, cash return 001-00003, account sale 001-00004 to
// D1001, account return 001-00005 from D1002; till events, debtor changes and
// a payment of D1001) written as tills leave it, then worked off by the
// trigger queue.
//
//   ReconcileFixture f;
//   f.Exec("DELETE FROM DEBTxan WHERE [TxTp] = 'POSPMC'");
//   EXPECT_EQ(f.Differences(kDebtorRows), ...);
//
// Header only: the test program is built from its *_test.cc files alone.
#ifndef HALHQ_TESTS_RECONCILE_RECONCILE_FIXTURE_H_
#define HALHQ_TESTS_RECONCILE_RECONCILE_FIXTURE_H_

#include <map>
#include <string>
#include <vector>

#include "core/db/open.h"
#include "pos/pos_fixture.h"
#include "reconcile/reconcile_report.h"
#include "reconcile/reconcile_store.h"
#include "support/test_databases.h"

namespace halhq::testing {

inline constexpr const char* kDemoDay = "2025/03/02";

class ReconcileFixture : public PosFixture {
 public:
  ReconcileFixture() {
    // The branches' debtor master, the source of the day's debtor change.
    session.ctx.RemoteDB = FreshDatabase(schema::Database::kCompany, dir.path(), "branches.db");
    db::OpenConnection(session.ctx.RemoteDB, clock)
        ->Execute(demo::InsertRow("DEBMaster", {{"CO", "01"},
                                                {"Branch", "001"},
                                                {"Account", "D1001"},
                                                {"DebtorType", "A"},
                                                {"Name", "Corner Cafe & Bakery"},
                                                {"Status", "A"},
                                                {"TermCode", "30"}}));
    demo::SeedTriggers(company(), "001", 5, clock.Now());
    WorkQueue();
  }

  // Claims until no trigger waits (a claim takes at most 200).
  void WorkQueue() {
    while (Count("SvrHQTrig", "[Status] = '0' AND [TxTp] <> 'POSINF'") > 0) RunQueue();
  }

  std::vector<reconcile::CheckResult> Reconcile(const std::string& date = kDemoDay) {
    return reconcile::ReconcileDay(company(), "01", "001", date);
  }

  // Every difference found, as "check: description", in the checks' order.
  std::vector<std::string> Differences(const std::string& date = kDemoDay) {
    std::vector<std::string> found;
    for (const reconcile::CheckResult& c : Reconcile(date)) {
      for (const reconcile::Difference& d : c.rows) {
        found.push_back(c.check + ": " + reconcile::DescribeDifference(d));
      }
    }
    return found;
  }

  // A figure of the store as the reconciliation writes it.
  std::string Figure(const std::string& sql) { return FloatToStr(Number(sql)); }
  std::string Total(const std::string& doc_no) {
    return Figure("SELECT [TotalIncl] FROM DOCHeader WHERE [DocNo] = " + QuotedStr(doc_no));
  }
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_RECONCILE_RECONCILE_FIXTURE_H_
