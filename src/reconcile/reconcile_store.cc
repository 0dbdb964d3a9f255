#include "reconcile/reconcile_store.h"

#include <exception>

#include "core/db/open.h"
#include "core/sql_text.h"
#include "reconcile/checks.h"
#include "reconcile/store_day.h"

namespace halhq::reconcile {
std::vector<CheckResult> ReconcileDay(db::Connection& conn, const std::string& co,
                                      const std::string& branch, const std::string& date) {
  const StoreDay day = ReadStoreDay(conn, co, branch, date);
  std::vector<CheckResult> checks;
  for (const char* name : kChecks) checks.push_back({name, {}});
  CheckDocuments(conn, day, checks[0], checks[3]);
  CheckTriggersWithoutDocument(conn, day, checks[1]);
  CheckUnfinishedTriggers(conn, day, checks[2]);
  CheckStockMovements(conn, day, checks[4]);
  CheckGlTraces(conn, day, checks[5]);
  CheckDebtorBalances(conn, day, checks[6]);
  return checks;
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
    r.checks = ReconcileDay(*conn, s.DefCO, s.DefBranch, date);
    CountDay(*conn, ReadStoreDay(*conn, s.DefCO, s.DefBranch, date), &r.documents, &r.triggers);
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
  if (!ParseDateTime(slashed, &t) || DateText(t) != slashed) return false;
  *day = slashed;
  return true;
}

}  // namespace halhq::reconcile
