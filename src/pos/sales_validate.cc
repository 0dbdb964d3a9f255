/*
 * Decides whether a sales document may be posted: its debtor and items must be known, it must have
 * lines, and its header totals must agree with the sums of those lines. poscsh_Validate_Document
 * runs the checks in a fixed order and stops at the first that fails, leaving the reason in
 * session.trig.ReturnMsg. It expects the header and lines to have been read into doc. The debtor
 * and item queries go through doc.reads, so answers fetched by ReadChecksAhead are used. Along the
 * way the document gains its DebtorType and its refreshed costs.
 */
#include "pos/sales_validate.h"

#include <cmath>

#include "core/databases.h"
#include "core/sql_text.h"
#include "core/system_error.h"
#include "pos/sales_costs.h"
#include "pos/sales_program.h"

namespace halhq {
namespace {

double Round2(double x) { return RoundDigits(2, x); }

// Every stock line's item is known at head office; false with the message of
// the first line whose item is unknown or cannot be read.
bool CheckItems(Session& session, const SalesDocument& doc) {
  // Walks the lines in the order they were read and stops at the first item that fails, so a
  // document with several unknown items reports one of them.
  const db::ResultSet& lines = doc.lines;
  for (size_t i = 0; i < lines.RecordCount(); ++i) {
    std::string stock_code = lines.AsString(i, "StockCode");
    if (stock_code.empty()) continue;
    std::string link_code = lines.AsString(i, "LinkCode");
    bool found = false;
    // A read that failed has already left its own message, so this returns before `found` is
    // looked at and the item is not reported as unknown.
    if (!GetStockMaster(session, doc.reads, stock_code, link_code, &found)) return false;
    if (found) continue;
    // The link code only when the line has one: no dangling " - ".
    session.trig.ReturnMsg = "[HQ-POSCSH-023] StockCode NOT FOUND at HQ : [" + doc.CO + "/" +
                             doc.Branch + "]-" + stock_code +
                             (IsBlank(link_code) ? "" : " - " + link_code);
    return false;
  }
  return true;
}

}  // namespace

// Looks on the shared debtor branch and not on the document's own. The account comes from the
// header, so the header must be read before this is built, also when it is built for the read
// ahead.
std::string DebtorMasterQuery(const Session& session, const SalesDocument& doc) {
  return "SELECT [DebtorType], [SaleType], [InterCompany], [ICCompanyCode], [ICBranchCode]  FROM "
         "DEBMaster WITH (NOLOCK)  WHERE [CO] = " +
         QuotedStr(session.ctx.CO) + "   AND [Branch] = " + QuotedStr(session.ctx.SHDEB) +
         "   AND [Account] = " + QuotedStr(doc.Account);
}

bool GetDEBMaster(Session& session, SalesDocument& doc) {
  db::ResultSet rs;
  try {
    rs = doc.reads.Take(CompanyDb(session), DebtorMasterQuery(session, doc));
  } catch (const db::DbError& e) {
    // A database error is shown as a System Error as well as returned; a debtor that does not
    // exist, below, only fills ReturnMsg.
    ShowSystemError(session, "100152", std::string("SQL Error on Table: DEBMaster\r") + e.what(),
                    kSalesProgram, "GetDEBMaster");
    session.trig.ReturnMsg = std::string("[HQ-POSCSH-018] Error Reading DEBMaster ") + e.what();
    return false;
  }
  if (rs.Empty()) {
    session.trig.ReturnMsg = "[HQ-POSCSH-017] Debtor Master NOT FOUND: " + doc.Account;
    return false;
  }
  doc.DebtorType = rs.AsString(0, "DebtorType");
  return true;
}

// False means the read itself failed, and *found is then not set. An item that does not exist
// returns true with *found false, and the caller words the message.
bool GetStockMaster(Session& session, const ReadAhead& reads, const std::string& stock_code,
                    const std::string& link_code, bool* found) {
  try {
    db::ResultSet own;
    *found =
        !reads.Query(CompanyDb(session), StockMasterQuery(session, stock_code, link_code), &own)
             .Empty();
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "100151", std::string("SQL Error on Table: STKMASTER\r") + e.what(),
                    kSalesProgram, "GetStockMaster");
    session.trig.ReturnMsg =
        std::string("[GetStockMaster] SQL Error on Table: STKMASTER :-") + e.what();
    return false;
  }
}

// Returns the message of the first mismatch, or an empty string when the totals agree. It reads
// the header row directly, so doc.header must not be empty.
std::string PosTotalsCheck(const SalesDocument& doc) {
  double line_vat = 0, line_total = 0;
  for (size_t i = 0; i < doc.lines.RecordCount(); ++i) {
    line_vat += doc.lines.AsDouble(i, "LineVAT");
    line_total += doc.lines.AsDouble(i, "LineTotalIncl");
  }
  // Rounded after summing, so that fractions on the lines are not lost one by one: three lines of
  // 0.333 give 1.00, where rounding each first would give 0.99.
  line_vat = Round2(line_vat);
  line_total = Round2(line_total);
  double header_total = Round2(doc.header.AsDouble(0, "TotalIncl"));
  double header_vat = Round2(doc.header.AsDouble(0, "TotalVAT"));
  double discount = Round2(doc.header.AsDouble(0, "DocDiscount"));
  double discount_vat = Round2(doc.header.AsDouble(0, "DocDiscVAT"));
  // The line sums are compared with the header before its document discount, so the discount is
  // added back: a header of 105.00 with a discount of 10.00 is compared as 115.00. The discount's
  // VAT is added only when the discount itself is not 0.
  if (discount != 0) {
    header_total = Round2(header_total + discount);
    header_vat = Round2(header_vat + discount_vat);
  }
  // Compared in cents, so a difference of exactly 1.00 passes whatever the
  // binary form of the two sums.
  auto cents = [](double x) { return std::llround(x * 100); };
  // 15.00 against 13.99 is 101 cents apart and fails. VAT is tested first, so a document wrong in
  // both totals reports the VAT alone, and the header figure shown includes any discount added
  // back.
  if (std::llabs(cents(line_vat) - cents(header_vat)) > 100) {
    return "[HQ-POSCSH-007] Header/Detail VAT Totals Mismatch: [Det] " + FloatToStr(line_vat) +
           " /[Hdr] " + FloatToStr(header_vat);
  }
  if (std::llabs(cents(line_total) - cents(header_total)) > 100) {
    return "[HQ-POSCSH-008] Header/Detail Total Incl. Mismatch: [Det] " + FloatToStr(line_total) +
           " / [Hdr] " + FloatToStr(header_total);
  }
  return "";
}

bool poscsh_Validate_Document(Session& session, SalesDocument& doc) {
  if (!GetDEBMaster(session, doc)) return false;
  // Tested before the cost refresh, so a document without lines is turned down with no costs
  // refreshed.
  if (doc.lines.Empty()) {
    session.trig.ReturnMsg = "NO Document Detail Lines Found";
    return false;
  }
  // The refreshed costs are the document's from here on and are written
  // whatever the checks below decide (pos/sales_costs.h); a refresh that
  // fails stops the document.
  if (!poscsh_Refresh_Costs(session, doc)) return false;
  // Comes after the refresh, which reads the document again, so the totals compared are those of
  // the rows doc holds now.
  std::string message = PosTotalsCheck(doc);
  if (!message.empty()) {
    session.trig.ReturnMsg = message;
    return false;
  }
  return CheckItems(session, doc);
}

}  // namespace halhq
