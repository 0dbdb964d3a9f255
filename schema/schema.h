// The tables of the suite's databases, described once and written out as the
// DDL of either engine:
//   - the Common database (vcServices, vcVersions, vcSysParmControl ...),
//   - a company database (SvrHQTrig, SvrTrig, the DEB/GLG/STK ledgers, the POS
//     document and till tables, the Sys set-up tables, the numbering counter),
//   - the local till database (TempGLGSplits; the company schema has it too).
//
// Every column but the identity key RecID is nullable and has a default ('' for
// text, 0 for numbers), so tills and branch programs may insert a row naming
// only some of its columns. On SQLite text columns declare COLLATE NOCASE, a
// collation every SQLite client knows; the server's connections compare them
// as SQL Server's default collation does (case and trailing blanks do not
// matter, core/db/sqlite/collation.h), and triggers keep indexed text columns
// free of trailing blanks so both orders agree (sqlite_key_trim.h).
//
//   halhq::schema::CreateSqliteDatabase(Database::kCompany, "/srv/halhq/co01.db");
//   std::cout << halhq::schema::SqlServerDdl(Database::kCompany);
#ifndef HALHQ_SCHEMA_SCHEMA_H_
#define HALHQ_SCHEMA_SCHEMA_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halhq::schema {

// Numbers by name, the name's case folded (FoldedText, core/sql_text.h).
using FoldedNames = std::unordered_map<std::string, int>;

enum class Database { kCommon, kCompany, kTill };

// SQL Server / SQLite types:
//   kIdentity  int IDENTITY(1,1) primary key / INTEGER PRIMARY KEY AUTOINCREMENT
//   kText      varchar(width), varchar(max) when width is kMaxWidth / TEXT COLLATE NOCASE
//   kInt       int / INTEGER
//   kMoney     decimal(19,4) / NUMERIC
//   kQty       decimal(18,4) / NUMERIC (quantities and rates)
enum class ColumnType { kIdentity, kText, kInt, kMoney, kQty };

// Width of a text column without a limit (varchar(max) on SQL Server).
inline constexpr int kMaxWidth = -1;

struct Column {
  std::string name;
  ColumnType type;
  int width = 0;  // characters of a kText column; unused otherwise
};

struct Table {
  std::string name;
  Database db;
  std::vector<Column> columns;
  // Plain (non-unique) indexes, each a list of column names.
  std::vector<std::vector<std::string>> indexes;
  // The natural key of a balance table, kept unique by the index
  // UX_<table>_Key: the upserts that add movements to its rows expect one row
  // per key, and a second poster that raced the first for a new key fails
  // instead of adding a second row. Empty for every other table.
  std::vector<std::string> unique_key;
};

// Every table of every database, grouped by database.
const std::vector<Table>& Tables();

// The number of characters the text column `column` of `table` holds (names
// compared without regard to case), kMaxWidth for an unlimited text: the one
// source of widths for every value the program writes. Throws
// std::out_of_range when no table has that column or the column is not text.
int TextWidth(std::string_view table, std::string_view column);

// The widths of one table's text columns, the table found once for the many
// columns of a row:
//   TableTextWidths widths("STKTxan");
//   widths.Of("Details") == TextWidth("STKTxan", "Details")
// Of throws std::out_of_range as TextWidth does.
class TableTextWidths {
 public:
  explicit TableTextWidths(std::string_view table);
  int Of(std::string_view column) const;
  const std::string& table() const { return table_; }

 private:
  std::string table_;
  const FoldedNames* columns_ = nullptr;  // null when no table has that name
};

// "common", "company", "till" (as the database tool spells them).
std::string DatabaseName(Database db);

// The statements that create an empty database of the kind, separated by ";":
// the tables, their indexes (unique keys included) and the key trim triggers. A plain SQLite script
// (sqlite3 shell, sqlite3_exec); a trigger body holds a ";" of its own.
std::string SqliteDdl(Database db);

// The same for SQL Server: one statement per batch, each followed by a "GO"
// line; the company database also gets the numbering procedure
// HALCYON_GENERATE_NUMBER on the counter table HalcyonDocNumbers.
std::string SqlServerDdl(Database db);

// Creates a new SQLite database file at `path` (write-ahead journal) with the
// tables of `db`. Throws halhq::db::DbError when the file, or a journal of an
// earlier file of that name, already exists (both are left untouched) or the
// file cannot be created; a file that could not be completed is removed again.
void CreateSqliteDatabase(Database db, const std::string& path);

}  // namespace halhq::schema

#endif  // HALHQ_SCHEMA_SCHEMA_H_
