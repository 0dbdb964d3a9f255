// The service list of the Common database and the server's user in a store
// database, kept from the database tool instead of by hand-written SQL.
//
//   vcSvrCategory  one row per category (made when a service names a new one)
//   vcServices     one row per store: category, server name "HQSERVER",
//                  company, branch, the company database (connector, host,
//                  database, user, password, on Azure "N") and RunInterval0,
//                  the seconds between cycles
//   vcSettings     the store's display name, per company, branch and category
//
// In the store database the server logs in as user SYSTEM with the service
// password of the configuration ([Common] ServicePswd): SetServerUser makes
// its SysUser row (active), its SysUserGroup row for the company and its
// SysUserComp access to the store's company and branch.
//
// Every change runs in one transaction on the connection given; a value
// longer than its column is refused, never cut. The caller owns the
// connections.
#ifndef HALHQ_SERVER_SERVICE_ADMIN_H_
#define HALHQ_SERVER_SERVICE_ADMIN_H_

#include <string>
#include <vector>

#include "core/db/connection.h"
#include "core/environment.h"

namespace halhq {

struct ServiceEntry {
  std::string category = "ALL";
  std::string category_description;  // for a new category row; blank: the code
  std::string co, branch, name;
  DbSettings db;         // the store's company database (OnAzure "N")
  // The source database of the store's debtor master changes (vcServices
  // RemDB...); blank DBName: none.
  DbSettings source;
  int interval_seconds = 5;  // RunInterval0
};

// The suite and server name the rows belong to ("HALCYON", "HQSERVER").
struct ServiceOwner {
  std::string suite, server_name;
};

// Adds `entry` (and its category when missing). False with *error when a
// value is blank or too long, when another service (of any category) has
// the same company and branch, the same store name or the same database
// (ServiceConflict), or the database refuses.
bool AddService(db::Connection& common, const ServiceOwner& owner, const ServiceEntry& entry,
                std::string* error);

// The first problem of the entry's values (a blank or too long value);
// "" when none. The password is never part of a message.
std::string ServiceEntryProblem(const ServiceEntry& entry);

// "" when `entry` may join `services`, else why not: a service with the
// same company and branch, the same store name (case ignored: tools find a
// store by its name) or the same database (an SQLite file by its path, a
// SQL Server database by server and name).
std::string ServiceConflict(const std::vector<ServiceEntry>& services, const ServiceEntry& entry);

// The statements AddService runs for `entry`, the passwords shown as
// "********": what add-service --dry-run prints.
std::string AddServiceText(db::Connection& common, const ServiceOwner& owner,
                           const ServiceEntry& entry);

// The services of `category` ("" for every category), ordered by category,
// company and branch. Throws db::DbError.
std::vector<ServiceEntry> ListServices(db::Connection& common, const ServiceOwner& owner,
                                       const std::string& category);

// Removes the service of `category`, `co` and `branch` and its store name.
// False with *error when there is none or the database refuses.
bool RemoveService(db::Connection& common, const ServiceOwner& owner,
                   const std::string& category, const std::string& co,
                   const std::string& branch, std::string* error);

// Creates or updates, in the store database `company`, the server user
// `user` (active, password `password`), its group's row for company `co`
// and its access to `co`/`branch`. *changes tells what was done, one line
// each. False with *error when the password does not fit its column or the
// database refuses.
bool SetServerUser(db::Connection& company, const std::string& user, const std::string& co,
                   const std::string& branch, const std::string& password,
                   std::vector<std::string>* changes, std::string* error);

}  // namespace halhq

#endif  // HALHQ_SERVER_SERVICE_ADMIN_H_
