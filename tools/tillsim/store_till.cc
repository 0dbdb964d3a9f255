/*
 * Plays the tills of one store: writes sales when they fall due and polls their triggers in
 * between, all in the single loop of Run. Run calls Open first, which connects and finds the next
 * free document number. WriteDocument then puts each new trigger into open_ with its commit time,
 * and LookAtOpenTriggers takes it out once it is finished and records the lag. What is left in
 * open_ at the end is reported as open. Apart from the atomic counters, the state belongs to this
 * object, so no lock is needed.
 */
#include "tools/tillsim/store_till.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "tools/demo/demo_master.h"
#include "tools/demo/insert_row.h"
#include "tools/demo/sale_rows.h"

namespace halhq::tillsim {
namespace {

using std::chrono::steady_clock;

// Zero padding to a fixed width makes text order equal number order (T0000009 before T0000010),
// which the MAX in Open relies on.
constexpr size_t kNumberDigits = 7;

double SecondsBetween(SteadyTime from, SteadyTime to) {
  return std::chrono::duration<double>(to - from).count();
}

// Cash sale `number` of `branch`: `lines` lines going round the demo's items,
// one to three of each.
demo::TillSale CashSale(const std::string& branch, long long number, int lines,
                        const LocalTime& now) {
  demo::TillSale sale;
  sale.branch = branch;
  sale.tx_tp = "POSCSH";
  sale.doc_no = branch + "-T" + PadLeft(IntToStr(number), '0', kNumberDigits);
  sale.account = demo::kCashAccount;
  sale.time = TimeText(now);
  for (int line = 0; line < lines; ++line) {
    // Each document starts one item further than the one before, so successive sales differ; the
    // quantities run 1, 2, 3, 1 and so on by line.
    const demo::Item& item = demo::kItems[(number + line) % demo::kItemCount];
    sale.lines.push_back({.stock_code = item.code, .qty = static_cast<double>(line % 3 + 1),
                          .price_incl = item.price_incl, .cost_excl = item.cost_excl,
                          .stock_type = "", .singles_per_item = 0});
  }
  return sale;
}

}  // namespace

StoreTill::StoreTill(const SimStore& store, const TillPlan& plan, double phase,
                     SimCounters& counters)
    : store_(store), plan_(plan), phase_(phase), counters_(counters) {
  run_.name = store.name;
}

// Worked out from the start for each k instead of added to the previous time, so delays do not
// pile up: phase 0.1 s, rate 5 and k = 10 give 2.1 s after start.
SteadyTime StoreTill::Due(long long k) const {
  const double at = phase_ + static_cast<double>(k) / plan_.rate;
  return plan_.start + std::chrono::duration_cast<steady_clock::duration>(
                           std::chrono::duration<double>(at));
}

void StoreTill::Open() {
  conn_ = db::sqlite::SqliteConnection::Open(store_.path, clock_);
  const std::string prefix = store_.branch + "-T";
  db::ResultSet rs = conn_->Query(
      "SELECT MAX([DocNo]) AS Last FROM DOCHeader WHERE [CO] = '01' AND [Branch] = :Branch AND "
      "[DocNo] LIKE :Prefix",
      {{"Branch", store_.branch}, {"Prefix", prefix + "%"}});
  const std::string last = rs.Empty() ? "" : Trim(rs.AsString(0, "Last"));
  // With nothing after the prefix, numbering stays at 1; "T0000041" after the branch gives 42.
  if (last.size() > prefix.size()) {
    next_number_ = std::max(1LL, std::strtoll(last.c_str() + prefix.size(), nullptr, 10) + 1);
  }
}

void StoreTill::WriteDocument() {
  const demo::TillSale sale = CashSale(store_.branch, next_number_, plan_.lines, clock_.Now());
  demo::ExecRows(*conn_, demo::SaleRows(sale, clock_.Now()));
  // Taken after the rows are in, so the time spent writing does not count as posting lag.
  const SteadyTime committed = steady_clock::now();
  ++next_number_;
  // The trigger is the last row SaleRows inserts.
  open_[conn_->Query("SELECT last_insert_rowid() AS Id").AsInt(0, "Id")] = committed;
  ++run_.written;
  ++counters_.written;
}

void StoreTill::LookAtOpenTriggers() {
  if (open_.empty()) return;
  // One time, taken before the query, serves for all rows it returns.
  const SteadyTime looked = steady_clock::now();
  last_look_ = looked;
  // The span of the open triggers' keys, a range of the primary key: cheap
  // however many are open. Finished rows in it that are not open (counted
  // before, or not the simulator's) are passed over.
  db::ResultSet rs = conn_->Query(
      "SELECT [RecID], [Status], [DocNo], [ReturnMsg] FROM SvrHQTrig WHERE [RecID] BETWEEN " +
      IntToStr(open_.begin()->first) + " AND " + IntToStr(open_.rbegin()->first) +
      " AND [Status] IN ('9', '2')");
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    const auto found = open_.find(rs.AsInt(r, "RecID"));
    if (found == open_.end()) continue;
    run_.lags.push_back(SecondsBetween(found->second, looked));
    if (Trim(rs.AsString(r, "Status")) == "9") {
      ++run_.posted;
    } else {
      ++run_.failed;
      if (run_.first_failure.empty()) {
        run_.first_failure = Trim(rs.AsString(r, "DocNo")) + ": " + rs.AsString(r, "ReturnMsg");
      }
    }
    open_.erase(found);
    ++counters_.finished;
  }
}

StoreRun StoreTill::Run() {
  try {
    Open();
    long long k = 0;
    SteadyTime next_look = plan_.start;
    for (;;) {
      const SteadyTime now = steady_clock::now();
      // The end is exclusive: at rate 5 for 60 s with phase 0, k runs from 0 to 299, which makes
      // 300 documents.
      const bool writing = Due(k) < plan_.write_end;
      if (writing && Due(k) <= now) {
        run_.late_max = std::max(run_.late_max, SecondsBetween(Due(k), now));
        WriteDocument();
        ++k;
        // Overdue documents are written one after another, none skipped, before the triggers are
        // looked at again.
        continue;
      }
      if (now >= next_look) {
        LookAtOpenTriggers();
        next_look = now + std::chrono::milliseconds(plan_.poll_ms);
        // The loop ends just after a look, so whatever is still open has been checked at or after
        // give_up.
        if (!writing && (open_.empty() || now >= plan_.give_up)) break;
      }
      // Once writing is over, Due(k) must be left out: it soon lies in the past and the sleep
      // would return at once.
      std::this_thread::sleep_until(writing ? std::min(Due(k), next_look) : next_look);
    }
  } catch (const std::exception& e) {
    run_.error = e.what();
  }
  run_.open = static_cast<long long>(open_.size());
  for (const auto& entry : open_) {
    // After an error a document may be newer than the last look, or there was no look at all; its
    // wait then counts as 0 instead of negative.
    run_.open_waits.push_back(std::max(0.0, SecondsBetween(entry.second, last_look_)));
  }
  return run_;
}

}  // namespace halhq::tillsim
