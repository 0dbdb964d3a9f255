/*
 * Reads the configuration and service list a second time into a scratch session and scratch
 * fields, then swaps them in for the ones in use. Until the first assignment to session.env, each
 * failure leaves through Refuse with the running state untouched. The differences are worked out
 * while old and new both still exist: settings are paired by position, stores by a key of company,
 * branch and database. The same key carries each store's cycle figures over to its new place in
 * the grid.
 */
#include "server/service_reload.h"

#include <map>

#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/db/odbc/tls_settings.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "server/startup.h"

namespace halhq {
namespace {

struct Setting {
  const char* name;
  std::string value;
  bool secret = false;  // logged as "changed", never shown
};

std::string Text(int value) { return std::to_string(value); }
// Shows the no-limit marker as a word, so the log does not print its raw number.
std::string Limit(int value) { return value == AlertSettings::kNoLimit ? "none" : Text(value); }
std::string YesNo(bool value) { return value ? "Y" : "N"; }

// SettingChanges compares two of these lists by index, so the entries and their order must not
// depend on the values in the environment. A new entry needs its secret flag set if its value must
// stay out of the log.
std::vector<Setting> Settings(const Environment& e) {
  return {{"[Common] Connector", e.Common.Connector},
          {"[Common] Host", e.Common.Host},
          {"[Common] DBName", e.Common.DBName},
          {"[Common] User", e.Common.User},
          {"[Common] Pswd", e.Common.Pswd, true},
          {"[Common] OnAzure", e.Common.OnAzure},
          {"[Common] SvrCat", e.ServerCategory},
          {"[Common] ServicePswd", e.ServicePswd, true},
          {"[System] QueryTimeout", Text(e.QueryTimeout)},
          {"[System] Workers", Text(e.Workers)},
          {"[System] GroupCommit", Text(e.GroupCommit)},
          {"[Logs] KeepDays", Text(e.LogKeepDays)},
          {"[Logs] IdleLines", YesNo(e.IdleLines)},
          {"[Alerts] WebhookURL", e.Alerts.WebhookURL, true},
          {"[Alerts] MaxWaitingMinutes", Limit(e.Alerts.MaxWaitingMinutes)},
          {"[Alerts] MaxFailedPerCycle", Limit(e.Alerts.MaxFailedPerCycle)},
          {"[Alerts] WebhookTimeoutSeconds", Text(e.Alerts.WebhookTimeoutSeconds)},
          {"[Reconcile] At", e.Reconcile.At}};
}

std::string Shown(const std::string& value) { return value.empty() ? "(blank)" : value; }

// The database is part of the key. A store 01/003 moved from store03.db to store04.db is therefore
// a new store: it is logged as added and removed, not changed, and starts with fresh cycle
// figures.
std::string StoreKey(const StoreRow& r) {
  return r.DefCO + "/" + r.DefBranch + "/" + r.LocDBDBase;
}

std::string StoreName(const StoreRow& r) {
  return "[" + r.LocDBDBase + "] " + r.DisplayName + " (" + r.DefCO + "/" + r.DefBranch + ")";
}

// Company, branch and database are not compared, because the two rows were paired by exactly
// these. A password that differs counts as a change, but the log line names just the store.
bool SameSettings(const StoreRow& a, const StoreRow& b) {
  return a.DisplayName == b.DisplayName && a.LocDBHost == b.LocDBHost &&
         a.LocDBUser == b.LocDBUser && a.LocDBPswd == b.LocDBPswd &&
         a.LocDBConnector == b.LocDBConnector && a.LocDBOnAzure == b.LocDBOnAzure &&
         a.RemDBHost == b.RemDBHost && a.RemDBDBase == b.RemDBDBase &&
         a.RemDBUser == b.RemDBUser && a.RemDBPswd == b.RemDBPswd &&
         a.RemDBConnector == b.RemDBConnector;
}

// The map points into the grid's own rows, so the grid must stay alive and unmodified while the
// map is used. If two rows share a key, the later one is kept.
std::map<std::string, const StoreRow*> ByKey(const StoresGrid& grid) {
  std::map<std::string, const StoreRow*> rows;
  for (size_t i = 0; i < grid.ServiceCount(); ++i) rows[StoreKey(grid.Rows()[i])] = &grid.Rows()[i];
  return rows;
}

// Each store of the new grid keeps the figures it had (last clean cycle,
// idle), wherever the new list puts it.
std::vector<StoreCycle> CyclesFor(const ServerFields& before, const StoresGrid& after) {
  std::map<std::string, StoreCycle> known;
  // Figures and rows belong together by index. The loop stops at the shorter of the two, so a
  // figures list not yet as long as the grid is not read past its end.
  for (size_t i = 0; i < before.StoreCycles.size() && i < before.grdStores.ServiceCount(); ++i) {
    known[StoreKey(before.grdStores.Rows()[i])] = before.StoreCycles[i];
  }
  std::vector<StoreCycle> cycles(after.ServiceCount());
  for (size_t i = 0; i < after.ServiceCount(); ++i) {
    auto it = known.find(StoreKey(after.Rows()[i]));
    // A store with no earlier figures keeps the default StoreCycle made above.
    if (it != known.end()) cycles[i] = it->second;
  }
  return cycles;
}

// Returns false in every case, so a failing step of the reload can log its reason and leave in one
// statement.
bool Refuse(Session& session, const std::string& why) {
  LogLine(session, LogPriority::kErr,
          "Reload refused: " + OneLine(why) + "; the configuration and services in use stay");
  return false;
}

}  // namespace

std::vector<std::string> SettingChanges(const Environment& before, const Environment& after) {
  const std::vector<Setting> old_settings = Settings(before);
  const std::vector<Setting> new_settings = Settings(after);
  std::vector<std::string> lines;
  for (size_t i = 0; i < old_settings.size(); ++i) {
    const Setting& o = old_settings[i];
    const Setting& n = new_settings[i];
    // Values are compared as the text that would be logged.
    if (o.value == n.value) continue;
    // A host set for the first time reads "[Common] Host (blank) -> db1"; a secret's old and new
    // values are both left out.
    lines.push_back(std::string(o.name) +
                    (o.secret ? " changed" : " " + Shown(o.value) + " -> " + Shown(n.value)));
  }
  return lines;
}

std::vector<std::string> StoreChanges(const StoresGrid& before, const StoresGrid& after) {
  const auto old_rows = ByKey(before);
  const auto new_rows = ByKey(after);
  std::vector<std::string> lines;
  // Added and changed stores come first in key order, then the removed ones; the grid's own order
  // plays no part, so a mere reordering of the list logs nothing.
  for (const auto& [key, row] : new_rows) {
    auto it = old_rows.find(key);
    if (it == old_rows.end()) {
      lines.push_back("store added " + StoreName(*row));
    } else if (!SameSettings(*it->second, *row)) {
      lines.push_back("store changed " + StoreName(*row));
    }
  }
  for (const auto& [key, row] : old_rows) {
    if (!new_rows.count(key)) lines.push_back("store removed " + StoreName(*row));
  }
  return lines;
}

bool ReloadConfiguration(Session& session, ServerFields& fields, const std::string& config_file) {
  LogLine(session, "Reload: reading the configuration " + config_file + " and the service list");
  // The new file's [SQLServer] rule holds only when the reload is taken.
  db::SqlServerTlsUndo sql_server_rule;
  // The reading writes to this session, which starts from copies of the environment and context in
  // use, so a file that fails halfway cannot leave a mixture behind.
  Session fresh(session.ui, session.clock);
  fresh.env = session.env;
  fresh.ctx = session.ctx;
  ConfigReading reading;
  if (!ReadConfigFile(fresh, config_file, &reading)) return Refuse(session, fresh.ErrorText);
  // Findings that are not errors do not stop the reload. This is settled before the Common
  // database is contacted.
  for (const ConfigFinding& finding : reading.findings) {
    if (finding.error) return Refuse(session, "the configuration file has errors (see above)");
  }
  // The copy brings along the category code that Read_Services looks up; the grid is emptied so
  // that it holds just the rows read now.
  ServerFields listed = fields;
  listed.grdStores = StoresGrid{};
  if (!ConnectDB_Common(fresh)) return Refuse(session, fresh.ErrorText);
  const bool read = Read_Services(fresh, listed);
  CloseDB_Common(fresh);
  if (!read) return Refuse(session, "the service list could not be read (see above)");

  // Must run before session.env is replaced, or old and new would be equal and no change would be
  // logged.
  std::vector<std::string> changes = SettingChanges(session.env, fresh.env);
  if (listed.sInterval != fields.sInterval) {
    changes.push_back("run interval " + Text(fields.sInterval) + " -> " + Text(listed.sInterval) +
                      " seconds");
  }
  for (std::string& line : StoreChanges(fields.grdStores, listed.grdStores)) {
    changes.push_back(std::move(line));
  }
  for (const std::string& line : changes) LogLine(session, "Reload: " + line);

  session.env = fresh.env;
  // Past this point the reload is taken, so the rule read from the new file stays when the undo
  // object goes out of scope.
  sql_server_rule.Keep();
  // Just the company and branch are taken over from the scratch context; the rest of session.ctx
  // stays as it was.
  session.ctx.CO = fresh.ctx.CO;
  session.ctx.Branch = fresh.ctx.Branch;
  // Needs the old grid to match stores to their figures, so it comes before fields.grdStores is
  // overwritten.
  listed.StoreCycles = CyclesFor(fields, listed.grdStores);
  fields.grdStores = listed.grdStores;
  fields.StoreCycles = listed.StoreCycles;
  fields.sInterval = listed.sInterval;
  fields.sSvrCount = listed.sSvrCount;
  fields.sSvrCatDesc = listed.sSvrCatDesc;
  fields.lblSvrCategory = listed.lblSvrCategory;
  LogLine(session, "Reload: done; " + (changes.empty() ? std::string("nothing changed; ") : "") +
                       Text(static_cast<int>(fields.grdStores.ServiceCount())) +
                       " services, run interval " + Text(fields.sInterval) + " seconds");
  return true;
}

}  // namespace halhq
