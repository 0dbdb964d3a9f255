// TLS to SQL Server: the server's address, the driver's settings section and
// its private file, the [SQLServer] section of the configuration, and, on the
// T-SQL test server (HALHQ_TEST_ODBC), what each rule does to a real
// connection: the right CA connects encrypted, another CA or a host the
// certificate does not name is refused with the rule in the message, off
// connects in the clear.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/db/odbc/freetds_conf.h"
#include "core/db/odbc/tls_settings.h"
#include "core/db/open.h"
#include "core/session.h"
#include "core/sql_text.h"
#include "schema/schema.h"
#include "server/service_reload.h"
#include "tools/demo/demo_builder.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using testing::OnTestServer;
using testing::RecordingOperator;
using testing::ServerSettings;
using testing::TempDir;

// Checks how the encryption rule for SQL Server is read, held and enforced. A host text is parsed
// to an address, address and settings become a section of the driver's private file, and a
// connection opened with them succeeds or fails with a note that names the rule. The rule in use
// belongs to the whole process: reading a configuration fills only the session's copy, and
// connecting the Common database or taking a reload puts it into force. Cases that change it
// therefore restore it through SqlServerTlsUndo, and those that need a real server are skipped
// without one.
constexpr const char* kOtherCA = "/opt/bbf/tls/other-ca.crt";

// Runs fn and gives the text of the DbError it throws, so that a refusal can be compared word for
// word. A call that succeeds gives "(no error)", which matches no expected message; an exception
// of another type passes through and fails the test.
std::string Message(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const db::DbError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(SqlServerAddressTest, HostPortAndInstance) {
  struct Case {
    const char* host;
    const char* name;
    const char* instance;
    int port;
    const char* text;
  };
  // Port 1433 is filled in only where no instance is named. An instance without a port keeps 0,
  // and Text() then leaves the port out, so sql01\SHOP comes back as it went in while
  // sql01\SHOP,1501 carries both.
  for (const Case& c : std::vector<Case>{
           {"sql01", "sql01", "", 1433, "sql01,1433"},
           {"sql01,1500", "sql01", "", 1500, "sql01,1500"},
           {"10.0.0.5", "10.0.0.5", "", 1433, "10.0.0.5,1433"},
           {"sql01\\SHOP", "sql01", "SHOP", 0, "sql01\\SHOP"},
           {"sql01\\SHOP,1501", "sql01", "SHOP", 1501, "sql01\\SHOP,1501"},
       }) {
    db::SqlServerAddress a = db::ParseSqlServerHost(c.host);
    EXPECT_EQ(a.host, c.name) << c.host;
    EXPECT_EQ(a.instance, c.instance) << c.host;
    EXPECT_EQ(a.port, c.port) << c.host;
    EXPECT_EQ(a.Text(), c.text) << c.host;
  }
}

TEST(SqlServerAddressTest, RefusesWhatTheDriverSettingsCannotHold) {
  struct Case {
    const char* host;
    const char* message;
  };
  const std::string unsafe = " holds a character a host name cannot hold; name the server by its "
                             "host name or address.";
  // 0 and 65536 are the nearest values outside the port range. A comma or backslash with nothing
  // usable after it is an error and does not fall back to the default port or instance.
  for (const Case& c : std::vector<Case>{
           {"", "The SQL Server host is blank; name the server."},
           {"sql01,0", "The SQL Server host sql01,0 names the port 0, which is not a number from 1 "
                       "to 65535."},
           {"sql01,65536", "The SQL Server host sql01,65536 names the port 65536, which is not a "
                           "number from 1 to 65535."},
           {"sql01,x", "The SQL Server host sql01,x names the port x, which is not a number from 1 "
                       "to 65535."},
           {"sql01\\", "The SQL Server host sql01\\ names no instance."},
           {"sql01\\A;B", "The SQL Server host sql01\\A;B holds a character a instance name cannot "
                          "hold; name the server by its host name or address."},
       }) {
    EXPECT_EQ(Message([&] { db::ParseSqlServerHost(c.host); }), c.message) << c.host;
  }
  // The host ends up as a line of the driver's settings, where a line break would begin a setting
  // of its own. Such a host is refused whole, neither escaped nor cut down to its usable part.
  for (const char* host : {"sql 01", "sql01;encryption=off", "sql01\nhost = evil", "sql01#x",
                           "[sql01]", "sql01=x", "sql}01"}) {
    EXPECT_EQ(Message([&] { db::ParseSqlServerHost(host); }),
              "The SQL Server host " + std::string(host) + unsafe)
        << host;
  }
}

TEST(DriverSectionTest, LinesOfEachRule) {
  const db::SqlServerAddress a = db::ParseSqlServerHost("sql01,1500");
  // Left at its defaults: encryption required, and the certificate checked against the system's
  // CAs.
  SqlServerSettings checked;
  SqlServerSettings own_ca;
  own_ca.CAFile = "/etc/halcyon/ca.pem";
  SqlServerSettings trusting;
  trusting.TrustServerCertificate = true;
  SqlServerSettings off;
  off.Encrypt = false;
  // A CA file beside Encrypt off must have no effect, since there is no certificate to check. The
  // expected section for this rule has no ca file line.
  off.CAFile = "/etc/halcyon/ca.pem";
  const std::string head = "host = sql01\nport = 1500\ntds version = auto\n";
  EXPECT_EQ(db::DriverSectionLines(a, checked),
            head + "encryption = require\nca file = /etc/ssl/certs/ca-certificates.crt\n"
                   "check certificate hostname = yes\n");
  EXPECT_EQ(db::DriverSectionLines(a, own_ca),
            head + "encryption = require\nca file = /etc/halcyon/ca.pem\n"
                   "check certificate hostname = yes\n");
  // Trusting the certificate leaves out the CA and the host name lines together, but encryption is
  // still required.
  EXPECT_EQ(db::DriverSectionLines(a, trusting), head + "encryption = require\n");
  EXPECT_EQ(db::DriverSectionLines(a, off), head + "encryption = off\n");
  // The parsed port is 0 here, so an instance line stands in place of the port line and the driver
  // has to find the port by the instance's name.
  EXPECT_EQ(db::DriverSectionLines(db::ParseSqlServerHost("sql01\\SHOP"), checked),
            "host = sql01\ninstance = SHOP\ntds version = auto\nencryption = require\n"
            "ca file = /etc/ssl/certs/ca-certificates.crt\ncheck certificate hostname = yes\n");
}

TEST(DriverSectionTest, RefusalNoteNamesTheServerAndTheRule) {
  // No port is given, yet the note must show 1433, the port that is really tried.
  const db::SqlServerAddress a = db::ParseSqlServerHost("127.0.0.1");
  SqlServerSettings system;
  SqlServerSettings own;
  own.CAFile = "/x.pem";
  const std::string words =
      "SQL Server 127.0.0.1,1433: the encrypted connection was refused (certificate not trusted "
      "or not for this host, or no encryption on offer); [SQLServer] Encrypt=require, CAFile=";
  EXPECT_EQ(db::RefusalNote(a, own), words + "/x.pem, TrustServerCertificate=N");
  // An empty CAFile is spelled out as the system's file, so that the reader of the message knows
  // which CAs were used.
  EXPECT_EQ(db::RefusalNote(a, system),
            words + " (the system's trusted CAs, /etc/ssl/certs/ca-certificates.crt), "
                    "TrustServerCertificate=N");
}

// The private file: one section per distinct set of lines, a folder and a
// file no other user can read, named by FREETDSCONF.
TEST(DriverSettingsFileTest, SectionsInAPrivateFile) {
  db::odbc::PrepareDriverSettings();
  const std::string a = db::odbc::DriverSection("host = a.example\nport = 1433\n");
  const std::string b = db::odbc::DriverSection("host = b.example\nport = 1433\n");
  EXPECT_NE(a, b);
  // Equal lines give back the section already made, so repeated connections to one server under
  // one rule do not make the file grow.
  EXPECT_EQ(db::odbc::DriverSection("host = a.example\nport = 1433\n"), a);
  const char* path = std::getenv(db::odbc::kDriverSettingsVariable);
  ASSERT_NE(path, nullptr);
  struct stat file {}, folder {};
  // lstat does not follow a symbolic link, so a link in the file's place would fail the regular
  // file check below instead of passing on its target's type and mode.
  ASSERT_EQ(lstat(path, &file), 0);
  EXPECT_TRUE(S_ISREG(file.st_mode));
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  ASSERT_EQ(lstat(std::filesystem::path(path).parent_path().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  const std::string text = testing::ReadFile(path);
  EXPECT_NE(text.find("[" + a + "]\n\thost = a.example\n\tport = 1433\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("[" + b + "]\n\thost = b.example\n\tport = 1433\n"), std::string::npos)
      << text;
}

TEST(OpenSqlServerTest, RuleWithAnErrorRefusesBeforeConnecting) {
  SqlServerSettings tls;
  tls.Error = "[SQLServer] Encrypt=maybe is neither require nor off; no connection to SQL "
              "Server is made until it is mended";
  // The message is the rule's error and nothing more. Driver words or a refusal note around it
  // would mean that a connection had been tried first.
  EXPECT_EQ(Message([&] { db::OpenSqlServer({"ODBC", "127.0.0.1", "hq", "x", "master"}, tls); }),
            tls.Error);
}

// A server on 127.0.0.1 that answers the client's first message (PRELOGIN)
// with "encryption not supported" and then waits for the client to leave.
class ClearOnlyServer {
 public:
  ClearOnlyServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, which lets the system choose a free one, and getsockname reads the
    // choice back into the same address. The thread starts last because Serve needs the listener
    // ready.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(a);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ClearOnlyServer() {
    // Wakes an accept that is still waiting when no client ever came, so that join can return. The
    // listener is closed only after the join, while no thread uses its descriptor any more. A
    // client still connected holds the join up until it leaves.
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  std::string Host() const { return "127.0.0.1," + std::to_string(port_); }

 private:
  // Serves a single client and returns. One connection attempt is all that the case makes.
  void Serve() {
    const int c = accept(listener_, nullptr, nullptr);
    if (c < 0) return;
    unsigned char header[8];
    if (recv(c, header, sizeof(header), MSG_WAITALL) == sizeof(header)) {
      // Bytes 2 and 3 hold the message's length, high byte first and with the 8 header bytes
      // counted in: 0x00 0x2F is 47, which leaves 39 to read.
      std::vector<unsigned char> body((header[2] << 8 | header[3]) - 8);
      // The content does not matter, but it has to be taken off the socket: closing with unread
      // bytes can reset the connection.
      recv(c, body.data(), body.size(), MSG_WAITALL);
      // Options VERSION (at 11, 6 bytes) and ENCRYPTION (at 17, 1 byte:
      // 0x02, not supported), then the version and the flag.
      const unsigned char reply[] = {0x04, 0x01, 0x00, 26,   0x00, 0x00, 0x01, 0x00, 0x00,
                                     0x00, 11,   0x00, 6,    0x01, 0x00, 17,   0x00, 1,
                                     0xFF, 16,   0,    0,    0,    0,    0,    0x02};
      // Without MSG_NOSIGNAL a client that has already left would raise SIGPIPE and end the test
      // process.
      send(c, reply, sizeof(reply), MSG_NOSIGNAL);
      char rest[256];
      // Waits for the client to close, so that the refusal is the client's own decision on the
      // reply and not the effect of a dropped link.
      while (recv(c, rest, sizeof(rest), 0) > 0) {
      }
    }
    close(c);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(OpenSqlServerTest, ServerWithoutEncryptionIsRefusedWithTheRule) {
  db::odbc::PrepareDriverSettings();
  ClearOnlyServer server;
  const SqlServerSettings tls;
  const std::string message =
      Message([&] { db::OpenSqlServer({"ODBC", server.Host(), "hq", "x", "master"}, tls); });
  const std::string note = "\n" + db::RefusalNote(db::ParseSqlServerHost(server.Host()), tls);
  // The driver's words come first and are not fixed here, so only the end of the message is
  // compared. The size check keeps the subtraction below from wrapping round when the message is
  // shorter than the note.
  ASSERT_GE(message.size(), note.size()) << message;
  EXPECT_EQ(message.substr(message.size() - note.size()), note) << message;
}

// Reading [SQLServer]; the process's rule is put back after each test.
class SqlServerConfigTest : public ::testing::Test {
 protected:

  // Reads a configuration of [Common] and `section`.
  void Read(const std::string& section) {
    path = dir.File("MSHelp16.cnf");
    std::ofstream(path) << "[Common]\nConnector=SQLite\n" << section;
    // A bad [SQLServer] value does not make the read itself fail; it is kept in the settings'
    // Error instead.
    ASSERT_TRUE(ReadConfigFile(session, path));
  }

  // Connects the file's Common database (there is none, so the connect
  // fails), which makes the file's rule, if any, the process's.
  void ConnectCommon() { ConnectDB_Common(session); }

  std::string CAFile() const {
    std::string ca = dir.File("ca.pem");
    // The configuration accepts this file although it holds no complete certificate: reading the
    // section asks only for a file that can be read.
    std::ofstream(ca) << "-----BEGIN CERTIFICATE-----\n";
    return ca;
  }

  TempDir dir;
  RecordingOperator ui;
  SystemClock clock;
  // Stays below ui and clock, from which it is built, so that both exist before it and outlast it.
  Session session{ui, clock};
  std::string path;
  db::SqlServerTlsUndo rule_in_use_;
};

TEST_F(SqlServerConfigTest, WithoutTheSectionTheRuleStays) {
  SqlServerSettings before = db::SqlServerTlsInUse();
  Read("");
  const SqlServerSettings& s = session.env.SqlServer;
  EXPECT_TRUE(s.Encrypt);
  EXPECT_EQ(s.CAFile, "");
  EXPECT_FALSE(s.TrustServerCertificate);
  // This sets a missing section apart from one that spells out the defaults, and is why the
  // connect below leaves the process's rule alone.
  EXPECT_FALSE(s.Configured);
  EXPECT_EQ(s.Error, "");
  ConnectCommon();
  EXPECT_EQ(db::SqlServerTlsInUse().CAFile, before.CAFile);
  EXPECT_EQ(db::SqlServerTlsInUse().Encrypt, before.Encrypt);
}

// The file's values, and the process's rule once the Common database is
// connected (not before: a file read to be checked changes nothing).
TEST_F(SqlServerConfigTest, SectionBecomesTheRuleWithTheCommonConnection) {
  const std::string ca = CAFile();
  const SqlServerSettings before = db::SqlServerTlsInUse();
  struct Case {
    std::string section;
    bool encrypt;
    std::string ca_file;
    bool trust;
    std::string warning;  // the line logged at the start; "" none
  };
  const std::string warning = "warning: [SQLServer] ";
  // Values match without regard to case (REQUIRE, n), and a key left out keeps its default. Of
  // these sections, the two that give up encryption or the certificate check are the ones that log
  // a warning.
  for (const Case& c : std::vector<Case>{
           {"[SQLServer]\nEncrypt=require\n", true, "", false, ""},
           {"[SQLServer]\nEncrypt=REQUIRE\nCAFile=" + ca + "\nTrustServerCertificate=n\n", true, ca,
            false, ""},
           {"[SQLServer]\nEncrypt=off\n", false, "", false,
            warning + "Encrypt=off: connections to SQL Server, their passwords included, go over "
                      "the network in the clear"},
           {"[SQLServer]\nTrustServerCertificate=Y\n", true, "", true,
            warning + "TrustServerCertificate=Y: connections to SQL Server are encrypted but the "
                      "server's certificate is not checked, so a machine that poses as the "
                      "server is not noticed"},
       }) {
    // Puts the rule back at the end of each pass, since every pass first compares the rule in use
    // with `before`. Without it the CA file set by the second section would fail the third.
    db::SqlServerTlsUndo each_case_alone;
    ui.log.clear();
    Read(c.section);
    const SqlServerSettings& s = session.env.SqlServer;
    EXPECT_TRUE(s.Configured) << c.section;
    EXPECT_EQ(s.Error, "") << c.section;
    EXPECT_EQ(s.Encrypt, c.encrypt) << c.section;
    EXPECT_EQ(s.CAFile, c.ca_file) << c.section;
    EXPECT_EQ(s.TrustServerCertificate, c.trust) << c.section;
    EXPECT_EQ(db::SqlServerTlsInUse().Encrypt, before.Encrypt) << c.section;
    EXPECT_EQ(db::SqlServerTlsInUse().CAFile, before.CAFile) << c.section;
    ConnectCommon();
    const SqlServerSettings rule = db::SqlServerTlsInUse();
    EXPECT_EQ(rule.Encrypt, c.encrypt) << c.section;
    EXPECT_EQ(rule.CAFile, c.ca_file) << c.section;
    EXPECT_EQ(rule.TrustServerCertificate, c.trust) << c.section;
    if (c.warning.empty()) {
      // The whole log must be empty, so the connect that fails just above may not add a line
      // either.
      EXPECT_EQ(ui.log.size(), 0u) << c.section << (ui.log.empty() ? "" : ui.log[0]);
    } else {
      EXPECT_TRUE(ui.Logged("Configuration file " + path + " " + c.warning)) << c.section;
    }
  }
}

// A value the program does not understand is a configuration error, and
// the rule it leaves refuses every SQL Server connection with that reason.
TEST_F(SqlServerConfigTest, BadValuesRefuseEveryConnection) {
  const std::string folder = dir.path().string();
  const std::string mend = "; no connection to SQL Server is made until it is mended";
  struct Case {
    std::string section;
    std::string error;
  };
  // Each key has its own pair of words, so "yes" is refused for both and not taken as a near
  // match. The CA file is tried when the section is read, with separate messages for a missing
  // file and for a folder.
  for (const Case& c : std::vector<Case>{
           {"Encrypt=maybe\n", "[SQLServer] Encrypt=maybe is neither require nor off" + mend},
           {"Encrypt=yes\n", "[SQLServer] Encrypt=yes is neither require nor off" + mend},
           {"TrustServerCertificate=yes\n",
            "[SQLServer] TrustServerCertificate=yes is neither Y nor N" + mend},
           {"CAFile=" + folder + "/none.pem\n",
            "[SQLServer] CAFile=" + folder + "/none.pem cannot be read: No such file or directory" +
                mend},
           {"CAFile=" + folder + "\n", "[SQLServer] CAFile=" + folder + " is a folder, not a file" +
                                           mend},
       }) {
    ui.log.clear();
    Read("[SQLServer]\n" + c.section);
    EXPECT_EQ(session.env.SqlServer.Error, c.error);
    EXPECT_TRUE(ui.Logged("Configuration file " + path + " error: line 4: " + c.error))
        << (ui.log.empty() ? "(nothing logged)" : ui.log.back());
    // A rule with an error is put into force too. Otherwise the earlier rule would go on opening
    // connections that the file no longer describes.
    ConnectCommon();
    const DbSettings server{"ODBC", "127.0.0.1", "hq", "x", "master"};
    EXPECT_EQ(Message([&] { db::OpenConnection(server, clock); }), c.error);
  }
}

// A reload that is refused (an error in the file, a Common database that
// cannot be reached) leaves the rule in use; one that is taken brings the
// new file's rule.
TEST_F(SqlServerConfigTest, OnlyATakenReloadChangesTheRule) {
  const SqlServerSettings before = db::SqlServerTlsInUse();
  ServerFields fields;
  const std::string config = dir.File("reload.cnf");
  // The first text fails on its own value. The second is well formed but names a database that
  // does not exist, so it gets as far as the connect before it is refused.
  for (const std::string& text :
       {std::string("[Common]\nConnector=SQLite\n[SQLServer]\nEncrypt=maybe\n"),
        "[Common]\nConnector=SQLite\nHost=" + dir.path().string() +
            "\nDBName=none.db\n[SQLServer]\nEncrypt=off\n"}) {
    std::ofstream(config) << text;
    EXPECT_FALSE(ReloadConfiguration(session, fields, config)) << text;
    // ConnectDB_Common alone leaves the file's rule in force even when the connect fails, so a
    // refused reload must end with the old rule in use. Encrypt=off in the second text would show
    // here if it stayed.
    EXPECT_EQ(db::SqlServerTlsInUse().Encrypt, before.Encrypt) << text;
    EXPECT_EQ(db::SqlServerTlsInUse().Error, before.Error) << text;
  }
  const std::string common = dir.File("common.db");
  schema::CreateSqliteDatabase(schema::Database::kCommon, common);
  demo::DemoOptions demo;
  demo.folder = dir.path().string();
  // The connection is a temporary and closes with this statement, before the reload opens the same
  // file.
  demo::SeedCommon(*db::OpenConnection({"SQLite", "", "", "", common}, clock), demo);
  std::ofstream(config) << "[Common]\nConnector=SQLite\nHost=" << dir.path().string()
                        << "\nDBName=common.db\n[SQLServer]\nEncrypt=off\n";
  ASSERT_TRUE(ReloadConfiguration(session, fields, config)) << ui.log.back();
  EXPECT_FALSE(db::SqlServerTlsInUse().Encrypt);
}

// On the T-SQL test server, which offers TLS with a certificate for
// localhost and 127.0.0.1 signed by the test CA.
class SqlServerTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnTestServer()) GTEST_SKIP() << "Needs a T-SQL server (HALHQ_TEST_ODBC)";
    settings = ServerSettings("master");
    // The test CA is taken from the rule the suite already runs under, so it is read here, before
    // a case can change that rule.
    test_ca = db::SqlServerTlsInUse().CAFile;
    // Both files are needed: one CA that must be accepted and one that must be refused.
    if (test_ca.empty() || !std::filesystem::exists(kOtherCA)) {
      GTEST_SKIP() << "Needs the test server's CA files (HALHQ_TEST_CAFILE, " << kOtherCA << ")";
    }
  }

  // The server's word on whether this session's link is encrypted.
  static std::string EncryptOption(db::Connection& conn) {
    // Asks the server and not the driver's settings, so a link that had fallen back to clear text
    // would be noticed. @@SPID narrows the view to this very connection.
    db::ResultSet rs = conn.Query(
        "SELECT encrypt_option AS [E] FROM sys.dm_exec_connections WHERE session_id = @@SPID");
    return rs.Empty() ? "(no row)" : Trim(rs.AsString(0, "E"));
  }

  // Leaves the other settings at their defaults, so the CA is all that differs between the rules
  // built here.
  SqlServerSettings WithCA(const std::string& ca) const {
    SqlServerSettings tls;
    tls.CAFile = ca;
    return tls;
  }

  DbSettings settings;
  std::string test_ca;
};

TEST_F(SqlServerTlsTest, TestSuiteConnectionsAreEncryptedAndChecked) {
  SystemClock clock;
  // OpenConnection goes by the process's rule, while OpenSqlServer in the cases below is handed
  // its rule and leaves the process's as it is.
  auto conn = db::OpenConnection(settings, clock);
  EXPECT_EQ(EncryptOption(*conn), "TRUE");
  EXPECT_TRUE(db::SqlServerTlsInUse().Encrypt);
  EXPECT_FALSE(db::SqlServerTlsInUse().TrustServerCertificate);
}

TEST_F(SqlServerTlsTest, EachRuleOnARealServer) {
  SqlServerSettings off;
  off.Encrypt = false;
  SqlServerSettings trusting;
  trusting.TrustServerCertificate = true;
  EXPECT_EQ(EncryptOption(*db::OpenSqlServer(settings, WithCA(test_ca))), "TRUE");
  EXPECT_EQ(EncryptOption(*db::OpenSqlServer(settings, off)), "FALSE");
  // Encrypted whatever the certificate: taken from another CA too.
  SqlServerSettings trusting_other = trusting;
  trusting_other.CAFile = kOtherCA;
  EXPECT_EQ(EncryptOption(*db::OpenSqlServer(settings, trusting_other)), "TRUE");
}

TEST_F(SqlServerTlsTest, CertificateOfAnotherCAIsRefused) {
  const SqlServerSettings other = WithCA(kOtherCA);
  const db::SqlServerAddress address = db::ParseSqlServerHost(settings.Host);
  const std::string message = Message([&] { db::OpenSqlServer(settings, other); });
  // Searching backwards from position 0 can match only at the very start, so the driver's reason
  // must come first and the note, checked next, last.
  EXPECT_EQ(message.rfind("[FreeTDS][SQL Server]Unable to connect to data source\n", 0), 0u)
      << message;
  const std::string note = "\n" + db::RefusalNote(address, other);
  ASSERT_GE(message.size(), note.size());
  EXPECT_EQ(message.substr(message.size() - note.size()), note) << message;
  // The note above comes from RefusalNote on both sides of the comparison. The literal path still
  // catches a note that lost its CA file.
  EXPECT_NE(message.find("CAFile=/opt/bbf/tls/other-ca.crt"), std::string::npos) << message;
}

// "127.1" reaches the same server, but the certificate names only
// localhost and 127.0.0.1: the host check refuses it, and only the host
// check (taken unchecked it connects).
TEST_F(SqlServerTlsTest, HostTheCertificateDoesNotNameIsRefused) {
  DbSettings other_name = settings;
  other_name.Host = "127.1";
  if (settings.Host.find(',') != std::string::npos) {
    other_name.Host += settings.Host.substr(settings.Host.find(','));
  }
  const SqlServerSettings checked = WithCA(test_ca);
  const std::string message = Message([&] { db::OpenSqlServer(other_name, checked); });
  const std::string note = db::RefusalNote(db::ParseSqlServerHost(other_name.Host), checked);
  EXPECT_NE(message.find("\n" + note), std::string::npos) << message;
  EXPECT_NE(note.find("SQL Server 127.1,"), std::string::npos) << note;
  SqlServerSettings trusting = checked;
  // Address and CA stay the same and only the checking is dropped, so success here puts the
  // refusal above down to the host name.
  trusting.TrustServerCertificate = true;
  EXPECT_EQ(EncryptOption(*db::OpenSqlServer(other_name, trusting)), "TRUE");
}

// A refused log-in is the server's own reason: no word of certificates.
TEST_F(SqlServerTlsTest, RefusedLogInKeepsItsOwnReason) {
  DbSettings wrong = settings;
  wrong.Pswd = "not-the-password";
  const std::string message = Message([&] { db::OpenSqlServer(wrong, WithCA(test_ca)); });
  EXPECT_NE(message.find("Login failed"), std::string::npos) << message;
  // The refusal note belongs to failures of the encrypted link. Added to a wrong password it would
  // send the reader looking at certificates.
  EXPECT_EQ(message.find("encrypted connection was refused"), std::string::npos) << message;
}

// The configuration's rule reaches the program's connections: a Common
// database behind a certificate of a CA the file does not trust fails with
// the routine's message, the driver's and the rule.
TEST_F(SqlServerTlsTest, ConfiguredRuleReachesTheCommonConnection) {
  // Restores the rule that ConnectDB_Common replaces below. Left in force, the other CA would make
  // later connections under the process's rule fail.
  db::SqlServerTlsUndo rule_in_use;
  TempDir dir;
  RecordingOperator ui;
  SystemClock clock;
  Session session{ui, clock};
  const std::string path = dir.File("MSHelp16.cnf");
  // CAFile is the only key of the section, so encryption stays required and the certificate is
  // still checked.
  std::ofstream(path) << "[Common]\nConnector=ODBC\nHost=" << settings.Host
                      << "\nUser=" << settings.User << "\nPswd=" << settings.Pswd
                      << "\nDBName=master\n[SQLServer]\nCAFile=" << kOtherCA << "\n";
  ASSERT_TRUE(ReadConfigFile(session, path));
  // This routine reports a failed connect by returning false and filling ErrorText, where
  // OpenSqlServer throws.
  EXPECT_FALSE(ConnectDB_Common(session));
  EXPECT_EQ(session.ErrorText.rfind("DataUCMN.CommonConnect - Failed to connect to database "
                                    "[master]. Reason: [FreeTDS][SQL Server]Unable to connect to "
                                    "data source\n",
                                    0),
            0u)
      << session.ErrorText;
  // Built from the session's own settings, so a match shows that the file's rule was applied and
  // not the one the suite runs under.
  const std::string note =
      db::RefusalNote(db::ParseSqlServerHost(settings.Host), session.env.SqlServer);
  EXPECT_NE(session.ErrorText.find("\n" + note), std::string::npos) << session.ErrorText;
}

}  // namespace
}  // namespace halhq
