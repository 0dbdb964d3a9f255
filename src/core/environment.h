// The environment of the running program: where it lives and writes its
// files, the machine and program identity, and the values of its
// configuration file. Filled once at start-up; read by everything after.
#ifndef HALHQ_CORE_ENVIRONMENT_H_
#define HALHQ_CORE_ENVIRONMENT_H_

#include <string>

namespace halhq {

// One database of the configuration file: its connector ("SQLite" for the
// embedded backend, anything else for SQL Server), host (a folder for SQLite),
// database name (a file for SQLite), user and password.
struct DbSettings {
  std::string Connector;
  std::string Host;
  std::string User;
  std::string Pswd;
  std::string DBName;
  std::string OnAzure = "N";
};

struct Environment {
  // Program folder with a trailing "/", and the folders below it.
  std::string ExePath;
  std::string ExeName;
  std::string TempPath, SQLPath, LogsPath, PDFPath;

  std::string MacID;                     // host name, at most 20 characters
  std::string ProgramVersion = "0.0.0";  // major.minor(2).release(2)
  std::string Suite = "HALCYON";
  std::string ModuleCode = "SYS";
  std::string ServerName = "HQSERVER";
  std::string ExeTitle;

  std::string SystemFormat = "0";
  std::string CompanyBranch = "Default";
  std::string CompanyConnector = "SQLOLEDB.1";
  std::string ServerCategory;  // [Common] SvrCat; "ALL" is stored as ""

  DbSettings Common;  // the Common database
  DbSettings Local;   // the local till database (split GL rows)
  DbSettings Till;
  std::string TillCompany, TillBranch;

  // Password of the server user's log-in to each company database.
  std::string ServicePswd;
};

}  // namespace halhq

#endif  // HALHQ_CORE_ENVIRONMENT_H_
