// Read_Services: the category and the service list of this server.
#include <algorithm>

#include "core/sql_text.h"
#include "core/databases.h"
#include "server/startup.h"
#include "core/system_error.h"

namespace halhq {
namespace {

// Limits a query to the services of this suite, category and server. The text starts with a space
// because it is appended straight after the table hint. ListServices spells out the same three
// conditions with its T0 prefix; change both together, or the count and the list will disagree.
std::string ServiceFilter(const Session& session, const std::string& code) {
  return " WHERE [Suite] = " + QuotedStr(session.env.Suite) +
         " AND [SvrCatCode] = " + QuotedStr(code) +
         " AND [SvrName] = " + QuotedStr(session.env.ServerName);
}

// Looks up the category named by sSvrCatCode and keeps its description, which CountServices later
// puts into the window label. A missing category and a failed query are each reported here, and
// both return false, which ends Read_Services before any service is read.
bool ReadCategory(Session& session, ServerFields& fields) {
  const std::string& code = fields.sSvrCatCode;
  try {
    db::ResultSet rs = CommonDb(session).Query(
        "SELECT * FROM vcSvrCategory WITH (NOLOCK) WHERE [Suite] = " +
        QuotedStr(session.env.Suite) + " AND [SvrCatCode] = " + QuotedStr(code));
    if (rs.Empty()) {
      ErrorBox(session, "Server Category: " + code + " NOT FOUND");
      return false;
    }
    fields.sSvrCatDesc = rs.AsString(0, "SvrCatDesc");
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "000-02",
                    std::string("SQL Error reading Table: vcSvrCategory :-\r") + e.what(),
                    kCommonModule, "Read_Services");
    return false;
  }
}

void ServicesError(Session& session, const db::DbError& e) {
  ErrorBox(session, std::string("SQL Error on Table: vsServices :-\r") + e.what());
}

// Counts the services before they are listed, so that a category without any is reported as an
// error of its own. It must run after ReadCategory, whose description goes into the label.
bool CountServices(Session& session, ServerFields& fields) {
  const std::string& code = fields.sSvrCatCode;
  try {
    db::ResultSet rs = CommonDb(session).Query(
        "SELECT COUNT(*) AS Recs FROM vcServices WITH (NOLOCK)" + ServiceFilter(session, code));
    fields.sSvrCount = rs.Empty() ? 0 : static_cast<int>(rs.AsInt(0, "Recs"));
  } catch (const db::DbError& e) {
    ServicesError(session, e);
    return false;
  }
  if (fields.sSvrCount == 0) {
    ErrorBox(session, "There are NO Services defined for Category : " + code);
    return false;
  }
  // With code "A", description "Shops" and a count of 3 this reads "[A]-Shops : 3 Servers".
  fields.lblSvrCategory =
      "[" + code + "]-" + fields.sSvrCatDesc + " : " + IntToStr(fields.sSvrCount) + " Servers";
  return true;
}

// A column that an older Common database may not have yet reads as blank.
std::string OptionalColumn(const db::ResultSet& rs, size_t i, const std::string& column) {
  // A negative index means that the result has no such column.
  return rs.ColumnIndex(column) < 0 ? "" : rs.AsString(i, column);
}

// The values are matched to StoreRow by position, so their order must follow its members. The
// LocDB columns are required; the RemDB ones may be absent and then stay blank.
StoreRow ServiceRow(const db::ResultSet& rs, size_t i) {
  return {rs.AsString(i, "DefCO"),       rs.AsString(i, "DefBranch"),
          rs.AsString(i, "DisplayName"), rs.AsString(i, "LocDBHost"),
          rs.AsString(i, "LocDBDBase"),  rs.AsString(i, "LocDBUser"),
          rs.AsString(i, "LocDBPswd"),   rs.AsString(i, "LocDBConnector"),
          rs.AsString(i, "LocDBOnAzure"), OptionalColumn(rs, i, "RemDBHost"),
          OptionalColumn(rs, i, "RemDBDBase"), OptionalColumn(rs, i, "RemDBUser"),
          OptionalColumn(rs, i, "RemDBPswd"), OptionalColumn(rs, i, "RemDBConnector")};
}

// Fills the grid with one row per result record and takes the run interval from the first record
// only, raised to at least 1: a stored 0 becomes 1, a stored 30 stays 30.
bool ListServices(Session& session, ServerFields& fields) {
  try {
    // T0.* is what makes the RemDB columns optional: naming an absent column would fail the whole
    // query. The LEFT JOIN keeps a service that has no vcSettings row. The ORDER BY fixes the grid
    // order, which the cycle uses to number the servers.
    db::ResultSet rs = CommonDb(session).Query(
        "SELECT T0.*, T1.[DisplayName] FROM vcServices T0 WITH (NOLOCK) LEFT JOIN vcSettings T1 "
        "WITH (NOLOCK) ON T1.[DefCo] = T0.[DefCO] AND T1.[DefBranch] = T0.[DefBranch] AND "
        "T1.[SvrCatCode] = T0.[SvrCatCode] WHERE T0.[Suite] = " +
        QuotedStr(session.env.Suite) + " AND T0.[SvrCatCode] = " + QuotedStr(fields.sSvrCatCode) +
        " AND T0.[SvrName] = " + QuotedStr(session.env.ServerName) +
        " ORDER BY T0.[DefCO], T0.[DefBranch]");
    // A run interval below one second would make the cycle spin.
    if (!rs.Empty()) fields.sInterval = std::max(1, static_cast<int>(rs.AsInt(0, "RunInterval0")));
    for (size_t i = 0; i < rs.RecordCount(); ++i) fields.grdStores.AddService(ServiceRow(rs, i));
    return true;
  } catch (const db::DbError& e) {
    ServicesError(session, e);
    return false;
  }
}

}  // namespace

// The count and description are reset first, so a failure in the first step leaves no values of an
// earlier read. The three steps depend on this order, and the first one to fail has already shown
// its message.
bool Read_Services(Session& session, ServerFields& fields) {
  fields.sSvrCount = 0;
  fields.sSvrCatDesc.clear();
  return ReadCategory(session, fields) && CountServices(session, fields) &&
         ListServices(session, fields);
}

}  // namespace halhq
