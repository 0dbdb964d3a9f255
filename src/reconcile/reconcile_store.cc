/*
 * Runs the checks of one store's day and gathers their results, either over a connection the
 * caller holds or over one opened here from the store's settings. Both ways read the StoreDay
 * first and hand it to the same list of checks. ReconcileDay lets a read error through to its
 * caller, while ReconcileStore turns it into the result's error text.
 */
#include "reconcile/reconcile_store.h"

#include <exception>

#include "core/db/open.h"
#include "core/sql_text.h"
#include "reconcile/checks.h"
#include "reconcile/store_day.h"

namespace halhq::reconcile {
namespace {

std::vector<CheckResult> Checks(db::Connection& conn, const StoreDay& day) {
  std::vector<CheckResult> checks;
  for (const char* name : kChecks) checks.push_back({name, {}});
  // The positions follow the order of kChecks, so a change there must be made here too; this one
  // call fills two results, 0 and 3.
  CheckDocuments(conn, day, checks[0], checks[3]);
  CheckTriggersWithoutDocument(conn, day, checks[1]);
  CheckUnfinishedTriggers(conn, day, checks[2]);
  CheckStockMovements(conn, day, checks[4]);
  CheckGlTraces(conn, day, checks[5]);
  CheckDebtorBalances(conn, day, checks[6]);
  return checks;
}

}  // namespace

std::vector<CheckResult> ReconcileDay(db::Connection& conn, const std::string& co,
                                      const std::string& branch, const std::string& date) {
  return Checks(conn, ReadStoreDay(conn, co, branch, date));
}

StoreReconciliation ReconcileStore(const StoreRow& s, const std::string& date, const Clock& clock) {
  StoreReconciliation r;
  r.co = s.DefCO;
  r.branch = s.DefBranch;
  r.name = s.DisplayName;
  r.database = s.LocDBDBase;
  r.date = date;
  try {
    std::unique_ptr<db::Connection> conn = db::OpenConnection(
        {s.LocDBConnector, s.LocDBHost, s.LocDBUser, s.LocDBPswd, s.LocDBDBase, s.LocDBOnAzure},
        clock);
    // The day's shared branches are read once, for the checks and the counts.
    const StoreDay day = ReadStoreDay(*conn, s.DefCO, s.DefBranch, date);
    r.checks = Checks(*conn, day);
    CountDay(*conn, day, &r.documents, &r.triggers);
    // Set last, so a failure in opening, checking or counting leaves the store reported as
    // unreachable with its reason.
    r.reachable = true;
  } catch (const std::exception& e) {
    r.error = OneLine(e.what());
  }
  return r;
}

bool NamesStore(const StoreRow& s, const std::string& name) {
  const std::string wanted = Trim(name);
  return SameText(Trim(s.DisplayName), wanted) || SameText(s.DefCO + "-" + s.DefBranch, wanted) ||
         SameText(s.DefCO + "/" + s.DefBranch, wanted) || SameText(s.LocDBDBase, wanted);
}

bool ParseDay(const std::string& text, std::string* day) {
  if (text.size() != 10 || text[4] != text[7] || (text[4] != '/' && text[4] != '-')) return false;
  std::string slashed = text;
  slashed[4] = slashed[7] = '/';
  LocalTime t;
  // Writing the parsed day back must give the same text, which refuses input read as another day;
  // 2025-03-02 passes as 2025/03/02.
  if (!ParseDateTime(slashed, &t) || DateText(t) != slashed) return false;
  *day = slashed;
  return true;
}

}  // namespace halhq::reconcile
