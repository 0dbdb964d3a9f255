// What a store's books hold once its day is posted, in figures that two runs
// of the same day must share whatever happened to the server on the way:
//
//   - every company table: its row count and, rounded to 4 decimals, the sum
//     of each amount and quantity column ("DEBTxan sum(Amount)");
//   - the stock card of every item and warehouse, from STKTxan in the order
//     the movements were written: the movements, the running balance after
//     the last one, and the sum of the running balances (which changes when
//     the same movements were written in another order);
//   - how many rows each document left in DEBTxan, GLGAccTxans and STKTxan
//     (a document posted twice shows here);
//   - rows by state where a posting changes only text: vouchers by status,
//     split records by status, debtors by status, follow-up triggers in
//     SvrTrig by type, action and branch;
//   - the final status of every trigger.
//
// LedgerProblems names what is wrong with one store on its own: triggers
// that did not end "9" or "2", and documents with more than one debtor row
// of a type.
//
//   LedgerFingerprint clean = TakeFingerprint(*store_a);
//   LedgerFingerprint killed = TakeFingerprint(*store_b);
//   for (const std::string& d : FingerprintDifferences(clean, killed)) std::cout << d << "\n";
#ifndef HALHQ_TOOLS_FAULT_LEDGER_FINGERPRINT_H_
#define HALHQ_TOOLS_FAULT_LEDGER_FINGERPRINT_H_

#include <map>
#include <string>
#include <vector>

#include "core/db/connection.h"

namespace halhq::fault {

// Figure name -> value as text. Intentionally copyable.
using LedgerFingerprint = std::map<std::string, std::string>;

// Throws db::DbError when the store cannot be read.
LedgerFingerprint TakeFingerprint(db::Connection& store);

// "<figure>: <expected> / <found>" for every figure that differs or is
// missing on one side ("-" stands for a missing figure); empty when equal.
std::vector<std::string> FingerprintDifferences(const LedgerFingerprint& expected,
                                                const LedgerFingerprint& found);

// One line per problem; empty when none. Throws db::DbError.
std::vector<std::string> LedgerProblems(db::Connection& store);

}  // namespace halhq::fault

#endif  // HALHQ_TOOLS_FAULT_LEDGER_FINGERPRINT_H_
