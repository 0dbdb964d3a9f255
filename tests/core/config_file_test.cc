// The configuration file: defaults, whole values, the category rule, the
// "BDActive " key, malformed lines, missing folder or file, its location.
#include "core/config_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/ini_file.h"
#include "support/session_fixture.h"

namespace halhq {
namespace {

using testing::SessionFixture;

// Feeds hand-written configuration texts to ReadConfigFile and checks what lands in the session's
// environment, its error text and the operator's log. Read writes the text to a file in the
// fixture's temporary folder and reads it into the one session of the test, so a second Read works
// on settings the first has already changed. The last two tests need no session: they call the
// location rule and the INI parser directly.
class ConfigFileTest : public ::testing::Test {
 protected:
  // Set before the file is read: the defaults test expects this same value back for the three
  // connectors when the file names none.
  ConfigFileTest() {
    f.session.env.Common.Connector = f.session.env.Local.Connector = f.session.env.Till.Connector =
        "SQLOLEDB.1";
  }

  // Writes the file and reads it; the result of ReadConfigFile.
  bool Read(const std::string& text) {
    // Kept in a member so that tests can build the expected log texts from it. Binary mode passes
    // "\r\n" on unchanged, and opening the stream empties the file, so a later Read replaces the
    // earlier text.
    path = f.dir.File("MSHelp16.cnf");
    std::ofstream(path, std::ios::binary) << text;
    return ReadConfigFile(f.session, path);
  }

  SessionFixture f;
  std::string path;
};

TEST_F(ConfigFileTest, AbsentKeysTakeTheirDefaults) {
  ASSERT_TRUE(Read("[Common]\n"));
  const Environment& env = f.session.env;
  struct Case {
    const char* key;
    std::string value;
    const char* expected;
  };
  // The values are copied into the table after the read. CompanyBranch is "-" because the company
  // and the branch on either side of the dash are both empty.
  for (const Case& c : std::vector<Case>{
           {"System Format", env.SystemFormat, "A"},
           {"Common Connector", env.Common.Connector, "SQLOLEDB.1"},
           {"Local Connector", env.Local.Connector, "SQLOLEDB.1"},
           {"Till Connector", env.Till.Connector, "SQLOLEDB.1"},
           {"Common Host", env.Common.Host, ""},
           {"Common DBName", env.Common.DBName, ""},
           {"Common OnAzure", env.Common.OnAzure, "N"},
           {"Common SvrCat", env.ServerCategory, ""},
           {"Common ServicePswd", env.ServicePswd, ""},
           {"Local StandAloneTill", env.LocalStandAloneTill, "Y"},
           {"Till AllowDBConnect", env.TillDevices.AllowDBConnect, "N"},
           {"Till ScaleBaudRate", env.TillDevices.ScaleBaudRate, "9600"},
           {"Till ScaleDataBits", env.TillDevices.ScaleDataBits, "8"},
           {"Till ScaleStopBits", env.TillDevices.ScaleStopBits, "1"},
           {"Till ScaleParity", env.TillDevices.ScaleParity, "None"},
           {"Till ScaleMachine", env.TillDevices.ScaleMachine, "Others"},
           {"Till CardDeviceType", env.TillDevices.CardDeviceType, "M"},
           {"HelpDevice DeviceActive", env.HelpDevice.DeviceActive, "N"},
           {"HelpDevice RevmaxActive", env.HelpDevice.RevmaxActive, "N"},
           {"HelpDevice BDActive ", env.HelpDevice.BDActive, "N"},
           {"CompanyBranch", env.CompanyBranch, "-"},
       }) {
    EXPECT_EQ(c.value, c.expected) << c.key;
  }
  EXPECT_EQ(env.ConfigFile, path);
}

TEST_F(ConfigFileTest, ValuesAreTakenWhole) {
  // Section and key names match in any case, blanks around a value and the "\r" are dropped, the
  // first of two User lines wins, and only the first "=" splits a line, so ServicePswd becomes
  // "a=b". Company " 01 " and Branch "001" join to "01-001" and also go to the session's context.
  ASSERT_TRUE(
      Read("[common]\r\n"
           "CONNECTOR = SQLite\r\n"
           "Host = /srv/halcyon \r\n"
           "Pswd=se;cret ;not a comment\r\n"
           "User=first\r\n"
           "User=second\r\n"
           "ServicePswd= a=b \r\n"
           "[Till]\r\n"
           "Company= 01 \r\n"
           "Branch=001\r\n"));
  const Environment& env = f.session.env;
  EXPECT_EQ(env.Common.Connector, "SQLite");
  EXPECT_EQ(env.Common.Host, "/srv/halcyon");
  EXPECT_EQ(env.Common.Pswd, "se;cret ;not a comment");
  EXPECT_EQ(env.Common.User, "first");
  EXPECT_EQ(env.ServicePswd, "a=b");
  EXPECT_EQ(env.CompanyBranch, "01-001");
  EXPECT_EQ(f.session.ctx.CO, "01");
  EXPECT_EQ(f.session.ctx.Branch, "001");
}

// Settings may end in a "; comment"; passwords are taken whole.
TEST_F(ConfigFileTest, TrailingCommentsAndTheLogRetention) {
  ASSERT_TRUE(
      Read("[Common]\nHost=/srv/halcyon   ; the data folder\nDBName=common.db\t; file\n"
           "Pswd=p ;w\nServicePswd=s ;v\n[Logs]\nKeepDays=7 ; a week\n"));
  const Environment& env = f.session.env;
  EXPECT_EQ(env.Common.Host, "/srv/halcyon");
  EXPECT_EQ(env.Common.DBName, "common.db");
  EXPECT_EQ(env.Common.Pswd, "p ;w");
  EXPECT_EQ(env.ServicePswd, "s ;v");
  EXPECT_EQ(env.LogKeepDays, 7);

  // The same session held 7 from the read above; without the key the value goes back to 30 instead
  // of staying.
  ASSERT_TRUE(Read("[Common]\nHost=x\n"));
  EXPECT_EQ(f.session.env.LogKeepDays, 30);
  ASSERT_TRUE(Read("[Common]\nHost=x\n[Logs]\nKeepDays=a month\n"));
  EXPECT_EQ(f.session.env.LogKeepDays, 30);
  EXPECT_TRUE(f.ui.Logged("Configuration file " + path +
                          " error: line 4: [Logs] KeepDays=a month ignored: not a whole number; "
                          "30 is used"));
}

TEST_F(ConfigFileTest, CategoryAllIsClearedOnlyInCapitals) {
  struct Case {
    const char* value;
    const char* stored;
  };
  // Blanks are trimmed before the comparison, so " ALL " is cleared too, while "all" is stored as
  // an ordinary category.
  for (const Case& c :
       {Case{"ALL", ""}, Case{" ALL ", ""}, Case{"all", "all"}, Case{"North", "North"}}) {
    ASSERT_TRUE(Read(std::string("[Common]\nSvrCat=") + c.value + "\n"));
    EXPECT_EQ(f.session.env.ServerCategory, c.stored) << c.value;
  }
}

// For this key the blank before "=" is part of the name: without it the line is not taken for the
// setting and the default "N" stands. Other keys, such as "Host = x", are found with or without
// it.
TEST_F(ConfigFileTest, BDActiveKeyEndsInABlank) {
  ASSERT_TRUE(Read("[HelpDevice]\nBDActive=Y\n"));
  EXPECT_EQ(f.session.env.HelpDevice.BDActive, "N");
  ASSERT_TRUE(Read("[HelpDevice]\nBDActive =Y\n"));
  EXPECT_EQ(f.session.env.HelpDevice.BDActive, "Y");
}

TEST_F(ConfigFileTest, MalformedLinesAreLoggedWithTheirNumbers) {
  ASSERT_TRUE(
      Read("Host=early\n"
           "[Common\n"
           "[Common]\n"
           "; a comment\n"
           "# another\n"
           "just words\n"
           "=value\n"
           "DBName=common.db\n"));
  EXPECT_EQ(f.session.env.Common.DBName, "common.db");
  EXPECT_EQ(f.session.env.Common.Host, "");
  ASSERT_EQ(f.ui.log.size(), 4u);
  const std::string prefix = "Configuration file " + path + " error: line ";
  const std::string ignored = "; the line is not read";
  EXPECT_TRUE(f.ui.Logged(prefix + "1: a Key=Value line before the first [Section]" + ignored));
  EXPECT_TRUE(f.ui.Logged(prefix + "2: a section name without its closing \"]\"" + ignored));
  EXPECT_TRUE(f.ui.Logged(prefix + "6: neither a [Section] nor a Key=Value line" + ignored));
  EXPECT_TRUE(f.ui.Logged(prefix + "7: no key name before \"=\"" + ignored));
}

TEST_F(ConfigFileTest, MissingFolderOrFileReadsNothing) {
  // A value that differs from the default "A", so the check at the end can tell that a failed read
  // left the settings alone.
  f.session.env.SystemFormat = "0";
  EXPECT_FALSE(ReadConfigFile(f.session, f.dir.File("halcyon/MSHelp16.cnf")));
  const std::string name_another =
      " Name the configuration file with --config FILE or the environment variable HALHQ_CONFIG.";
  EXPECT_EQ(f.session.ErrorText,
            "The folder " + f.dir.File("halcyon") + " does not exist." + name_another);
  // The temporary folder exists but nothing has been written to it, so this reaches the message
  // about the file, not the one about the folder.
  EXPECT_FALSE(ReadConfigFile(f.session, f.dir.File("MSHelp16.cnf")));
  EXPECT_EQ(f.session.ErrorText,
            "The configuration file " + f.dir.File("MSHelp16.cnf") + " does not exist." +
                name_another);
  EXPECT_EQ(f.session.env.SystemFormat, "0");
  EXPECT_EQ(f.session.env.ConfigFile, "");
}

// An empty file is a file without keys (it was once refused as one that
// "cannot be read"): every key takes its default.
TEST_F(ConfigFileTest, AnEmptyFileReadsAsOneWithoutKeys) {
  // Starts from a value other than the default, so that "A" below proves the defaults were applied
  // and not just left in place.
  f.session.env.SystemFormat = "0";
  ASSERT_TRUE(Read("")) << f.session.ErrorText;
  EXPECT_EQ(f.session.ErrorText, "");
  EXPECT_EQ(f.session.env.SystemFormat, "A");
  EXPECT_EQ(f.session.env.ConfigFile, path);
}

TEST(ConfigFileLocationTest, OptionThenVariableThenFixedPlace) {
  EXPECT_EQ(ConfigFileLocation("/opt/a.cnf", "/opt/b.cnf"), "/opt/a.cnf");
  EXPECT_EQ(ConfigFileLocation("", "/opt/b.cnf"), "/opt/b.cnf");
  // A blank option counts as not given, and a null or empty variable as not set; both then fall
  // through to the fixed place.
  EXPECT_EQ(ConfigFileLocation(" ", nullptr), "/etc/halcyon/MSHelp16.cnf");
  EXPECT_EQ(ConfigFileLocation("", ""), "/etc/halcyon/MSHelp16.cnf");
}

TEST(IniFileTest, EmptyTextAndByteOrderMark) {
  EXPECT_TRUE(IniFile::Parse("").Problems().empty());
  // The three bytes are the UTF-8 byte order mark. Unless it is skipped, the first line would not
  // start with "[" and k=v would have no section.
  IniFile ini = IniFile::Parse("\xEF\xBB\xBF[A]\nk=v");
  EXPECT_EQ(ini.Value("a", "K", "x"), "v");
  // A missing key in a section that exists gives the caller's fallback and is not counted as a
  // problem.
  EXPECT_EQ(ini.Value("A", "missing", "x"), "x");
  EXPECT_TRUE(ini.Problems().empty());
}

}  // namespace
}  // namespace halhq
