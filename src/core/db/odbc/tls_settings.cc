/*
 * Turns a configured host into a checked address, and the address with the TLS settings into lines
 * for the driver's settings file or words for an error message. Host parts and CA paths are tested
 * for characters that would break out of a settings line, because the section is built by plain
 * concatenation with no escaping. The process-wide rule is one mutex-guarded object that is copied
 * in and out whole, so a caller keeps its own snapshot while another thread replaces it.
 */
#include "core/db/odbc/tls_settings.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "core/db/connection.h"

namespace halhq::db {
namespace {

// A control character ends a line of the driver's settings file; ";" and "#"
// start a comment.
bool BreaksValue(char c) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
  // would count as control characters.
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ';' || c == '#';
}

// A host or an instance name holds none of those, and nothing that would
// start a section, a port or an instance, or read as a connection attribute.
void CheckPart(const std::string& what, const std::string& value, const std::string& host) {
  for (char c : value) {
    // BreaksValue has to come first: strchr also matches the terminating NUL, though a NUL is
    // already caught by then.
    if (BreaksValue(c) || std::strchr(" ,\\[]{}=", c) != nullptr) {
      throw DbError("The SQL Server host " + host + " holds a character a " + what +
                    " cannot hold; name the server by its host name or address.");
    }
  }
}

int ParsePort(const std::string& text, const std::string& host) {
  // The five-digit limit keeps stoi from overflowing. Text that fails here becomes port 0, which
  // the range test refuses along with "0" and "70000", so "sql01," is an error and not a default
  // port.
  const bool digits = !text.empty() && text.size() <= 5 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  const int port = digits ? std::stoi(text) : 0;
  if (port < 1 || port > 65535) {
    throw DbError("The SQL Server host " + host + " names the port " + text +
                  ", which is not a number from 1 to 65535.");
  }
  return port;
}

std::mutex rule_mutex;

// Guarded by rule_mutex; never destroyed, so a connection made while the
// program ends still finds it.
SqlServerSettings& Rule() {
  static SqlServerSettings* rule = new SqlServerSettings;
  return *rule;
}

}  // namespace

std::string SqlServerAddress::Text() const {
  if (!instance.empty()) return host + "\\" + instance + (port ? "," + std::to_string(port) : "");
  return host + "," + std::to_string(port);
}

SqlServerAddress ParseSqlServerHost(const std::string& host) {
  SqlServerAddress a;
  std::string name = host;
  // The port is cut off before the instance: "sql01\SHOP,1500" gives port 1500, then instance
  // SHOP, then host sql01. In the reverse order, "sql01,1500\SHOP", the port text is "1500\SHOP"
  // and is refused.
  const size_t comma = name.find(',');
  if (comma != std::string::npos) {
    a.port = ParsePort(name.substr(comma + 1), host);
    name.resize(comma);
  }
  const size_t backslash = name.find('\\');
  if (backslash != std::string::npos) {
    a.instance = name.substr(backslash + 1);
    name.resize(backslash);
    CheckPart("instance name", a.instance, host);
    if (a.instance.empty()) throw DbError("The SQL Server host " + host + " names no instance.");
  }
  if (name.empty()) throw DbError("The SQL Server host is blank; name the server.");
  CheckPart("host name", name, host);
  a.host = name;
  // A named instance without a port keeps 0, so no port line is written and the instance line
  // alone locates the server.
  if (a.port == 0 && a.instance.empty()) a.port = 1433;
  return a;
}

std::string DriverSectionLines(const SqlServerAddress& a, const SqlServerSettings& tls) {
  std::string s = "host = " + a.host + "\n";
  if (!a.instance.empty()) s += "instance = " + a.instance + "\n";
  if (a.port != 0) s += "port = " + std::to_string(a.port) + "\n";
  s += "tds version = auto\n";
  if (!tls.Encrypt) return s + "encryption = off\n";
  s += "encryption = require\n";
  // Returning here leaves out both certificate lines; with Encrypt off this setting is not even
  // looked at.
  if (tls.TrustServerCertificate) return s;
  s += "ca file = " + (tls.CAFile.empty() ? std::string(kSystemCAFile) : tls.CAFile) + "\n";
  return s + "check certificate hostname = yes\n";
}

std::string RefusalNote(const SqlServerAddress& a, const SqlServerSettings& tls) {
  const std::string ca = tls.CAFile.empty()
                             ? std::string(" (the system's trusted CAs, ") + kSystemCAFile + ")"
                             : tls.CAFile;
  return "SQL Server " + a.Text() +
         ": the encrypted connection was refused (certificate not trusted or not for this "
         "host, or no encryption on offer); [SQLServer] Encrypt=require, CAFile=" + ca +
         ", TrustServerCertificate=" + (tls.TrustServerCertificate ? "Y" : "N");
}

std::string CAFileProblem(const std::string& path) {
  if (path.empty()) return "";
  for (char c : path) {
    if (BreaksValue(c)) {
      return "holds a control character, ';' or '#', which the database driver's settings "
             "cannot hold";
    }
  }
  std::error_code ec;
  // A readable folder would pass the access test, so it is ruled out first. The error_code form
  // does not throw; a missing path gives false and is then explained by access.
  if (std::filesystem::is_directory(path, ec)) return "is a folder, not a file";
  if (access(path.c_str(), R_OK) != 0) {
    return std::string("cannot be read: ") + std::strerror(errno);
  }
  return "";
}

void UseSqlServerTls(const SqlServerSettings& tls) {
  std::lock_guard<std::mutex> lock(rule_mutex);
  Rule() = tls;
}

SqlServerSettings SqlServerTlsInUse() {
  std::lock_guard<std::mutex> lock(rule_mutex);
  return Rule();
}

}  // namespace halhq::db
