/*
 * Turns sales triggers into the JSON transactions of one batch. For each row AddTransaction copies
 * the trigger's keys into run, reads header, lines and voucher payment with them, settles sign and
 * amount, and has TransactionObject join these with the built lines and tenders. All steps share
 * run, which is overwritten row by row: the order of the reads matters, and after the loop it
 * still holds the last document. The first document that fails stops the whole build.
 */
#include "infinity/batch_payload.h"

#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "core/sql_text.h"
#include "core/system_error.h"
#include "infinity/payload_parts.h"

namespace halhq {
namespace {

// Queries using these keys must give the document table the alias T0, since the joined tables have
// a CO column as well.
std::string DocumentKeys(const InfinityRun& run) {
  return "T0.[CO] = " + QuotedStr(run.CO) + " AND T0.[Sourcebranch] = " + QuotedStr(run.Branch) +
         " AND T0.[TxTp] = " + QuotedStr(run.TxTp) + " AND T0.[DocNo] = " + QuotedStr(run.DocNo) +
         " AND T0.[Account] = " + QuotedStr(run.Account);
}

// DocumentKeys does not fit here: this table's branch column is Branch, not Sourcebranch, and the
// payment is looked up without the account.
std::string PaymentKeys(const InfinityRun& run) {
  return "[CO] = " + QuotedStr(run.CO) + " AND [Branch] = " + QuotedStr(run.Branch) +
         " AND [TxTp] = " + QuotedStr(run.TxTp) + " AND [DocNo] = " + QuotedStr(run.DocNo);
}

// A header that cannot be read stops the build without a report.
bool si_ReadDocHeader(Session& session, const InfinityRun& run, db::ResultSet& header) {
  try {
    header = session.db.halcyon->Query(
        "SELECT T0.*, T1.[Name] AS CashierName FROM DOCHeader T0 WITH (NOLOCK) LEFT OUTER JOIN "
        "POSTillMaster T1 WITH (NOLOCK) ON T1.[CO] = T0.[CO] AND T1.[Branch] = T0.[SourceBranch] "
        "AND T1.[TillNo] = T0.[TillNo] WHERE " +
        DocumentKeys(run));
    // The caller reads row 0 without asking again, so an empty result has to count as a failure.
    return !header.Empty();
  } catch (const db::DbError&) {
    return false;
  }
}

bool si_ReadDocDetails(Session& session, const InfinityRun& run, db::ResultSet& lines) {
  try {
    lines = session.db.halcyon->Query(
        "SELECT T0.*, T1.[Barcode], T1.[Description1], T1.[DeptCode], T1.[StockType] FROM "
        "DOCDetails T0 WITH (NOLOCK) INNER JOIN STKMaster T1 WITH (NOLOCK) ON T1.[CO] = T0.[CO] "
        "AND T1.[Branch] = T0.[Sourcebranch] AND T1.[StockCode] = T0.[StockCode] AND "
        "T1.[LinkCode] = T0.[LinkCode] WHERE " +
        DocumentKeys(run));
    // The inner join drops a line that has no match in STKMaster, so a document can end up empty
    // here although it has lines. That returns false without a report, unlike a query error.
    return !lines.Empty();
  } catch (const db::DbError& e) {
    ReportPayloadReadError(session, "DOCDetails", "si_ReadDocDetails", e.what());
    return false;
  }
}

// The amount of the first load-funds voucher payment, 0 when there is none.
bool si_ReadDocPayments(Session& session, InfinityRun& run, bool& found) {
  try {
    db::ResultSet rs = session.db.halcyon->Query(
        "SELECT * FROM DOCPayments WITH (NOLOCK) WHERE " + PaymentKeys(run) +
        " AND [PayCode] = 'VC' AND [VoucherType] = 'J'");
    found = !rs.Empty();
    // Set for every document, also to 0, because run is carried over and would otherwise keep the
    // previous document's amount. Finding no voucher is still a successful read; found tells the
    // two apart.
    run.LoadFundsAmount = found ? rs.AsDouble(0, "Amount") : 0;
    return true;
  } catch (const db::DbError& e) {
    ReportPayloadReadError(session, "DOCPayments", "si_ReadDocPayments", e.what());
    return false;
  }
}

std::string Replace(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

nlohmann::ordered_json TransactionObject(const InfinityRun& run, const PayloadDocument& doc,
                                         nlohmann::ordered_json lines,
                                         nlohmann::ordered_json tenders) {
  const db::ResultSet& h = doc.header;
  const double total = h.AsDouble(0, "TotalIncl");
  const double discount = h.AsDouble(0, "DocDiscount");
  nlohmann::ordered_json t = nlohmann::ordered_json::object();
  t["accountName"] = run.AccountName;
  t["accountNumber"] = run.Account;
  // With a document discount the amount is the total before it: TotalIncl 90 and DocDiscount 10
  // give 100. The sum is rounded again because adding two rounded doubles can leave a binary
  // remainder.
  t["amount"] = discount > 0 ? Money(Money(total) + Money(discount)) : doc.amount;
  t["amountDiscount"] = Money(discount);
  t["cardholderNumber"] = IsBlank(run.CardNo) ? std::string("0") : run.CardNo;
  const std::string slip = h.AsString(0, "UField3");
  t["completeSlipMessage"] = IsBlank(slip) ? std::string("No Content") : slip;
  t["deviceId"] = h.AsString(0, "TillNo");
  t["partnerNumber"] = run.PartnerNumber;
  t["eCommerce"] = "No";
  t["externalStoreId"] = "0";
  t["operatorId"] = h.AsString(0, "TillNo");
  t["operatorName"] = h.AsString(0, "CashierName");
  t["sourceTransactionType"] = doc.has_load_funds ? "Load Funds" : "Reward";
  // The slashes are replaced after joining: "2025/03/02" and "08:00:00" become
  // "2025-03-02T08:00:00Z".
  t["transactionDate"] =
      Replace(h.AsString(0, "TranDate") + "T" + h.AsString(0, "TranTime") + "Z", '/', '-');
  t["transactionId"] = h.AsString(0, "DocNo");
  t["vatAmount"] = Money(h.AsDouble(0, "TotalVAT"));
  t["transactionLines"] = std::move(lines);
  t["transactionTenders"] = std::move(tenders);
  return t;
}

// One trigger's document read and turned into its transaction object.
bool AddTransaction(Session& session, InfinityRun& run, const db::ResultSet& triggers, size_t row,
                    nlohmann::ordered_json& transactions) {
  run.CO = triggers.AsString(row, "CO");
  run.Branch = triggers.AsString(row, "Branch");
  run.Account = triggers.AsString(row, "Account");
  run.TxTp = triggers.AsString(row, "Text1");
  run.DocNo = triggers.AsString(row, "DocNo");
  run.CardNo = triggers.AsString(row, "StockCode");
  LogLine(session, "Processing Document No: " + run.DocNo, 0, 2);

  PayloadDocument doc;
  if (!si_ReadDocHeader(session, run, doc.header)) return false;
  // A card number on the trigger wins. Only a blank one is taken from the header, so this has to
  // follow the header read.
  if (IsBlank(run.CardNo)) run.CardNo = TextUpTo(doc.header.AsString(0, "UField4"), '-', "");
  run.AccountName = doc.header.AsString(0, "Name");
  if (!si_ReadDocDetails(session, run, doc.lines)) return false;
  if (!si_ReadDocPayments(session, run, doc.has_load_funds)) return false;

  // Every type other than these two counts as a return, so a TotalIncl of 115 on a POSCSR document
  // becomes an amount of -115.
  doc.is_return = !SameText(run.TxTp, "POSCSH") && !SameText(run.TxTp, "POSASL");
  doc.amount = Money(doc.header.AsDouble(0, "TotalIncl"));
  if (doc.is_return) doc.amount = -doc.amount;
  // Must stay below the reads: the header and line queries have the account in their keys and
  // would search for an empty one. The next trigger sets both values anew.
  if (Trim(run.Account) == Trim(run.ExcludedAccount)) {
    run.Account.clear();
    run.AccountName.clear();
  }
  LogLineMain(session, "Creating JSON Payload for Document No: " + run.DocNo, 0, 2);
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  if (!BuildTransactionLines(session, run, doc, lines)) return false;
  // The tender builder does not use lines, so it makes no difference which argument is evaluated
  // first.
  transactions.push_back(
      TransactionObject(run, doc, std::move(lines), BuildTransactionTenders(session, run, doc)));
  return true;
}

}  // namespace

// Rounds to two decimals, then goes through text and back, so the result is the double nearest to
// the printed figure: 115.004 prints as "115.00" and returns 115.0. Adding 0.0 turns a negative
// zero into plain zero, which JSON would otherwise show with a minus sign.
double Money(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", RoundDigits(2, value));
  return std::strtod(text, nullptr) + 0.0;
}

void ReportPayloadReadError(Session& session, const std::string& table, const std::string& routine,
                            const std::string& message) {
  ShowSystemError(session, "002-060", "SQL Error on Table: " + table + " :-\r" + message,
                  kSysInfinity, routine);
}

bool si_CreateBatchPayload(Session& session, InfinityRun& run, const db::ResultSet& triggers,
                           nlohmann::ordered_json& transactions) {
  // No rows give true and leave the array as it was.
  for (size_t row = 0; row < triggers.RecordCount(); ++row) {
    if (!AddTransaction(session, run, triggers, row, transactions)) return false;
  }
  LogLine(session, "Transaction Batch Payload has been created!" + run.DocNo, 0, 2);
  return true;
}

}  // namespace halhq
