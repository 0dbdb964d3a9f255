// The general-ledger accounts linked to a transaction type of a company
// (GLGTxTpLinks joined with GLGAccMaster, in account order), and which
// document amount each takes. The GL posting engine posts through them, and
// the account-sale split posting builds its distribution from them, so both
// read the same accounts the same way.
//
//   GlAmounts amounts{115, 100, 15, 60, 0};        // incl, excl, tax, cost, exempt
//   for (const GlLink& link : ReadGlLinks(company, "01", "POSASL"))
//     post(link.account, amounts.Of(link.amount_type), link.dr_cr);
#ifndef HALHQ_WRITERS_GLG_LINKS_H_
#define HALHQ_WRITERS_GLG_LINKS_H_

#include <string>
#include <vector>

#include "core/db/connection.h"

namespace halhq {

struct GlLink {
  int account = 0;
  std::string amount_type;  // I, E, T, C or X
  std::string dr_cr;        // "D" debit, anything else credit
};

// The links of `tx_tp` whose account is in the master, ordered by account.
// Throws db::DbError on a database error.
std::vector<GlLink> ReadGlLinks(db::Connection& company, const std::string& co,
                                const std::string& tx_tp);

// The document amounts a link can take.
struct GlAmounts {
  double incl = 0, excl = 0, tax = 0, cost = 0, exempt = 0;

  // I incl, E excl, T tax, C cost, X exempt; 0 for any other type.
  double Of(const std::string& amount_type) const;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_GLG_LINKS_H_
