// halhq-reconcile: proves each store's day reached the ledgers whole and
// once (see reconcile/checks.h for the checks), from the same configuration
// file as the server. It only reads.
//
//   halhq-reconcile [--config FILE] [--category CODE] [--store NAME|CO-BRANCH]
//                   [--date yyyy/mm/dd|yyyy-mm-dd] [--json | --csv]
//
// Exit status (core/exit_status.h): 0 every check of every store holds; 1 a
// difference was found; 2 a store could not be reached (the others are still
// reconciled); 3 both; 64 bad usage or no such store; 69 the Common database
// or the service list could not be read; 78 the configuration could not be.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/db/odbc/freetds_conf.h"
#include "core/exit_status.h"
#include "core/json_text.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "reconcile/reconcile_report.h"
#include "reconcile/reconcile_store.h"
#include "server/startup.h"
#include "server/stream_operator.h"
#include "server/tool_options.h"

namespace halhq::reconcile {
namespace {


constexpr const char* kUsage =
    "Usage: halhq-reconcile [--config FILE] [--category CODE] [--store NAME|CO-BRANCH]\n"
    "                       [--date yyyy/mm/dd|yyyy-mm-dd] [--json | --csv]\n"
    "\n"
    "  Reconciles one day (default: yesterday by the Common database's date) of\n"
    "  every store of the category (default ALL), or of the one store named by\n"
    "  its store name, CO-BRANCH or database name: documents without trigger,\n"
    "  triggers without document, unfinished triggers, debtor rows, stock\n"
    "  movements, general-ledger traces and debtor balances. Each store's report\n"
    "  says how many sales documents and triggers the day had.\n"
    "  --json      the result as JSON\n"
    "  --csv       one line per difference\n"
    "\n"
    "Exit status: 0 no difference, 1 differences found, 2 a store could not be\n"
    "reached, 3 both, 64 bad usage or no such store, 69 no Common database or\n"
    "service list, 78 no configuration.\n";

struct Options {
  std::string config, category = "ALL", store, date;
  bool json = false, csv = false, help = false;
  std::string error;
};

Options Parse(const std::vector<std::string>& args) {
  Options o;
  o.error = ReadToolOptions(args, {{"--json", &o.json}, {"--csv", &o.csv}, {"--help", &o.help}},
                            {{"--config", &o.config},
                             {"--category", &o.category},
                             {"--store", &o.store},
                             {"--date", &o.date}});
  if (!o.error.empty()) return o;
  if (o.json && o.csv) {
    o.error = "--json and --csv do not go together";
  } else if (!o.date.empty() && !ParseDay(o.date, &o.date)) {
    o.error = "--date wants a date yyyy/mm/dd or yyyy-mm-dd, not '" + o.date + "'";
  }
  return o;
}

// The services of the category and, unless given, the day: yesterday by the
// Common database's date. exit_status::kOk, or why not (reported).
int ReadServices(Session& session, ServerFields& fields, Options& o) {
  if (!ReadConfigFile(session, ConfigFileLocation(o.config, std::getenv(kConfigFileVariable)))) {
    session.ui.ErrorBox(session.ErrorText);
    return exit_status::kConfig;
  }
  if (!ConnectDB_Common(session)) {
    session.ui.ErrorBox(session.ErrorText);
    return exit_status::kUnavailable;
  }
  fields.sSvrCatCode = o.category;
  bool read = Read_Services(session, fields);
  if (read && o.date.empty()) {
    try {
      o.date = ServerDate(session, -1);
    } catch (const db::DbError& e) {
      std::cerr << "halhq-reconcile: cannot read the server date: " << OneLine(e.what()) << "\n";
      read = false;
    }
  }
  CloseDB_Common(session);
  return read ? exit_status::kOk : exit_status::kUnavailable;
}

std::vector<StoreRow> Chosen(const ServerFields& fields, const std::string& name) {
  std::vector<StoreRow> chosen;
  const auto& rows = fields.grdStores.Rows();
  for (size_t i = 0; i < fields.grdStores.ServiceCount(); ++i) {
    if (name.empty() || NamesStore(rows[i], name)) chosen.push_back(rows[i]);
  }
  return chosen;
}

int Run(const std::vector<std::string>& args) {
  Options o = Parse(args);
  if (o.help) {
    std::cout << kUsage;
    return exit_status::kOk;
  }
  if (!o.error.empty()) {
    std::cerr << "halhq-reconcile: " << o.error << "\n\n" << kUsage;
    return exit_status::kUsage;
  }
  StreamOperator ui(std::cerr);
  SystemClock clock;
  FixedClock now(clock.Now());
  Session session(ui, now);
  ServerFields fields;
  if (int status = ReadServices(session, fields, o); status != exit_status::kOk) return status;
  std::vector<StoreRow> services = Chosen(fields, o.store);
  if (services.empty()) {
    std::cerr << "halhq-reconcile: no store named '" << o.store << "'\n";
    return exit_status::kUsage;
  }
  std::vector<StoreReconciliation> stores;
  for (const StoreRow& s : services) stores.push_back(ReconcileStore(s, o.date, now));
  if (o.json) {
    std::cout << JsonText(ReconcileJson(stores, o.date, now.Now()), 2) << "\n";
  } else if (o.csv) {
    std::cout << ReconcileCsv(stores);
  } else {
    std::cout << "Reconciliation of " << o.date << "\n" << ReconcileText(stores);
  }
  // Differences and unreachable stores are told apart even when both occur.
  bool differences = false, unreachable = false;
  for (const StoreReconciliation& s : stores) {
    unreachable = unreachable || !s.reachable;
    differences = differences || (s.reachable && !s.Clean());
  }
  return exit_status::Of(differences, unreachable);
}

}  // namespace
}  // namespace halhq::reconcile

int main(int argc, char** argv) {
  halhq::db::odbc::PrepareDriverSettings();
  return halhq::reconcile::Run(std::vector<std::string>(argv + 1, argv + argc));
}
