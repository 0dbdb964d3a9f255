// TGlgPosting: the split rows a till leaves in TempGLGSplits of the local
// till database, and the deletion of the split set once it is posted.
#include "core/own_file.h"
#include "core/sql_text.h"
#include "writers/glg_posting.h"
#include "writers/own_transaction.h"

namespace halhq {

db::ResultSet TGlgPosting::ReadSplits() {
  if (local_db_ == nullptr)
    throw db::DbError("Not connected to the local till database");
  return local_db_->Query(
      "SELECT * FROM TempGLGSplits WITH (NOLOCK) WHERE [CO] = " +
      QuotedStr(CO) + " AND [GLSplitNo] = " + SqlInt(GLSplitNo));
}

// The net amounts of the split rows whose accounts exist. A set that cannot
// be read, and rows whose account is missing, count nothing here; building
// the split rows reports them.
double TGlgPosting::SplitNetForBalance() {
  double net = 0;
  WriterResult ignored;
  try {
    const db::ResultSet splits = ReadSplits();
    for (size_t row = 0; row < splits.RecordCount(); ++row) {
      const int account = static_cast<int>(splits.AsInt(row, "GLAccNo"));
      if (account == 0 || !AccountExists(account, ignored)) continue;
      net += splits.AsDouble(row, "Amount") - splits.AsDouble(row, "VATAmount");
    }
  } catch (const db::DbError&) {
    return 0;
  }
  return net;
}

// One row per split in the order read, net of tax, all on the SplitDRCR side.
// Rows without an account are passed over; a missing account ends the build
// (the rows already built stay in ReturnSQL, which the caller does not use).
bool TGlgPosting::AppendSplitRows() {
  try {
    const db::ResultSet splits = ReadSplits();
    for (size_t row = 0; row < splits.RecordCount(); ++row) {
      const int account = static_cast<int>(splits.AsInt(row, "GLAccNo"));
      if (account == 0) continue;
      if (!AccountExists(account, error_)) return false;
      const double vat = splits.AsDouble(row, "VATAmount");
      GlRow split =
          NewRow(account, splits.AsDouble(row, "Amount") - vat, SplitDRCR);
      split.vat_amount = vat;
      const std::string details = splits.AsString(row, "Details");
      if (!IsBlank(details)) split.details = details;
      Append(split, Layout::kSplit);
    }
  } catch (const db::DbError& e) {
    error_.Fail("91",
                std::string("SQL Error Reading : TempGLGSPlits\r") + e.what());
    return false;
  }
  return true;
}

// Committed at once in a transaction of its own. A failure does not fail the
// posting: the statement is saved to SQLLocal.TXT for the operator. The
// caller's own transaction on the till connection is never committed here.
// Runs only after AppendSplitRows read the set, so local_db_ is connected.
void TGlgPosting::DeleteSplits() {
  const std::string statement =
      "DELETE FROM TempGLGSplits  WHERE [CO] = " + QuotedStr(CO) +
      " AND GLSplitNo = " + SqlInt(GLSplitNo);
  if (!local_db_->InTransaction()) {
    try {
      local_db_->Begin();
      local_db_->Execute(statement);
      local_db_->Commit();
      return;
    } catch (const db::DbError& e) {
      RollbackAfter(*local_db_, e.what());
    }
  }
  std::string error;
  FileHandle file = OpenOwnFile("SQLLocal.TXT", OwnFileUse::kTruncate, 0644, &error);
  if (file) WriteAll(file.get(), statement);
}

}  // namespace halhq
