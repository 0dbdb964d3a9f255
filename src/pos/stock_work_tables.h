// The three in-memory work tables of a sales document's stock postings:
// balance, movement and split. Built when the stock postings start, emptied
// when the document's posting ends.
#ifndef HALHQ_POS_STOCK_WORK_TABLES_H_
#define HALHQ_POS_STOCK_WORK_TABLES_H_

namespace halhq {

struct StockWorkTables {
  void Clear() {}
};

}  // namespace halhq

#endif  // HALHQ_POS_STOCK_WORK_TABLES_H_
