/*
 * Takes a number by raising the counter row and reading it back inside one transaction. Every
 * failure after the begin passes through RollbackAfter, so the caller's message also tells of a
 * rollback that failed.
 */
#include "writers/glg_trace_number.h"

#include "core/sql_text.h"
#include "writers/own_transaction.h"

namespace halhq {
namespace {

constexpr char kReadError[] = "SQL Error Reading SYSNUMBERS - ";
constexpr char kUpdateError[] = "SQL Error Updating SYSNUMBERS - ";

std::string CounterWhere(const std::string& co) {
  return " WHERE [CO] = " + QuotedStr(co) +
         " AND [MODCODE] = 'GLG' AND [TXTP] = 'GLGTRC'";
}

}  // namespace

bool AllocateGlTrace(db::Connection& company, const std::string& co, int* trace,
                     WriterResult& error) {
  if (company.InTransaction()) {
    error.Fail("99",
               std::string(kUpdateError) +
                   "A transaction is already open on the company connection; "
                   "the trace number must be committed on its own");
    return false;
  }
  const std::string where = CounterWhere(co);
  // Names the step in progress for the single catch below; a failed begin or commit is reported as
  // an updating error.
  const char* failing = kUpdateError;
  try {
    company.BeginUnsynced();
    // An UPDATE that matches no row is not an SQL error, so a company without a counter shows up
    // only as an empty result in the read below.
    company.Execute("UPDATE SYSNUMBERS SET [NUMBER] = [NUMBER] + 1" + where);
    failing = kReadError;
    const db::ResultSet counter = company.Query(
        "SELECT RECID, NUMBER FROM SYSNUMBERS" + where + " ORDER BY RECID");
    if (counter.Empty()) {
      const std::string message =
          "NO Trace Numbering Record Found for Company : " + co;
      error.Fail("99", RollbackAfter(company, message));
      return false;
    }
    const int number = static_cast<int>(counter.AsInt(0, "NUMBER"));
    failing = kUpdateError;
    company.Commit();
    *trace = number;
    return true;
  } catch (const db::DbError& e) {
    error.Fail("99", failing + RollbackAfter(company, e.what()));
    return false;
  }
}

}  // namespace halhq
