/*
 * Builds one SQL batch that adds amounts to an existing balance row or inserts the row when its
 * key is absent. The caller fills the public properties and calls GenerateSQL, which validates
 * them, fills blanks and then joins the existence test, Update and Insert into one text. The
 * properties are the shared state: defaults are written back into them and nothing is cleared
 * afterwards, so Prepare belongs between unrelated accounts. Running the same text twice adds the
 * amounts twice.
 */
#include "writers/deb_balance.h"

#include <utility>

#include "core/sql_text.h"
#include "writers/column_text.h"
#include "writers/insert_statement.h"
#include "writers/upsert_lock.h"

namespace halhq {
namespace {

// A text of this writer's table as it goes into the statement.
std::string Column(std::string_view column, std::string_view value,
                   size_t width = std::string_view::npos) {
  return ColumnText("DEBBalance", column, value, width);
}

}  // namespace

TDebBalance::TDebBalance(const Clock& clock) : clock_(clock) { Prepare(); }

// The constructor depends on this for the first values of AP and the amounts, which have no
// initializers of their own. A new property has to be added here too, or it carries over from one
// account to the next.
void TDebBalance::Prepare() {
  for (std::string* text :
       {&CO, &Branch, &Account, &DebtorType, &DTODate, &DTOTime, &DTOUser, &DTOMacID}) {
    text->clear();
  }
  for (double* number : {&DCurr, &D030, &D060, &D090, &D120, &D150, &D180, &DOver, &BCurr, &B030,
                         &B060, &B090, &B120, &B150, &B180, &BOver, &PDC}) {
    *number = 0;
  }
  AP = 0;
  return_sql_.clear();
}

std::string TDebBalance::GenerateSQL() {
  return_sql_.clear();
  error_.Reset();
  Validate();
  // Defaults are filled in before the error is looked at, so a failed call changes blank
  // properties as well.
  ApplyDefaults();
  if (error_.Failed()) return error_.Result();
  // KeyCondition supplies the WHERE of both the test and the UPDATE, so the row found is the row
  // changed. The lock hint has to sit between the table name and that WHERE.
  return_sql_ = std::string("IF EXISTS ( SELECT RECID FROM DEBBalance ") + kUpsertLock +
                KeyCondition() + " ) " + Update() + " ELSE " + Insert();
  return error_.Result();
}

void TDebBalance::Validate() {
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
  if (IsBlank(Account)) error_.Fail("3", "Debtors Account Number is Blank");
  // Only 0 counts as blank; a negative period passes.
  if (AP == 0) error_.Fail("4", "Accounting Period is Blank");
}

void TDebBalance::ApplyDefaults() {
  // One reading of the clock serves both date and time, so the pair cannot straddle midnight. Once
  // filled, the stamp is no longer blank, and a later GenerateSQL without Prepare repeats it.
  const LocalTime now = clock_.Now();
  if (IsBlank(DebtorType)) DebtorType = "D";
  if (IsBlank(DTODate)) DTODate = DateText(now);
  if (IsBlank(DTOTime)) DTOTime = TimeText(now);
  if (IsBlank(DTOUser)) DTOUser = "SYSTEM";
  if (IsBlank(DTOMacID)) DTOMacID = "0000000000";
}

std::string TDebBalance::KeyCondition() const {
  return " WHERE CO = " + Column("CO", CO) + " AND Branch = " + Column("Branch", Branch) +
         " AND Account = " + Column("Account", Account) + " AND AP = " + SqlInt(AP);
}

// Every bucket is added, zero or not; the stamp is replaced.
std::string TDebBalance::Update() const {
  // The database does the addition, so no stored balance is needed here: a stored D030 of 100 and
  // a property of -20 leave 80. PDC is absent because only Insert writes it.
  const std::pair<const char*, double> buckets[] = {
      {"DCURR = DCURR + ", DCurr}, {"D030  = D030  + ", D030},  {"D060  = D060  + ", D060},
      {"D090  = D090  + ", D090},  {"D120  = D120  + ", D120},  {"D150  = D150  + ", D150},
      {"D180  = D180  + ", D180},  {"DOver = DOver + ", DOver}, {"BCurr = BCurr + ", BCurr},
      {"B030  = B030  + ", B030},  {"B060  = B060  + ", B060},  {"B090  = B090  + ", B090},
      {"B120  = B120  + ", B120},  {"B150  = B150  + ", B150},  {"B180  = B180  + ", B180},
      {"BOver = BOver + ", BOver}};
  std::string text = "UPDATE DEBBalance SET ";
  // Each bucket can end in a comma because the stamp columns always follow; the last of those,
  // DTOMacID, has none.
  for (const auto& [assignment, amount] : buckets) text += assignment + SqlNum(amount) + ",";
  text += "DTODate = " + Column("DTODate", DTODate, 10) + ",";
  text += "DTOTime = " + Column("DTOTime", DTOTime, 8) + ",";
  text += "DTOUser = " + Column("DTOUser", DTOUser) + ",";
  text += "DTOMacID = " + Column("DTOMacID", DTOMacID);
  return text + KeyCondition();
}

std::string TDebBalance::Insert() const {
  InsertStatement row("DEBBalance");
  row.AddText("CO", CO);
  row.AddText("Branch", Branch);
  row.AddText("DebtorType", DebtorType);
  row.AddText("Account", Account);
  row.Add("AP", SqlInt(AP));
  row.Add("DCurr", SqlNum(DCurr));
  row.Add("D030", SqlNum(D030));
  row.Add("D060", SqlNum(D060));
  row.Add("D090", SqlNum(D090));
  row.Add("D120", SqlNum(D120));
  row.Add("D150", SqlNum(D150));
  row.Add("D180", SqlNum(D180));
  row.Add("DOver", SqlNum(DOver));
  row.Add("BCurr", SqlNum(BCurr));
  row.Add("B030", SqlNum(B030));
  row.Add("B060", SqlNum(B060));
  row.Add("B090", SqlNum(B090));
  row.Add("B120", SqlNum(B120));
  row.Add("B150", SqlNum(B150));
  row.Add("B180", SqlNum(B180));
  row.Add("BOver", SqlNum(BOver));
  row.Add("PDC", SqlNum(PDC));
  row.AddText("DTODate", DTODate, 10);
  row.AddText("DTOTime", DTOTime, 8);
  row.AddText("DTOUser", DTOUser);
  row.AddText("DTOMacID", DTOMacID);
  return row.Text();
}

}  // namespace halhq
