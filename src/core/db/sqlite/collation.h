// HALCI: the text collation of the SQLite databases. Like SQL Server's default
// collation, case and trailing blanks do not matter: 'abc' = 'ABC  '.
// Every connection to a database whose schema names HALCI must register it.
#ifndef HALHQ_CORE_DB_SQLITE_COLLATION_H_
#define HALHQ_CORE_DB_SQLITE_COLLATION_H_

struct sqlite3;

namespace halhq::db::sqlite {

inline constexpr const char* kCollation = "HALCI";

// Returns false when SQLite refused the registration.
bool RegisterHalCollation(sqlite3* db);

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_COLLATION_H_
