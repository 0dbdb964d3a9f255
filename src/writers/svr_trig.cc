/*
 * Builds INSERT text for the trigger queue, either one row for the given branch or one for each
 * trading branch read from the database. GenerateSQL drops the old text, checks, fills blank
 * creation stamps and then calls InsertFor directly or through BuildFanOut. SingleMode steers both
 * the checks and the build. The stamps are written back to the properties, so another call without
 * Prepare repeats the first call's date and time.
 */
#include "writers/svr_trig.h"

#include "core/sql_text.h"
#include "writers/insert_statement.h"

namespace halhq {

TSvrTrig::TSvrTrig(db::Connection& xDatabase, const Clock& clock)
    : database_(xDatabase), clock_(clock) {
  // RetryCnt has no initial value in the class, so this call gives it its first one, and sets
  // AllBranches to "N".
  Prepare();
}

void TSvrTrig::Prepare() {
  AllBranches = "N";
  // The reference members rule out assigning a fresh object, so the texts are cleared one by one.
  // A new text property must be added to this list or it keeps its value across Prepare.
  for (std::string* text :
       {&ExcludeBranch, &CO,          &Branch,      &TxTp,        &StockCode,    &LinkCode,
        &Description1,  &PriceCode,   &Account,     &SubAccount,  &DocNo,        &TillNo,
        &Text1,         &Text2,       &Text3,       &CreateDate,  &CreateTime,   &CreateUser,
        &CreateMacID,   &ProcessDate, &ProcessTime, &ProcessUser, &ProcessMacID, &ReturnMsg,
        &APIRequest,    &APIResponse}) {
    text->clear();
  }
  RetryCnt = 0;
  return_sql_.clear();
}

std::string TSvrTrig::GenerateSQL() {
  return_sql_.clear();
  error_.Reset();
  Validate();
  ApplyDefaults();
  if (error_.Failed()) return error_.Result();
  if (SingleMode()) {
    return_sql_ = InsertFor(Branch);
  } else {
    BuildFanOut();
  }
  return error_.Result();
}

void TSvrTrig::Validate() {
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (SingleMode()) {
    if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
    // This changes the caller's property: after a single-branch call, ExcludeBranch must be set
    // again before a fan-out.
    ExcludeBranch.clear();
  }
  if (IsBlank(TxTp)) error_.Fail("3", "Transaction Type is Blank");
}

void TSvrTrig::ApplyDefaults() {
  // One clock reading serves both date and time, so a call around midnight cannot join the old
  // date to the new time.
  const LocalTime now = clock_.Now();
  if (IsBlank(CreateDate)) CreateDate = DateText(now);
  if (IsBlank(CreateTime)) CreateTime = TimeText(now);
  if (IsBlank(CreateUser)) CreateUser = "ROVUVAD";
  if (IsBlank(CreateMacID)) CreateMacID = "00-00-00-00";
}

// One row per trading branch; a failed read leaves no statement at all.
void TSvrTrig::BuildFanOut() {
  try {
    const db::ResultSet branches = database_.Query(
        "SELECT [Branch] FROM SYSBranch WITH (NOLOCK) WHERE [CO] = " + QuotedStr(CO) +
        " AND [TradingBranch] = 'Y' AND [BranchCategory] <> 'H'"
        " ORDER BY [Branch]");
    // The text is gathered locally and stored only after the loop, so an error part way leaves
    // ReturnSQL empty.
    std::string text;
    for (size_t row = 0; row < branches.RecordCount(); ++row) {
      const std::string branch = branches.AsString(row, "Branch");
      // With branches 001, 002 and 003 and ExcludeBranch 002, two inserts result. If no branch
      // remains, the call still returns "0" with an empty statement, which the caller must expect.
      if (IsBlank(ExcludeBranch) || branch != ExcludeBranch) text += InsertFor(branch) + " ;";
    }
    return_sql_ = std::move(text);
  } catch (const db::DbError& e) {
    error_.Fail("9", std::string("SQL Error on Table: SYSBranch:-\r") + e.what());
  }
}

// The branch is a parameter because the fan-out supplies each one in turn; the other values come
// from the properties, so all rows of a fan-out share the same creation stamp.
std::string TSvrTrig::InsertFor(const std::string& branch) const {
  InsertStatement row("SvrTrig");
  row.AddText("Status", "0");
  row.AddText("CO", CO);
  row.AddText("Branch", branch);
  row.AddText("TxTp", TxTp);
  row.AddText("StockCode", StockCode);
  row.AddText("LinkCode", LinkCode);
  row.AddText("Description1", Description1);
  row.AddText("PriceCode", PriceCode);
  row.AddText("Account", Account);
  row.AddText("SubAccount", SubAccount);
  row.AddText("DocNo", DocNo);
  row.AddText("TillNo", TillNo);
  row.AddText("Text1", Text1);
  row.AddText("Text2", Text2);
  row.AddText("Text3", Text3);
  row.AddText("CreateDate", CreateDate);
  row.AddText("CreateTime", CreateTime);
  row.AddText("CreateUser", CreateUser);
  row.AddText("CreateMacID", CreateMacID);
  row.AddText("ProcessDate", ProcessDate);
  row.AddText("ProcessTime", ProcessTime);
  row.AddText("ProcessUser", ProcessUser);
  row.AddText("ProcessMacID", ProcessMacID);
  row.AddText("ReturnMSG", ReturnMsg);
  row.Add("RetryCnt", SqlInt(RetryCnt));
  row.AddText("APIRequest", APIRequest);
  row.AddText("APIResponse", APIResponse);
  return row.Text();
}

}  // namespace halhq
