// Builds demo databases on SQLite: a Common database listing the stores, and
// one company database per store with realistic master data (company,
// branches, periods around today, the server user, parameters, VAT rates, GL
// accounts and links, trace numbering, stock items with balances, debtors,
// tills) and a day's waiting triggers of every type with their documents,
// or a busy store day of as many triggers as asked for.
// branches.db holds the branches' own debtor master: every store's service
// names it as the source database of its debtor master changes.
// The demo script, the tests and the benchmarks use it.
//
//   DemoOptions o;
//   o.folder = "demo/data";
//   o.stores = 2;
//   DemoLayout layout = BuildDemo(o, clock);   // throws db::DbError
#ifndef HALHQ_TOOLS_DEMO_DEMO_BUILDER_H_
#define HALHQ_TOOLS_DEMO_DEMO_BUILDER_H_

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/connection.h"

namespace halhq::demo {

struct DemoOptions {
  std::string folder;              // created when missing; files in it are replaced
  int stores = 2;                  // store n is company 01, branch 00n, file store0n.db
  int documents = 8;               // sales documents per store (each with its trigger)
  bool store_day = false;          // a busy store day instead: `documents` triggers of
                                   // every type per store (store_day_rows.h)
  std::string service_password = "Demo#2026";
  int run_interval = 5;            // seconds between cycles
};

struct DemoLayout {
  std::string common_path;
  std::vector<std::string> store_paths;
};

// Writes the databases for the day of `clock`. Throws db::DbError.
DemoLayout BuildDemo(const DemoOptions& options, const Clock& clock);

// The rows of the Common database for `stores` stores in `folder`.
void SeedCommon(db::Connection& common, const DemoOptions& options);

// Master data of company `co` with trading branches 001..003 and `branch`
// (the store's own, whose user defaults it is) and head office 000, for the
// day `today`; `password` is the server user's.
void SeedCompany(db::Connection& company, const std::string& co, const std::string& branch,
                 const LocalTime& today, const std::string& password);

// A day's waiting triggers of every type for `branch`, with the documents
// the sales triggers name (`documents` of them).
void SeedTriggers(db::Connection& company, const std::string& branch, int documents,
                  const LocalTime& today);

// The master data of a busy store day and its `documents` waiting triggers
// of every type (store_day_rows.h), in one transaction.
void SeedStoreDay(db::Connection& company, const std::string& branch, int documents,
                  const LocalTime& today);

// `count` waiting triggers of type `tx_tp` for company 01 and `branch`, in
// one transaction.
void AddWaitingTriggers(db::Connection& company, const std::string& branch,
                        const std::string& tx_tp, int count, const LocalTime& today);

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_DEMO_BUILDER_H_
