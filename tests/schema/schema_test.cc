// The schema creates working SQLite databases of each kind (defaults, text
// comparison, files that any SQLite client reads and writes with the indexes
// sound for both sides, the tables and columns the program relies on, the
// numbering counter) and SQL Server DDL of the expected form.
#include "schema/schema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "schema/sqlite_key_trim.h"
#include "support/plain_sqlite.h"
#include "support/temp_dir.h"

namespace halhq::schema {

void PrintTo(Database kind, std::ostream* os) { *os << DatabaseName(kind); }

namespace {

using db::DbError;
using db::ResultSet;
using db::sqlite::SqliteConnection;

std::vector<const Table*> TablesOf(Database kind) {
  std::vector<const Table*> tables;
  for (const Table& t : Tables()) {
    if (t.db == kind) tables.push_back(&t);
  }
  return tables;
}

class SchemaDatabaseTest : public ::testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    path_ = dir_.File(DatabaseName(GetParam()) + ".db");
    CreateSqliteDatabase(GetParam(), path_);
    conn_ = SqliteConnection::Open(path_, clock_);
  }

  testing::TempDir dir_;
  FixedClock clock_{LocalTime{2025, 3, 2, 8, 4, 9}};
  std::string path_;
  std::unique_ptr<SqliteConnection> conn_;
};

TEST_P(SchemaDatabaseTest, UsesWriteAheadJournal) {
  EXPECT_EQ("wal", conn_->Query("PRAGMA journal_mode").AsString(0, "journal_mode"));
}

// A till inserts naming a few columns; every other column reads '' or 0.
TEST_P(SchemaDatabaseTest, RowNamingOneColumnGetsDefaults) {
  ASSERT_FALSE(TablesOf(GetParam()).empty());
  for (const Table* t : TablesOf(GetParam())) {
    SCOPED_TRACE(t->name);
    const Column& named = t->columns.at(1);
    conn_->Execute("INSERT INTO " + t->name + " ([" + named.name + "]) VALUES ('7')");
    ResultSet row = conn_->Query("SELECT * FROM " + t->name);
    ASSERT_EQ(1u, row.RecordCount());
    ASSERT_EQ(t->columns.size(), row.Columns().size());
    for (const Column& c : t->columns) {
      SCOPED_TRACE(c.name);
      ASSERT_FALSE(row.IsNull(0, c.name));
      std::string expected = c.type == ColumnType::kText ? "" : "0";
      if (c.type == ColumnType::kIdentity) expected = "1";
      if (&c == &named) expected = "7";
      EXPECT_EQ(expected, row.AsString(0, c.name));
    }
  }
}

// Every text column compares as SQL Server's default collation does; a
// table with a unique key takes the row once.
TEST_P(SchemaDatabaseTest, TextColumnsIgnoreCaseAndTrailingBlanks) {
  for (const Table* t : TablesOf(GetParam())) {
    SCOPED_TRACE(t->name);
    std::string names, values, condition;
    for (const Column& c : t->columns) {
      if (c.type != ColumnType::kText) continue;
      names += (names.empty() ? "[" : ", [") + c.name + "]";
      values += values.empty() ? "'abc'" : ", 'abc'";
      condition += (condition.empty() ? "[" : " AND [") + c.name + "] = 'ABC  '";
    }
    ASSERT_FALSE(names.empty());
    const std::string insert = "INSERT INTO " + t->name + " (" + names + ") VALUES (" + values + ")";
    conn_->Execute(insert);
    if (t->unique_key.empty()) {
      conn_->Execute(insert);
    } else {
      EXPECT_THROW(conn_->Execute(insert), DbError);
    }
    EXPECT_EQ(
        t->unique_key.empty() ? 2 : 1,
        conn_->Query("SELECT COUNT(*) AS N FROM " + t->name + " WHERE " + condition).AsInt(0, "N"));
  }
}

std::vector<std::string> TextColumns(const Table& t) {
  std::vector<std::string> names;
  for (const Column& c : t.columns) {
    if (c.type == ColumnType::kText) names.push_back(c.name);
  }
  return names;
}

// Another program opens the file with plain SQLite and no set-up: it writes
// and reads every table with a WHERE on a text column (NOCASE: case does not
// matter) and checks the whole file, every index included.
TEST_P(SchemaDatabaseTest, PlainClientWritesAndReadsEveryTable) {
  testing::PlainSqlite plain(path_);
  for (const Table* t : TablesOf(GetParam())) {
    SCOPED_TRACE(t->name);
    const std::string column = "[" + TextColumns(*t).at(0) + "]";
    plain.Exec("INSERT INTO " + t->name + " (" + column + ") VALUES ('Plain')");
    EXPECT_EQ(plain.Scalar("SELECT COUNT(*) FROM " + t->name + " WHERE " + column + " = 'PLAIN'"),
              "1");
    EXPECT_EQ(conn_->Query("SELECT COUNT(*) AS N FROM " + t->name + " WHERE " + column +
                           " = 'plain '")
                  .AsInt(0, "N"),
              1);
  }
  EXPECT_EQ(plain.Scalar("PRAGMA integrity_check"), "ok");
}

// The server and another client both write keys that their comparisons
// order differently ('a ' and 'a' are equal for the server, not for NOCASE),
// in opposite orders, by INSERT and by UPDATE (one transaction a side). Indexed columns lose trailing
// blanks on the way in, so each connection finds every index in order.
TEST_P(SchemaDatabaseTest, IndexesStaySoundWhenServerAndOtherClientWrite) {
  const std::vector<std::string> keys = {"a", "A ", "a  ", "a\t", "a!", "001 ",
                                         "001", " 001", "b ", "B", "", " "};
  testing::PlainSqlite plain(path_);
  for (const Table* t : TablesOf(GetParam())) {
    const std::vector<std::string> indexed = IndexedTextColumns(*t);
    // Keys equal for the server would be refused by a unique key
    // (UniqueKeysTakeOneRowPerKey).
    if (indexed.empty() || !t->unique_key.empty()) continue;
    SCOPED_TRACE(t->name);
    std::string names;
    for (const std::string& c : TextColumns(*t)) names += (names.empty() ? "[" : ", [") + c + "]";
    auto insert = [&](const std::string& key) {
      std::string values;
      for (size_t i = 0; i < TextColumns(*t).size(); ++i) {
        values += (values.empty() ? "" : ", ") + QuotedStr(key);
      }
      return "INSERT INTO " + t->name + " (" + names + ") VALUES (" + values + ")";
    };
    std::string forward, backward;
    for (size_t i = 0; i < keys.size(); ++i) {
      forward += insert(keys[i]) + ";";
      backward += insert(keys[keys.size() - 1 - i]) + ";";
    }
    plain.Exec("BEGIN;" + forward + "COMMIT");
    conn_->Begin();
    conn_->Execute(backward);
    conn_->Commit();
    const std::string first = "[" + indexed.front() + "]";
    plain.Exec("UPDATE " + t->name + " SET " + first + " = 'c  ' WHERE [RecID] = 1");
    conn_->Execute("UPDATE " + t->name + " SET " + first + " = 'C ' WHERE [RecID] = 2");
    for (const std::string& c : indexed) {
      EXPECT_EQ(plain.Scalar("SELECT COUNT(*) FROM " + t->name + " WHERE [" + c + "] GLOB '* '"),
                "0")
          << c;
    }
    EXPECT_EQ(conn_->Query("SELECT COUNT(*) AS N FROM " + t->name + " WHERE " + first + " = 'a'")
                  .AsInt(0, "N"),
              4);  // 'a', 'A ', 'a  ' from each side, less rows 1 and 2 (now 'c')
  }
  EXPECT_EQ(plain.Scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(conn_->Query("PRAGMA integrity_check").AsString(0, "integrity_check"), "ok");
}

// The error of a statement that another program's plain SQLite connection
// to `path` runs; "" when it succeeds.
std::string PlainError(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  std::string error;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "failed";
  }
  sqlite3_free(message);
  sqlite3_close(db);
  return error;
}

// The balance tables take one row per natural key, whoever writes it: a key
// that differs in case or trailing blanks only is the same key for the
// server, and a plain client's row with trailing blanks is cut to it by the
// key trim trigger and refused too. A row that differs in any one key column
// is another row. Both sides then find every index in order.
TEST_P(SchemaDatabaseTest, UniqueKeysTakeOneRowPerKey) {
  int tables = 0;
  for (const Table* t : TablesOf(GetParam())) {
    if (t->unique_key.empty()) continue;
    SCOPED_TRACE(t->name);
    ++tables;
    const std::vector<std::string> texts = IndexedTextColumns(*t);
    // The key with every text `text` and every number 7, but `other` in `varied`.
    auto insert = [&](const std::string& text, const std::string& varied = "",
                      const std::string& other = "") {
      std::string names, values;
      for (const std::string& name : t->unique_key) {
        const bool is_text = std::find(texts.begin(), texts.end(), name) != texts.end();
        names += (names.empty() ? "[" : ", [") + name + "]";
        values += (values.empty() ? "" : ", ") +
                  QuotedStr(name == varied ? other : is_text ? text : "7");
      }
      return "INSERT INTO " + t->name + " (" + names + ") VALUES (" + values + ")";
    };
    conn_->Execute(insert("k1"));
    EXPECT_THROW(conn_->Execute(insert("K1  ")), DbError);
    EXPECT_NE(PlainError(path_, insert("K1 ")), "");
    EXPECT_NE(PlainError(path_, insert("k1")), "");
    EXPECT_EQ(PlainError(path_, insert("k2")), "");
    for (const std::string& name : t->unique_key) {
      SCOPED_TRACE(name);
      conn_->Execute(insert("k1", name, "8"));
    }
    EXPECT_EQ(conn_->Query("SELECT COUNT(*) AS N FROM " + t->name).AsInt(0, "N"),
              static_cast<long long>(2 + t->unique_key.size()));
  }
  EXPECT_EQ(tables, GetParam() == Database::kCompany ? 4 : 0);
  EXPECT_EQ(testing::PlainSqlite(path_).Scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(conn_->Query("PRAGMA integrity_check").AsString(0, "integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SchemaDatabaseTest,
                         ::testing::Values(Database::kCommon, Database::kCompany, Database::kTill),
                         [](const auto& kind) { return DatabaseName(kind.param); });

struct ExpectedTable {
  Database db;
  const char* name;  // as the program's statements spell it
  const char* columns;
};

// The tables and key columns the program's statements rely on.
const ExpectedTable kExpectedTables[] = {
    {Database::kCommon, "vcServices",
     "[Suite], [SvrCatCode], [SvrName], [DefCO], [LocDBHost], [LocDBPswd], [RunInterval0]"},
    {Database::kCommon, "vcSettings", "[DefCo], [DefBranch], [SvrCatCode], [DisplayName]"},
    {Database::kCommon, "vcVersions", "[PgmName], [Version], [Lastupd], [LastPCName], [Suite]"},
    {Database::kCommon, "vcSysParmControl", "[Suite], [ParmType], [ModCode], [ParmNo]"},
    {Database::kCompany, "SvrHQTrig",
     "[RecID], [Status], [TxTp], [ProcessDate], [ProcessMacID], [ReturnMsg]"},
    {Database::kCompany, "SVRHQTrig", "[CreateDate], [Text1], [TillNo]"},
    {Database::kCompany, "SvrHQTrigAudit",
     "[TrigRecID], [OldStatus], [NewStatus], [OldReturnMsg], [RetryUser], [RetryDate], "
     "[RetryTime], [RetryMacID]"},
    {Database::kCompany, "SVRTrig",
     "[ReturnMSG], [SAPRetnCode], [SAPRetnMsg], [SAPKey], [RetryCnt], [APIResponse]"},
    {Database::kCompany, "SysAP", "[CO], [AP], [FromDate], [ToDate], [Apopen], [Apactive]"},
    {Database::kCompany, "SYSBranch", "[Branch], [TradingBranch], [BranchCategory]"},
    {Database::kCompany, "SYSNumbers", "RECID, NUMBER, MODCODE, TXTP"},
    {Database::kCompany, "DebTxan", "[Gltrace], [DCurr], [DOver], [GLSubAccNo]"},
    {Database::kCompany, "DEBMaster", "[Stokvelpswd], [Latitude], [ICCompanyCode]"},
    {Database::kCompany, "DOCHeader", "[SourceBranch], [UField4], [TenderChange], [Paid]"},
    {Database::kCompany, "DOCDetails", "[LineNo], [SplitCode], [SAPDocNo], [BaseRef]"},
    {Database::kCompany, "DOCPayments", "[PayCode], [VoucherType], [VoucherNo], [Amount]"},
    {Database::kCompany, "STKBalance", "[Onhand01], [Onhand31], [Damaged], [SplitQty]"},
    {Database::kCompany, "STKMASTER", "[RebateAvgExcl], [Barcode], [DeptCode]"},
    {Database::kCompany, "GLGAccTxans", "[GlsubAccNo], [Gltrace], [ReconNo], [Costcenter]"},
    {Database::kCompany, "POSTillMaster", "[OfflineTill], [PickUps], [Payouts], [Wallets]"},
    {Database::kCompany, "SysInfinityLogs", "[APIRequestbody], [XPassword], [CardNo]"},
    {Database::kCompany, "HalcyonDocNumbers", "[CO], [Branch], [ModCode], [TxTp], [Number]"},
    {Database::kCompany, "TempGLGSplits", "[GLSplitNo], [GLAccNo], [VATAmount]"},
    {Database::kTill, "TempGLGSPlits", "[CO], [GLSplitNo], [GLAccNo], [Amount], [Details]"},
};

TEST(SchemaTablesTest, ProgramTablesAndColumnsExist) {
  testing::TempDir dir;
  FixedClock clock(LocalTime{});
  for (Database kind : {Database::kCommon, Database::kCompany, Database::kTill}) {
    std::string path = dir.File(DatabaseName(kind) + ".db");
    CreateSqliteDatabase(kind, path);
    auto conn = SqliteConnection::Open(path, clock);
    for (const ExpectedTable& e : kExpectedTables) {
      if (e.db != kind) continue;
      SCOPED_TRACE(e.name);
      EXPECT_NO_THROW(
          conn->Query(std::string("SELECT ") + e.columns + " FROM " + e.name + " WHERE 1 = 0"));
    }
  }
}

// The writers take every width from here: a known column in any case, an
// unlimited text, and a name that is not a text column of the table.
TEST(SchemaTablesTest, TextWidthComesFromTheTableDescriptions) {
  EXPECT_EQ(TextWidth("STKTxan", "Details"), 50);
  EXPECT_EQ(TextWidth("glgacctxans", "POSTINGDATE"), 20);
  EXPECT_EQ(TextWidth("SvrTrig", "APIRequest"), kMaxWidth);
  EXPECT_THROW(TextWidth("STKTxan", "Qty"), std::out_of_range);
  EXPECT_THROW(TextWidth("STKTxan", "NoSuchColumn"), std::out_of_range);
  EXPECT_THROW(TextWidth("NoSuchTable", "CO"), std::out_of_range);
}

// A row's writer finds its table once: every text column of every table has
// its own width through it, in any case, and a column it lacks is refused
// as TextWidth refuses it.
TEST(SchemaTablesTest, TableTextWidthsGiveEachColumnItsWidth) {
  for (const Table& table : Tables()) {
    const TableTextWidths widths(table.name);
    const TableTextWidths upper(UpperCase(table.name));
    for (const Column& column : table.columns) {
      if (column.type == ColumnType::kText) {
        EXPECT_EQ(widths.Of(column.name), column.width) << table.name << "." << column.name;
        EXPECT_EQ(upper.Of(UpperCase(column.name)), column.width) << table.name << "." << column.name;
      } else {
        EXPECT_THROW(widths.Of(column.name), std::out_of_range) << table.name << "." << column.name;
      }
    }
  }
  EXPECT_THROW(TableTextWidths("NoSuchTable").Of("CO"), std::out_of_range);
}

// A table kept in more than one database has one width per column.
TEST(SchemaTablesTest, TableOfSeveralDatabasesHasTheSameWidths) {
  for (const Table& a : Tables()) {
    for (const Table& b : Tables()) {
      if (&a == &b || !SameText(a.name, b.name)) continue;
      for (const Column& column : a.columns) {
        if (column.type != ColumnType::kText) continue;
        bool found = false;
        for (const Column& other : b.columns) {
          if (SameText(column.name, other.name)) {
            found = true;
            EXPECT_EQ(column.width, other.width) << a.name << "." << column.name;
          }
        }
        EXPECT_TRUE(found) << a.name << "." << column.name;
      }
    }
  }
}

TEST(SchemaTablesTest, CompanyDatabaseIssuesDocumentNumbers) {
  testing::TempDir dir;
  FixedClock clock(LocalTime{});
  CreateSqliteDatabase(Database::kCompany, dir.File("co.db"));
  auto conn = SqliteConnection::Open(dir.File("co.db"), clock);
  auto next = [&](const char* txtp) {
    return conn
        ->Query(std::string("EXEC HALCYON_GENERATE_NUMBER '01', '001', 'GLG', '") + txtp + "'")
        .AsInt(0, "NUMBER");
  };
  EXPECT_EQ(1, next("GLGTRC"));
  EXPECT_EQ(2, next("glgtrc"));
  EXPECT_EQ(1, next("GLGJNL"));
}

TEST(SchemaCreateTest, ExistingFileIsRefusedAndKept) {
  testing::TempDir dir;
  FixedClock clock(LocalTime{});
  const std::string path = dir.File("co.db");
  CreateSqliteDatabase(Database::kCompany, path);
  SqliteConnection::Open(path, clock)->Execute("INSERT INTO SysCompany ([CO]) VALUES ('01')");

  for (Database kind : {Database::kCompany, Database::kCommon}) {
    try {
      CreateSqliteDatabase(kind, path);
      ADD_FAILURE() << "created over an existing database";
    } catch (const DbError& e) {
      EXPECT_EQ("Database file already exists: " + path, std::string(e.what()));
    }
  }
  EXPECT_EQ(1u, SqliteConnection::Open(path, clock)
                    ->Query("SELECT [CO] FROM SysCompany WHERE [CO] = '01'")
                    .RecordCount());
}

TEST(SchemaCreateTest, LeftoverJournalOrMissingFolderIsRefused) {
  testing::TempDir dir;
  const std::string stale = dir.File("old.db");
  std::ofstream(stale + "-wal") << "journal of a deleted database";
  const std::string no_folder = dir.File("missing/co.db");
  struct Case {
    std::string path;
    std::string message;
  };
  for (const Case& c : {Case{stale, "Database journal already exists: " + stale + "-wal"},
                        Case{no_folder, "Cannot create database file " + no_folder +
                                            ": No such file or directory"}}) {
    SCOPED_TRACE(c.path);
    try {
      CreateSqliteDatabase(Database::kTill, c.path);
      ADD_FAILURE() << "created";
    } catch (const DbError& e) {
      EXPECT_EQ(c.message, std::string(e.what()));
    }
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
  EXPECT_EQ("journal of a deleted database", testing::ReadFile(stale + "-wal"));
}

// The key trim triggers of the trigger queue as text; tables without an
// index on a text column get none.
TEST(SchemaSqliteTest, KeyTrimTriggersTrimEveryIndexedTextColumn) {
  const std::string body =
      "WHEN NEW.[Status] GLOB '* ' OR NEW.[CO] GLOB '* ' OR NEW.[Branch] GLOB '* ' OR "
      "NEW.[ProcessDate] GLOB '* '\n"
      "BEGIN UPDATE [SvrHQTrig] SET [Status] = rtrim([Status]), [CO] = rtrim([CO]), "
      "[Branch] = rtrim([Branch]), [ProcessDate] = rtrim([ProcessDate]) WHERE [RecID] = "
      "NEW.[RecID]; END";
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    if (t.name == "SvrHQTrig") {
      EXPECT_EQ(KeyTrimTriggers(t),
                (std::vector<std::string>{
                    "CREATE TRIGGER [TR_SvrHQTrig_TrimKeysOnInsert] AFTER INSERT ON [SvrHQTrig]\n" +
                        body,
                    "CREATE TRIGGER [TR_SvrHQTrig_TrimKeysOnUpdate] AFTER UPDATE OF [Status], "
                    "[CO], [Branch], [ProcessDate] ON [SvrHQTrig]\n" +
                        body}));
    }
    EXPECT_EQ(KeyTrimTriggers(t).empty(), IndexedTextColumns(t).empty());
  }
}

// The text between "CREATE TABLE [dbo].[name]" and its GO line.
std::string SqlServerTable(const std::string& ddl, const std::string& name) {
  size_t begin = ddl.find("CREATE TABLE [dbo].[" + name + "] (");
  if (begin == std::string::npos) return "";
  return ddl.substr(begin, ddl.find("\nGO\n", begin) - begin);
}

TEST(SchemaSqlServerTest, TableHasTypesDefaultsAndIdentity) {
  const std::string ddl = SqlServerDdl(Database::kCompany);
  EXPECT_EQ(
      "CREATE TABLE [dbo].[GLGTxTpLinks] (\n"
      "  [RecID] int IDENTITY(1,1) NOT NULL CONSTRAINT [PK_GLGTxTpLinks] PRIMARY KEY,\n"
      "  [CO] varchar(10) NULL CONSTRAINT [DF_GLGTxTpLinks_CO] DEFAULT (''),\n"
      "  [TxTp] varchar(10) NULL CONSTRAINT [DF_GLGTxTpLinks_TxTp] DEFAULT (''),\n"
      "  [GLAccNo] int NULL CONSTRAINT [DF_GLGTxTpLinks_GLAccNo] DEFAULT (0),\n"
      "  [AmountType] varchar(1) NULL CONSTRAINT [DF_GLGTxTpLinks_AmountType] DEFAULT (''),\n"
      "  [DrCr] varchar(1) NULL CONSTRAINT [DF_GLGTxTpLinks_DrCr] DEFAULT ('')\n"
      ")",
      SqlServerTable(ddl, "GLGTxTpLinks"));
  EXPECT_NE(std::string::npos,
            ddl.find("\nGO\nCREATE INDEX [IX_GLGTxTpLinks_1] ON [dbo].[GLGTxTpLinks] ([CO], "
                     "[TxTp])\nGO\n"));
  const std::string trig = SqlServerTable(ddl, "SvrHQTrig");
  EXPECT_NE(std::string::npos,
            trig.find("[ReturnMsg] varchar(1024) NULL CONSTRAINT [DF_SvrHQTrig_ReturnMsg] "
                      "DEFAULT ('')"));
  EXPECT_NE(std::string::npos,
            SqlServerTable(ddl, "DEBTxan")
                .find("[Amount] decimal(19,4) NULL CONSTRAINT [DF_DEBTxan_Amount] DEFAULT (0)"));
  EXPECT_NE(std::string::npos,
            SqlServerTable(ddl, "STKTxan")
                .find("[Qty] decimal(18,4) NULL CONSTRAINT [DF_STKTxan_Qty] DEFAULT (0)"));
}

TEST(SchemaSqlServerTest, BalanceTablesHaveUniqueKeys) {
  const std::string ddl = SqlServerDdl(Database::kCompany);
  for (const char* index :
       {"CREATE UNIQUE INDEX [UX_DEBBalance_Key] ON [dbo].[DEBBalance] ([CO], [Branch], "
        "[Account], [AP])",
        "CREATE UNIQUE INDEX [UX_STKBalance_Key] ON [dbo].[STKBalance] ([CO], [Branch], "
        "[StockCode], [LinkCode], [WH])",
        "CREATE UNIQUE INDEX [UX_STKDailyStats_Key] ON [dbo].[STKDailyStats] ([CO], [Branch], "
        "[StockCode], [LinkCode], [Period], [Dayno])",
        "CREATE UNIQUE INDEX [UX_STKKitSales_Key] ON [dbo].[STKKitSales] ([CO], [Branch], "
        "[StockCode], [Period], [Dayno])"}) {
    EXPECT_NE(std::string::npos, ddl.find(std::string("\nGO\n") + index + "\nGO\n")) << index;
  }
  EXPECT_EQ(std::string::npos, ddl.find("CREATE INDEX [IX_STKBalance_"));
}

TEST(SchemaSqlServerTest, OnlyCompanyDatabaseHasNumberingProcedure) {
  const std::string company = SqlServerDdl(Database::kCompany);
  size_t proc = company.find(
      "\nGO\nCREATE PROCEDURE [dbo].[HALCYON_GENERATE_NUMBER] @CO varchar(10), @BRANCH "
      "varchar(10), @MODCODE varchar(3), @TXTP varchar(6)\nAS\n");
  ASSERT_NE(std::string::npos, proc);
  const std::string body = company.substr(proc);
  for (const char* part :
       {"BEGIN TRANSACTION;", "UPDATE [dbo].[HalcyonDocNumbers] WITH (UPDLOCK, HOLDLOCK)",
        "IF @@ROWCOUNT = 0", "INSERT INTO [dbo].[HalcyonDocNumbers]", "COMMIT TRANSACTION;",
        "SELECT @NUMBER AS [NUMBER];\nEND\nGO\n"}) {
    EXPECT_NE(std::string::npos, body.find(part)) << part;
  }
  EXPECT_EQ(std::string::npos, SqlServerDdl(Database::kCommon).find("PROCEDURE"));
  EXPECT_EQ(std::string::npos, SqlServerDdl(Database::kTill).find("PROCEDURE"));
  EXPECT_NE("", SqlServerTable(SqlServerDdl(Database::kTill), "TempGLGSplits"));
  EXPECT_EQ("", SqlServerTable(SqlServerDdl(Database::kTill), "SvrHQTrig"));
}

// Limits SQLite does not enforce: varchar(1..8000) or varchar(max), indexes
// only on bounded columns.
TEST(SchemaSqlServerTest, DefinitionsFitSqlServerLimits) {
  for (const Table& t : Tables()) {
    SCOPED_TRACE(t.name);
    for (const Column& c : t.columns) {
      if (c.type != ColumnType::kText) continue;
      EXPECT_TRUE(c.width == kMaxWidth || (c.width >= 1 && c.width <= 8000)) << c.name;
    }
    std::vector<std::vector<std::string>> indexes = t.indexes;
    if (!t.unique_key.empty()) indexes.push_back(t.unique_key);
    for (const auto& index : indexes) {
      for (const std::string& name : index) {
        const Column* found = nullptr;
        for (const Column& c : t.columns) {
          if (strcasecmp(c.name.c_str(), name.c_str()) == 0) found = &c;
        }
        ASSERT_NE(nullptr, found) << name;
        EXPECT_FALSE(found->type == ColumnType::kText && found->width == kMaxWidth) << name;
      }
    }
  }
}

}  // namespace
}  // namespace halhq::schema
