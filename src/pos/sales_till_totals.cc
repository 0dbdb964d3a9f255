/*
 * Builds and queues the update of a till's running totals. The SET list is generated from
 * kTenders, and the server does the arithmetic on its current values, so no totals are read
 * beforehand.
 */
#include "pos/sales_till_totals.h"

#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"

namespace halhq {
namespace {

// The tender columns in statement order; the first five keep their single
// blank after "=", the others have always had two.
struct Tender {
  const char* column;
  const char* gap;
};
// Each name is used both as a POSTillMaster column and as a field of the document header, so an
// entry must exist in both.
constexpr Tender kTenders[] = {
    {"Cash", " "},           {"Cheques", " "},        {"CreditCards", " "},
    {"Vouchers", "  "},      {"Transfers", "  "},     {"TenderAmount1", "  "},
    {"TenderAmount2", "  "}, {"TenderAmount3", "  "}, {"TenderAmount4", "  "},
    {"RoundingUP", "  "},    {"RoundingDown", "  "},  {"Wallets", "  "},
};

}  // namespace

std::string TillTotalsSQL(Session& session, const SalesDocument& doc) {
  const char* sign = doc.TxTp == "POSCSR" ? " - " : " + ";
  std::string sql = "UPDATE POSTillMaster SET [LastTxTp] = " + QuotedStr(doc.TxTp) +
                    ",[LastDocNo] = " + QuotedStr(doc.DocNo) + ",";
  for (const Tender& t : kTenders) {
    std::string column = std::string("[") + t.column + "]";
    // A Cash tender of 50 gives [Cash] = [Cash] + '50' on a sale and [Cash] = [Cash] - '50' for
    // POSCSR. The trailing comma is needed because the stamp columns follow.
    sql += column + " =" + t.gap + column + sign +
           QuotedStr(FloatToStr(doc.header.AsDouble(0, t.column))) + ",";
  }
  return sql + "[DTODate] = " + QuotedStr(ServerDate(session)) + ",[DTOTime] = " +
         QuotedStr(NowTime(session)) + ",[DTOUser] = " + QuotedStr(doc.DTOUser) +
         ",[DTOMacID] = " + QuotedStr(doc.DTOMacID) + " WHERE CO = " + QuotedStr(session.ctx.CO) +
         " AND Branch = " + QuotedStr(doc.SourceBranch) + " AND TillNo = " + QuotedStr(doc.TillNo);
}

void poscsh_Update_TillMaster(Session& session, const SalesDocument& doc) {
  AddSQL(session.batch, TillTotalsSQL(session, doc), "");
}

}  // namespace halhq
