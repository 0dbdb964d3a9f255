/*
 * Loads a category's services and picks one of them by the name an operator typed. ReadServiceList
 * must succeed first, since it fills the Stores grid that Services copies from. FindService then
 * searches that copy and returns a pointer into it, so the caller's vector has to outlive the
 * result.
 */
#include "server/service_lookup.h"

#include <ostream>

#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/exit_status.h"
#include "core/sql_text.h"
#include "server/startup.h"

namespace halhq {

bool ReadServiceList(Session& session, ServerFields& fields, const std::string& config_file,
                     const char* config_variable, const std::string& category,
                     int* exit_code) {
  int ignored = 0;
  int& code = exit_code == nullptr ? ignored : *exit_code;
  // The status is set before each step that can fail, so an early return already carries the right
  // one.
  code = exit_status::kConfig;
  if (!ReadConfigFile(session, ConfigFileLocation(config_file, config_variable))) {
    session.ui.ErrorBox(session.ErrorText);
    return false;
  }
  code = exit_status::kUnavailable;
  if (!ConnectDB_Common(session)) {
    session.ui.ErrorBox(session.ErrorText);
    return false;
  }
  fields.sSvrCatCode = category;
  bool read = Read_Services(session, fields);
  // Closed before the result is looked at, so a failed read leaves no open connection either.
  CloseDB_Common(session);
  code = read ? exit_status::kOk : exit_status::kUnavailable;
  return read;
}

std::vector<StoreRow> Services(const ServerFields& fields) {
  const auto& rows = fields.grdStores.Rows();
  return {rows.begin(), rows.begin() + static_cast<long>(fields.grdStores.ServiceCount())};
}

std::string StoreTitle(const StoreRow& s) {
  return s.DefCO + "/" + s.DefBranch + " " + s.DisplayName + " [" + s.LocDBDBase + "]";
}

const StoreRow* FindService(const std::vector<StoreRow>& services, const std::string& name,
                            const std::string& tool, std::ostream& err) {
  std::vector<const StoreRow*> found;
  for (const StoreRow& s : services) {
    // One condition covers the three names, so a store matching by two of them is still found
    // once.
    if (SameText(Trim(s.DisplayName), Trim(name)) || SameText(s.DefCO + "/" + s.DefBranch, name) ||
        SameText(s.LocDBDBase, name)) {
      found.push_back(&s);
    }
  }
  if (found.size() == 1) return found[0];
  err << tool << ": " << (found.empty() ? "no store" : "more than one store") << " named '" << name
      << "'";
  if (!found.empty()) err << "; name it by CO/BRANCH";
  err << "\n";
  return nullptr;
}

}  // namespace halhq
