// The batch executors: each takes the text of a SQL batch memo, empties the
// memo, and runs the text on its connection, in one transaction unless named
// otherwise. On a database error the transaction is rolled back, the batch
// text is saved to the executor's error file (replacing an earlier one) and
// the failure is reported as the executor's rules say; the result is false.
// After a failed hal_ExecSQL, hal_ExecSQL_NoTrans or rem_ExecSQL, ErrorText
// holds the database's message, for the caller's own message.
//
// | executor              | connection | error file                     | report            |
// | hal_ExecSQL           | halcyon    | SQL/SQLError-Halcyon.TXT       | box "SQL Error"   |
// | hal_ExecSQL_NoTrans   | halcyon    | SQL/SQLError-Halcyon.TXT       | box, no transaction |
// | rem_ExecSQL           | remote     | SQL/SQLError-RemoteDB.TXT      | box "SQL Error"   |
// The three with a box also leave the database's message in ErrorText.
// | cmn_ExecSQL           | common     | CMNSQLError.TXT                | none              |
// | til_ExecSQL           | till       | SQLPath + SQLError-TILL.log    | ErrorText         |
#ifndef HALHQ_CORE_EXEC_SQL_H_
#define HALHQ_CORE_EXEC_SQL_H_

#include "core/session.h"

namespace halhq {

// Memo 1 is the SQL batch; any other number the second memo.
bool hal_ExecSQL(Session& session, int memo_no = 1);
bool hal_ExecSQL_NoTrans(Session& session, int memo_no = 1);
bool rem_ExecSQL(Session& session, int memo_no = 1);
// Always memo 1; runs even an empty batch; leaves ErrorText as it was.
bool cmn_ExecSQL(Session& session);
// Fails with ErrorText and keeps the batch when the till database is not
// connected.
bool til_ExecSQL(Session& session, int memo_no = 1);

}  // namespace halhq

#endif  // HALHQ_CORE_EXEC_SQL_H_
