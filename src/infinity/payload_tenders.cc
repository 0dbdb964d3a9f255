// The "transactionTenders" of a transaction object: cash (with the change and
// the rounding), card, voucher, transfer, wallet and the four redeem tenders,
// each only when used, and the account tender of a sale paid by none of them.
// Cheques count in the tender total only.
#include "core/sql_text.h"
#include "infinity/payload_parts.h"

namespace halhq {
namespace {

using nlohmann::ordered_json;

ordered_json Tender(double amount, ordered_json change, ordered_json rounding,
                    const std::string& type) {
  ordered_json t = ordered_json::object();
  t["amount"] = Money(amount);
  t["change"] = std::move(change);
  t["rounding"] = std::move(rounding);
  t["sourceTenderType"] = type;
  return t;
}

ordered_json PlainTender(double amount, const std::string& type) {
  return Tender(amount, 0, 0, type);
}

// True when the document redeemed a voucher ("VC"/"I" payment). A query
// error is reported and read as "no".
bool si_VerifyRedeem(Session& session, const InfinityRun& run) {
  try {
    return !session.db.halcyon
                ->Query("SELECT [RecID] FROM DOCPayments WITH (NOLOCK) WHERE [CO] = " +
                        QuotedStr(run.CO) + " AND [Branch] = " + QuotedStr(run.Branch) +
                        " AND [TxTp] = " + QuotedStr(run.TxTp) + " AND [DocNo] = " +
                        QuotedStr(run.DocNo) + " AND [PayCode] = 'VC' AND [VoucherType] = 'I'")
                .Empty();
  } catch (const db::DbError& e) {
    ReportPayloadReadError(session, "DOCPayments", "si_VerifyRedeem", e.what());
    return false;
  }
}

}  // namespace

ordered_json BuildTransactionTenders(Session& session, const InfinityRun& run,
                                     const PayloadDocument& doc) {
  const db::ResultSet& h = doc.header;
  const auto column = [&](const char* name) { return Money(h.AsDouble(0, name)); };
  const double cash = column("Cash"), cards = column("CreditCards"), vouchers = column("Vouchers");
  const double transfers = column("Transfers"), wallets = column("Wallets");
  const double redeem[4] = {column("TenderAmount1"), column("TenderAmount2"),
                            column("TenderAmount3"), column("TenderAmount4")};
  const double tender_total = Money(cash + column("Cheques") + cards + vouchers + transfers +
                                    wallets + redeem[0] + redeem[1] + redeem[2] + redeem[3]);

  ordered_json tenders = ordered_json::array();
  if (cash > 0) {
    const double change = run.LoadFundsAmount > 0 ? run.LoadFundsAmount : column("TenderChange");
    tenders.push_back(Tender(h.AsDouble(0, "TotalIncl") - cards - vouchers - transfers - wallets,
                             Money(change), Money(column("RoundingUp") + column("RoundingDown")),
                             "CASH"));
  }
  if (cards > 0) tenders.push_back(PlainTender(cards, "CARD"));
  if (!doc.has_load_funds && vouchers > 0) {
    tenders.push_back(PlainTender(vouchers, si_VerifyRedeem(session, run) ? "REDEEM" : "VOUCHER"));
  }
  if (transfers > 0) tenders.push_back(PlainTender(transfers, "TRANSFER"));
  if (wallets > 0) tenders.push_back(PlainTender(wallets, "WALLET"));
  for (double amount : redeem) {
    if (amount > 0) tenders.push_back(PlainTender(amount, "REDEEM"));
  }
  if (!doc.is_return && tenders.empty()) {
    tenders.push_back(PlainTender(tender_total == 0 ? doc.amount : tender_total, "ACCOUNT"));
  }
  return tenders;
}

}  // namespace halhq
