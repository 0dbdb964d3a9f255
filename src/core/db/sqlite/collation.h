// The server's text comparison on SQLite. Like SQL Server's default collation,
// case (ASCII letters) and trailing blanks do not matter: 'abc' = 'ABC  '.
//
// Store files declare their text columns COLLATE NOCASE, a collation every
// SQLite client knows, so tills, the sqlite3 shell or Python open them with no
// set-up. The server's own connections replace NOCASE with this comparison.
// On texts without trailing blanks it orders exactly as SQLite's NOCASE does;
// the schema keeps indexed text columns free of trailing blanks (see
// schema/sqlite_key_trim.h), so an index is in the same order for the server
// and for every other client, and PRAGMA integrity_check agrees on both sides.
#ifndef HALHQ_CORE_DB_SQLITE_COLLATION_H_
#define HALHQ_CORE_DB_SQLITE_COLLATION_H_

struct sqlite3;

namespace halhq::db::sqlite {

// The collation the store files declare on every text column.
inline constexpr const char* kTextCollation = "NOCASE";

// Replaces NOCASE on `db` with the server's comparison, and registers it as
// HALCI too, the name files made by earlier builds declare. Must run before
// the first statement is prepared. Returns false when SQLite refused.
bool RegisterServerComparison(sqlite3* db);

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_COLLATION_H_
