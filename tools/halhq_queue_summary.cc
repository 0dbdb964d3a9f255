// halhq-queue-summary: how the trigger queue of each SQLite company database
// stands: triggers done ("9"), failed ("2"), claimed ("P") and waiting ("0"),
// the messages of the failed ones, what the posted documents wrote
//   written: GL rows 3 (debit 115, credit 115), debtor rows 5, stock movements 9,
//   till totals changed 1
// the till totals the till events changed (tills, cash-office tills,
// triggers sent to offline tills) and the debtor rows the server keeps
// (master, ledger, aged balances, changes passed on to the branches).
//
//   halhq-queue-summary FILE...
//
// Exit status (core/exit_status.h): 0 done, 2 a database could not be read,
// 64 bad usage.
#include <iostream>
#include <string>

#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "core/exit_status.h"
#include "core/sql_text.h"

namespace {

constexpr const char* kUsage =
    "Usage: halhq-queue-summary FILE...\n"
    "\n"
    "  How the trigger queue of each SQLite company database FILE stands: triggers\n"
    "  done (\"9\"), failed (\"2\"), claimed (\"P\") and waiting (\"0\"), the messages of\n"
    "  the failed ones, what the posted documents wrote (GL rows with their debits\n"
    "  and credits, debtor rows, stock movements, till totals), the till totals\n"
    "  the till events changed and the debtor rows the server keeps.\n"
    "  --help  this text\n"
    "\n"
    "Exit status: 0 done, 2 a database could not be read, 64 bad usage.\n";

// Tills with any running total, cash-office tills with any amount, and the
// number of triggers waiting for offline tills.
void PrintTillTotals(halhq::db::Connection& db) {
  using halhq::FloatToStr;
  auto tills = db.Query(
      "SELECT [Branch], [TillNo], [Cash], [CreditCards], [PickUps], [Payouts] FROM POSTillMaster "
      "WHERE [Cash] <> 0 OR [CreditCards] <> 0 OR [PickUps] <> 0 OR [Payouts] <> 0 "
      "ORDER BY [Branch], [TillNo]");
  for (size_t r = 0; r < tills.RecordCount(); ++r) {
    std::cout << "  till " << tills.AsString(r, "Branch") << "/" << tills.AsString(r, "TillNo")
              << ": cash " << FloatToStr(tills.AsDouble(r, "Cash")) << ", cards "
              << FloatToStr(tills.AsDouble(r, "CreditCards")) << ", pick-ups "
              << FloatToStr(tills.AsDouble(r, "PickUps")) << ", pay-outs "
              << FloatToStr(tills.AsDouble(r, "Payouts")) << "\n";
  }
  auto offices = db.Query(
      "SELECT [Branch], [COFTillNo], [CASH], [Cheques], [CreditCards], [Vouchers], [Wallets] "
      "FROM POSCOFTillMst WHERE [CASH] <> 0 OR [Cheques] <> 0 OR [CreditCards] <> 0 OR "
      "[Vouchers] <> 0 OR [Wallets] <> 0 ORDER BY [Branch], [COFTillNo]");
  for (size_t r = 0; r < offices.RecordCount(); ++r) {
    std::cout << "  cash office " << offices.AsString(r, "Branch") << "/"
              << offices.AsString(r, "COFTillNo") << ": cash "
              << FloatToStr(offices.AsDouble(r, "CASH")) << ", cheques "
              << FloatToStr(offices.AsDouble(r, "Cheques")) << ", cards "
              << FloatToStr(offices.AsDouble(r, "CreditCards")) << ", vouchers "
              << FloatToStr(offices.AsDouble(r, "Vouchers")) << ", wallets "
              << FloatToStr(offices.AsDouble(r, "Wallets")) << "\n";
  }
  auto offline = db.Query("SELECT COUNT(*) AS N FROM SvrTrig WHERE [TxTp] = 'OTLSVR'");
  std::cout << "  triggers for offline tills: " << offline.AsInt(0, "N") << "\n";
}

// The rows the posted documents left in the ledgers of one store.
void PrintWritten(halhq::db::Connection& db) {
  auto gl = db.Query(
      "SELECT COUNT(*) AS N, COALESCE(SUM([Debit]), 0) AS Debit, COALESCE(SUM([Credit]), 0) AS "
      "Credit FROM GLGAccTxans");
  auto count = [&db](const std::string& sql) { return db.Query(sql).AsInt(0, "N"); };
  std::cout << "  written: GL rows " << gl.AsInt(0, "N") << " (debit "
            << halhq::FloatToStr(gl.AsDouble(0, "Debit")) << ", credit "
            << halhq::FloatToStr(gl.AsDouble(0, "Credit")) << "), debtor rows "
            << count("SELECT COUNT(*) AS N FROM DEBTxan") << ", stock movements "
            << count("SELECT COUNT(*) AS N FROM STKTxan") << ", till totals changed "
            << count("SELECT COUNT(*) AS N FROM POSTillMaster WHERE [LastDocNo] <> ''") << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return halhq::exit_status::kOk;
  }
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << "halhq-queue-summary: " << (argc < 2 ? "no FILE given" : "unknown option")
              << "\n\n" << kUsage;
    return halhq::exit_status::kUsage;
  }
  halhq::SystemClock clock;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    try {
      auto db = halhq::db::sqlite::SqliteConnection::Open(argv[i], clock);
      auto counts = db->Query(
          "SELECT SUM(CASE WHEN [Status] = '9' THEN 1 ELSE 0 END) AS Done, "
          "SUM(CASE WHEN [Status] = '2' THEN 1 ELSE 0 END) AS Failed, "
          "SUM(CASE WHEN [Status] = 'P' THEN 1 ELSE 0 END) AS Claimed, "
          "SUM(CASE WHEN [Status] = '0' THEN 1 ELSE 0 END) AS Waiting FROM SvrHQTrig");
      std::cout << argv[i] << ": done " << counts.AsInt(0, "Done") << ", failed "
                << counts.AsInt(0, "Failed") << ", claimed " << counts.AsInt(0, "Claimed")
                << ", waiting " << counts.AsInt(0, "Waiting") << "\n";
      auto failed = db->Query(
          "SELECT [TxTp], [DocNo], [ReturnMsg] FROM SvrHQTrig WHERE [Status] = '2' ORDER BY [RecID]");
      auto debtors = db->Query(
          "SELECT (SELECT COUNT(*) FROM DEBMaster) AS Masters, (SELECT COUNT(*) FROM DEBMaster "
          "WHERE [Status] = 'X') AS Closed, (SELECT COUNT(*) FROM DEBTxan) AS Ledger, (SELECT "
          "COUNT(*) FROM DEBBalance) AS Balances, (SELECT COUNT(*) FROM SvrTrig WHERE [TxTp] LIKE "
          "'DEB%') AS Passed");
      std::cout << "  debtors: master rows " << debtors.AsInt(0, "Masters") << " ("
                << debtors.AsInt(0, "Closed") << " closed), ledger rows "
                << debtors.AsInt(0, "Ledger") << ", aged balance rows "
                << debtors.AsInt(0, "Balances") << ", debtor changes passed to branches "
                << debtors.AsInt(0, "Passed") << "\n";
      for (size_t r = 0; r < failed.RecordCount(); ++r) {
        std::cout << "  failed " << failed.AsString(r, "TxTp") << " " << failed.AsString(r, "DocNo")
                  << ": " << failed.AsString(r, "ReturnMsg") << "\n";
      }
      PrintTillTotals(*db);
      PrintWritten(*db);
    } catch (const halhq::db::DbError& e) {
      std::cerr << "halhq-queue-summary: " << argv[i] << ": " << e.what() << "\n";
      status = halhq::exit_status::kUnreachable;
    }
  }
  return status;
}
