// A store ready for sales documents, on the SessionFixture's databases:
// the demo master data of company 01 with the service branch 001 (trading
// branches 001..003 of category "B", head office 000; items BREAD700,
// MILK2L, ... with 120 on hand in warehouse 01; debtors D1001..D1003 and the
// cash account CASH; GL links of the four sales types; parameter CO 20 "Y"),
// the transaction types in the Common database, and the server logged in as
// SYSTEM. Documents are written as a till writes them and posted through the
// trigger queue as the server does:
//
//   PosFixture f;
//   f.AddDocument(CashSale("INV1", {{"BREAD700", 2, 17.99}}));
//   f.RunQueue();
//   EXPECT_EQ(f.TriggerStatus("INV1"), "9");
//
// Header only: the test program is built from its *_test.cc files alone.
#ifndef HALHQ_TESTS_POS_POS_FIXTURE_H_
#define HALHQ_TESTS_POS_POS_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "context/login.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "server/trigger_control.h"
#include "server/trigger_handlers.h"
#include "support/session_fixture.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/insert_row.h"

namespace halhq::testing {

inline constexpr const char* kPosPassword = "Till#Pass1";

struct TestLine {
  TestLine(std::string code, double quantity, double price, std::string type = "")
      : stock_code(std::move(code)), qty(quantity), price_incl(price), stock_type(std::move(type)) {}
  std::string stock_code;
  double qty;
  double price_incl;
  std::string stock_type;  // blank: an ordinary stock line
};

// One document as a till leaves it. Totals, VAT (15 % included in the
// prices) and cost are worked out from the lines; `header` and `line_extra`
// replace or add columns of the header and of every line.
struct TestDoc {
  std::string tx_tp = "POSCSH";
  std::string doc_no;
  std::string account = "CASH";
  std::vector<TestLine> lines;
  demo::Row header;
  demo::Row line_extra;
  // DOCPayments rows: PayCode and VoucherNo.
  std::vector<std::pair<std::string, std::string>> payments;
};

inline double LineIncl(const TestLine& l) { return RoundDigits(2, l.qty * l.price_incl); }
inline double LineVat(const TestLine& l) { return RoundDigits(2, LineIncl(l) - LineIncl(l) / 1.15); }

inline TestDoc CashSale(const std::string& doc_no, std::vector<TestLine> lines) {
  return TestDoc{"POSCSH", doc_no, "CASH", std::move(lines), {}, {}, {}};
}
inline TestDoc AccountDoc(const std::string& tx_tp, const std::string& doc_no,
                          const std::string& account, std::vector<TestLine> lines) {
  return TestDoc{tx_tp, doc_no, account, std::move(lines), {}, {}, {}};
}

// `row` with column `name` set to `value` (replaced when present).
inline void SetColumn(demo::Row& row, const std::string& name, const std::string& value) {
  for (auto& [column, current] : row) {
    if (SameText(column, name)) {
      current = value;
      return;
    }
  }
  row.emplace_back(name, value);
}

class PosFixture : public SessionFixture {
 public:
  PosFixture() {
    demo::DemoOptions options;
    options.folder = dir.path().string();
    options.stores = 0;
    demo::SeedCommon(*session.db.common, options);
    demo::SeedCompany(company(), "01", "001", clock.Now(), kPosPassword);
    session.env.Common = common_settings;
    session.env.ServicePswd = kPosPassword;
    session.env.ProgramVersion = "16.1.0";
    session.ctx.ServiceCO = "01";
    session.ctx.ServiceBranch = "001";
    session.ctx.CO = "01";
    session.ctx.Branch = "001";
    AddPeriodOfDatabaseDate();
    LogIn();
  }

  // Today for the handlers and their stamps: the database's date (the
  // clock's 2025/03/02 on SQLite, the server's own date on the test server).
  std::string Today() { return ServerDate(session); }

  // The log-in needs an open period holding the database's date. On SQLite
  // that is the clock's 2025/03/02, seeded with the demo data; a server's
  // date is its own, so a one-day period of it is added when none holds it.
  void AddPeriodOfDatabaseDate() {
    const std::string today = Today();
    if (Count("SYSAP", "[FromDate] <= " + QuotedStr(today) + " AND [ToDate] >= " +
                           QuotedStr(today)) > 0) {
      return;
    }
    Exec(demo::InsertRow("SYSAP", {{"CO", "01"},
                                   {"AP", today.substr(0, 4) + today.substr(5, 2)},
                                   {"FromDate", today},
                                   {"ToDate", today},
                                   {"APOpen", "Y"},
                                   {"APActive", "Y"}}));
  }

  // Logs in again, so changed master data or parameters take effect.
  void LogIn() { ASSERT_TRUE(sli_LogIn(session)) << session.ErrorText; }

  // A company parameter (CO), a branch parameter of 001 (BRANCH) or a module
  // parameter of branch 001, then a new log-in.
  void SetParam(const std::string& code, int number, const std::string& value) {
    std::string branch = code == "CO" ? "" : "001";
    std::string module = code == "CO" || code == "BRANCH" ? "" : code;
    Exec("DELETE FROM SYSParameter WHERE [Branch] = " + QuotedStr(branch) +
         " AND [ModCode] = " + QuotedStr(module) + " AND [ParamNo] = " + IntToStr(number));
    Exec(demo::InsertRow("SYSParameter", {{"CO", "01"}, {"Branch", branch}, {"ModCode", module},
                                          {"UserCode", ""}, {"ParamNo", IntToStr(number)},
                                          {"ParamValue", value}}));
    LogIn();
  }

  // The document's DOCHeader, DOCDetails and DOCPayments rows and its
  // waiting trigger.
  void AddDocument(const TestDoc& d) {
    AddDocumentRows(d);
    AddTrigger(d.tx_tp, d.doc_no);
  }

  void AddDocumentRows(const TestDoc& d) {
    double incl = 0, vat = 0, cost = 0;
    int line_no = 0;
    for (const TestLine& l : d.lines) {
      incl += LineIncl(l);
      vat += LineVat(l);
      cost += l.qty * 10;
      demo::Row line = Key(d);
      for (const demo::Row::value_type& c : demo::Row{
               {"LineNo", IntToStr(++line_no)}, {"StockCode", l.stock_code},
               {"StockType", l.stock_type}, {"WH", "01"}, {"Quantity", FloatToStr(l.qty)},
               {"LinkQty", FloatToStr(l.qty)}, {"Units", "1"},
               {"PriceIncl", FloatToStr(l.price_incl)},
               {"PriceExcl", FloatToStr(RoundDigits(2, l.price_incl / 1.15))},
               {"LineTotalIncl", FloatToStr(LineIncl(l))},
               {"LineTotalExcl", FloatToStr(RoundDigits(2, LineIncl(l) - LineVat(l)))},
               {"LineVAT", FloatToStr(LineVat(l))}, {"VATRate", "15"}, {"VATCode", "S"},
               {"CostExcl", "10"}, {"CostIncl", "11.5"}, {"TotalCostExcl", FloatToStr(l.qty * 10)},
               {"TotalCostIncl", FloatToStr(l.qty * 11.5)}}) {
        SetColumn(line, c.first, c.second);
      }
      for (const auto& [column, value] : d.line_extra) SetColumn(line, column, value);
      Exec(demo::InsertRow("DOCDetails", line));
    }
    incl = RoundDigits(2, incl);
    vat = RoundDigits(2, vat);
    demo::Row header = Key(d);
    bool cash = d.tx_tp == "POSCSH" || d.tx_tp == "POSCSR";
    for (const demo::Row::value_type& c : demo::Row{
             {"TillNo", "01"}, {"WH", "01"}, {"TranDate", "2025/03/02"}, {"AP", "202503"},
             {"Details", cash ? "Cash sale" : "Account sale"},
             {"TotalIncl", FloatToStr(incl)}, {"TotalVAT", FloatToStr(vat)},
             {"TotalExcl", FloatToStr(RoundDigits(2, incl - vat))},
             {"TotalCostExcl", FloatToStr(cost)}, {"Cash", cash ? FloatToStr(incl) : "0"},
             {"DTODate", "2025/03/02"}, {"DTOTime", "07:55:00"}, {"DTOUser", "TILL01"},
             {"DTOMacID", "TILL01-PC"}}) {
      SetColumn(header, c.first, c.second);
    }
    for (const auto& [column, value] : d.header) SetColumn(header, column, value);
    Exec(demo::InsertRow("DOCHeader", header));
    for (const auto& [pay_code, voucher_no] : d.payments) {
      demo::Row payment = Key(d);
      for (const demo::Row::value_type& c :
           demo::Row{{"TillNo", "01"}, {"TranDate", "2025/03/02"}, {"PayCode", pay_code},
                     {"VoucherNo", voucher_no}}) {
        SetColumn(payment, c.first, c.second);
      }
      Exec(demo::InsertRow("DOCPayments", payment));
    }
  }

  void AddTrigger(const std::string& tx_tp, const std::string& doc_no) {
    Exec(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                       {"TxTp", tx_tp}, {"DocNo", doc_no}, {"TillNo", "01"},
                                       {"CreateDate", "2025/03/02"}, {"CreateTime", "07:55:01"}}));
  }

  // One claim of the queue with the server's handlers.
  void RunQueue() { hq_ClaimTriggers(session, DefaultTriggerHandlers()); }

  // The status and message of the last trigger of document `doc_no`.
  std::string TriggerStatus(const std::string& doc_no) { return TriggerField(doc_no, "Status"); }
  std::string TriggerMessage(const std::string& doc_no) { return TriggerField(doc_no, "ReturnMsg"); }

  db::ResultSet Rows(const std::string& sql) { return company().Query(sql); }
  double Number(const std::string& sql) {
    db::ResultSet rs = Rows(sql);
    return rs.Empty() ? 0 : rs.AsDouble(0, rs.Columns().at(0));
  }
  long long Count(const std::string& table, const std::string& where = "1 = 1") {
    return static_cast<long long>(Number("SELECT COUNT(*) FROM " + table + " WHERE " + where));
  }

 private:
  static demo::Row Key(const TestDoc& d) {
    return {{"CO", "01"},         {"Branch", "001"},       {"SourceBranch", "001"},
            {"TxTp", d.tx_tp},    {"DocNo", d.doc_no},     {"Account", d.account}};
  }

  std::string TriggerField(const std::string& doc_no, const std::string& column) {
    db::ResultSet rs = Rows("SELECT [" + column + "] FROM SvrHQTrig WHERE [DocNo] = " +
                            QuotedStr(doc_no) + " ORDER BY [RecID] DESC");
    return rs.Empty() ? "<no trigger>" : rs.AsString(0, column);
  }
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_POS_POS_FIXTURE_H_
