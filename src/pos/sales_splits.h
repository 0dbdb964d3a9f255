// The split-item settlement of a sales document, part of the document's
// batch. Singles sold of a split item (the split work table of the document's
// stock postings) are counted on the item's open record in STKTxanSplit of
// the shared stock branch; when the count reaches the singles of a whole
// item, that whole item leaves stock:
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
// The open records are read before the statements are added, and the
// statements commit with the document: a sale is never done while its
// singles are uncounted, and a record that cannot be read fails the document
// rather than being taken for none (which would open a second record).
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

// Adds the settlement of doc.work.splits to session.batch. False, with the
// reason in session.trig.ReturnMsg, when an open record cannot be read:
//   "[poscsh_Find_TxanSplitRec] SQL Error on Table: STKTxanSplit :-<database message>"
// or the server date of a stamp cannot be read ("[poscsh_Settle_Splits] <message>").
bool poscsh_Settle_Splits(Session& session, SalesDocument& doc);

// The first open record of the item into *open (all 0 when there is none).
// False on a database error (System Error "999999" shown, the message in
// session.trig.ReturnMsg as above).
bool poscsh_Find_TxanSplitRec(Session& session, const std::string& stock_code,
                              const std::string& link_code, OpenSplitRecord* open);

// Adds the three statements that settle one whole item of `row`, closing the
// open record `rec_id` (0: none). Throws db::DbError when the server date
// cannot be read (already reported).
void poscsh_Write_SplitSummed(Session& session, const SalesDocument& doc,
                              const StockSplitRow& row, long long rec_id);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_SPLITS_H_
