#include "core/config_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ini_file.h"
#include "core/log.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

namespace fs = std::filesystem;

// Checks the folder and the file and reads it whole.
bool LoadText(Session& session, const std::string& path, std::string* text) {
  fs::path file(path);
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    session.ErrorText = "The folder " + folder.string() + " does not exist.";
    return false;
  }
  if (!fs::is_regular_file(file, ec)) {
    session.ErrorText = "The configuration file " + path + " does not exist.";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  if (!in || !(content << in.rdbuf())) {
    session.ErrorText = "The configuration file " + path + " cannot be read.";
    return false;
  }
  *text = content.str();
  return true;
}

void ReadDb(const IniFile& ini, const char* section, DbSettings& db) {
  db.Connector = ini.Value(section, "Connector", "");
  db.Host = ini.Value(section, "Host", "");
  db.User = ini.Value(section, "User", "");
  db.Pswd = ini.Value(section, "Pswd", "");
  db.DBName = ini.Value(section, "DBName", "");
  db.OnAzure = ini.Value(section, "OnAzure", "N");
}

void ReadTill(const IniFile& ini, Environment& env) {
  ReadDb(ini, "Till", env.Till);
  TillDeviceSettings& t = env.TillDevices;
  t.AllowDBConnect = ini.Value("Till", "AllowDBConnect", "N");
  env.TillCompany = ini.Value("Till", "Company", "");
  env.TillBranch = ini.Value("Till", "Branch", "");
  t.FixIP = ini.Value("Till", "FixIP", "N");
  t.HawkEye = ini.Value("Till", "HawkEye", "");
  t.ScaleAttached = ini.Value("Till", "ScaleAttached", "N");
  t.ScalePort = ini.Value("Till", "ScalePort", "");
  t.ScaleBaudRate = ini.Value("Till", "ScaleBaudRate", "9600");
  t.ScaleDataBits = ini.Value("Till", "ScaleDataBits", "8");
  t.ScaleStopBits = ini.Value("Till", "ScaleStopBits", "1");
  t.ScaleParity = ini.Value("Till", "ScaleParity", "None");
  t.ScaleMachine = ini.Value("Till", "ScaleMachine", "Others");
  t.SignPad = ini.Value("Till", "SignPad", "N");
  t.TillLoginWH = ini.Value("Till", "TillLoginWH", "");
  t.CardDeviceType = ini.Value("Till", "CardDeviceType", "M");
  t.CardDeviceID = ini.Value("Till", "CardDeviceID", "");
  t.AltPrinter1 = ini.Value("Till", "AltPrinter1", "");
  t.AltPrinter2 = ini.Value("Till", "AltPrinter2", "");
  t.AltPrinter3 = ini.Value("Till", "AltPrinter3", "");
}

void ReadHelpDevice(const IniFile& ini, HelpDeviceSettings& h) {
  h.DeviceActive = ini.Value("HelpDevice", "DeviceActive", "N");
  h.DeviceIni = ini.Value("HelpDevice", "DeviceIni", "");
  h.DeviceUseCP = ini.Value("HelpDevice", "DeviceUseCP", "");
  h.DeviceCP = ini.Value("HelpDevice", "DeviceCP", "");
  h.DeviceUseIP = ini.Value("HelpDevice", "DeviceUseIP", "");
  h.DeviceIPAddr = ini.Value("HelpDevice", "DeviceIPAddr", "");
  h.DeviceIPPort = ini.Value("HelpDevice", "DeviceIPPort", "");
  h.RevmaxActive = ini.Value("HelpDevice", "RevmaxActive", "N");
  h.RevmaxURL = ini.Value("HelpDevice", "RevmaxURL", "");
  h.BDActive = ini.Value("HelpDevice", "BDActive ", "N");
  h.BDDeviceCode = ini.Value("HelpDevice", "BDDeviceCode", "");
  h.BDDeviceName = ini.Value("HelpDevice", "BDDeviceName", "");
}

// A limit of the [Alerts] section: blank or absent is "no limit"; a value
// that is not a whole number of at least 0 is logged and gives no limit.
int ReadLimit(Session& session, const IniFile& ini, const char* key, int fallback) {
  std::string text = Trim(ini.Value("Alerts", key, ""));
  if (text.empty()) return fallback;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || value < 0 || value > 1000000) {
    LogLine(session, "Configuration file [Alerts] " + std::string(key) + "=" + text +
                         " ignored: not a whole number");
    return fallback;
  }
  return static_cast<int>(value);
}

void ReadAlerts(Session& session, const IniFile& ini) {
  AlertSettings& a = session.env.Alerts;
  a = AlertSettings{};
  a.WebhookURL = Trim(ini.Value("Alerts", "WebhookURL", ""));
  a.MaxWaitingMinutes = ReadLimit(session, ini, "MaxWaitingMinutes", AlertSettings::kNoLimit);
  a.MaxFailedPerCycle = ReadLimit(session, ini, "MaxFailedPerCycle", AlertSettings::kNoLimit);
  // A timeout of 0 would mean "wait for ever" to the HTTP client.
  a.WebhookTimeoutSeconds =
      std::max(1, ReadLimit(session, ini, "WebhookTimeoutSeconds", a.WebhookTimeoutSeconds));
}

// At= of the [Reconcile] section: a time "hh:mm"; anything else is logged
// and leaves the daily reconciliation off.
void ReadReconcile(Session& session, const IniFile& ini) {
  const std::string at = Trim(ini.Value("Reconcile", "At", ""));
  session.env.Reconcile = ReconcileSettings{};
  if (at.empty()) return;
  auto digit = [&](size_t i) { return at[i] >= '0' && at[i] <= '9'; };
  if (at.size() != 5 || at[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4) ||
      at.substr(0, 2) > "23" || at[3] > '5') {
    LogLine(session, "Configuration file [Reconcile] At=" + at + " ignored: not a time hh:mm");
    return;
  }
  session.env.Reconcile.At = at;
}

void ReadKeys(const IniFile& ini, Environment& env) {
  env.SystemFormat = ini.Value("System", "Format", "A");
  ReadDb(ini, "Common", env.Common);
  env.ServerCategory = ini.Value("Common", "SvrCat", "");
  env.ServicePswd = ini.Value("Common", "ServicePswd", "");
  ReadDb(ini, "Local", env.Local);
  env.LocalStandAloneTill = ini.Value("Local", "StandAloneTill", "Y");
  ReadTill(ini, env);
  ReadHelpDevice(ini, env.HelpDevice);
}

void DeriveValues(Session& session) {
  Environment& env = session.env;
  env.CompanyBranch = Trim(env.TillCompany) + "-" + Trim(env.TillBranch);
  session.ctx.CO = env.TillCompany;
  session.ctx.Branch = env.TillBranch;
  if (Trim(env.ServerCategory) == "ALL") env.ServerCategory.clear();
  for (DbSettings* db : {&env.Till, &env.Local, &env.Common}) {
    if (IsBlank(db->Connector)) db->Connector = env.CompanyConnector;
  }
}

}  // namespace

std::string ConfigFileLocation(const std::string& option, const char* variable) {
  if (!IsBlank(option)) return option;
  if (variable != nullptr && !IsBlank(variable)) return variable;
  return kDefaultConfigFile;
}

bool ReadConfigFile(Session& session, const std::string& path) {
  std::string text;
  if (!LoadText(session, path, &text)) return false;
  IniFile ini = IniFile::Parse(text);
  for (const IniProblem& p : ini.Problems()) {
    LogLine(session, "Configuration file " + path + " line " + std::to_string(p.line) +
                         " ignored: " + p.reason);
  }
  ReadKeys(ini, session.env);
  ReadAlerts(session, ini);
  ReadReconcile(session, ini);
  session.env.ConfigFile = path;
  DeriveValues(session);
  return true;
}

}  // namespace halhq
