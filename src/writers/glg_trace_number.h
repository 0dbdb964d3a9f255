// Takes the company's next general-ledger trace number from its SYSNUMBERS
// row (MODCODE 'GLG', TXTP 'GLGTRC'). The counter is advanced and read back in
// one short transaction of its own on the company connection, committed at
// once:
//
//   UPDATE SYSNUMBERS SET [NUMBER] = [NUMBER] + 1 WHERE [CO] = '01'
//   AND [MODCODE] = 'GLG' AND [TXTP] = 'GLGTRC'
//   SELECT RECID, NUMBER FROM SYSNUMBERS WHERE [CO] = '01' AND [MODCODE] =
//   'GLG' AND [TXTP] = 'GLGTRC' ORDER BY RECID
//
// The update holds the row's write lock until the commit, so two servers
// working one company database never get the same number. A number once
// taken stays taken, whatever happens to the posting or the document after.
//
// The transaction is begun unsynced (db::Connection::BeginUnsynced): on an
// engine that keeps commits in order on the disk, the number reaches the
// disk with the next commit on the connection, the document's own, instead
// of costing a sync of its own. A power cut can then lose the number only
// together with every posting made after it, so no posting that survives
// ever holds a number the counter does not cover.
//
// Fails with code 99 and one of these messages (nothing is changed):
//   NO Trace Numbering Record Found for Company : <CO>
//   SQL Error Reading SYSNUMBERS - <database message>
//   SQL Error Updating SYSNUMBERS - <database message>
// The company connection must not be inside a transaction already: the
// commit would commit the caller's work with it. That fails as an updating
// error without touching the database.
#ifndef HALHQ_WRITERS_GLG_TRACE_NUMBER_H_
#define HALHQ_WRITERS_GLG_TRACE_NUMBER_H_

#include <string>

#include "core/db/connection.h"
#include "writers/writer_result.h"

namespace halhq {

// Stores the new number in *trace and returns true; on failure returns false
// with `error` set and *trace unchanged.
bool AllocateGlTrace(db::Connection& company, const std::string& co, int* trace,
                     WriterResult& error);

}  // namespace halhq

#endif  // HALHQ_WRITERS_GLG_TRACE_NUMBER_H_
