// The split-item settlement of a sales document, run after its main batch has
// committed, in a transaction of its own. Singles sold of a split item (the
// split work table of the document's stock postings) are counted on the
// item's open record in STKTxanSplit of the shared stock branch; when the
// count reaches the singles of a whole item, that whole item leaves stock:
//
//   INSERT INTO STKTxan ( ... ) VALUES ( '01','001','A1','','POSCSH',...,
//     'SPLIT CODE SUMMED','1','1',...,'SPLIT CODE SUMMED FROM LOOSE SALES',...)
//   UPDATE STKTxanSplit SET [QtySold] = '20',[QtyBalance] = '0',... ,
//     [Status] = 'C',... WHERE [RecID] = '5'
//   UPDATE STKBalance SET  Onhand = Onhand - 1  WHERE CO = '01' AND ...
//
// and singles left over start a new open record. The threshold is the open
// record's Singles, or, with no open record, the line's BaseLine (singles per
// whole item): a whole item leaves stock when its singles are all sold. At
// most one whole item is settled per item and document; a settlement with no
// singles left over opens no record.
//
// A failing batch is rolled back and reported by the batch executor; the
// document stays posted.
#ifndef HALHQ_POS_SALES_SPLITS_H_
#define HALHQ_POS_SALES_SPLITS_H_

#include <string>

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

// The open split record of an item: all 0 when there is none.
struct OpenSplitRecord {
  long long RecID = 0;
  long long QtySold = 0, QtyBalance = 0, Singles = 0;
};

// Settles doc.work.splits; true when the batch committed (or there was
// nothing to write).
bool poscsh_Settle_Splits(Session& session, SalesDocument& doc);

// The first open record of the item; all 0 when there is none, and on a
// database error (then System Error "999999" is shown).
OpenSplitRecord poscsh_Find_TxanSplitRec(Session& session, const std::string& stock_code,
                                         const std::string& link_code);

// Adds the three statements that settle one whole item of `row`, closing the
// open record `rec_id` (0: none). Throws db::DbError when the server date
// cannot be read (already reported).
void poscsh_Write_SplitSummed(Session& session, const SalesDocument& doc,
                              const StockSplitRow& row, long long rec_id);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_SPLITS_H_
