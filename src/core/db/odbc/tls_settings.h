// How a connection to SQL Server is secured, and the one rule of the process
// that every SQL Server connection follows (core/db/open.h).
//
// The driver (FreeTDS) checks a server's certificate only from a section of
// its settings file, so each connection is given a section of the program's
// own file (freetds_conf.h) that names the server and the encryption:
//
//   host = sql01.example.com
//   port = 1433
//   tds version = auto
//   encryption = require
//   ca file = /etc/ssl/certs/ca-certificates.crt
//   check certificate hostname = yes
//
// Encrypt=off writes "encryption = off" (the link goes in the clear);
// TrustServerCertificate=Y writes neither "ca file" nor the host check (the
// link is encrypted, but any certificate is taken).
//
// The rule is the process's because the driver's settings file is: one
// environment variable names it for the whole process. The rule starts as
// the safe default (require, the system's CAs, the host name checked); the
// configuration file's [SQLServer] section replaces it when the program,
// its configuration read, connects its Common database (data_modules.h),
// before any worker starts; merely reading or checking a file changes
// nothing. A rule that holds an Error refuses every SQL Server connection
// with that error. Reading and replacing the rule are guarded by a mutex.
#ifndef HALHQ_CORE_DB_ODBC_TLS_SETTINGS_H_
#define HALHQ_CORE_DB_ODBC_TLS_SETTINGS_H_

#include <string>

#include "core/environment.h"

namespace halhq::db {

// The system's trusted CAs on Debian: what a blank CAFile trusts.
inline constexpr const char* kSystemCAFile = "/etc/ssl/certs/ca-certificates.crt";

// Where a SQL Server listens, from a host of the configuration or the
// service list: "sql01", "sql01,1500" (a port of its own), "sql01\SHOP" (a
// named instance, its port asked of the server's browser service).
struct SqlServerAddress {
  std::string host;
  std::string instance;  // blank: none
  int port = 0;          // 0: none given (1433 unless an instance is named)
  // "sql01,1433", "sql01\SHOP": the server as a message names it.
  std::string Text() const;
};

// Throws DbError when `host` is blank, holds a character the driver's
// settings cannot carry (a blank, a control character, ;#[]{}=) or a port
// that is not a number from 1 to 65535.
SqlServerAddress ParseSqlServerHost(const std::string& host);

// The lines of the driver's settings section for `address` under `tls`, in
// the form shown above. `tls` must hold no Error.
std::string DriverSectionLines(const SqlServerAddress& address, const SqlServerSettings& tls);

// The words added to the driver's message when an encrypted connection fails
// without a reason of its own ("Unable to connect to data source"):
//   SQL Server 127.0.0.1,1433: the encrypted connection was refused
//   (certificate not trusted or not for this host, or no encryption on
//   offer); [SQLServer] Encrypt=require, CAFile=/x.pem, TrustServerCertificate=N
std::string RefusalNote(const SqlServerAddress& address, const SqlServerSettings& tls);

// Why `path` cannot serve as CAFile ("cannot be read: No such file or
// directory"); "" when it can or is blank.
std::string CAFileProblem(const std::string& path);

// The rule every SQL Server connection of the process follows from now on.
void UseSqlServerTls(const SqlServerSettings& tls);
SqlServerSettings SqlServerTlsInUse();

// Puts the rule in use at its construction back when it ends, unless Keep()
// was called: for a reading of the configuration that may yet be refused
// (a reload). Not copyable.
class SqlServerTlsUndo {
 public:
  SqlServerTlsUndo() : saved_(SqlServerTlsInUse()) {}
  ~SqlServerTlsUndo() {
    if (!kept_) UseSqlServerTls(saved_);
  }
  SqlServerTlsUndo(const SqlServerTlsUndo&) = delete;
  SqlServerTlsUndo& operator=(const SqlServerTlsUndo&) = delete;
  void Keep() { kept_ = true; }

 private:
  SqlServerSettings saved_;
  bool kept_ = false;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_ODBC_TLS_SETTINGS_H_
