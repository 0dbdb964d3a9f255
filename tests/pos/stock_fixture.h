// A company ready for the stock side of sales documents: company 01, branch
// 001 that is also the shared stock branch, the default warehouse MAIN
// (parameter BRANCH 1), program version 1.2.3, and helpers that add items,
// kits, documents and lines and read a document back the way the handler
// holds it. The clock stands at 2025/03/02 08:04:09.
//
//   StockFixture s;
//   s.Item({.code = "A1", .avg_excl = 10, .avg_incl = 11.5});
//   s.Header({.doc_no = "INV1"});
//   s.Line({.doc_no = "INV1", .code = "A1", .qty = 2, .total_excl = 20});
//   SalesDocument doc = s.Read("POSCSH", "INV1");
//   ASSERT_TRUE(poscsh_Write_Stock(s.session(), doc, s.writers()));
#ifndef HALHQ_TESTS_POS_STOCK_FIXTURE_H_
#define HALHQ_TESTS_POS_STOCK_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/exec_sql.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "pos/sales_document.h"
#include "pos/sales_writers.h"
#include "support/session_fixture.h"

namespace halhq::testing {

// Costs not named stay 0. Designated initialisers must follow the order of declaration, so
// avg_excl has to come before last_excl.
struct ItemSpec {
  std::string code;
  // KitComponent and Balance write an empty link code, so their rows match items that keep this
  // default.
  std::string link = "";
  double avg_excl = 0, avg_incl = 0, last_excl = 0, last_incl = 0;
  double reb_last = 0, reb_avg = 0;
  int units = 1;
  std::string branch = "001";
};

// The defaults describe a cash sale INV1. Totals are stored as given and are not added up from the
// lines, so a test that needs them to agree must set both.
struct HeaderSpec {
  std::string tx_tp = "POSCSH";
  std::string doc_no = "INV1";
  std::string source_branch = "001";
  std::string account = "CASH";
  std::string wh = "MAIN";
  std::string dr_cr = "D";
  std::string details = "Sale at till 3";
  double total_excl = 0, total_incl = 0, total_vat = 0, total_exempt = 0, total_cost = 0;
};

// Type and number default to the same values as in HeaderSpec, so a plain Header and Line belong
// together. Give each further line its own line_no, since it stays 1 otherwise. No total is worked
// out from quantity and price.
struct LineSpec {
  std::string tx_tp = "POSCSH";
  std::string doc_no = "INV1";
  int line_no = 1;
  std::string code;
  std::string link = "";
  std::string type = "";
  std::string wh = "MAIN";
  std::string dr_cr = "";
  double qty = 1;
  // With qty 2 and 0 here, Line stores 2 in both columns; a link quantity of 0 beside a non-zero
  // quantity therefore cannot be expressed.
  double link_qty = 0;  // 0: the quantity
  int units = 1;
  double price_excl = 0, price_incl = 0;
  // The rate does not fill the VAT amount: a line that sets only its totals is stored with rate 15
  // and VAT 0.
  double total_excl = 0, total_incl = 0, vat = 0, vat_rate = 15;
  double cost_excl = 0, cost_incl = 0, total_cost_excl = 0, total_cost_incl = 0;
  double reb_amnt = 0, reb_avg = 0;
  std::string promotion = "";
  std::string supervisor = "";
  std::string sap_doc_no = "";
  int split_code = 0, split_qty = 0, split_units = 0, base_line = 0;
  double split_price_excl = 0, split_price_incl = 0;
  double avg_excl = 0, avg_incl = 0;
};

// Tests first insert rows with the helpers, then call Read, hand the document to a routine under
// test, and run Commit when that routine only builds a batch. Read takes a snapshot, so rows
// inserted after it are not in the document.
class StockFixture {
 public:
  // Fills the context by hand instead of logging in. The shared stock and debtor branches equal
  // the selling branch, so a test of separate shared branches must change SHSTK or SHDEB itself.
  StockFixture() {
    Session& s = session();
    s.ctx.CO = "01";
    s.ctx.Branch = "001";
    s.ctx.SHSTK = "001";
    s.ctx.SHDEB = "001";
    s.env.ProgramVersion = "1.2.3";
    Param("BRANCH", 1, "MAIN");
  }

  Session& session() { return f.session; }
  // Built on the first call and then reused, so a test can still change the context or parameters
  // before the writers exist.
  SalesWriters& writers() {
    if (!writers_) writers_ = std::make_unique<SalesWriters>(f.session);
    return *writers_;
  }

  // Overwrites the value when code and number are already present, otherwise appends, so a
  // parameter set here never appears twice: Param("BRANCH", 1, "W2") replaces MAIN. Only the
  // session's list changes; no table is written.
  void Param(const std::string& code, int number, const std::string& value) {
    for (TParameter& p : f.session.params) {
      if (p.ParamCode == code && p.ParamNo == number) {
        p.ParamValue = value;
        return;
      }
    }
    f.session.params.push_back({code, number, "", value});
  }

  void Item(const ItemSpec& i) {
    f.Exec(
        "INSERT INTO STKMaster ([CO], [Branch], [StockCode], [LinkCode], [Units], "
        "[LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl], [RebateLastExcl], "
        "[RebateAvgExcl]) VALUES ('01', " +
        Q(i.branch) + ", " + Q(i.code) + ", " + Q(i.link) + ", " + N(i.units) + ", " +
        N(i.last_excl) + ", " + N(i.last_incl) + ", " + N(i.avg_excl) + ", " + N(i.avg_incl) +
        ", " + N(i.reb_last) + ", " + N(i.reb_avg) + ")");
  }

  // Writes only the link between kit and component. Either one needs its own Item call if the
  // routine under test looks it up in STKMaster.
  void KitComponent(const std::string& kit, const std::string& component, double kit_qty) {
    f.Exec(
        "INSERT INTO STKKitMaster ([CO], [Branch], [StockCode], [KitStockCode], [KitLinkCode], "
        "[KitQty]) VALUES ('01', '001', " +
        Q(kit) + ", " + Q(component) + ", '', " + N(kit_qty) + ")");
  }

  // Inserts and does not update, so call it once for each item and warehouse.
  void Balance(const std::string& code, const std::string& wh, double onhand) {
    f.Exec(
        "INSERT INTO STKBalance ([CO], [Branch], [StockCode], [LinkCode], [WH], [Onhand]) "
        "VALUES ('01', '001', " +
        Q(code) + ", '', " + Q(wh) + ", " + N(onhand) + ")");
  }

  // Till, dates, period and DTO stamps are fixed. The DTO time 08:00:00 differs from the clock's
  // 08:04:09, so a test can tell a stamp copied from the document from one made while posting.
  void Header(const HeaderSpec& h) {
    f.Exec(
        "INSERT INTO DOCHeader ([CO], [Branch], [SourceBranch], [TxTp], [DocNo], [Account], "
        "[TillNo], [WH], [DrCr], [TranDate], [Details], [AP], [VATIndicator], [TotalExcl], "
        "[TotalIncl], [TotalVAT], [TotalExempt], [TotalCostExcl], [DTODate], [DTOTime], "
        "[DTOUser], [DTOMacID]) VALUES ('01', '001', " +
        Q(h.source_branch) + ", " + Q(h.tx_tp) + ", " + Q(h.doc_no) + ", " + Q(h.account) +
        ", 'T3', " + Q(h.wh) + ", " + Q(h.dr_cr) + ", '2025/03/02', " + Q(h.details) +
        ", 202503, 'Y', " + N(h.total_excl) + ", " + N(h.total_incl) + ", " + N(h.total_vat) +
        ", " + N(h.total_exempt) + ", " + N(h.total_cost) +
        ", '2025/03/02', '08:00:00', 'CASHIER', 'TILL3')");
  }

  // Branch and SourceBranch are 001 here even when the header names another source branch. Onhand
  // is fixed at 7 and the VAT code at 'S'.
  void Line(const LineSpec& l) {
    f.Exec(
        "INSERT INTO DOCDetails ([CO], [Branch], [SourceBranch], [TxTp], [DocNo], [LineNo], "
        "[StockCode], [LinkCode], [StockType], [WH], [DrCr], [Quantity], [LinkQty], [Units], "
        "[BaseLine], [Promotion], [PriceExcl], [PriceIncl], [LineTotalExcl], [LineTotalIncl], "
        "[LineVAT], [VATRate], [VATCode], [CostExcl], [CostIncl], [AvgCostExcl], "
        "[AvgCostIncl], [TotalCostExcl], [TotalCostIncl], [RebAmnt], [RebAvgAmnt], [Onhand], "
        "[SplitCode], [SplitQty], [SplitUnits], [SplitPriceExcl], [SplitPriceIncl], "
        "[Supervisor], [SAPDocNo]) VALUES ('01', '001', '001', " +
        Q(l.tx_tp) + ", " + Q(l.doc_no) + ", " + N(l.line_no) + ", " + Q(l.code) + ", " +
        Q(l.link) + ", " + Q(l.type) + ", " + Q(l.wh) + ", " + Q(l.dr_cr) + ", " + N(l.qty) +
        ", " + N(l.link_qty != 0 ? l.link_qty : l.qty) + ", " + N(l.units) + ", " +
        N(l.base_line) + ", " + Q(l.promotion) + ", " + N(l.price_excl) + ", " +
        N(l.price_incl) + ", " + N(l.total_excl) + ", " + N(l.total_incl) + ", " + N(l.vat) +
        ", " + N(l.vat_rate) + ", 'S', " + N(l.cost_excl) + ", " + N(l.cost_incl) + ", " +
        N(l.avg_excl) + ", " + N(l.avg_incl) + ", " + N(l.total_cost_excl) + ", " +
        N(l.total_cost_incl) + ", " + N(l.reb_amnt) + ", " + N(l.reb_avg) + ", 7, " +
        N(l.split_code) + ", " + N(l.split_qty) + ", " + N(l.split_units) + ", " +
        N(l.split_price_excl) + ", " + N(l.split_price_incl) + ", " + Q(l.supervisor) + ", " +
        Q(l.sap_doc_no) + ")");
  }

  // The document as the handler holds it once it has read and checked it.
  SalesDocument Read(const std::string& tx_tp, const std::string& doc_no) {
    SalesDocument doc;
    // The branch is not part of the key, so within a test a document number may be used only once
    // for each type.
    const std::string where = " WHERE [CO] = '01' AND [TxTp] = " + Q(tx_tp) +
                              " AND [DocNo] = " + Q(doc_no);
    doc.header = f.company().Query("SELECT * FROM DOCHeader" + where);
    // Lines come back by number, whatever order the test inserted them in.
    doc.lines = f.company().Query("SELECT * FROM DOCDetails" + where + " ORDER BY [LineNo]");
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a document.
    EXPECT_EQ(doc.header.RecordCount(), 1u);
    const db::ResultSet& h = doc.header;
    doc.HeaderRecID = h.AsInt(0, "RecID");
    doc.CO = h.AsString(0, "CO");
    doc.Branch = h.AsString(0, "Branch");
    doc.SourceBranch = h.AsString(0, "SourceBranch");
    doc.TxTp = tx_tp;
    doc.Account = h.AsString(0, "Account");
    doc.DocNo = doc_no;
    doc.TillNo = h.AsString(0, "TillNo");
    doc.WH = h.AsString(0, "WH");
    doc.DrCr = h.AsString(0, "DrCr");
    doc.TranDate = h.AsString(0, "TranDate");
    doc.Details = h.AsString(0, "Details");
    doc.VATIndicator = h.AsString(0, "VATIndicator");
    doc.DTODate = h.AsString(0, "DTODate");
    doc.DTOTime = h.AsString(0, "DTOTime");
    doc.DTOUser = h.AsString(0, "DTOUser");
    doc.DTOMacID = h.AsString(0, "DTOMacID");
    doc.AP = static_cast<int>(h.AsInt(0, "AP"));
    doc.TotalExcl = h.AsDouble(0, "TotalExcl");
    doc.TotalIncl = h.AsDouble(0, "TotalIncl");
    doc.TotalVAT = h.AsDouble(0, "TotalVAT");
    doc.TotalCostExcl = h.AsDouble(0, "TotalCostExcl");
    doc.TotalCostIncl = h.AsDouble(0, "TotalCostIncl");
    // A debit document "D" becomes type "I" with counter side "C"; any other value gives type "C"
    // with counter side "D".
    doc.DocType = doc.DrCr == "D" ? "I" : "C";
    doc.CounterDrCr = doc.DrCr == "D" ? "C" : "D";
    // The description is the same for every tx_tp, so a test of another type will also find "POS
    // Sale" in it.
    doc.TxTpDesc = "POS Sale";
    // These match the TranDate that Header writes but are not parsed from it; change them
    // together.
    doc.Year = 2025;
    doc.Month = 3;
    doc.Day = 2;
    // Sets the session as if this document's trigger were being worked. The trigger branch is the
    // source branch, not doc.Branch. Each Read overwrites these fields, so after reading two
    // documents the session points at the second.
    f.session.trig.TrigCO = "01";
    f.session.trig.TrigBranch = doc.SourceBranch;
    f.session.trig.TrigTxTp = tx_tp;
    f.session.trig.TrigDocNo = doc_no;
    return doc;
  }

  // Runs the batch the routines built; fails the test when it does not run.
  void Commit() { ASSERT_TRUE(hal_ExecSQL(f.session, 1)) << f.ui.boxes.back(); }

  // Today in the stamps: the database's date (the clock's 2025/03/02 on
  // SQLite, the server's own date on the test server).
  std::string Today() { return ServerDate(f.session); }

  // A number read from the company database (0 when no row).
  double Number(const std::string& sql) { return std::strtod(f.Scalar(sql).c_str(), nullptr); }
  std::string Text(const std::string& sql) { return f.Scalar(sql); }

  static std::string Q(const std::string& text) { return QuotedStr(text); }
  // Whole numbers such as line_no and units pass through here too, converted to double on the way.
  static std::string N(double value) { return FloatToStr(value); }

  SessionFixture f;

 private:
  // Declared after f so that it is destroyed first, while the session the writers were built on
  // still exists.
  std::unique_ptr<SalesWriters> writers_;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_POS_STOCK_FIXTURE_H_
