/*
 * Posts one till pick-up by turning a single source row into two additive updates. poppup_Process
 * checks the cash-up number, reads the row into a Pickup and passes it to the write step, which
 * alone fills and runs session.batch. A step that fails returns false with its reason in
 * session.trig.ReturnMsg, and nothing is written before the last step. The updates add to running
 * totals, so they have to commit together with the trigger's status: run twice for one pick-up,
 * they would count it twice.
 */
#include "pos/till_pickups.h"

#include <charconv>
#include <optional>
#include <string>

#include "context/parameters.h"
#include "core/databases.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/trigger_batch.h"

namespace halhq {
namespace {

// Total is more than the sum of the five amounts beside it, so it cannot be worked out again from
// them.
struct Pickup {
  double Cash = 0, Cheques = 0, CreditCards = 0, Vouchers = 0, Wallets = 0;
  double Total = 0;
};

// A cash-up number is a whole number; a blank or any other text has none
// (it is never read as 0, which would name another cash-up).
std::optional<long long> CashupNumber(const std::string& text) {
  const std::string trimmed = Trim(text);
  long long value = 0;
  const char* end = trimmed.data() + trimmed.size();
  auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
  // The whole text must be used up: "12a" stops at the letter and is refused, as are a negative
  // number and one too large for long long. " 0042 " gives 42, and the query then looks for '42'
  // without the zeros.
  if (trimmed.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

bool poppup_Read_Pickup(Session& session, long long cashup_no, Pickup& pickup) {
  const TriggerValues& t = session.trig;
  db::ResultSet rs;
  try {
    rs = CompanyDb(session).Query(
        "SELECT * FROM POSTillPickups  WITH (NOLOCK)  WHERE CO = " + QuotedStr(session.ctx.CO) +
        " AND Branch = " + QuotedStr(t.TrigBranch) + " AND TillNo = " + QuotedStr(t.TrigAccount) +
        " AND CashupNo = " + QuotedStr(IntToStr(cashup_no)) +
        " AND PickupDate = " + QuotedStr(t.TrigText1) + " AND PickupTime = " +
        QuotedStr(t.TrigText2));
  } catch (const db::DbError& e) {
    LogLine(session, std::string("[poppup_Read_Pickup]- Error Reading POSTillPickups:\r") +
                         e.what());
    session.trig.ReturnMsg =
        std::string("[SysHQ_POS_PickUps] Error Reading POSTillPickups ") + e.what();
    return false;
  }
  // An empty result is a failure of its own, so a trigger naming an unknown pick-up is not
  // finished as if it had added nothing.
  if (rs.Empty()) {
    LogLine(session, "[poppup_Read_Pickup]- Source Data NOT FOUND");
    session.trig.ReturnMsg = "[poppup_Read_Pickup] Source DATA NOT FOUND";
    return false;
  }
  pickup.Cash = rs.AsDouble(0, "Cash");
  pickup.Cheques = rs.AsDouble(0, "Cheques");
  pickup.CreditCards = rs.AsDouble(0, "CreditCards");
  pickup.Vouchers = rs.AsDouble(0, "Vouchers");
  pickup.Wallets = rs.AsDouble(0, "Wallets");
  pickup.Total = pickup.Cash + pickup.Cheques + pickup.CreditCards + pickup.Vouchers +
                 pickup.Wallets + rs.AsDouble(0, "Transfers");
  // Cash 500, Transfers 150 and TenderAmount2 50 give a Total of 700, while only the 500 reaches
  // the cash-office till.
  for (int i = 1; i <= 4; ++i) pickup.Total += rs.AsDouble(0, "TenderAmount" + IntToStr(i));
  return true;
}

std::string Amount(double value) { return QuotedStr(FloatToStr(value)); }

// The additions are done by the database, not on values read earlier, so two pick-ups posted close
// together cannot overwrite each other's totals. ClearSQL comes first, as session.batch is shared
// and may still hold statements of earlier work.
bool poppup_Write_Totals(Session& session, const Pickup& p, const std::string& cof_till_no) {
  const ServiceContext& ctx = session.ctx;
  ClearSQL(session.batch);
  AddSQL(session.batch,
         "UPDATE POSTillMaster SET PickUps = PickUps + " + Amount(p.Total) +
             " WHERE CO = " + QuotedStr(ctx.CO) + " AND Branch = " + QuotedStr(ctx.Branch) +
             " AND TillNo = " + QuotedStr(session.trig.TrigAccount),
         "");
  AddSQL(session.batch,
         "UPDATE POSCOFTillMst SET CASH = CASH + " + Amount(p.Cash) +
             ",Cheques = Cheques + " + Amount(p.Cheques) +
             ",CreditCards = CreditCards + " + Amount(p.CreditCards) +
             ",Vouchers = Vouchers + " + Amount(p.Vouchers) +
             ",Wallets = Wallets + " + Amount(p.Wallets) + "," + DTOStampSet(session) +
             " WHERE CO = " + QuotedStr(ctx.CO) + " AND Branch = " + QuotedStr(ctx.Branch) +
             " AND COFTillNo = " + QuotedStr(cof_till_no),
         "");
  return ExecTriggerBatch(session, "[poppup_Write_Totals] Error Writing Till Totals: ");
}

}  // namespace

// The number is checked before any pick-up is read, so a bad trigger value ends here with its own
// message.
bool poppup_Process(Session& session) {
  const std::optional<long long> cashup_no = CashupNumber(session.trig.TrigStockCode);
  if (!cashup_no) {
    session.trig.ReturnMsg = "[poppup_Process] Cash-up Number [" + session.trig.TrigStockCode +
                             "] is NOT a Whole Number";
    return false;
  }
  const std::string cof_till_no = sld_GetParam(session, "BRANCH", 17);
  Pickup pickup;
  if (!poppup_Read_Pickup(session, *cashup_no, pickup)) return false;
  return poppup_Write_Totals(session, pickup, cof_till_no);
}

}  // namespace halhq
