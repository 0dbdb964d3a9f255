// What a sales document costs the databases when the server posts it through
// the trigger queue: a handful of round trips and queries whatever its number
// of lines, and one commit, the cost refresh included; a document that fails
// after its refresh still leaves the refreshed costs, committed on their own
// only when they change something; reads held for a claim set are read again
// by the next one. Counted on the real databases through counting connections.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bench/counting_connection.h"
#include "pos_fixture.h"

namespace halhq::testing {
namespace {

// Round trips (company and Common), the queries they carried and commits of
// one handler call.
struct Cost {
  long long round_trips = 0;
  long long queries = 0;
  long long commits = 0;
};

// Wraps the session's connections with counting ones and the sales handler
// with one that notes what each document cost, by its number.
class CountedPosting {
 public:
  explicit CountedPosting(PosFixture& f) : f_(f) {
    company_ = new bench::CountingConnection(std::move(f.session.db.halcyon));
    f.session.db.halcyon.reset(company_);
    common_ = new bench::CountingConnection(std::move(f.session.db.common));
    f.session.db.common.reset(common_);
  }

  // One claim of the queue; `after_each` runs after every sales document.
  void RunQueue(const std::function<void()>& after_each = {}) {
    TriggerHandlers handlers = DefaultTriggerHandlers();
    TriggerHandler sales = handlers.sales;
    handlers.sales = [&, sales](Session& session) {
      const long long trips = RoundTrips(), queries = Queries(), commits = Commits();
      const bool result = sales(session);
      costs[session.trig.TrigDocNo] = {RoundTrips() - trips, Queries() - queries,
                                       Commits() - commits};
      if (after_each) after_each();
      return result;
    };
    hq_ClaimTriggers(f_.session, handlers);
  }

  long long RoundTrips() const { return company_->RoundTrips() + common_->RoundTrips(); }
  long long Queries() const { return company_->QueriesRun() + common_->QueriesRun(); }
  long long Commits() const { return company_->commits + common_->commits; }

  std::map<std::string, Cost> costs;

 private:
  PosFixture& f_;
  bench::CountingConnection* company_;
  bench::CountingConnection* common_;
};

// `count` lines over the demo's items, one of each per line.
TestDoc Sale(const std::string& doc_no, int count) {
  static const char* const kItems[] = {"BREAD700", "MILK2L", "EGGS18", "COFFEE250"};
  std::vector<TestLine> lines;
  for (int i = 0; i < count; ++i) lines.emplace_back(kItems[i % 4], 1, 11.5);
  return CashSale(doc_no, lines);
}

TEST(SalesRoundTripsTest, TenAndThirtyLinesCostTheSameFewRoundTripsAndOneCommit) {
  PosFixture f;
  // The first document of a claim set reads what the claim set holds.
  f.AddDocument(Sale("FIRST", 1));
  f.AddDocument(Sale("TWO", 2));
  f.AddDocument(Sale("TEN", 10));
  f.AddDocument(Sale("THIRTY", 30));
  CountedPosting counted(f);

  counted.RunQueue();

  for (const char* doc_no : {"FIRST", "TWO", "TEN", "THIRTY"}) {
    ASSERT_EQ(f.TriggerStatus(doc_no), "9") << doc_no << ": " << f.TriggerMessage(doc_no);
    EXPECT_LE(counted.costs[doc_no].round_trips, 10) << doc_no;
    EXPECT_EQ(counted.costs[doc_no].commits, 1) << doc_no;
  }
  EXPECT_EQ(counted.costs["TEN"].round_trips, counted.costs["THIRTY"].round_trips);
  // The lines' items and stock on hand are one query each, not one per item:
  // two items cost the servers as many queries as four.
  EXPECT_EQ(counted.costs["TWO"].queries, counted.costs["TEN"].queries);
  EXPECT_EQ(counted.costs["TEN"].queries, counted.costs["THIRTY"].queries);
  // Posted with the costs refreshed from head office's masters, in the same
  // transaction: BREAD700 at 12.40 and MILK2L at 21.10.
  EXPECT_DOUBLE_EQ(f.Number("SELECT SUM([TotalCostExcl]) FROM DOCDetails WHERE [DocNo] = 'TEN' "
                            "AND [StockCode] IN ('BREAD700', 'MILK2L')"),
                   3 * 12.4 + 3 * 21.1);
  EXPECT_EQ(f.Count("STKTxan", "[DocNo] = 'THIRTY'"), 4);
  EXPECT_DOUBLE_EQ(f.Number("SELECT SUM([Qty]) FROM STKTxan WHERE [DocNo] = 'THIRTY'"), 30);
}

// The refresh of a document that then fails is committed on its own, once:
// when the document is triggered again its costs are already head office's,
// so nothing of it is written and the failure commits nothing of its own.
TEST(SalesRoundTripsTest, FailedDocumentCommitsItsRefreshOnlyWhenItChangesSomething) {
  PosFixture f;
  TestDoc sale = Sale("INV1", 2);
  SetColumn(sale.header, "TotalVAT", "1");
  f.AddDocument(sale);
  CountedPosting counted(f);

  counted.RunQueue();

  ASSERT_EQ(f.TriggerStatus("INV1"), "2");
  EXPECT_EQ(counted.costs["INV1"].commits, 1);
  EXPECT_DOUBLE_EQ(f.Number("SELECT SUM([TotalCostExcl]) FROM DOCDetails WHERE [DocNo] = 'INV1'"),
                   12.4 + 21.1);
  EXPECT_DOUBLE_EQ(f.Number("SELECT [TotalCostExcl] FROM DOCHeader WHERE [DocNo] = 'INV1'"),
                   12.4 + 21.1);

  f.AddTrigger("POSCSH", "INV1");
  counted.RunQueue();

  EXPECT_EQ(f.TriggerStatus("INV1"), "2");
  EXPECT_TRUE(f.TriggerMessage("INV1").starts_with("[HQ-POSCSH-007]")) << f.TriggerMessage("INV1");
  EXPECT_EQ(counted.costs["INV1"].commits, 0);
  EXPECT_EQ(f.Count("DEBTxan"), 0);
}

// The transaction type's description is read once per claim set: a change
// made while a claim set is worked waits for the next claim set, which sees it.
TEST(SalesRoundTripsTest, DescriptionChangedBetweenClaimSetsIsSeenByTheNext) {
  PosFixture f;
  f.AddDocument(Sale("INV1", 1));
  f.AddDocument(Sale("INV2", 1));
  CountedPosting counted(f);
  auto describe = [&](const std::string& text) {
    f.session.db.common->Execute("UPDATE vcSysTxTp SET [TxTpDesc] = " + QuotedStr(text) +
                                 " WHERE [TxTp] = 'POSCSH'");
  };

  counted.RunQueue([&] { describe("Till sale"); });
  f.AddDocument(Sale("INV3", 1));
  counted.RunQueue();

  auto details = [&](const std::string& doc_no) {
    return f.Rows("SELECT [Details] FROM STKTxan WHERE [DocNo] = " + QuotedStr(doc_no))
        .AsString(0, "Details");
  };
  EXPECT_EQ(details("INV1"), "Cash sale");
  EXPECT_EQ(details("INV2"), "Cash sale");
  EXPECT_EQ(details("INV3"), "Till sale");
}

}  // namespace
}  // namespace halhq::testing
