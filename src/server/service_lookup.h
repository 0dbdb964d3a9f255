// The services an operator's tool works on: the service list of a category
// as the server reads it at start-up (configuration file, Common database,
// vcServices), and one service of it named the way an operator names a store.
#ifndef HALHQ_SERVER_SERVICE_LOOKUP_H_
#define HALHQ_SERVER_SERVICE_LOOKUP_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "core/server_fields.h"
#include "core/session.h"

namespace halhq {

// Reads the configuration file `config_file` (blank: HALHQ_CONFIG's value
// `config_variable`, may be null, else the fixed place) and the services of
// `category` into fields.grdStores. False when it cannot (already reported
// through session.ui), with *exit_code (when given) exit_status::kConfig for
// a configuration that cannot be read, kUnavailable for a Common database or
// service list that cannot. Leaves the Common connection closed.
bool ReadServiceList(Session& session, ServerFields& fields, const std::string& config_file,
                     const char* config_variable, const std::string& category,
                     int* exit_code = nullptr);

// The services read, without the grid's empty row.
std::vector<StoreRow> Services(const ServerFields& fields);

// "01/001 Main Street [store1.db]".
std::string StoreTitle(const StoreRow& service);

// The one service that `name` names: its store name, "CO/BRANCH" or its
// database name, without regard to case. nullptr (with the reason on `err`,
// after `tool` + ": ") when none or several do.
const StoreRow* FindService(const std::vector<StoreRow>& services, const std::string& name,
                            const std::string& tool, std::ostream& err);

}  // namespace halhq

#endif  // HALHQ_SERVER_SERVICE_LOOKUP_H_
