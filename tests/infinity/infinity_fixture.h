// A store with the Infinity step switched on, on the SessionFixture's SQLite
// databases: company 01, branch 001 (the logged-in context and the service's
// default), the platform settings SYS 211 to 215 pointing at a PlatformServer,
// department D1 "Appliances", items K1 (barcode 600100, "Kettle", D1) and
// T2 (no barcode, link code L2, a department missing from STKDept) and till
// T1 "Front Till". The clock stands at 2025/03/02 08:04:09; the pause and the
// time-outs are short; the log folder is LOGS/ of the test's folder.
//
//   InfinityFixture f;
//   f.AddHeader("INV001", "POSCSH", {{"TotalIncl", "115"}, {"Cash", "120"}});
//   f.AddLine("INV001", "POSCSH", 1, "K1", {{"LineTotalIncl", "115"}});
//   f.AddTrigger("INV001", "POSCSH", "08:00:00");
//
// Header only: the test program is built from its *_test.cc files alone.
#ifndef HALHQ_TESTS_INFINITY_INFINITY_FIXTURE_H_
#define HALHQ_TESTS_INFINITY_INFINITY_FIXTURE_H_

#include <string>

#include "core/server_fields.h"
#include "core/sql_text.h"
#include "infinity/batch_run.h"
#include "infinity/platform_server.h"
#include "support/session_fixture.h"
#include "tools/demo/insert_row.h"

namespace halhq::testing {

inline constexpr const char* kPlatformPassword = "Pl@tform-Secret";

class InfinityFixture : public SessionFixture {
 public:
  InfinityFixture() {
    session.ctx.CO = "01";
    session.ctx.Branch = "001";
    session.ctx.ServiceHost = "hq-host";
    session.ctx.ServiceDBName = "store1.db";
    session.env.LogsPath = session.env.ExePath + "LOGS/";
    session.ctx.ServiceCO = "01";
    session.ctx.ServiceBranch = "001";
    fields.sInterval = 5;
    fields.lStopProcesses = false;
    settings.second_ms = 1;
    settings.timeouts = {500, 1500};
    Param("CO", 93, "Y");
    Param("SYS", 211, platform.BaseURL());
    Param("SYS", 212, "store1");
    Param("SYS", 213, kPlatformPassword);
    Param("SYS", 214, "POS");
    Param("SYS", 215, "P77");
    Param("CO", 76, "CASH01");
    Exec("INSERT INTO STKDept ([CO], [DeptCode], [Description]) VALUES ('01', 'D1', 'Appliances')");
    Exec(
        "INSERT INTO STKMaster ([CO], [Branch], [StockCode], [LinkCode], [Barcode], "
        "[Description1], [DeptCode], [StockType]) VALUES ('01', '001', 'K1', '', '600100', "
        "'Kettle', 'D1', ''), ('01', '001', 'T2', 'L2', ' ', 'Tea / 100', 'D9', 'E')");
    Exec("INSERT INTO POSTillMaster ([CO], [Branch], [TillNo], [Name]) VALUES ('01', '001', "
         "'T1', 'Front Till')");
  }

  // A parameter of the effective set (later ones of the same key do not win).
  void Param(const std::string& code, int number, const std::string& value) {
    session.params.push_back({code, number, "", value});
  }
  void SetParam(const std::string& code, int number, const std::string& value) {
    for (TParameter& p : session.params) {
      if (p.ParamCode == code && p.ParamNo == number) p.ParamValue = value;
    }
  }

  // A DOCHeader row of account D001 "J Smith", till T1, today at 08:00:00,
  // with `extra` columns.
  void AddHeader(const std::string& doc_no, const std::string& tx_tp, demo::Row extra = {}) {
    demo::Row row = {{"CO", "01"},         {"Branch", "001"},  {"SourceBranch", "001"},
                     {"TxTp", tx_tp},      {"DocNo", doc_no},  {"Account", "D001"},
                     {"Name", "J Smith"},  {"TillNo", "T1"},   {"TranDate", "2025/03/02"},
                     {"TranTime", "08:00:00"}};
    Exec(demo::InsertRow("DOCHeader", With(row, extra)));
  }

  // A DOCDetails row of item `stock_code` (quantity 1 unless `extra` says).
  void AddLine(const std::string& doc_no, const std::string& tx_tp, int line_no,
               const std::string& stock_code, demo::Row extra = {}) {
    demo::Row row = {{"CO", "01"},          {"Branch", "001"},      {"SourceBranch", "001"},
                     {"TxTp", tx_tp},       {"DocNo", doc_no},      {"Account", "D001"},
                     {"LineNo", IntToStr(line_no)}, {"StockCode", stock_code},
                     {"LinkCode", stock_code == "T2" ? "L2" : ""}, {"Quantity", "1"}};
    Exec(demo::InsertRow("DOCDetails", With(row, extra)));
  }

  void AddPayment(const std::string& doc_no, const std::string& tx_tp,
                  const std::string& voucher_type, const std::string& amount) {
    Exec(demo::InsertRow("DOCPayments", {{"CO", "01"},
                                         {"Branch", "001"},
                                         {"SourceBranch", "001"},
                                         {"TxTp", tx_tp},
                                         {"DocNo", doc_no},
                                         {"Account", "D001"},
                                         {"PayCode", "VC"},
                                         {"VoucherType", voucher_type},
                                         {"Amount", amount}}));
  }

  // A pending POSINF trigger of today for the document.
  void AddTrigger(const std::string& doc_no, const std::string& tx_tp,
                  const std::string& create_time, const std::string& card = "") {
    Exec(demo::InsertRow("SvrHQTrig", {{"Status", "0"},
                                       {"CO", "01"},
                                       {"Branch", "001"},
                                       {"TxTp", "POSINF"},
                                       {"StockCode", card},
                                       {"Account", "D001"},
                                       {"DocNo", doc_no},
                                       {"TillNo", "T1"},
                                       {"Text1", tx_tp},
                                       {"CreateDate", "2025/03/02"},
                                       {"CreateTime", create_time}}));
  }

  // A cash sale of 115.00 (VAT 15.00) of one kettle, paid 120.00 cash.
  void AddCashSale(const std::string& doc_no, const std::string& create_time) {
    AddHeader(doc_no, "POSCSH",
              {{"TotalIncl", "115"}, {"TotalVAT", "15"}, {"Cash", "120"}, {"TenderChange", "5"}});
    AddLine(doc_no, "POSCSH", 1, "K1",
            {{"LineTotalIncl", "115"}, {"LineVAT", "15"}, {"VATRate", "15"}});
    AddTrigger(doc_no, "POSCSH", create_time);
  }

  // "Status|ReturnMsg" of the POSINF trigger of the document.
  std::string TriggerState(const std::string& doc_no) {
    return Scalar("SELECT [Status] FROM SvrHQTrig WHERE [TxTp] = 'POSINF' AND [DocNo] = " +
                  QuotedStr(doc_no)) +
           "|" +
           Scalar("SELECT [ReturnMsg] FROM SvrHQTrig WHERE [TxTp] = 'POSINF' AND [DocNo] = " +
                  QuotedStr(doc_no));
  }

  // `row` with the columns of `extra` replaced or added.
  static demo::Row With(demo::Row row, const demo::Row& extra) {
    for (const auto& [column, value] : extra) {
      bool replaced = false;
      for (auto& cell : row) {
        if (cell.first == column) {
          cell.second = value;
          replaced = true;
        }
      }
      if (!replaced) row.emplace_back(column, value);
    }
    return row;
  }

  PlatformServer platform;
  ServerFields fields;
  InfinitySettings settings;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_INFINITY_INFINITY_FIXTURE_H_
