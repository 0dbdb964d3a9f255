// The "transactionLines" of a transaction object: amounts, the spread of a
// document discount, the discount type, the original document of a return
// line, the promotion, and the product with its department.
#include <cmath>

#include "core/sql_text.h"
#include "infinity/payload_parts.h"

namespace halhq {
namespace {

using nlohmann::ordered_json;

// A fractional quantity or VAT rate goes as the nearest whole number.
long long Whole(double value) { return std::llround(value); }

// The line's amount after the document discount and its share of it.
// False when the document's total plus its discount is zero.
bool si_ApportionDocDiscount(const PayloadDocument& doc, size_t line, double& amount,
                             double& share) {
  amount = 0;
  share = 0;
  const double total = doc.header.AsDouble(0, "TotalIncl");
  const double discount = doc.header.AsDouble(0, "DocDiscount");
  // The sum is the divisor of the ratio below; a total of -10 with a discount of 10 would divide
  // by zero.
  if (total + discount == 0) return false;
  // Adding the discount back to the total gives the base of the spread. A total of 90 with a
  // discount of 10 gives 10 / 100 = 0.1, so a line of 50.00 bears a share of 5.00.
  const double ratio = RoundDigits(7, discount / (total + discount));
  const double line_total = doc.lines.AsDouble(line, "LineTotalIncl");
  const double net = line_total - RoundDigits(2, line_total * ratio);
  share = RoundDigits(2, line_total - net);
  amount = RoundDigits(2, net + share);
  return true;
}

// The tests run from weakest to strongest and a later match overwrites an earlier one, so their
// order is the precedence. A promotion line with its own discount ends as "D", but as "P" once the
// document has a discount too or the stock type starts with E, M or X.
std::string DiscountType(const PayloadDocument& doc, size_t line) {
  std::string type = "R";
  if (doc.lines.AsString(line, "Promotion") == "Y") type = "P";
  if (doc.lines.AsDouble(line, "LineDiscount") > 0) type = "D";
  if (doc.header.AsDouble(0, "DocDiscount") > 0) type = "P";
  const std::string stock_type = doc.lines.AsString(line, "StockType");
  if (!stock_type.empty() && std::string("EMX").find(stock_type[0]) != std::string::npos) {
    type = "P";
  }
  return type;
}

std::string OriginalTransactionId(const PayloadDocument& doc, size_t line) {
  const std::string base_type = doc.lines.AsString(line, "BaseType");
  const bool from_sale = SameText(base_type, "POSCSH") || SameText(base_type, "POSASL");
  // The reference is given only when a return is marked as not unallocated and its line is based
  // on a POSCSH or POSASL document. Otherwise the text is empty, and LineObject still writes the
  // member.
  if (doc.is_return && doc.header.AsString(0, "UnAllocated") == "N" && from_sale) {
    return doc.lines.AsString(line, "BaseRef");
  }
  return "";
}

// Falls back from the barcode to the link code and then to the stock code, which is returned even
// when blank.
std::string Barcode(const PayloadDocument& doc, size_t line) {
  const std::string barcode = doc.lines.AsString(line, "Barcode");
  if (!IsBlank(barcode)) return barcode;
  const std::string link_code = doc.lines.AsString(line, "LinkCode");
  return IsBlank(link_code) ? doc.lines.AsString(line, "StockCode") : link_code;
}

// The department object; false when STKDept cannot be read (reported).
bool si_Read_STKDept(Session& session, const InfinityRun& run, const std::string& dept_code,
                     ordered_json& department) {
  // Both stay blank when no row matches, which is not an error: the department then goes out as
  // "N/A" for name and number. A row with a blank description uses its number as the name.
  std::string number;
  std::string name;
  try {
    db::ResultSet rs = session.db.halcyon->Query(
        "SELECT [DeptCode], [Description] FROM STKDept WITH (NOLOCK) WHERE [CO] = " +
        QuotedStr(run.CO) + " AND [DeptCode] = " + QuotedStr(dept_code));
    if (!rs.Empty()) {
      number = rs.AsString(0, "DeptCode");
      name = rs.AsString(0, "Description");
    }
  } catch (const db::DbError& e) {
    ReportPayloadReadError(session, "STKDept", "si_Read_STKDept", e.what());
    return false;
  }
  if (IsBlank(number)) number = "N/A";
  if (IsBlank(name)) name = number;
  department = ordered_json::object();
  department["departmentName"] = name;
  department["departmentNumber"] = number;
  return true;
}

bool LineObject(Session& session, const InfinityRun& run, const PayloadDocument& doc, size_t line,
                ordered_json& out) {
  const db::ResultSet& l = doc.lines;
  // Turns the amount, quantity and VAT of a return negative; the line discount read below keeps
  // its own sign.
  const double sign = doc.is_return ? -1 : 1;
  double amount = Money(sign * l.AsDouble(line, "LineTotalIncl"));
  double discount = Money(l.AsDouble(line, "LineDiscount"));
  // A document discount replaces the line's own discount with the line's share of it.
  if (doc.header.AsDouble(0, "DocDiscount") > 0 &&
      !si_ApportionDocDiscount(doc, line, amount, discount)) {
    return false;
  }
  ordered_json department;
  if (!si_Read_STKDept(session, run, l.AsString(line, "DeptCode"), department)) return false;
  const long long vat_rate = Whole(l.AsDouble(line, "VATRate"));

  // Assigned only after the steps that can fail, so a failed line leaves the caller's object
  // untouched. Members are sent in the order they are added here, so moving an assignment changes
  // the text posted.
  out = ordered_json::object();
  out["amount"] = Money(amount);
  out["discountAmount"] = Money(discount);
  out["discountType"] = DiscountType(doc, line);
  out["originalTransactionId"] = OriginalTransactionId(doc, line);
  // Other lines carry no promotionCode member at all, rather than an empty one.
  if (Trim(l.AsString(line, "Promotion")) == "Y") {
    const std::string text1 = l.AsString(line, "Text1");
    out["promotionCode"] = IsBlank(text1) ? l.AsString(line, "PromotionCode") : text1;
  }
  // A quantity of 2.5 goes as 3, and as -3 on a return, since halves round away from zero.
  out["quantity"] = static_cast<long long>(sign) * Whole(l.AsDouble(line, "Quantity"));
  out["vatAmount"] = Money(sign * l.AsDouble(line, "LineVAT"));
  out["vatPercentage"] = vat_rate;
  // Tests the rounded rate, so a rate of 0.4 counts as 0 and gives "0", while 0.5 becomes 1 and
  // gives "1".
  out["vatType"] = vat_rate > 0 ? "1" : "0";
  ordered_json product = ordered_json::object();
  product["barcode"] = Barcode(doc, line);
  product["description"] = l.AsString(line, "Description1");
  product["department"] = std::move(department);
  out["product"] = std::move(product);
  return true;
}

}  // namespace

bool BuildTransactionLines(Session& session, const InfinityRun& run, const PayloadDocument& doc,
                           ordered_json& lines) {
  for (size_t line = 0; line < doc.lines.RecordCount(); ++line) {
    ordered_json object;
    // The first failing line ends the build, and the lines already added stay in the array, so its
    // content is complete only when the result is true.
    if (!LineObject(session, run, doc, line, object)) return false;
    lines.push_back(std::move(object));
  }
  return true;
}

}  // namespace halhq
