/*
 * Turns one request into SVRTrig inserts for offline tills. A valid request is expanded into
 * branches, each branch into its tills, and each till into one INSERT text. The texts gather in a
 * local list and reach session.batch only after every read has succeeded, so a failure leaves the
 * caller's batch as it was. ErrorText carries the reason when the result is false, but can also
 * hold a notice of an empty list when it is true.
 */
#include "debtors/offline_till_triggers.h"

#include <vector>

#include "core/databases.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/system_error.h"
#include "writers/insert_statement.h"
#include "writers/writer_result.h"

namespace halhq {
namespace {

constexpr const char* kUnit = "SysOTLTriggers";

// Stops at the first field that fails, so ErrorText names a single reason even when several are
// blank.
bool otltrig_Validate(OfflineTillRequest& r) {
  if (IsBlank(r.CO)) {
    r.ErrorText = "Company Code is Blank";
  } else if (r.AllBranches == "N" && IsBlank(r.Branch)) {
    r.ErrorText = "Branch Code is Blank";
  } else if (IsBlank(r.TxTp)) {
    r.ErrorText = "Transaction Type is Blank";
  } else if (IsBlank(r.SubAccount)) {
    r.ErrorText = "Sub-Account Transaction Action CANNOT be Blank";
  } else {
    return true;
  }
  return false;
}

std::string InsertFor(const OfflineTillRequest& r, const std::string& branch,
                      const std::string& till, const std::string& today,
                      const std::string& now, const Session& session) {
  InsertStatement row("SVRTrig");
  row.AddText("Status", "0");
  row.AddText("CO", r.CO);
  row.AddText("Branch", branch);
  row.AddText("TxTp", r.TxTp);
  row.AddText("StockCode", r.StockCode);
  row.AddText("LinkCode", r.LinkCode);
  row.AddText("Description1", r.Description1);
  row.AddText("PriceCode", r.PriceCode);
  row.AddText("Account", r.Account);
  row.AddText("SubAccount", r.SubAccount);
  row.AddText("DocNo", r.DocNo);
  row.AddText("TillNo", till);
  row.AddText("Text1", r.Text1);
  row.AddText("Text2", r.Text2);
  row.AddText("Text3", till);
  row.AddText("CreateDate", today);
  row.AddText("CreateTime", now);
  row.AddText("CreateUser", session.ctx.UserCode);
  row.AddText("CreateMacID", session.env.MacID);
  // These columns are written as empty text because a column left out of an INSERT would get its
  // default or NULL.
  for (const char* column : {"ProcessDate", "ProcessTime", "ProcessUser", "ProcessMacID",
                             "ReturnMsg", "SAPRetnCode", "SAPRetnMsg", "SAPKey"}) {
    row.AddText(column, "");
  }
  // SqlInt already yields the finished literal, '0' for 0, so it goes in through Add rather than
  // AddText.
  row.Add("RetryCnt", SqlInt(r.RetryCnt));
  return row.Text();
}

// Returns false in every case so that a catch block can hand its result straight back. The window
// text has a line break before the database message; ErrorText joins the two directly.
bool ReadFailed(Session& session, OfflineTillRequest& r, const char* table, const char* routine,
                const db::DbError& e) {
  const std::string message = std::string("SQL Error on Table: ") + table + " :-";
  ShowSystemError(session, "999999", message + "\r" + e.what(), kUnit, routine);
  r.ErrorText = message + e.what();
  return false;
}

// The offline tills of `branch` in till order; false when they cannot be read.
bool otltrig_Read_Offline_Tills(Session& session, OfflineTillRequest& r, const std::string& branch,
                                std::vector<std::string>& tills) {
  try {
    const db::ResultSet rs = CompanyDb(session).Query(
        "SELECT TillNo FROM POSTillMaster WITH (NOLOCK) WHERE [CO] = " + QuotedStr(r.CO) +
        " AND [Branch] = " + QuotedStr(branch) + " AND [OfflineTill] = 'Y' ORDER BY [TillNo]");
    for (size_t row = 0; row < rs.RecordCount(); ++row) tills.push_back(rs.AsString(row, "TillNo"));
  } catch (const db::DbError& e) {
    return ReadFailed(session, r, "POSTillMaster", "otltrig_Read_Offline_Tills", e);
  }
  // A branch without offline tills is no failure: the empty list with true lets the caller's loop
  // go on to the next branch.
  if (tills.empty()) r.ErrorText = "NO Offline TILLS FOUND ";
  return true;
}

// The branches whose tills get rows; false when they cannot be read.
bool otltrig_Read_Branches(Session& session, OfflineTillRequest& r,
                           std::vector<std::string>& branches) {
  // Any value other than "Y" means single-branch mode, which takes the request's branch without
  // looking it up in SYSBranch.
  if (r.AllBranches != "Y") {
    branches.push_back(r.Branch);
    return true;
  }
  try {
    const db::ResultSet rs = CompanyDb(session).Query(
        "SELECT [Branch], [BranchCategory], [BranchType] FROM SYSBranch WITH (NOLOCK) WHERE "
        "[CO] = " +
        QuotedStr(r.CO) + " AND [BranchCategory] <> 'H' ORDER BY [Branch]");
    for (size_t row = 0; row < rs.RecordCount(); ++row) {
      branches.push_back(rs.AsString(row, "Branch"));
    }
  } catch (const db::DbError& e) {
    return ReadFailed(session, r, "SYSBranch", "otltrig_Read_Branches", e);
  }
  if (branches.empty()) r.ErrorText = "NO Branch Records FOUND";
  return true;
}

// Every row of the request, read in full before any is appended.
bool otltrig_Write_Triggers(Session& session, OfflineTillRequest& r,
                            std::vector<std::string>& rows) {
  std::vector<std::string> branches;
  if (!otltrig_Read_Branches(session, r, branches)) return false;
  std::string today;
  for (const std::string& branch : branches) {
    std::vector<std::string> tills;
    if (!otltrig_Read_Offline_Tills(session, r, branch, tills)) return false;
    // Skipping here also saves the server date read when no branch has a till. With tills 1 and 2
    // in branch 001, none in 002 and one in 003, the request gives three rows in that order.
    if (tills.empty()) continue;
    try {
      // The date is read for the first branch that has tills and then kept, so all rows of a
      // request carry the same CreateDate. The time below is taken anew for each such branch.
      if (today.empty()) today = ServerDate(session);
    } catch (const db::DbError& e) {
      r.ErrorText = std::string("SQL Error on Table: SVRTrig :-") + e.what();
      return false;
    }
    const std::string now = NowTime(session);
    for (const std::string& till : tills) {
      rows.push_back(InsertFor(r, branch, till, today, now, session));
    }
  }
  return true;
}

}  // namespace

bool otltrig_Generate(Session& session, OfflineTillRequest& request) {
  request.ErrorText.clear();
  std::vector<std::string> rows;
  // The check runs first, so an incomplete request never reaches the database.
  if (!otltrig_Validate(request) || !otltrig_Write_Triggers(session, request, rows)) {
    session.ErrorText = request.ErrorText;
    return false;
  }
  // The batch is not cleared first, since it may already hold the caller's own statements, which
  // have to commit together with these rows.
  for (const std::string& row : rows) AddSQL(session.batch, row, "");
  return true;
}

}  // namespace halhq
