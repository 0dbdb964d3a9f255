// The record writers of one sales document, created when its validation has
// passed and freed when the handler ends, whatever its result: the debtor
// transaction and aged balance, the stock balance and daily statistics, the
// GL posting engine, and two stock movement writers (one for the document's
// lines, one for kit components). Trigger writers (TSvrTrig) are not here:
// they are made where a trigger is written.
//
//   SalesWriters writers(session);           // after poscsh_Validate_Document
//   writers.stk_txan_lines.Prepare(); ...
//
// All of them work on the company connection (session.db.halcyon); the GL
// posting engine also gets the till connection (session.db.till, may be
// null). The session, its connections and its clock are not owned and must
// outlive the writers. Not copyable.
#ifndef HALHQ_POS_SALES_WRITERS_H_
#define HALHQ_POS_SALES_WRITERS_H_

#include "core/session.h"
#include "writers/deb_balance.h"
#include "writers/deb_txan.h"
#include "writers/glg_posting.h"
#include "writers/stk_balance.h"
#include "writers/stk_daily_stats.h"
#include "writers/stk_txan.h"

namespace halhq {

struct SalesWriters {
  // session.db.halcyon must be connected.
  explicit SalesWriters(Session& session)
      : deb_txan(*session.db.halcyon, session.clock),
        deb_balance(session.clock),
        stk_daily_stats(*session.db.halcyon),
        glg_posting(*session.db.halcyon, session.db.till.get(), session.clock),
        stk_txan_lines(*session.db.halcyon),
        stk_txan_kits(*session.db.halcyon) {}
  SalesWriters(const SalesWriters&) = delete;
  SalesWriters& operator=(const SalesWriters&) = delete;

  TDebTxan deb_txan;
  TDebBalance deb_balance;
  TStkBalance stk_balance;
  TStkDailyStats stk_daily_stats;
  TGlgPosting glg_posting;
  TStkTxan stk_txan_lines;  // the document's lines
  TStkTxan stk_txan_kits;   // the components of kit lines
};

}  // namespace halhq

#endif  // HALHQ_POS_SALES_WRITERS_H_
