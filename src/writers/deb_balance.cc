#include "writers/deb_balance.h"

#include <utility>

#include "core/sql_text.h"
#include "writers/insert_statement.h"

namespace halhq {

TDebBalance::TDebBalance(const Clock& clock) : clock_(clock) { Prepare(); }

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
  ApplyDefaults();
  if (error_.Failed()) return error_.Result();
  return_sql_ = "IF EXISTS ( SELECT RECID FROM DEBBalance" + KeyCondition() + " ) " + Update() +
                " ELSE " + Insert();
  return error_.Result();
}

void TDebBalance::Validate() {
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
  if (IsBlank(Account)) error_.Fail("3", "Debtors Account Number is Blank");
  if (AP == 0) error_.Fail("4", "Accounting Period is Blank");
}

void TDebBalance::ApplyDefaults() {
  const LocalTime now = clock_.Now();
  if (IsBlank(DebtorType)) DebtorType = "D";
  if (IsBlank(DTODate)) DTODate = DateText(now);
  if (IsBlank(DTOTime)) DTOTime = TimeText(now);
  if (IsBlank(DTOUser)) DTOUser = "SYSTEM";
  if (IsBlank(DTOMacID)) DTOMacID = "0000000000";
}

std::string TDebBalance::KeyCondition() const {
  return " WHERE CO = " + SqlText(CO) + " AND Branch = " + SqlText(Branch) +
         " AND Account = " + SqlText(Account) + " AND AP = " + SqlInt(AP);
}

// Every bucket is added, zero or not; the stamp is replaced.
std::string TDebBalance::Update() const {
  const std::pair<const char*, double> buckets[] = {
      {"DCURR = DCURR + ", DCurr}, {"D030  = D030  + ", D030},  {"D060  = D060  + ", D060},
      {"D090  = D090  + ", D090},  {"D120  = D120  + ", D120},  {"D150  = D150  + ", D150},
      {"D180  = D180  + ", D180},  {"DOver = DOver + ", DOver}, {"BCurr = BCurr + ", BCurr},
      {"B030  = B030  + ", B030},  {"B060  = B060  + ", B060},  {"B090  = B090  + ", B090},
      {"B120  = B120  + ", B120},  {"B150  = B150  + ", B150},  {"B180  = B180  + ", B180},
      {"BOver = BOver + ", BOver}};
  std::string text = "UPDATE DEBBalance SET ";
  for (const auto& [assignment, amount] : buckets) text += assignment + SqlNum(amount) + ",";
  text += "DTODate = " + SqlText(DTODate, 10) + ",";
  text += "DTOTime = " + SqlText(DTOTime, 8) + ",";
  text += "DTOUser = " + SqlText(DTOUser) + ",";
  text += "DTOMacID = " + SqlText(DTOMacID);
  return text + KeyCondition();
}

std::string TDebBalance::Insert() const {
  InsertStatement row("DEBBalance");
  row.Add("CO", SqlText(CO));
  row.Add("Branch", SqlText(Branch));
  row.Add("DebtorType", SqlText(DebtorType));
  row.Add("Account", SqlText(Account));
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
  row.Add("DTODate", SqlText(DTODate, 10));
  row.Add("DTOTime", SqlText(DTOTime, 8));
  row.Add("DTOUser", SqlText(DTOUser));
  row.Add("DTOMacID", SqlText(DTOMacID));
  return row.Text();
}

}  // namespace halhq
