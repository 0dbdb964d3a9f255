// The program's own settings file for the SQL Server driver (FreeTDS), one
// section per server and encryption rule, and the environment variable
// FREETDSCONF that makes the driver read it:
//
//   [halhq1]
//   host = sql01.example.com
//   port = 1433
//   ...                        (the lines of tls_settings.h)
//
// A connection names its section by "Servername=" in its connection string
// (connect_string.h); the driver then reads the server, the encryption and
// the certificate check from the section, and the system's freetds.conf is
// not consulted for it.
//
// The file lives in a folder of its own under $TMPDIR (or /tmp), named with
// twelve random characters and made with mode 0700 by the first section
// (mkdir fails on anything already there, a symbolic link included), and is
// written with mode 0600 without following a symbolic link: no other user
// can read which CA the program trusts or slip in a section of their own. A
// new section rewrites the whole file under a mutex, into a new file renamed
// over the old one, so a connection under way on another thread reads either
// file whole, and each holds its section. The folder is removed when the
// process that made it exits; a process that never reaches SQL Server makes
// none.
//
// The environment variable is set once: PrepareDriverSettings() at the top
// of main, before any thread starts (setenv is not safe while another thread
// reads the environment). A program that did not call it is prepared by its
// first SQL Server connection.
#ifndef HALHQ_CORE_DB_ODBC_FREETDS_CONF_H_
#define HALHQ_CORE_DB_ODBC_FREETDS_CONF_H_

#include <string>

namespace halhq::db::odbc {

inline constexpr const char* kDriverSettingsVariable = "FREETDSCONF";

// Chooses the folder and sets FREETDSCONF to the file in it; once per
// process, later calls do nothing.
void PrepareDriverSettings();

// The name of the section that holds `lines` ("halhq1", "halhq2", ...), the
// same name for the same lines; a new section is in the file before this
// returns. Throws DbError when the folder or the file cannot be written; a
// folder that cannot be made is remembered, and every new section then
// throws its reason.
std::string DriverSection(const std::string& lines);

}  // namespace halhq::db::odbc

#endif  // HALHQ_CORE_DB_ODBC_FREETDS_CONF_H_
