#include "pos/sales_read_ahead.h"

#include <vector>

#include "core/sql_text.h"
#include "pos/sales_costs.h"
#include "pos/sales_line.h"
#include "pos/sales_read.h"
#include "pos/sales_stock.h"
#include "pos/sales_validate.h"
#include "writers/stk_txan.h"

namespace halhq {
namespace {

void Run(Session& session, SalesDocument& doc) {
  // Without a connection every routine fails on its own, with its message.
  if (session.db.halcyon) doc.reads.Run(*session.db.halcyon);
}

// The lines whose movement reads the stock on hand: gathered, posting stock
// of their own, and recorded without an on-hand figure (as the movement
// rows take the first line's figure, this may read a few more).
bool ReadsOnhand(const SalesLine& line) {
  return line.StockType != "H" && !IsBlank(line.StockCode) && line.SplitCode < 1 &&
         !PostsNoOwnStock(line.StockType) && line.Onhand == 0;
}

}  // namespace

void ReadDocumentAhead(Session& session, SalesDocument& doc) {
  // The document's key as the header read will find it.
  SalesDocument key;
  key.CO = session.ctx.CO;
  key.SourceBranch = session.trig.TrigBranch;
  key.TxTp = session.trig.TrigTxTp;
  key.DocNo = session.trig.TrigDocNo;
  doc.reads.Add(DOCHeaderQuery(session));
  doc.reads.Add(DOCDetailsQuery(key));
  doc.reads.Add(DOCPaymentsQuery(key));
  Run(session, doc);
}

void ReadChecksAhead(Session& session, SalesDocument& doc) {
  doc.reads.Add(ProcessedQuery(session, doc));
  doc.reads.Add(DebtorMasterQuery(session, doc));
  // The lines' items, and their stock on hand, each read in one query.
  std::vector<StockItemKey> items;
  std::vector<TStkTxan::StockPlace> places;
  for (const SalesLine& line : SalesLinesOf(doc)) {
    // The cost refresh and the item check read the same row.
    items.push_back({line.StockCode, line.LinkCode});
    if (ReadsOnhand(line)) {
      places.push_back({line.StockCode, StockWarehouse(session, doc, line.WH)});
    }
  }
  doc.reads.AddKeyed(StockMasterReads(session, items));
  doc.reads.AddKeyed(TStkTxan::OnhandReads(session.ctx.CO, session.ctx.SHSTK, places));
  Run(session, doc);
}

}  // namespace halhq
