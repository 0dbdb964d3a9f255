// The suite's settings tables in the Common database: service categories and
// services with their company database settings, program versions and menu
// titles, error texts, transaction types and the parameter defaults.
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

constexpr Database kDb = Database::kCommon;
constexpr int kSuiteWidth = 20;
constexpr int kPgmNameWidth = 50;

Table VcSvrCategory() {
  return TableBuilder("vcSvrCategory", kDb)
      .Text({"Suite"}, kSuiteWidth)
      .Text({"SvrCatCode"}, kCodeWidth)
      .Text({"SvrCatDesc"}, kNameWidth)
      .Index({"Suite", "SvrCatCode"})
      .Build();
}

// One row per store served: where its company database is and how often it
// is processed.
Table VcServices() {
  return TableBuilder("vcServices", kDb)
      .Text({"Suite"}, kSuiteWidth)
      .Text({"SvrCatCode"}, kCodeWidth)
      .Text({"SvrName"}, kNameWidth)
      .Text({"DefCO", "DefBranch"}, kCodeWidth)
      .Text({"LocDBHost", "LocDBDBase", "LocDBUser", "LocDBPswd"}, 128)
      .Text({"LocDBConnector"}, kNameWidth)
      .Text({"LocDBOnAzure"}, kFlagWidth)
      .Int({"RunInterval0"})
      // The source database of debtor master changes; blank when none.
      .Text({"RemDBHost", "RemDBDBase", "RemDBUser", "RemDBPswd"}, 128)
      .Text({"RemDBConnector"}, kNameWidth)
      .Index({"Suite", "SvrCatCode", "SvrName"})
      .Build();
}

Table VcSettings() {
  return TableBuilder("vcSettings", kDb)
      .Text({"DefCo", "DefBranch"}, kCodeWidth)
      .Text({"SvrCatCode"}, kCodeWidth)
      .Text({"DisplayName"}, kDetailsWidth)
      .Index({"DefCo", "DefBranch", "SvrCatCode"})
      .Build();
}

Table VcVersions() {
  return TableBuilder("vcVersions", kDb)
      .Text({"PgmName"}, kPgmNameWidth)
      .Text({"Description"}, kDetailsWidth)
      .Text({"Version"}, 20)
      .Text({"LastUpd"}, kDateWidth)
      .Text({"LastPCName"}, kMacIDWidth)
      .Text({"Suite"}, kSuiteWidth)
      .Index({"PgmName"})
      .Build();
}

Table VcMainMenu() {
  return TableBuilder("vcMainMenu", kDb)
      .Text({"PgmName"}, kPgmNameWidth)
      .Text({"DisplayName"}, kDetailsWidth)
      .Index({"PgmName"})
      .Build();
}

Table VcErrorMessages() {
  return TableBuilder("vcErrorMessages", kDb)
      .Text({"Suite"}, kSuiteWidth)
      .Text({"ErrorNo"}, 20)
      .Text({"Message"}, 1024)
      .Text({"Comment"}, 1024)
      .Index({"Suite", "ErrorNo"})
      .Build();
}

Table VcSysTxTp() {
  return TableBuilder("vcSysTxTp", kDb)
      .Text({"Suite"}, kSuiteWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Text({"TxTpDesc"}, 100)
      .Text({"DrCr", "ApplyTax", "AllowDiscount", "AllowGL"}, kFlagWidth)
      .Text({"TxTpType"}, kCodeWidth)
      .Index({"Suite", "TxTp"})
      .Build();
}

// The definition and default value of every numbered parameter.
Table VcSysParmControl() {
  return TableBuilder("vcSysParmControl", kDb)
      .Text({"Suite"}, kSuiteWidth)
      .Text({"ParmType"}, kCodeWidth)
      .Text({"ModCode"}, kCodeWidth)
      .Int({"ParmNo"})
      .Text({"ParmName"}, kDetailsWidth)
      .Text({"DefaultValue"}, kDetailsWidth)
      .Index({"Suite", "ParmType", "ModCode", "ParmNo"})
      .Build();
}

}  // namespace

std::vector<Table> CommonTables() {
  return {VcSvrCategory(), VcServices(),      VcSettings(), VcVersions(),
          VcMainMenu(),    VcErrorMessages(), VcSysTxTp(),  VcSysParmControl()};
}

}  // namespace halhq::schema
