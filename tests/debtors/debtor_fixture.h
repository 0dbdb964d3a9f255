// A store whose debtor triggers the head office works: company 01 with the
// demo master data (head office 000, trading branches 001..003, debtors
// D1001 Corner Cafe, D1002 Green Valley School and D1003 M. O'Neill under
// branch 001), the server logged in on branch 002 whose debtors are those of
// branch 001 (SHDEB), the periods 202412 to 202504 with 202503 current (the
// clock stands at 2025/03/02), and a source database source.db (the branch's
// own debtor master) configured as the service's RemoteDB but not yet
// connected. The source is a database of the same engine as the company
// database (support/test_databases.h); on SQLite its log-in is "hq" with the
// password "src-secret", which the file ignores.
//
//   DebtorFixture f;
//   f.AddSourceDebtor("D2001", "New Shop");
//   f.AddTrigger("DEBMS", "D2001");
//   f.RunQueue();
//   EXPECT_EQ(f.TriggerStatus(), "9");
// Header only: the test program is built from its *_test.cc files alone.
#ifndef HALHQ_TESTS_DEBTORS_DEBTOR_FIXTURE_H_
#define HALHQ_TESTS_DEBTORS_DEBTOR_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/db/open.h"
#include "core/sql_text.h"
#include "schema/schema.h"
#include "server/trigger_control.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/insert_row.h"

namespace halhq::testing {

class DebtorFixture : public SessionFixture {
 public:
  DebtorFixture() {
    demo::SeedCompany(company(), "01", "002", clock.Now(), "pw");
    Exec(demo::InsertRow("SYSAP", {{"CO", "01"}, {"AP", "202412"}, {"FromDate", "2024/12/01"},
                                   {"ToDate", "2024/12/31"}, {"APOpen", "N"}, {"APActive", "Y"}}));
    Exec(demo::InsertRow("SYSAP", {{"CO", "01"}, {"AP", "202501"}, {"FromDate", "2025/01/01"},
                                   {"ToDate", "2025/01/31"}, {"APOpen", "N"}, {"APActive", "Y"}}));
    ServiceContext& ctx = session.ctx;
    ctx.CO = "01";
    ctx.Branch = "002";
    ctx.SHDEB = "001";
    ctx.CurrentAP = 202503;
    ctx.ServiceDBName = "company.db";
    ctx.RemoteDB = FreshDatabase(schema::Database::kCompany, dir.path(), "source.db");
    if (!OnTestServer()) {
      ctx.RemoteDB.User = "hq";
      ctx.RemoteDB.Pswd = "src-secret";
    }
    source = db::OpenConnection(ctx.RemoteDB, clock);
  }

  // A DEBMaster row of the source database (company 01, branch 001) with
  // `extra` columns beside its key and name.
  void AddSourceDebtor(const std::string& account, const std::string& name,
                       demo::Row extra = {}) {
    extra.insert(extra.begin(),
                 {{"CO", "01"}, {"Branch", "001"}, {"Account", account}, {"Name", name}});
    source->Execute(demo::InsertRow("DEBMaster", extra));
  }

  // A waiting SvrHQTrig row of company 01, branch 002.
  void AddTrigger(const std::string& tx_tp, const std::string& account,
                  const std::string& doc_no = "", const std::string& text1 = "") {
    Exec(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "002"},
                                       {"TxTp", tx_tp}, {"Account", account}, {"DocNo", doc_no},
                                       {"Text1", text1}}));
  }

  void RunQueue() { hq_ClaimTriggers(session); }

  // Status and message of the trigger with the given RecID (the first one
  // by default).
  std::string TriggerStatus(int rec_id = 1) {
    return Scalar("SELECT [Status] FROM SvrHQTrig WHERE [RecID] = " + IntToStr(rec_id));
  }
  std::string TriggerMessage(int rec_id = 1) {
    return Scalar("SELECT [ReturnMsg] FROM SvrHQTrig WHERE [RecID] = " + IntToStr(rec_id));
  }
  std::string Count(const std::string& table, const std::string& where = "1 = 1") {
    return Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where);
  }

  std::unique_ptr<db::Connection> source;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_DEBTORS_DEBTOR_FIXTURE_H_
