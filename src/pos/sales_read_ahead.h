// The reads of a sales document in two round trips to the company database
// instead of some per line (core/read_ahead.h): the routines still run their
// own queries, in their own order and with their own messages, and find the
// answers already read.
//
//   ReadDocumentAhead   the header by the trigger's key, the lines and the
//                       tenders by the same key, before the header is read;
//   ReadChecksAhead     after the header and lines are read: the DEBTxan
//                       guard, the debtor master, each line's STKMaster row
//                       (one read for the cost refresh and the item check),
//                       and the stock on hand of each line that posts a
//                       movement without one; the lines' rows come in one
//                       query for all the items and one for all the stock
//                       on hand (core/keyed_reads.h), not one per line.
//
// A read ahead that fails holds nothing: each routine then queries and
// reports on its own.
#ifndef HALHQ_POS_SALES_READ_AHEAD_H_
#define HALHQ_POS_SALES_READ_AHEAD_H_

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

void ReadDocumentAhead(Session& session, SalesDocument& doc);
void ReadChecksAhead(Session& session, SalesDocument& doc);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_READ_AHEAD_H_
