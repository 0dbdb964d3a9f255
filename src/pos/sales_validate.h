// The checks a sales document passes before anything is posted, in this
// order, the first failure ending the document with its message in
// session.trig.ReturnMsg:
//   1. its debtor (the cash account for cash documents) exists in DEBMaster
//      of the shared debtor branch: "[HQ-POSCSH-017] Debtor Master NOT
//      FOUND: <Account>", or "[HQ-POSCSH-018] Error Reading DEBMaster <error>"
//      (also System Error "100152");
//   2. it has lines: "NO Document Detail Lines Found";
//   3. the cost refresh (poscsh_Refresh_Costs, pos/sales_costs.h) takes the
//      items' costs into the document; when it cannot read an item or
//      commit, the document stops with its message;
//   4. the totals of the lines agree with the header's (PosTotalsCheck);
//   5. every stock line's item exists at head office: "[HQ-POSCSH-023]
//      StockCode NOT FOUND at HQ : [<CO>/<Branch>]-<StockCode> - <LinkCode>";
//      an item that cannot be read stops the document with "[GetStockMaster]
//      SQL Error on Table: STKMASTER :-<database message>" (also System Error
//      "100151"), never with "NOT FOUND".
// Fills doc.DebtorType.
#ifndef HALHQ_POS_SALES_VALIDATE_H_
#define HALHQ_POS_SALES_VALIDATE_H_

#include <string>

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

bool poscsh_Validate_Document(Session& session, SalesDocument& doc);

// The document's debtor master row; fills doc.DebtorType.
bool GetDEBMaster(Session& session, SalesDocument& doc);

// *found: the item exists in STKMaster of the shared stock branch (an answer
// held in `reads` for the same query is taken). False on a database error
// (message in session.trig.ReturnMsg, see above).
bool GetStockMaster(Session& session, const ReadAhead& reads, const std::string& stock_code,
                    const std::string& link_code, bool* found);

// The debtor look-up's query, as it runs it (for reading it ahead); the item
// look-up's is StockMasterQuery (pos/sales_costs.h).
std::string DebtorMasterQuery(const Session& session, const SalesDocument& doc);

// Line VAT and total incl. against the header's (a document discount added
// back to the header's figures), every figure rounded to 2 decimals; a
// difference of more than 1.00 fails, VAT first:
//   "[HQ-POSCSH-007] Header/Detail VAT Totals Mismatch: [Det] 15 /[Hdr] 13.99"
//   "[HQ-POSCSH-008] Header/Detail Total Incl. Mismatch: [Det] 100 / [Hdr] 98"
// Empty when the totals agree.
std::string PosTotalsCheck(const SalesDocument& doc);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_VALIDATE_H_
