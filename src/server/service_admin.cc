/*
 * Builds and runs the SQL that adds, lists and removes a store's service in the Common database,
 * and sets up the server's login in a store database. A new service passes checks of its values
 * first, then a comparison with the services already listed, and only then are its statements run
 * as one batch. Additions, removals and user changes go through one transaction helper, which
 * turns a database error into false and a message. The dry-run text comes from the same statement
 * builder as the real insert, so the two cannot drift apart.
 */
#include "server/service_admin.h"

#include <filesystem>

#include "core/sql_text.h"
#include "schema/schema.h"
#include "writers/own_transaction.h"

namespace halhq {
namespace {

// Characters of a UTF-8 text (continuation bytes not counted).
size_t Characters(const std::string& text) {
  size_t n = 0;
  // A byte of the form 10xxxxxx continues a character, any other byte starts one: "é" is the bytes
  // C3 A9, C3 is counted and A9 is not, so n is 1.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// "" when `value` fits the column, else why not.
std::string TooLong(const char* table, const char* column, const std::string& value) {
  // A column of width kMaxWidth takes any length, so that case is tested before the width is
  // compared as a number. The message quotes the value, which is why passwords must not be passed
  // here.
  const int width = schema::TextWidth(table, column);
  if (width == schema::kMaxWidth || Characters(value) <= static_cast<size_t>(width)) return "";
  return std::string(table) + " " + column + " holds " + IntToStr(width) + " characters; '" +
         value + "' has " + IntToStr(static_cast<long long>(Characters(value)));
}

}  // namespace

std::string ServiceEntryProblem(const ServiceEntry& e) {
  struct Value {
    const char* table;
    const char* column;
    // A reference into the entry, not a copy, so the table must not outlive `e`.
    const std::string& value;
    bool required;
  };
  const Value values[] = {
      {"vcSvrCategory", "SvrCatCode", e.category, true},
      {"vcSvrCategory", "SvrCatDesc", e.category_description, false},
      {"vcServices", "DefCO", e.co, true},
      {"vcServices", "DefBranch", e.branch, true},
      {"vcSettings", "DisplayName", e.name, true},
      {"vcServices", "LocDBConnector", e.db.Connector, true},
      {"vcServices", "LocDBHost", e.db.Host, true},
      {"vcServices", "LocDBDBase", e.db.DBName, true},
      {"vcServices", "LocDBUser", e.db.User, false},
      {"vcServices", "RemDBConnector", e.source.Connector, false},
      {"vcServices", "RemDBHost", e.source.Host, false},
      {"vcServices", "RemDBDBase", e.source.DBName, false},
      {"vcServices", "RemDBUser", e.source.User, false},
  };
  // The order of the table decides which problem is reported, because the first one ends the
  // search. An empty optional value passes both tests, since zero characters fit.
  for (const Value& v : values) {
    if (v.required && IsBlank(v.value)) return std::string(v.table) + " " + v.column + " is blank";
    if (std::string why = TooLong(v.table, v.column, v.value); !why.empty()) return why;
  }
  // Both passwords are measured apart from the table above because TooLong would put their text
  // into its message.
  if (Characters(e.db.Pswd) > static_cast<size_t>(schema::TextWidth("vcServices", "LocDBPswd"))) {
    return "the password is longer than vcServices LocDBPswd holds (" +
           IntToStr(schema::TextWidth("vcServices", "LocDBPswd")) + " characters)";
  }
  if (Characters(e.source.Pswd) > static_cast<size_t>(schema::TextWidth("vcServices", "RemDBPswd"))) {
    return "the source database's password is longer than vcServices RemDBPswd holds (" +
           IntToStr(schema::TextWidth("vcServices", "RemDBPswd")) + " characters)";
  }
  // The database name alone decides whether there is a source. A host or connector without it
  // passes here, and AddStatements then writes no RemDB columns.
  if (!IsBlank(e.source.DBName) && (IsBlank(e.source.Connector) || IsBlank(e.source.Host))) {
    return "a source database needs its connector, host and database";
  }
  if (e.interval_seconds < 1) return "the interval must be at least 1 second";
  return "";
}

namespace {

bool IsSqlite(const DbSettings& db) { return SameText(Trim(db.Connector), "SQLite"); }

// One text per database: an SQLite file's full path, a server's name and
// database in upper case.
std::string DatabaseKey(const DbSettings& db) {
  // The prefix keeps files and servers from ever comparing equal. User and connector are left out
  // of a server's key, so the same database reached through two logins still gives one key.
  if (IsSqlite(db)) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(Trim(db.Host)) / Trim(db.DBName);
    // Existing parts of the path are resolved, links included, while the file itself need not
    // exist yet. With the error code a failure does not throw; the path is then only tidied as
    // text, so "/data/./a.db" becomes "/data/a.db".
    std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
    return "sqlite:" + (ec ? path.lexically_normal().string() : full.string());
  }
  // Host "srv1" with database "Shop" gives "server:SRV1/SHOP", and so does "SRV1" with "shop".
  return "server:" + UpperCase(Trim(db.Host)) + "/" + UpperCase(Trim(db.DBName));
}

std::string Describe(const ServiceEntry& s) {
  return s.co + "/" + s.branch + " " + s.name + " (category " + s.category + ")";
}

// Has no server name, so the servers of one suite share their category rows. ServiceKey adds the
// server name, company and branch to narrow this to one service.
std::string OwnerScope(const ServiceOwner& o, const std::string& category) {
  return "[Suite] = " + QuotedStr(o.suite) + " AND [SvrCatCode] = " + QuotedStr(category);
}

std::string ServiceKey(const ServiceOwner& o, const std::string& category, const std::string& co,
                       const std::string& branch) {
  return OwnerScope(o, category) + " AND [SvrName] = " + QuotedStr(o.server_name) +
         " AND [DefCO] = " + QuotedStr(co) + " AND [DefBranch] = " + QuotedStr(branch);
}

// These three columns are also the join condition in ListServices; a change here has to be made
// there too, or names would be attached to the wrong services.
std::string SettingsKey(const std::string& category, const std::string& co,
                        const std::string& branch) {
  return "[DefCo] = " + QuotedStr(co) + " AND [DefBranch] = " + QuotedStr(branch) +
         " AND [SvrCatCode] = " + QuotedStr(category);
}

// `table` and `where` go into the SQL unchanged, so callers must have quoted each value in `where`
// with QuotedStr.
bool Exists(db::Connection& conn, const std::string& table, const std::string& where) {
  return conn.Query("SELECT COUNT(*) AS N FROM " + table + " WHERE " + where).AsInt(0, "N") > 0;
}

// Only reads the database, to see whether the category exists, and returns the writes as text.
// That lets AddServiceText show them without running anything.
std::string AddStatements(db::Connection& common, const ServiceOwner& o, const ServiceEntry& e) {
  const bool source = !IsBlank(e.source.DBName);
  std::string sql;
  if (!Exists(common, "vcSvrCategory", OwnerScope(o, e.category))) {
    sql +=
        "INSERT INTO vcSvrCategory ( [Suite], [SvrCatCode], [SvrCatDesc] ) "
        "VALUES ( " +
        QuotedStr(o.suite) + ", " + QuotedStr(e.category) + ", " +
        QuotedStr(IsBlank(e.category_description) ? e.category : e.category_description) + " ) ;\n";
  }
  // The column list and the value list must keep the same order. The source columns are appended
  // to both under the same `source` flag, so neither list can grow without the other.
  sql +=
      "INSERT INTO vcServices ( [Suite], [SvrCatCode], [SvrName], [DefCO], "
      "[DefBranch], "
      "[LocDBHost], [LocDBDBase], [LocDBUser], [LocDBPswd], [LocDBConnector], "
      "[LocDBOnAzure], "
      "[RunInterval0]" +
      std::string(source ? ", [RemDBHost], [RemDBDBase], [RemDBUser], [RemDBPswd], [RemDBConnector]"
                         : "") +
      " ) VALUES ( " + QuotedStr(o.suite) + ", " + QuotedStr(e.category) + ", " +
      QuotedStr(o.server_name) + ", " + QuotedStr(e.co) + ", " + QuotedStr(e.branch) + ", " +
      QuotedStr(e.db.Host) + ", " + QuotedStr(e.db.DBName) + ", " + QuotedStr(e.db.User) + ", " +
      QuotedStr(e.db.Pswd) + ", " + QuotedStr(e.db.Connector) + ", 'N', " +
      QuotedStr(IntToStr(e.interval_seconds)) +
      (source ? ", " + QuotedStr(e.source.Host) + ", " + QuotedStr(e.source.DBName) + ", " +
                    QuotedStr(e.source.User) + ", " + QuotedStr(e.source.Pswd) + ", " +
                    QuotedStr(e.source.Connector)
              : std::string()) +
      " ) ;\n";
  // Clears a name row left from an earlier service with this key. Two rows would make the join in
  // ListServices return the service twice.
  sql += "DELETE FROM vcSettings WHERE " + SettingsKey(e.category, e.co, e.branch) + " ;\n";
  sql +=
      "INSERT INTO vcSettings ( [DefCo], [DefBranch], [SvrCatCode], "
      "[DisplayName] ) VALUES ( " +
      QuotedStr(e.co) + ", " + QuotedStr(e.branch) + ", " + QuotedStr(e.category) + ", " +
      QuotedStr(e.name) + " ) ;\n";
  return sql;
}

// Runs `work` in one transaction of `conn`; false with *error (the database's
// message after `what`) when it throws.
template <typename Work>
bool InTransaction(db::Connection& conn, const std::string& what, std::string* error, Work work) {
  try {
    conn.Begin();
    // When `work` returns false it has refused the change itself and must already have set *error;
    // nothing is added to its message here.
    if (!work()) {
      conn.Rollback();
      return false;
    }
    conn.Commit();
    return true;
  } catch (const db::DbError& e) {
    *error = RollbackAfter(conn, what + ": " + e.what());
    return false;
  }
}

}  // namespace

bool AddService(db::Connection& common, const ServiceOwner& owner, const ServiceEntry& entry,
                std::string* error) {
  // Value problems are found before a transaction is opened.
  if (std::string why = ServiceEntryProblem(entry); !why.empty()) {
    *error = why;
    return false;
  }
  // The list is read inside the transaction that inserts, even if the caller has compared before,
  // because services may have been added since. The empty category brings in all categories of the
  // owner, and a conflict returns false, which rolls back.
  return InTransaction(common, "SQL Error adding the service", error, [&] {
    *error = ServiceConflict(ListServices(common, owner, ""), entry);
    if (!error->empty()) return false;
    common.Execute(AddStatements(common, owner, entry));
    return true;
  });
}

std::string ServiceConflict(const std::vector<ServiceEntry>& services, const ServiceEntry& e) {
  // Services are tried in list order, and for each one company and branch come before name and
  // name before database, so an entry that clashes in several ways gets only the first reason.
  for (const ServiceEntry& s : services) {
    if (SameText(Trim(s.co), Trim(e.co)) && SameText(Trim(s.branch), Trim(e.branch))) {
      return "company " + e.co + " branch " + e.branch + " already has a service: " + Describe(s);
    }
    if (SameText(Trim(s.name), Trim(e.name))) {
      return "the store name '" + e.name + "' is taken by " + Describe(s) +
             "; the tools find a store by its name";
    }
    // Only the store databases are compared. The source database is not, so several stores may
    // name the same source.
    if (DatabaseKey(s.db) == DatabaseKey(e.db)) {
      return "the database " + e.db.DBName + " is already the store database of " + Describe(s) +
             "; one database holds one store";
    }
  }
  return "";
}

std::string AddServiceText(db::Connection& common, const ServiceOwner& owner,
                           const ServiceEntry& entry) {
  // The masking works on a copy, so the caller's entry keeps its real passwords for AddService.
  ServiceEntry shown = entry;
  for (DbSettings* db : {&shown.db, &shown.source}) {
    // An empty password stays empty, so the printed statements still show that none is set.
    if (!db->Pswd.empty()) db->Pswd = "********";
  }
  return AddStatements(common, owner, shown);
}

std::vector<ServiceEntry> ListServices(db::Connection& common, const ServiceOwner& owner,
                                       const std::string& category) {
  // The left join keeps a service that has no name row; an inner join would hide it from the list
  // and from the conflict check.
  std::string sql =
      "SELECT T0.[SvrCatCode], T0.[DefCO], T0.[DefBranch], T1.[DisplayName], "
      "T0.[LocDBConnector], "
      "T0.[LocDBHost], T0.[LocDBDBase], T0.[LocDBUser], T0.[LocDBPswd], "
      "T0.[RunInterval0] "
      "FROM vcServices T0 WITH (NOLOCK) LEFT JOIN vcSettings T1 WITH (NOLOCK) "
      "ON "
      "T1.[DefCo] = T0.[DefCO] AND T1.[DefBranch] = T0.[DefBranch] AND "
      "T1.[SvrCatCode] = T0.[SvrCatCode] WHERE T0.[Suite] = " +
      QuotedStr(owner.suite) + " AND T0.[SvrName] = " + QuotedStr(owner.server_name);
  if (!IsBlank(category)) sql += " AND T0.[SvrCatCode] = " + QuotedStr(category);
  db::ResultSet rs = common.Query(sql + " ORDER BY T0.[SvrCatCode], T0.[DefCO], T0.[DefBranch]");
  std::vector<ServiceEntry> services;
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    // The RemDB columns and the category description are not selected, so those fields keep their
    // defaults. An entry from this list is therefore not complete enough to be written back.
    ServiceEntry e;
    e.category = rs.AsString(r, "SvrCatCode");
    e.co = rs.AsString(r, "DefCO");
    e.branch = rs.AsString(r, "DefBranch");
    e.name = rs.AsString(r, "DisplayName");
    e.db.Connector = rs.AsString(r, "LocDBConnector");
    e.db.Host = rs.AsString(r, "LocDBHost");
    e.db.DBName = rs.AsString(r, "LocDBDBase");
    e.db.User = rs.AsString(r, "LocDBUser");
    e.db.Pswd = rs.AsString(r, "LocDBPswd");
    e.interval_seconds = static_cast<int>(rs.AsInt(r, "RunInterval0"));
    services.push_back(e);
  }
  return services;
}

bool RemoveService(db::Connection& common, const ServiceOwner& owner, const std::string& category,
                   const std::string& co, const std::string& branch, std::string* error) {
  return InTransaction(common, "SQL Error removing the service", error, [&] {
    const std::string key = ServiceKey(owner, category, co, branch);
    // A DELETE that matches no row succeeds silently, so a mistyped company or branch is caught by
    // looking first.
    if (!Exists(common, "vcServices", key)) {
      *error = "category " + category + " has no service for company " + co + " branch " + branch;
      return false;
    }
    // Both deletes are in one transaction, so a failure cannot leave a service without its name.
    // The category row stays, even when this was its last service.
    common.Execute("DELETE FROM vcServices WHERE " + key + " ;\nDELETE FROM vcSettings WHERE " +
                   SettingsKey(category, co, branch) + " ;\n");
    return true;
  });
}

bool SetServerUser(db::Connection& company, const std::string& user, const std::string& co,
                   const std::string& branch, const std::string& password,
                   std::vector<std::string>* changes, std::string* error) {
  const int width = schema::TextWidth("SysUser", "UserPswd");
  if (IsBlank(password)) {
    *error = "the configuration has no service password ([Common] ServicePswd)";
    return false;
  }
  if (Characters(password) > static_cast<size_t>(width)) {
    *error = "the service password is longer than SysUser UserPswd holds (" + IntToStr(width) +
             " characters)";
    return false;
  }
  // Cleared only after the password checks, and filled before the statements run. The lines
  // describe real changes only when the function returns true.
  changes->clear();
  return InTransaction(company, "SQL Error setting the server user", error, [&] {
    const std::string user_key = "[UserCode] = " + QuotedStr(user);
    db::ResultSet found = company.Query("SELECT [UserGroup] FROM SysUser WHERE " + user_key);
    // A new user gets a group named after itself. An existing user keeps its group, trimmed, and a
    // blank one is replaced by the user code, so the group row below always has a name.
    std::string group = found.Empty() ? user : Trim(found.AsString(0, "UserGroup"));
    if (IsBlank(group)) group = user;
    std::string sql;
    if (found.Empty()) {
      sql +=
          "INSERT INTO SysUser ( [UserCode], [UserGroup], [UserName], "
          "[UserPswd], [Status], "
          "[DefCO], [DefBranch] ) VALUES ( " +
          QuotedStr(user) + ", " + QuotedStr(group) + ", 'HQ Server', " + QuotedStr(password) +
          ", 'A', " + QuotedStr(co) + ", " + QuotedStr(branch) + " ) ;\n";
      changes->push_back("user " + user + " created (group " + group + ", active)");
    } else {
      // The update leaves the user's name and default company and branch as they are. On a second
      // run for the same store this is the only statement, and *changes gets one line.
      sql += "UPDATE SysUser SET [UserGroup] = " + QuotedStr(group) +
             ", [UserPswd] = " + QuotedStr(password) + ", [Status] = 'A' WHERE " + user_key +
             " ;\n";
      changes->push_back("user " + user + ": password set, active");
    }
    const std::string group_key =
        "[CO] = " + QuotedStr(co) + " AND [UserGroup] = " + QuotedStr(group);
    // The group row is kept per company, so the same user may need a new one for each further
    // company it serves.
    if (!Exists(company, "SysUserGroup", group_key)) {
      sql += "INSERT INTO SysUserGroup ( [CO], [UserGroup] ) VALUES ( " + QuotedStr(co) + ", " +
             QuotedStr(group) + " ) ;\n";
      changes->push_back("group " + group + " of company " + co + " created");
    }
    const std::string access_key =
        user_key + " AND [CO] = " + QuotedStr(co) + " AND [Branch] = " + QuotedStr(branch);
    if (!Exists(company, "SysUserComp", access_key)) {
      sql +=
          "INSERT INTO SysUserComp ( [UserCode], [CO], [Branch] ) VALUES "
          "( " +
          QuotedStr(user) + ", " + QuotedStr(co) + ", " + QuotedStr(branch) + " ) ;\n";
      changes->push_back("access to company " + co + " branch " + branch + " granted");
    }
    // All lookups are done by now, and the collected statements go out together.
    company.Execute(sql);
    return true;
  });
}

}  // namespace halhq
