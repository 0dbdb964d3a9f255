// The lock hint of every balance upsert's existence test:
//
//   IF EXISTS ( SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK)  WHERE
//   ... ) UPDATE STKBalance SET ... ELSE INSERT INTO STKBalance ...
//
// On SQL Server the test takes an update lock on the key (on its key range
// when the row does not exist yet) and holds it until the document commits,
// so a second poster of the same key waits at its own test instead of
// inserting a second row or adding to a row that is then rolled back. The
// unique key of each balance table (schema/) stands behind it. The SQLite
// backend drops the hint: its posters already take the write lock at the
// start of their transaction.
#ifndef HALHQ_WRITERS_UPSERT_LOCK_H_
#define HALHQ_WRITERS_UPSERT_LOCK_H_

namespace halhq {

inline constexpr const char* kUpsertLock = "WITH (UPDLOCK, HOLDLOCK)";

}  // namespace halhq

#endif  // HALHQ_WRITERS_UPSERT_LOCK_H_
