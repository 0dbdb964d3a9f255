// Writes the table descriptions out as DDL. A SQLite column and its SQL Server
// twin:
//   [CO] TEXT COLLATE NOCASE DEFAULT ''
//   [CO] varchar(10) NULL CONSTRAINT [DF_SvrHQTrig_CO] DEFAULT ('')
#include <fmt/format.h>

#include <functional>

#include "schema/schema.h"
#include "schema/sqlite_key_trim.h"

namespace halhq::schema {
namespace {

// Issues the next number of a series in one transaction: the UPDATE raises
// the counter and keeps its row (UPDLOCK, HOLDLOCK: for a new series, its key
// range) locked until the commit, and the SELECT in the same transaction
// reads the number that UPDATE wrote, so two callers never get the same
// number. An UPDATE that also assigns a variable is not taken by every T-SQL
// engine; this form is.
constexpr const char* kNumberingProcedure =
    R"(CREATE PROCEDURE [dbo].[HALCYON_GENERATE_NUMBER] @CO varchar(10), @BRANCH varchar(10), @MODCODE varchar(3), @TXTP varchar(6)
AS
BEGIN
  SET NOCOUNT ON;
  SET XACT_ABORT ON;
  DECLARE @NUMBER int;
  BEGIN TRANSACTION;
  UPDATE [dbo].[HalcyonDocNumbers] WITH (UPDLOCK, HOLDLOCK)
     SET [Number] = ISNULL([Number], 0) + 1
   WHERE [CO] = @CO AND [Branch] = @BRANCH AND [ModCode] = @MODCODE AND [TxTp] = @TXTP;
  IF @@ROWCOUNT = 0
  BEGIN
    INSERT INTO [dbo].[HalcyonDocNumbers] ([CO], [Branch], [ModCode], [TxTp], [Number])
    VALUES (@CO, @BRANCH, @MODCODE, @TXTP, 1);
  END;
  SELECT @NUMBER = MAX([Number]) FROM [dbo].[HalcyonDocNumbers]
   WHERE [CO] = @CO AND [Branch] = @BRANCH AND [ModCode] = @MODCODE AND [TxTp] = @TXTP;
  COMMIT TRANSACTION;
  SELECT @NUMBER AS [NUMBER];
END)";

using ColumnWriter = std::function<std::string(const Table&, const Column&)>;

std::string ColumnList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "[" : ", [") + name + "]";
  return list;
}

std::string SqliteColumn(const Table&, const Column& c) {
  switch (c.type) {
    case ColumnType::kIdentity:
      return fmt::format("[{}] INTEGER PRIMARY KEY AUTOINCREMENT", c.name);
    case ColumnType::kText:
      return fmt::format("[{}] TEXT COLLATE NOCASE DEFAULT ''", c.name);
    case ColumnType::kInt:
      return fmt::format("[{}] INTEGER DEFAULT 0", c.name);
    case ColumnType::kMoney:
    case ColumnType::kQty:
      return fmt::format("[{}] NUMERIC DEFAULT 0", c.name);
  }
  return "";
}

std::string SqlServerType(const Column& c) {
  switch (c.type) {
    case ColumnType::kText:
      return c.width == kMaxWidth ? "varchar(max)" : fmt::format("varchar({})", c.width);
    case ColumnType::kMoney:
      return "decimal(19,4)";
    case ColumnType::kQty:
      return "decimal(18,4)";
    case ColumnType::kIdentity:
    case ColumnType::kInt:
      return "int";
  }
  return "";
}

std::string SqlServerColumn(const Table& t, const Column& c) {
  if (c.type == ColumnType::kIdentity) {
    return fmt::format("[{}] int IDENTITY(1,1) NOT NULL CONSTRAINT [PK_{}] PRIMARY KEY", c.name,
                       t.name);
  }
  return fmt::format("[{}] {} NULL CONSTRAINT [DF_{}_{}] DEFAULT ({})", c.name, SqlServerType(c),
                     t.name, c.name, c.type == ColumnType::kText ? "''" : "0");
}

// The CREATE TABLE statement, one CREATE INDEX per index and the unique key's
// CREATE UNIQUE INDEX, without terminators.
std::vector<std::string> TableStatements(const Table& t, const std::string& schema_prefix,
                                         const ColumnWriter& column) {
  std::string qualified = schema_prefix + "[" + t.name + "]";
  std::string create = "CREATE TABLE " + qualified + " (";
  for (size_t i = 0; i < t.columns.size(); ++i) {
    create += (i == 0 ? "\n  " : ",\n  ") + column(t, t.columns[i]);
  }
  create += "\n)";
  std::vector<std::string> statements = {create};
  for (size_t i = 0; i < t.indexes.size(); ++i) {
    statements.push_back(fmt::format("CREATE INDEX [IX_{}_{}] ON {} ({})", t.name, i + 1, qualified,
                                     ColumnList(t.indexes[i])));
  }
  if (!t.unique_key.empty()) {
    statements.push_back(fmt::format("CREATE UNIQUE INDEX [UX_{}_Key] ON {} ({})", t.name,
                                     qualified, ColumnList(t.unique_key)));
  }
  return statements;
}

std::string Ddl(Database db, const std::string& schema_prefix, const ColumnWriter& column,
                const std::string& terminator) {
  std::string ddl;
  for (const Table& t : Tables()) {
    if (t.db != db) continue;
    for (const std::string& s : TableStatements(t, schema_prefix, column)) ddl += s + terminator;
  }
  return ddl;
}

}  // namespace

std::string SqliteDdl(Database db) {
  std::string ddl = Ddl(db, "", SqliteColumn, ";\n");
  for (const Table& t : Tables()) {
    if (t.db != db) continue;
    for (const std::string& s : KeyTrimTriggers(t)) ddl += s + ";\n";
  }
  return ddl;
}

std::string SqlServerDdl(Database db) {
  const std::string go = "\nGO\n";
  std::string ddl = Ddl(db, "[dbo].", SqlServerColumn, go);
  if (db == Database::kCompany) ddl += kNumberingProcedure + go;
  return ddl;
}

}  // namespace halhq::schema
