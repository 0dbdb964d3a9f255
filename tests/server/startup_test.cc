// The start-up: version check, service list and the whole sequence on an
// installation of either engine (ServerFixture).
#include "server/startup.h"

#include <gtest/gtest.h>

#include "core/data_modules.h"
#include "core/server_fields.h"
#include "server/server_fixture.h"
#include "support/query_text.h"
#include "support/recording_operator.h"

namespace halhq {
namespace {

using testing::RecordingOperator;
using testing::ServerFixture;
using testing::ServiceSpec;

// Tests of a single step call ConnectCommon first. Tests of RunStartUp must not, since connecting
// to Common is part of the sequence they check.
class StartUpTest : public ::testing::Test {
 protected:
  // The session connected to the fixture's Common database, as the start-up
  // leaves it before the version check.
  void ConnectCommon() {
    // The settings have to be in session.env before ConnectDB_Common reads them. MacID is the
    // value expected later as LastPCName in vcVersions.
    session.env.Common = f.CommonSettings();
    session.env.ExeName = "halHQServer.exe";
    session.env.MacID = "HQPC";
    // A failed ASSERT returns from this helper only; the body of the calling test still runs on.
    ASSERT_TRUE(ConnectDB_Common(session));
  }

  ServerFixture f;
  RecordingOperator ui;
  // Session is built from ui and f.clock, and members are initialised in the order they are
  // declared, so this one has to stay below f and ui.
  Session session{ui, f.clock};
  ServerFields fields;
};

// The row written is traced back to the session: PgmName is ExeName without its .exe, Description
// is ExeTitle, Version is ProgramVersion and LastPCName is MacID. LastUpd must be the day of the
// database, not of the session's clock.
TEST_F(StartUpTest, MissingVersionRowIsInsertedThenUpdated) {
  ConnectCommon();
  session.env.ProgramVersion = "1.02.03";
  session.env.ExeTitle = "HQ Server";
  EXPECT_TRUE(Check_EXE_Version(session));
  EXPECT_EQ(f.CommonScalar("SELECT COUNT(*) FROM vcVersions"), "1");
  // The date recorded is the database's.
  EXPECT_EQ(testing::RowsText(f.Db(ServerFixture::kCommonFile),
                              "SELECT [PgmName], [Description], [Version], [LastUpd], "
                              "[LastPCName], [Suite] FROM vcVersions",
                              "|"),
            "halHQServer|HQ Server|1.02.03|" + DateText(f.DatabaseToday()) + "|HQPC|HALCYON");
  EXPECT_TRUE(ui.boxes.empty());
}

// With the dots taken out 1.10.05 becomes 11005 and 1.9.99 becomes 1999, so the first is the
// newer. Compared as text the order would be reversed, because '1' sorts before '9', and the first
// two cases would fail. Equal versions pass.
TEST_F(StartUpTest, VersionsCompareAsNumbersWithoutDots) {
  struct Case {
    const char* program;
    const char* recorded;
    bool passes;
  };
  for (const Case& c : {Case{"1.10.05", "1.9.99", true}, Case{"1.9.99", "1.10.05", false},
                        Case{"1.02.03", "1.02.03", true}}) {
    // Each case gets its own installation, because a check that passes rewrites the recorded
    // version and would change the start of the next case.
    ServerFixture fresh;
    fresh.ExecCommon(
        "INSERT INTO vcVersions ([PgmName], [Description], [Version], [Suite]) "
        "VALUES ('halHQServer', 'Head Office', '" +
        std::string(c.recorded) + "', 'HALCYON')");
    RecordingOperator seen;
    Session s{seen, fresh.clock};
    s.env.Common = fresh.CommonSettings();
    s.env.ExeName = "halHQServer.exe";
    s.env.ProgramVersion = c.program;
    ASSERT_TRUE(ConnectDB_Common(s));
    EXPECT_EQ(Check_EXE_Version(s), c.passes) << c.program << " against " << c.recorded;
    // ExeTitle was never set on this session, so the text can only come from the Description of
    // the recorded row. It is taken over even when the check refuses the program.
    EXPECT_EQ(s.env.ExeTitle, "Head Office");
    if (c.passes) {
      EXPECT_EQ(fresh.CommonScalar("SELECT [Version] FROM vcVersions"), c.program);
      EXPECT_TRUE(seen.boxes.empty());
    } else {
      // A refused program must leave the newer recorded version alone; otherwise its second start
      // would pass.
      EXPECT_EQ(fresh.CommonScalar("SELECT [Version] FROM vcVersions"), c.recorded);
      ASSERT_EQ(seen.boxes.size(), 1u);
      // Only the second case comes here, which is why the versions in the text can be written out.
      EXPECT_EQ(seen.boxes[0],
                "This Program is Older than the System Version.\r\n \r\nSystem Version : "
                "1.10.05\r\nThis Program : 1.9.99");
    }
  }
}

// The failure is reported twice, in this order: first by the check that could not read the table,
// then by the caller that gives up because of it.
TEST_F(StartUpTest, UnreadableVersionTableStopsTheStartUp) {
  f.ExecCommon("DROP TABLE vcVersions");
  // With a service defined, an empty service list cannot be the reason the start-up stops.
  f.AddService({"01", "001", "Main Street", "store1.db"});
  EXPECT_FALSE(RunStartUp(session, fields, f.Options()));
  ASSERT_EQ(ui.errors.size(), 2u);
  EXPECT_EQ(ui.errors[0].ErrorNo, "000-03");
  // rfind with position 0 compares the beginning only. What follows is the database's own reason,
  // which depends on the engine.
  EXPECT_EQ(ui.errors[0].Message.rfind("\nSQL Error on Table: vcVersions :-\r", 0), 0u);
  EXPECT_EQ(ui.errors[0].PrgName, "DataUCMN");
  EXPECT_EQ(ui.errors[0].Routine, "Check_EXE_Version");
  EXPECT_EQ(ui.errors[1].ErrorNo, "000-01");
  EXPECT_EQ(ui.errors[1].Message, "\nProgram Version Error: ");
  EXPECT_EQ(ui.errors[1].PrgName, "MAIN000");
  EXPECT_EQ(ui.errors[1].Routine, "FormShow");
  // The early return must still put the normal cursor back.
  EXPECT_EQ(ui.cursors.back(), CursorMode::kDefault);
}

// The services are added out of order. Sorted by company and branch they are 01/001 (7 seconds),
// 01/002 (20) and 02/001 (30), so the interval is 7 and not the 30 of the service added first. The
// NORTH service shares 01/001 but belongs to another category, so its 3 seconds and its row must
// not appear.
TEST_F(StartUpTest, IntervalOfTheFirstServiceInCompanyBranchOrder) {
  f.AddService({"02", "001", "Harbour", "store2.db", 30});
  f.AddService({"01", "002", "Station", "store3.db", 20});
  f.AddService({"01", "001", "Main Street", "store1.db", 7});
  f.AddService({"01", "001", "Other category", "store4.db", 3, true, "NORTH"});
  ConnectCommon();
  ASSERT_TRUE(Read_Services(session, fields));
  EXPECT_EQ(fields.sInterval, 7);
  EXPECT_EQ(fields.sSvrCount, 3);
  EXPECT_EQ(fields.lblSvrCategory, "[ALL]-All Stores : 3 Servers");
  const std::vector<StoreRow>& rows = fields.grdStores.Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].DisplayName, "Main Street");
  EXPECT_EQ(rows[1].DefBranch, "002");
  EXPECT_EQ(rows[2].DefCO, "02");
  // The service added first ends up as the last row; its connection settings must have moved with
  // it.
  const DbSettings store2 = f.Settings("store2.db");
  EXPECT_EQ(rows[2].LocDBDBase, store2.DBName);
  EXPECT_EQ(rows[2].LocDBPswd, store2.Pswd);
  EXPECT_EQ(rows[2].LocDBConnector, store2.Connector);
  EXPECT_EQ(IntervalPanelText(fields), "Run Interval: 7 Secs");
}

// An interval of 0 would leave the cycle without a pause, so the smallest value taken over is 1.
TEST_F(StartUpTest, ZeroIntervalIsTakenAsOneSecond) {
  f.AddService({"01", "001", "Main Street", "store1.db", 0});
  ConnectCommon();
  ASSERT_TRUE(Read_Services(session, fields));
  EXPECT_EQ(fields.sInterval, 1);
}

// The steps run on one session, so boxes adds up from step to step and each new message is found
// at the next index. The category is looked up before the services, which decides the message each
// step gets.
TEST_F(StartUpTest, ServiceListFailures) {
  ConnectCommon();
  fields.sSvrCatCode = "NORTH";
  EXPECT_FALSE(Read_Services(session, fields));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0], "Server Category: NORTH NOT FOUND");

  // ALL passes the category lookup, so this call gets as far as the services and finds none.
  fields.sSvrCatCode = "ALL";
  EXPECT_FALSE(Read_Services(session, fields));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1], "There are NO Services defined for Category : ALL");
  EXPECT_EQ(fields.grdStores.ServiceCount(), 0u);
  // The grid keeps one row even when it holds no service, so Rows().size() cannot stand in for
  // ServiceCount().
  EXPECT_EQ(fields.grdStores.Rows().size(), 1u);

  f.ExecCommon("DROP TABLE vcServices");
  EXPECT_FALSE(Read_Services(session, fields));
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[2].rfind("SQL Error on Table: vsServices :-\r", 0), 0u);

  // Both tables are gone now, and the category is the one reported because it is read first. This
  // failure goes to ui.errors, whereas the earlier ones went to ui.boxes.
  f.ExecCommon("DROP TABLE vcSvrCategory");
  EXPECT_FALSE(Read_Services(session, fields));
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0].ErrorNo, "000-02");
  EXPECT_EQ(ui.errors[0].Routine, "Read_Services");
  EXPECT_EQ(ui.errors[0].Message.rfind("\nSQL Error reading Table: vcSvrCategory :-\r", 0), 0u);
}

TEST_F(StartUpTest, WholeStartUpLeavesTheServerReady) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.ExecCommon(
      "INSERT INTO vcMainMenu ([PgmName], [DisplayName]) VALUES ('halHQServer', "
      "'Head Office Posting')");
  ASSERT_TRUE(RunStartUp(session, fields, f.Options()));
  EXPECT_EQ(ui.log.size(), 3u);
  EXPECT_TRUE(ui.Logged("  Connecting to Halcyon Common"));
  EXPECT_TRUE(ui.Logged("  Connecting to Halcyon Common... CONNECTED"));
  // The time in the line is that of the fixture's clock, so it can be compared exactly.
  EXPECT_EQ(ui.log.back(), "  [03/02-08:04:09]  Press Start to Begin Server");
  EXPECT_TRUE(ui.boxes.empty());
  // Common is needed only during the start-up; the connection must not stay open afterwards.
  EXPECT_EQ(session.db.common, nullptr);
  EXPECT_EQ(session.env.ExeTitle, "Head Office Posting");
  EXPECT_EQ(session.env.ExePath, f.dir.File("home") + "/");
  EXPECT_EQ(session.env.ServicePswd, testing::kServicePassword);
  EXPECT_EQ(session.ctx.UserCode, "SYSTEM");
  EXPECT_EQ(fields.sSvrCatCode, "ALL");
  // The start-up ends with processing stopped: without AUTO the server waits for Start.
  EXPECT_TRUE(fields.lStopProcesses);
  EXPECT_FALSE(AutoStartRequested(fields));
  EXPECT_EQ(VersionPanelText(session), "Version: " + session.env.ProgramVersion);
  // The title from vcMainMenu also ends up in vcVersions, so it has to be read before the version
  // check writes its row.
  EXPECT_EQ(f.CommonScalar("SELECT [Description] FROM vcVersions"), "Head Office Posting");
}

TEST_F(StartUpTest, CommandLineCategoryAndAuto) {
  f.AddService({"01", "001", "North Store", "store1.db", 5, true, "NORTH"});
  // Without this row the category lookup would refuse NORTH, as ServiceListFailures shows.
  f.ExecCommon(
      "INSERT INTO vcSvrCategory ([Suite], [SvrCatCode], [SvrCatDesc]) VALUES "
      "('HALCYON', 'NORTH', 'Northern Stores')");
  ASSERT_TRUE(RunStartUp(session, fields, f.Options("NORTH", "AUTO")));
  EXPECT_EQ(fields.lblSvrCategory, "[NORTH]-Northern Stores : 1 Servers");
  EXPECT_TRUE(AutoStartRequested(fields));

  // The second run gets fresh fields so that nothing remains of the first AUTO. Lower-case "auto"
  // does not stop the start-up, but it does not request the automatic start either.
  ServerFields lower;
  ASSERT_TRUE(RunStartUp(session, lower, f.Options("NORTH", "auto")));
  EXPECT_FALSE(AutoStartRequested(lower));
}

TEST_F(StartUpTest, UnconfiguredMachineAndUnreachableCommon) {
  StartOptions options = f.Options();
  // The etc folder is never created here, so the message names the missing folder instead of the
  // file.
  options.config_file = f.dir.File("etc/MSHelp16.cnf");
  EXPECT_FALSE(RunStartUp(session, fields, options));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0],
            "This machine is not configured for the Halcyon Head Office Server.\r\n"
            "The folder " +
                f.dir.File("etc") +
                " does not exist. Name the configuration file with --config FILE or the "
                "environment variable HALHQ_CONFIG.");
  EXPECT_EQ(ui.cursors.back(), CursorMode::kDefault);

  // This time the configuration can be read but names a Common database that does not exist, so
  // the run gets further and fails at the connection.
  options.config_file = f.WriteConfig("", "missing.db");
  EXPECT_FALSE(RunStartUp(session, fields, options));
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].rfind("DataUCMN.CommonConnect - Failed to connect to database [" +
                                  f.CommonSettings("missing.db").DBName + "]. Reason: ",
                              0),
            0u)
      << ui.boxes[1];
  EXPECT_TRUE(ui.Logged("  Connecting to Halcyon Common"));
  EXPECT_FALSE(ui.Logged("CONNECTED"));
}

}  // namespace
}  // namespace halhq
