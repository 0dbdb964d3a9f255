/*
 * Rebuilds the DEBBalance rows of one debtor account from its ledger, one row per accounting
 * period. deb_Calc_OI_Aged_Balance has AddAgedBalanceRebuildSQL queue a delete and then one write
 * per period, and runs the batch only when all of them were built. For each period
 * dbal_Calculate_Balance lists the periods up to it, and dbal_Calc_Period_Balances fills that
 * table from the ledger, ages it and reads the open balances. These per-period reads run at once
 * and touch only SysAP and DEBTxan, so the queued delete does not affect them.
 */
#include "debtors/balance_recalc.h"

#include "context/lookup_error.h"
#include "context/lookups.h"
#include "core/databases.h"
#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/system_error.h"
#include "writers/upsert_lock.h"

namespace halhq {
namespace {

constexpr const char* kPaymentsUnit = "SysHQ_DEBPayments";
constexpr const char* kRecalcUnit = "SysDEBBalance_ReCalc";

// "[CO] = '01' AND [Branch] = '001' AND [Account] = 'D1001'"
std::string AccountKey(const Session& session, const std::string& account) {
  // The branch is ctx.SHDEB. The ledger reads, the delete and the balance writes share this key,
  // so they agree on whose rows they touch.
  return "[CO] = " + QuotedStr(session.ctx.CO) + " AND [Branch] = " +
         QuotedStr(session.ctx.SHDEB) + " AND [Account] = " + QuotedStr(account);
}

std::string ApText(int ap) { return QuotedStr(IntToStr(ap)); }

bool Fail(Session& session, const std::string& message,
          const std::string& routine = "deb_Calc_OI_Aged_Balance") {
  session.trig.ReturnMsg = "[" + routine + "] " + message;
  return false;
}

// Shows the System Error of a failed read and fails with its message.
bool ReadFailed(Session& session, const char* code, const char* table, const char* unit,
                const char* routine, const db::DbError& e) {
  ShowSystemError(session, code, std::string("SQL Error on Table: ") + table + " :-\r" + e.what(),
                  unit, routine);
  // An empty routine is shown as such in the window, but ReturnMsg still needs a name in its
  // brackets, so the rebuild's entry point is named.
  return Fail(session, std::string("SQL Error on Table: ") + table + " :- " + e.what(),
              *routine ? routine : "deb_Calc_OI_Aged_Balance");
}

// The account's earliest ledger period; 0 when it has none.
bool ReadMinAP(Session& session, const std::string& account, int& min_ap) {
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT MIN(AP) AS MinAP FROM DebTxan WITH (NOLOCK) WHERE " + AccountKey(session, account));
    min_ap = rs.Empty() ? 0 : static_cast<int>(rs.AsInt(0, "MinAP"));
    return true;
  } catch (const db::DbError& e) {
    return ReadFailed(session, "999999", "DebTxan", kPaymentsUnit, "deb_Calc_OI_Aged_Balance", e);
  }
}

// The periods of the company with from <= AP <= to, ascending.
db::ResultSet ReadPeriods(Session& session, int from, int to) {
  return CompanyDb(session).Query("SELECT [AP], [FromDate], [ToDate] FROM SysAP WITH (NOLOCK) "
                                  "WHERE [CO] = " + QuotedStr(session.ctx.CO) +
                                  " AND [AP] >= " + ApText(from) + " AND [AP] <= " + ApText(to) +
                                  " ORDER BY [AP]");
}

// The period `steps` places before the last row of the table; 0 when the
// table is too short.
int PeriodBefore(const std::vector<AgeingRow>& table, size_t steps) {
  return steps < table.size() ? table[table.size() - 1 - steps].AP : 0;
}

void ReadLedger(Session& session, const std::string& account, int ap,
                std::vector<AgeingRow>& table) {
  // Any DrCr other than 'D' counts as a credit and is negated, so a credit of 120 arrives as -120,
  // the sign AgedDebits expects.
  db::ResultSet rs = CompanyDb(session).Query(
      "SELECT [Account], [AP], ROUND(SUM(CASE WHEN [DrCr]='D' THEN [Amount] ELSE 0 END),3) AS "
      "Debits, ROUND(SUM(CASE WHEN [DrCr]='D' THEN 0 ELSE [Amount]*-1 END),3) AS Credits FROM "
      "DEBTxan WITH (NOLOCK) WHERE " + AccountKey(session, account) + " AND [AP] <= " +
      ApText(ap) + " GROUP BY [Account], [AP] ORDER BY [AP]");
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    const int ledger_ap = static_cast<int>(rs.AsInt(r, "AP"));
    // Rows without entries keep their zeros; a ledger period missing from the table is passed
    // over.
    for (AgeingRow& row : table) {
      if (row.AP != ledger_ap) continue;
      row.Debits = rs.AsDouble(r, "Debits");
      row.Credits = rs.AsDouble(r, "Credits");
    }
  }
}

// Debit sums carry three decimals through the ageing; the buckets are rounded to two only here, on
// the way into the SQL.
std::string Amount(double value) { return QuotedStr(FloatToStr(RoundDigits(2, value))); }

const char* const kDebitColumns[] = {"DCurr", "D030", "D060", "D090",
                                     "D120",  "D150", "D180", "Dover"};
const char* const kOpenColumns[] = {"BCurr", "B030", "B060", "B090",
                                    "B120",  "B150", "B180", "BOver"};

std::string BalanceRowSQL(Session& session, const std::string& account, int ap,
                          const DebitBuckets& debits, const DebitBuckets& open) {
  const std::string key = AccountKey(session, account) + " AND [AP] = " + ApText(ap);
  const std::string date = QuotedStr(ServerDate(session));
  const std::string time = QuotedStr(NowTime(session));
  const std::string user = QuotedStr(session.ctx.UserCode);
  const std::string mac = QuotedStr(session.env.MacID);
  std::string set, debit_values, open_values;
  for (size_t i = 0; i < 8; ++i) {
    set += std::string("[") + kDebitColumns[i] + "] = " + Amount(debits[i]) + ", ";
    debit_values += Amount(debits[i]) + ", ";
  }
  for (size_t i = 0; i < 8; ++i) {
    set += std::string("[") + kOpenColumns[i] + "] = " + Amount(open[i]) + ", ";
    open_values += (i > 0 ? ", " : "") + Amount(open[i]);
  }
  // The update leaves DebtorType and PDC alone, while the insert sets them to 'D' and '0'. In a
  // full rebuild the queued delete has already removed the row, so the insert branch runs; the
  // update branch matters when a period is queued without that delete.
  return std::string("IF EXISTS ( SELECT [RecID] FROM DEBBalance ") + kUpsertLock + " WHERE " + key +
         " ) UPDATE DEBBalance SET " + set + "[DTODate] = " + date + ", [DTOTime] = " + time +
         ", [DTOUser] = " + user + ", [DTOMacID] = " + mac + " WHERE " + key +
         " ELSE INSERT INTO DEBBalance ( [CO], [Branch], [DebtorType], [Account], [AP], [DCurr], "
         "[D030], [D060], [D090], [D120], [D150], [D180], [Dover], [PDC], [DTODate], [DTOTime], "
         "[DTOUser], [DTOMacID], [BCurr], [B030], [B060], [B090], [B120], [B150], [B180], "
         "[BOver] ) VALUES ( " + QuotedStr(session.ctx.CO) + ", " +
         QuotedStr(session.ctx.SHDEB) + ", 'D', " + QuotedStr(account) + ", " + ApText(ap) +
         ", " + debit_values + "'0', " + date + ", " + time + ", " + user + ", " + mac + ", " +
         open_values + " )";
}

}  // namespace

bool AddAgedBalanceRebuildSQL(Session& session, const std::string& account) {
  int min_ap = 0;
  if (!ReadMinAP(session, account, min_ap)) return false;
  int start = 0;
  try {
    start = sld_GetPrevAP(session, min_ap, 1);
  } catch (const LookupError& e) {
    return Fail(session, e.what());
  }
  db::ResultSet periods;
  try {
    periods = ReadPeriods(session, start, session.ctx.CurrentAP);
  } catch (const db::DbError& e) {
    return ReadFailed(session, "999999", "SysAP", kPaymentsUnit, "", e);
  }
  // Also the case when `start` lies after CurrentAP. Up to here nothing has been added to the
  // batch, so these failures leave it alone.
  if (periods.Empty()) {
    return Fail(session, "No accounting periods from " + IntToStr(start) + " to " +
                             IntToStr(session.ctx.CurrentAP));
  }
  AddSQL(session.batch, "DELETE FROM DEBBalance WHERE " + AccountKey(session, account), "NEW");
  for (size_t r = 0; r < periods.RecordCount(); ++r) {
    if (!dbal_Calculate_Balance(session, account, static_cast<int>(periods.AsInt(r, "AP")))) {
      // Drops the delete along with the rows built so far; run alone, it would empty the account's
      // balances.
      ClearSQL(session.batch);
      return false;
    }
  }
  return true;
}

bool deb_Calc_OI_Aged_Balance(Session& session, const std::string& account) {
  if (!AddAgedBalanceRebuildSQL(session, account)) return false;
  if (!hal_ExecSQL(session, 1)) {
    return Fail(session, "SQL Error on Table: DEBBalance :- " + session.ErrorText);
  }
  return true;
}

bool dbal_Calculate_Balance(Session& session, const std::string& account, int ap) {
  std::vector<AgeingRow> table;
  try {
    // From 0 and not from the rebuild's first period: the ages and the chain back to P6 need the
    // periods before `ap` too, even those older than the account's first entry.
    db::ResultSet periods = ReadPeriods(session, 0, ap);
    for (size_t r = 0; r < periods.RecordCount(); ++r) {
      AgeingRow row;
      row.AP = static_cast<int>(periods.AsInt(r, "AP"));
      table.push_back(row);
    }
  } catch (const db::DbError& e) {
    return ReadFailed(session, "DBAL-01", "SysAP", kRecalcUnit, "dbal_Calculate_Balance", e);
  }
  if (table.empty()) {
    return Fail(session, "No accounting periods up to " + IntToStr(ap), "dbal_Calculate_Balance");
  }
  return dbal_Calc_Period_Balances(session, account, ap, table);
}

// Expects `table` in ascending order with `ap` last, since age 1 and the steps of PeriodBefore
// both count from the end. The finished statement is appended, not run.
bool dbal_Calc_Period_Balances(Session& session, const std::string& account, int ap,
                               std::vector<AgeingRow>& table) {
  try {
    ReadLedger(session, account, ap, table);
  } catch (const db::DbError& e) {
    return ReadFailed(session, "DBAL-02", "DEBTxan", kRecalcUnit, "dbal_Calc_Period_Balances", e);
  }
  AssignAges(table);
  const DebitBuckets debits = AgedDebits(table);
  // The period chain P0 (= ap) .. P6 counts the company's periods, so a gap
  // in the period numbers does not shift the buckets.
  DebitBuckets open{};
  // Unlike the debit buckets, where credits pay the oldest first, each open bucket is the net of
  // Balance in its own period. P0 is age 1 and P6 age 7, so BOver, everything before P6, matches
  // age 8. With only three periods in the table, P3 to P6 are 0: those reads ask for AP = 0 and
  // the last one for AP < 0.
  bool read = dbal_Calc_Balance_By_Period(session, account, ap, "N", &open[0]);
  // A failed read stops the chain, so ReturnMsg keeps the first reason.
  for (size_t i = 1; read && i < 7; ++i) {
    read = dbal_Calc_Balance_By_Period(session, account, PeriodBefore(table, i), "N", &open[i]);
  }
  if (!read ||
      !dbal_Calc_Balance_By_Period(session, account, PeriodBefore(table, 6), "Y", &open[7])) {
    return false;
  }
  try {
    AddSQL(session.batch, BalanceRowSQL(session, account, ap, debits, open), "");
  } catch (const db::DbError& e) {  // no server date: reported by ServerDate
    return Fail(session, e.what(), "dbal_Calc_Period_Balances");
  }
  return true;
}

bool dbal_Calc_Balance_By_Period(Session& session, const std::string& account, int ap,
                                 const std::string& mode, double* balance) {
  try {
    // Debits count as positive and the rest as negative; mode "Y" sums the periods before `ap`,
    // any other mode that one period.
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT ROUND(SUM(CASE WHEN [DrCr]='D' THEN [Balance] ELSE [Balance]*-1 END),2) AS "
        "Balance FROM DEBTxan WITH (NOLOCK) WHERE " + AccountKey(session, account) +
        (mode == "Y" ? " AND [AP] < " : " AND [AP] = ") + ApText(ap));
    *balance = rs.Empty() ? 0 : rs.AsDouble(0, "Balance");
    return true;
  } catch (const db::DbError& e) {
    return ReadFailed(session, "DBAL-03", "DEBTxan", kRecalcUnit, "dbal_Calc_Balance_By_Period",
                      e);
  }
}

}  // namespace halhq
