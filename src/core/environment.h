// The environment of the running program: where it lives and writes its
// files, the machine and program identity, and the values of its
// configuration file. Filled once at start-up; read by everything after.
#ifndef HALHQ_CORE_ENVIRONMENT_H_
#define HALHQ_CORE_ENVIRONMENT_H_

#include <string>
#include <vector>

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
  // Seconds a statement may wait for a lock or the server before it fails
  // with a transient error: SQL Server's query time-out, SQLite's busy wait.
  int TimeoutSeconds = 60;
};

// Keys of the configuration file's [Till] section that the server reads and
// keeps but does not use (devices of a till machine).
struct TillDeviceSettings {
  std::string AllowDBConnect = "N";
  std::string FixIP = "N";
  std::string HawkEye;
  std::string ScaleAttached = "N";
  std::string ScalePort;
  std::string ScaleBaudRate = "9600";
  std::string ScaleDataBits = "8";
  std::string ScaleStopBits = "1";
  std::string ScaleParity = "None";
  std::string ScaleMachine = "Others";
  std::string SignPad = "N";
  std::string TillLoginWH;
  std::string CardDeviceType = "M";
  std::string CardDeviceID;
  std::string AltPrinter1, AltPrinter2, AltPrinter3;
};

// The configuration file's [HelpDevice] section; read and kept, not used.
struct HelpDeviceSettings {
  std::string DeviceActive = "N";
  std::string DeviceIni, DeviceUseCP, DeviceCP, DeviceUseIP, DeviceIPAddr, DeviceIPPort;
  std::string RevmaxActive = "N";
  std::string RevmaxURL;
  std::string BDActive = "N";  // the file's key is "BDActive " (with a trailing blank)
  std::string BDDeviceCode, BDDeviceName;
};

// The configuration file's [Alerts] section: where the server reports a store
// that cannot be reached or falls behind, and the limits that say "behind".
//
//   [Alerts]
//   WebhookURL=http://monitor.example:8080/halhq   ; blank: no alerts are sent
//   MaxWaitingMinutes=30                           ; blank: no limit
//   MaxFailedPerCycle=5                            ; blank: no limit
//   WebhookTimeoutSeconds=5                        ; the longest a message may take
struct AlertSettings {
  static constexpr int kNoLimit = -1;
  std::string WebhookURL;
  int MaxWaitingMinutes = kNoLimit;
  int MaxFailedPerCycle = kNoLimit;
  int WebhookTimeoutSeconds = 5;
};

// The configuration file's [Infinity] section: the hosts the loyalty
// platform may be reached at. The platform's address is each store's
// parameter SYS 211 (store data), so the head office can pin it here.
//
//   [Infinity]
//   AllowedHosts=rewards.example.com, rewards2.example.com   ; blank or absent: any https host
struct InfinityPlatformSettings {
  std::vector<std::string> AllowedHosts;  // trimmed, none blank
};

// The configuration file's [Reconcile] section: the time of day after which
// the server without a window reconciles the day before, once a day.
//
//   [Reconcile]
//   At=06:30      ; hh:mm; blank or absent: no daily reconciliation
struct ReconcileSettings {
  std::string At;  // "hh:mm" as read and checked; blank: off
};

// The configuration file's [Monitor] section: the address where the server
// serves its metrics, health check and status page over HTTP.
//
//   [Monitor]
//   Listen=127.0.0.1:9468   ; an IP address and a port; blank or absent: off
struct MonitorSettings {
  std::string Listen;  // as written, trimmed; blank: no endpoint
  std::string Host;    // the address to listen on ("127.0.0.1", "::1")
  int Port = 0;
  std::string Error;   // why Listen is not an address and port; blank when it is
};

// The configuration file's [SQLServer] section: how every connection to a SQL
// Server is secured (the Common database, the stores, the debtors' source
// databases and the tools').
//
//   [SQLServer]
//   Encrypt=require              ; require (the default) or off
//   CAFile=/etc/halcyon/ca.pem   ; the CAs to trust (PEM); blank: the system's
//   TrustServerCertificate=N     ; Y: encrypt without checking the certificate
struct SqlServerSettings {
  bool Encrypt = true;
  std::string CAFile;  // blank: the system's trusted CAs
  bool TrustServerCertificate = false;
  // The file has the section: its values become the process's rule
  // (core/db/odbc/tls_settings.h).
  bool Configured = false;
  // Why a value was refused; every SQL Server connection then fails with it.
  std::string Error;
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

  AlertSettings Alerts;
  InfinityPlatformSettings Infinity;
  ReconcileSettings Reconcile;
  MonitorSettings Monitor;
  SqlServerSettings SqlServer;

  // [System] QueryTimeout: DbSettings::TimeoutSeconds of every connection
  // the server opens.
  int QueryTimeout = 60;

  // [System] Workers: how many stores a cycle works at once, each by its own
  // worker with its own connections; 0 (the default) means one per processor
  // core, 1 works them one after the other on the caller's thread.
  int Workers = 0;

  // [System] GroupCommit: up to this many documents of one claim share one
  // transaction on the company database, each with its final status; 1 gives
  // every document its own transaction.
  int GroupCommit = 1;

  // [Logs] KeepDays: the days' log files (LOGS/halHQServer-yyyymmdd.log)
  // older than this many days are deleted; 0 keeps every file.
  int LogKeepDays = 30;
  // [Logs] IdleLines=Y: a store that had nothing to claim still writes its
  // lines to the log file and the journal (by default only the window shows
  // them).
  bool IdleLines = false;

  // Where the configuration was read from, and the keys kept but not used.
  std::string ConfigFile;
  std::string LocalStandAloneTill = "Y";
  TillDeviceSettings TillDevices;
  HelpDeviceSettings HelpDevice;
};

}  // namespace halhq

#endif  // HALHQ_CORE_ENVIRONMENT_H_
