/*
 * Loads the configuration file into session.env, works out the values that depend on others, then
 * checks the file and logs what is wrong with it. ReadConfigFile drives the whole path: LoadText
 * fetches the text, IniFile parses it, one reader per group of settings asks for its keys,
 * DeriveValues completes the result and CheckConfig comes last. The IniFile is shared by all these
 * steps and gathers the keys asked and the values refused, which the check turns into findings. A
 * refused value does not stop the reading; only a file that cannot be loaded does.
 */
#include "core/config_file.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/config_check.h"
#include "core/db/odbc/tls_settings.h"
#include "core/ini_file.h"
#include "core/log.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

namespace fs = std::filesystem;

// Starts with a blank because it is appended straight after a finished sentence.
constexpr const char* kNameAnother =
    " Name the configuration file with --config FILE or the environment variable HALHQ_CONFIG.";

// Checks the folder and the file and reads it whole.
bool LoadText(Session& session, const std::string& path, std::string* text) {
  // A bare file name has an empty parent path, which is_directory would not accept, so "." stands
  // in for the current folder.
  fs::path file(path);
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  // The folder is tested before the file so that the message names the part of the path that is
  // missing. With `ec` passed, a failing lookup gives false instead of throwing.
  if (!fs::is_directory(folder, ec)) {
    session.ErrorText = "The folder " + folder.string() + " does not exist." + kNameAnother;
    return false;
  }
  if (!fs::is_regular_file(file, ec)) {
    session.ErrorText = "The configuration file " + path + " does not exist." + kNameAnother;
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  // An empty file is read as one (copying its empty buffer marks a failure).
  if (!in || (in.peek() != std::ifstream::traits_type::eof() && !(content << in.rdbuf())) ||
      in.bad()) {
    session.ErrorText = "The configuration file " + path + " cannot be read.";
    return false;
  }
  *text = content.str();
  return true;
}

// Shared by the Common, Local and Till sections, so a key added here is known in all three. A
// blank Connector is left as it is until DeriveValues fills it.
void ReadDb(const IniFile& ini, const char* section, DbSettings& db) {
  db.Connector = ini.Setting(section, "Connector", "");
  db.Host = ini.Setting(section, "Host", "");
  db.User = ini.Setting(section, "User", "");
  // Asked through Value, not Setting, because a password is taken whole: in "ab ;c" the " ;c"
  // belongs to it.
  db.Pswd = ini.Value(section, "Pswd", "");
  db.DBName = ini.Setting(section, "DBName", "");
  db.OnAzure = ini.Setting(section, "OnAzure", "N");
}

// One section feeds three places: the database settings, the device settings and the company and
// branch, which DeriveValues later copies to the context. Numbers such as ScaleBaudRate stay text
// and are not checked here.
void ReadTill(const IniFile& ini, Environment& env) {
  ReadDb(ini, "Till", env.Till);
  TillDeviceSettings& t = env.TillDevices;
  t.AllowDBConnect = ini.Setting("Till", "AllowDBConnect", "N");
  env.TillCompany = ini.Setting("Till", "Company", "");
  env.TillBranch = ini.Setting("Till", "Branch", "");
  t.FixIP = ini.Setting("Till", "FixIP", "N");
  t.HawkEye = ini.Setting("Till", "HawkEye", "");
  t.ScaleAttached = ini.Setting("Till", "ScaleAttached", "N");
  t.ScalePort = ini.Setting("Till", "ScalePort", "");
  t.ScaleBaudRate = ini.Setting("Till", "ScaleBaudRate", "9600");
  t.ScaleDataBits = ini.Setting("Till", "ScaleDataBits", "8");
  t.ScaleStopBits = ini.Setting("Till", "ScaleStopBits", "1");
  t.ScaleParity = ini.Setting("Till", "ScaleParity", "None");
  t.ScaleMachine = ini.Setting("Till", "ScaleMachine", "Others");
  t.SignPad = ini.Setting("Till", "SignPad", "N");
  t.TillLoginWH = ini.Setting("Till", "TillLoginWH", "");
  t.CardDeviceType = ini.Setting("Till", "CardDeviceType", "M");
  t.CardDeviceID = ini.Setting("Till", "CardDeviceID", "");
  t.AltPrinter1 = ini.Setting("Till", "AltPrinter1", "");
  t.AltPrinter2 = ini.Setting("Till", "AltPrinter2", "");
  t.AltPrinter3 = ini.Setting("Till", "AltPrinter3", "");
}

void ReadHelpDevice(const IniFile& ini, HelpDeviceSettings& h) {
  h.DeviceActive = ini.Setting("HelpDevice", "DeviceActive", "N");
  h.DeviceIni = ini.Setting("HelpDevice", "DeviceIni", "");
  h.DeviceUseCP = ini.Setting("HelpDevice", "DeviceUseCP", "");
  h.DeviceCP = ini.Setting("HelpDevice", "DeviceCP", "");
  h.DeviceUseIP = ini.Setting("HelpDevice", "DeviceUseIP", "");
  h.DeviceIPAddr = ini.Setting("HelpDevice", "DeviceIPAddr", "");
  h.DeviceIPPort = ini.Setting("HelpDevice", "DeviceIPPort", "");
  h.RevmaxActive = ini.Setting("HelpDevice", "RevmaxActive", "N");
  h.RevmaxURL = ini.Setting("HelpDevice", "RevmaxURL", "");
  // The blank inside the quotes is part of the name asked for; the check trims it before
  // comparing, so BDActive in the file counts as known.
  h.BDActive = ini.Setting("HelpDevice", "BDActive ", "N");
  h.BDDeviceCode = ini.Setting("HelpDevice", "BDDeviceCode", "");
  h.BDDeviceName = ini.Setting("HelpDevice", "BDDeviceName", "");
}

// A whole number of `section` from `min` to 1000000: blank or absent gives
// `fallback`; anything else is refused (config_check.h) and gives `fallback`.
int ReadNumber(Session& /*session*/, const IniFile& ini, const char* section, const char* key,
               int fallback, int min = 0) {
  // Far below the limit of int, so the cast further down loses nothing. Input too long for a long
  // is clamped by strtol to its largest or smallest value and so still fails a range test.
  constexpr long kMax = 1000000;
  std::string text = Trim(ini.Setting(section, key, ""));
  if (text.empty()) return fallback;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  std::string why;
  // strtol leaves `end` at the first character it did not use: "30m" stops at "m" and "1.5" at
  // ".", and both are refused. Text without digits leaves `end` at its start, which is not the
  // terminator because blank text has already returned.
  if (*end != '\0') {
    why = "not a whole number";
  } else if (value < min) {
    why = "less than " + std::to_string(min);
  } else if (value > kMax) {
    why = "more than " + std::to_string(kMax);
  } else {
    return static_cast<int>(value);
  }
  // Tells the value that takes effect, not always the one returned: callers with a minimum of 1
  // raise the result to 1 themselves, and the max here matches that. kNoLimit is worded apart
  // because its number would mean nothing to a reader of the log.
  const std::string used = fallback == AlertSettings::kNoLimit
                               ? "no limit"
                               : std::to_string(std::max(fallback, min));
  ini.Refuse(section, key,
             "[" + std::string(section) + "] " + key + "=" + text + " ignored: " + why + "; " +
                 used + " is used");
  return fallback;
}

int ReadLimit(Session& session, const IniFile& ini, const char* key, int fallback, int min = 0) {
  return ReadNumber(session, ini, "Alerts", key, fallback, min);
}

void ReadAlerts(Session& session, const IniFile& ini) {
  AlertSettings& a = session.env.Alerts;
  // Reset first, so a second reading keeps nothing of the one before. The timeout below also
  // relies on it, as it passes its own field as the fallback.
  a = AlertSettings{};
  a.WebhookURL = Trim(ini.Setting("Alerts", "WebhookURL", ""));
  a.MaxWaitingMinutes = ReadLimit(session, ini, "MaxWaitingMinutes", AlertSettings::kNoLimit);
  a.MaxFailedPerCycle = ReadLimit(session, ini, "MaxFailedPerCycle", AlertSettings::kNoLimit);
  // A timeout of 0 would mean "wait for ever" to the HTTP client.
  a.WebhookTimeoutSeconds =
      std::max(1, ReadLimit(session, ini, "WebhookTimeoutSeconds", a.WebhookTimeoutSeconds, 1));
}

// At= of the [Reconcile] section: a time "hh:mm"; anything else is refused
// and leaves the daily reconciliation off.
void ReadReconcile(Session& session, const IniFile& ini) {
  const std::string at = Trim(ini.Setting("Reconcile", "At", ""));
  session.env.Reconcile = ReconcileSettings{};
  // A blank or absent time is no error: the settings were just reset, and no finding is recorded.
  if (at.empty()) return;
  auto digit = [&](size_t i) { return at[i] >= '0' && at[i] <= '9'; };
  // The length test must stay first, since `digit` indexes without a bounds check. With two digits
  // certain, comparing text equals comparing numbers: "23:59" passes, "24:00" fails on the hour,
  // "12:60" on the '6' and "7:30" on its length.
  if (at.size() != 5 || at[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4) ||
      at.substr(0, 2) > "23" || at[3] > '5') {
    ini.Refuse("Reconcile", "At",
               "[Reconcile] At=" + at + " ignored: not a time hh:mm; no daily reconciliation");
    return;
  }
  session.env.Reconcile.At = at;
}

// Listen= of the [Monitor] section: an IPv4 address and a port
// ("127.0.0.1:9468") or an IPv6 address in brackets ("[::1]:9468"). A name
// is not taken: the endpoint listens on exactly the address written. A value
// that is neither is refused, and the start-up fails with Error.
void ReadMonitor(Session& session, const IniFile& ini) {
  MonitorSettings& m = session.env.Monitor;
  m = MonitorSettings{};
  m.Listen = Trim(ini.Setting("Monitor", "Listen", ""));
  if (m.Listen.empty()) return;
  // The last colon, because an IPv6 address has colons of its own: "[::1]:9468" splits into
  // "[::1]" and "9468". Without brackets "::1:9468" gives the host "::1", which is then tried as
  // IPv4 and refused.
  const size_t colon = m.Listen.rfind(':');
  std::string host = colon == std::string::npos ? "" : m.Listen.substr(0, colon);
  const std::string port = colon == std::string::npos ? "" : m.Listen.substr(colon + 1);
  const bool v6 = host.size() > 2 && host.front() == '[' && host.back() == ']';
  if (v6) host = host.substr(1, host.size() - 2);
  // Room for the larger of the two address kinds. The bytes are not used afterwards; only
  // inet_pton's verdict matters.
  unsigned char address[sizeof(in6_addr)];
  const bool host_ok = inet_pton(v6 ? AF_INET6 : AF_INET, host.c_str(), address) == 1;
  // The order protects std::stoi: it sees one to five digits and nothing else, so it can neither
  // throw nor overflow. "99999" gets that far and fails the upper bound.
  const bool port_ok = !port.empty() && port.size() <= 5 &&
                       port.find_first_not_of("0123456789") == std::string::npos &&
                       std::stoi(port) >= 1 && std::stoi(port) <= 65535;
  if (!host_ok || !port_ok) {
    m.Error = "[Monitor] Listen=" + m.Listen +
              " is not an IP address and port such as 127.0.0.1:9468 (an IPv6 address in "
              "brackets: [::1]:9468)";
    ini.Refuse("Monitor", "Listen", m.Error);
    return;
  }
  // Stored without the brackets. After a refusal Host and Port keep their defaults, while Listen
  // still holds the text as written.
  m.Host = host;
  m.Port = std::stoi(port);
}

// AllowedHosts= of the [Infinity] section: host names separated by commas,
// each trimmed; blank items are left out.
void ReadInfinity(const IniFile& ini, InfinityPlatformSettings& infinity) {
  infinity = InfinityPlatformSettings{};
  std::stringstream list(ini.Setting("Infinity", "AllowedHosts", ""));
  // "a, ,b" gives the two hosts "a" and "b"; a blank value leaves the list empty.
  for (std::string host; std::getline(list, host, ',');) {
    if (!IsBlank(host)) infinity.AllowedHosts.push_back(Trim(host));
  }
}

// The [SQLServer] section (environment.h). A value that is neither of its
// words, or a CAFile that cannot be read, is refused, and every SQL Server
// connection then fails with that reason. When the file has the section, its
// values become the process's rule once the program connects its Common
// database (data_modules.h); a link in the clear or a certificate taken
// unchecked is logged at every start.
void ReadSqlServer(Session& session, const IniFile& ini) {
  SqlServerSettings& s = session.env.SqlServer;
  s = SqlServerSettings{};
  // Records each refusal as a finding, but Error keeps the first reason: with both Encrypt and
  // CAFile refused, two findings are logged and Error names Encrypt.
  auto refuse = [&](const char* key, const std::string& value, const std::string& why) {
    const std::string reason = "[SQLServer] " + std::string(key) + "=" + value + " " + why +
                               "; no connection to SQL Server is made until it is mended";
    if (s.Error.empty()) s.Error = reason;
    ini.Refuse("SQLServer", key, reason);
  };
  const std::string encrypt = Trim(ini.Setting("SQLServer", "Encrypt", "require"));
  // Only "off" turns encryption off. A misspelt word such as "of" leaves it on and is refused
  // below, while a blank value counts as "require" without a finding.
  s.Encrypt = !SameText(encrypt, "off");
  if (!encrypt.empty() && !SameText(encrypt, "require") && s.Encrypt) {
    refuse("Encrypt", encrypt, "is neither require nor off");
  }
  s.CAFile = Trim(ini.Setting("SQLServer", "CAFile", ""));
  const std::string problem = db::CAFileProblem(s.CAFile);
  if (!problem.empty()) refuse("CAFile", s.CAFile, problem);
  const std::string trust = Trim(ini.Setting("SQLServer", "TrustServerCertificate", "N"));
  // Only "Y" gives up the certificate check; "yes" leaves it in force and is refused.
  s.TrustServerCertificate = SameText(trust, "Y");
  if (!trust.empty() && !SameText(trust, "N") && !s.TrustServerCertificate) {
    refuse("TrustServerCertificate", trust, "is neither Y nor N");
  }
  // A single entry in the section is enough, even one with an unknown key. ConnectDB_Common looks
  // at this flag to decide whether these settings are applied to the process.
  for (const IniEntry& e : ini.Entries()) {
    if (SameText(e.section, "SQLServer")) s.Configured = true;
  }
  if (!s.Configured) return;
  const std::string warning = "Configuration file " + session.env.ConfigFile + " warning: ";
  // At most one of the two warnings is logged: without encryption the certificate setting has
  // nothing to add.
  if (!s.Encrypt) {
    LogLine(session, warning + "[SQLServer] Encrypt=off: connections to SQL Server, their "
                               "passwords included, go over the network in the clear");
  } else if (s.TrustServerCertificate) {
    LogLine(session, warning + "[SQLServer] TrustServerCertificate=Y: connections to SQL "
                               "Server are encrypted but the server's certificate is not "
                               "checked, so a machine that poses as the server is not noticed");
  }
}

void ReadKeys(const IniFile& ini, Environment& env) {
  env.SystemFormat = ini.Setting("System", "Format", "A");
  ReadDb(ini, "Common", env.Common);
  env.ServerCategory = ini.Setting("Common", "SvrCat", "");
  env.ServicePswd = ini.Value("Common", "ServicePswd", "");
  ReadDb(ini, "Local", env.Local);
  env.LocalStandAloneTill = ini.Setting("Local", "StandAloneTill", "Y");
  ReadTill(ini, env);
  ReadHelpDevice(ini, env.HelpDevice);
}

// Needs the results of ReadKeys. CompanyBranch joins the trimmed parts, so "01" and "HQ" give
// "01-HQ" and two blanks give "-", while the context takes both values untrimmed.
void DeriveValues(Session& session) {
  Environment& env = session.env;
  env.CompanyBranch = Trim(env.TillCompany) + "-" + Trim(env.TillBranch);
  session.ctx.CO = env.TillCompany;
  session.ctx.Branch = env.TillBranch;
  // The comparison is exact after trimming, so "all" in small letters stays as a category.
  if (Trim(env.ServerCategory) == "ALL") env.ServerCategory.clear();
  // The readers above do not set CompanyConnector; the value the environment already holds is
  // used.
  for (DbSettings* db : {&env.Till, &env.Local, &env.Common}) {
    if (IsBlank(db->Connector)) db->Connector = env.CompanyConnector;
  }
}

}  // namespace

// The value chosen is returned untrimmed. The null test must precede IsBlank, since an unset
// variable arrives as a null pointer.
std::string ConfigFileLocation(const std::string& option, const char* variable) {
  if (!IsBlank(option)) return option;
  if (variable != nullptr && !IsBlank(variable)) return variable;
  return kDefaultConfigFile;
}

bool ReadConfigFile(Session& session, const std::string& path, ConfigReading* reading) {
  std::string text;
  // Returns before the environment is touched, so a failed load leaves the earlier settings in
  // place and changes only ErrorText.
  if (!LoadText(session, path, &text)) return false;
  IniFile ini = IniFile::Parse(text);
  ReadKeys(ini, session.env);
  ReadAlerts(session, ini);
  // The fallback comes from a fresh Environment, not the session's, so reading again without the
  // key returns to the built-in default. The calls below do the same.
  session.env.LogKeepDays = ReadNumber(session, ini, "Logs", "KeepDays", Environment{}.LogKeepDays);
  // Any word other than Y counts as no, and no finding is recorded for it.
  session.env.IdleLines = SameText(Trim(ini.Setting("Logs", "IdleLines", "N")), "Y");
  // 0 would mean "wait for ever": a lock wait or a half-open link would hold
  // the cycle.
  session.env.QueryTimeout =
      std::max(1, ReadNumber(session, ini, "System", "QueryTimeout", Environment{}.QueryTimeout, 1));
  session.env.Workers =
      std::max(0, ReadNumber(session, ini, "System", "Workers", Environment{}.Workers));
  // The minimum of 1 refuses a smaller number in the file; the outer max also covers a fallback
  // below 1, which ReadNumber returns unchanged.
  session.env.GroupCommit =
      std::max(1, ReadNumber(session, ini, "System", "GroupCommit", Environment{}.GroupCommit, 1));
  ReadReconcile(session, ini);
  ReadInfinity(ini, session.env.Infinity);
  ReadMonitor(session, ini);
  // Must be set before ReadSqlServer, whose warnings quote the path from here.
  session.env.ConfigFile = path;
  ReadSqlServer(session, ini);
  DeriveValues(session);
  // Has to follow the last reader. Moved ahead of ReadMonitor, for example, it would report Listen
  // as unknown and miss its refusal.
  std::vector<ConfigFinding> found = CheckConfig(ini);
  for (const ConfigFinding& f : found) {
    LogLine(session, "Configuration file " + path + " " + FindingText(f));
  }
  // Moves the findings away, so it must come after the loop that logs them.
  if (reading != nullptr) *reading = {std::move(found), ini.AskedKeys()};
  return true;
}

}  // namespace halhq
