/*
 * Checks one store for what posting needs and gathers a line of text for each gap. CheckStore
 * selects the service, connects, settles which day counts as today and hands over to a Checker,
 * whose steps append to one shared list. The steps depend on their order: the shared branches and
 * the server user are read first, because the cash debtor, stock and ledger checks use what they
 * leave in the fields. A gap does not stop the later steps, while an exception that leaves a step
 * ends the run. StoreCheckText turns the result into printable lines.
 */
#include "server/store_check.h"

#include <set>

#include "context/lookups.h"
#include "context/parameters.h"
#include "core/data_modules.h"
#include "core/databases.h"
#include "core/db/open.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "server/service_selection.h"
#include "writers/glg_links.h"

namespace halhq {
namespace {

// The account documents that post GL rows when CO 20 is "Y".
constexpr const char* kGlTypes[] = {"POSASL", "POSART"};

// Holds the session and the service by reference, so both must outlive it. It serves one Run,
// which moves the gathered list out.
class Checker {
 public:
  // `today` is the day the log-in takes for today: the Common database's.
  Checker(Session& session, const StoreRow& service, const LocalTime& today)
      : session_(session),
        service_(service),
        co_(service.DefCO),
        branch_(service.DefBranch),
        now_(today),
        today_(DateText(today)) {}

  std::vector<std::string> Run() {
    // The look-ups below read the company and branch of the context.
    session_.ctx.CO = co_;
    session_.ctx.Branch = branch_;
    CompanyAndBranch();
    // Must precede CashDebtor and Items, which look in the branches found here.
    SharedBranches();
    // Leaves the user's group and default account for CashDebtor and PostsGL.
    ServerUser();
    Periods();
    VatRates();
    CashDebtor();
    Items();
    DebtorSource();
    GeneralLedger();
    return std::move(missing_);
  }

 private:
  // A refused query throws through Run to CheckStore, so the checks built on this do not test for
  // errors themselves.
  db::ResultSet Read(const std::string& sql) { return CompanyDb(session_).Query(sql); }

  // Both arguments go into the statement as they are, so callers pass literal table names and
  // quote each value with QuotedStr. COUNT(*) without grouping gives one row even when nothing
  // matches, so row 0 can be read.
  bool Exists(const std::string& table, const std::string& where) {
    return Read("SELECT COUNT(*) AS N FROM " + table + " WITH (NOLOCK) WHERE " + where)
               .AsInt(0, "N") > 0;
  }

  void Missing(const std::string& text) { missing_.push_back(text); }

  std::string Co() const { return "[CO] = " + QuotedStr(co_); }

  void CompanyAndBranch() {
    if (!Exists("SysCompany", Co())) {
      Missing("SysCompany: no row for company " + co_ + "; add the company (CO " + co_ +
              ", COName ...)");
    }
    if (!BranchExists(branch_)) {
      Missing("SysBranch: no row for branch " + co_ + "/" + branch_ + "; add the branch (CO " +
              co_ + ", Branch " + branch_ + ", BRName ...)");
    }
  }

  bool BranchExists(const std::string& branch) {
    return Exists("SysBranch", Co() + " AND [Branch] = " + QuotedStr(branch));
  }

  // Without a SysBRShare row the branch keeps its own data; a row names the
  // branches whose stock, debtors, ledger ... it uses, and each must exist.
  void SharedBranches() {
    // The branch's own number is the default; it stays when there is no row or when the column is
    // blank.
    shared_debtors_ = shared_stock_ = branch_;
    db::ResultSet rs = Read("SELECT * FROM SysBRShare WITH (NOLOCK) WHERE " + Co() +
                            " AND [BRANCH] = " + QuotedStr(branch_));
    if (rs.Empty()) return;
    std::set<std::string> named;
    for (const char* column : {"SHSTK", "SHCRD", "SHDEB", "SHGLG", "SHPUR", "SHVIP"}) {
      const std::string shared = Trim(rs.AsString(0, column));
      if (IsBlank(shared)) continue;
      if (std::string(column) == "SHDEB") shared_debtors_ = shared;
      if (std::string(column) == "SHSTK") shared_stock_ = shared;
      // The branch's own row was already looked for by CompanyAndBranch. The set reports a missing
      // branch once, under the first column that names it: with SHSTK and SHDEB both "002", the
      // one message names SHSTK.
      if (shared != branch_ && named.insert(shared).second && !BranchExists(shared)) {
        Missing("SysBranch: no row for branch " + co_ + "/" + shared + ", which SysBRShare " +
                column + " of branch " + branch_ + " names; add the branch or correct " +
                "SysBRShare");
      }
    }
  }

  void ServerUser() {
    const std::string& user = session_.ctx.UserCode;
    // Ends most of the messages below, so it starts with its own separator.
    const std::string fix = "; halhq-db set-server-user sets it";
    db::ResultSet rs =
        Read("SELECT * FROM SysUser WITH (NOLOCK) WHERE [UserCode] = " + QuotedStr(user));
    if (rs.Empty()) {
      Missing("SysUser: no server user " + user + fix + " up");
      return;
    }
    // Kept before the tests that follow, so a user who is inactive or has a wrong password still
    // gives the later checks a group and an account. Without a row both stay empty, by which
    // CashDebtor knows there was no user.
    user_group_ = rs.AsString(0, "UserGroup");
    default_account_ = Trim(rs.AsString(0, "DefAccount"));
    if (rs.AsString(0, "Status") != "A") {
      Missing("SysUser: the server user " + user + " is not active (Status '" +
              rs.AsString(0, "Status") + "')" + fix);
    }
    // A blank setting is told apart first: compared with a blank UserPswd it would count as equal
    // and go unmentioned.
    if (IsBlank(session_.env.ServicePswd)) {
      Missing("SysUser: the configuration has no [Common] ServicePswd, the server user's "
              "password; set it, then run halhq-db set-server-user");
    } else if (Trim(rs.AsString(0, "UserPswd")) != Trim(session_.env.ServicePswd)) {
      Missing("SysUser: the password of the server user " + user +
              " is not the configuration's [Common] ServicePswd" + fix);
    }
    if (!Exists("SysUserGroup", Co() + " AND [UserGroup] = " + QuotedStr(user_group_))) {
      Missing("SysUserGroup: no group " + user_group_ + " of company " + co_ +
              " for the server user " + user + fix);
    }
    if (!Exists("SysUserComp", "[UserCode] = " + QuotedStr(user) + " AND " + Co() +
                                   " AND [Branch] = " + QuotedStr(branch_))) {
      Missing("SysUserComp: the server user " + user + " has no access to company " + co_ +
              " branch " + branch_ + fix);
    }
  }

  // Today and the next 31 days each lie in a period the log-in can use.
  void Periods() {
    // With today 2025/03/02 this is 2025/04/02, so 32 days are looked at, both ends included.
    const std::string last = DateText(AddDays(now_, kPeriodDaysAhead));
    // Fetches each period that overlaps those days, also one that began before today or ends after
    // the last day. Dates are compared as text here and below, which holds only while the columns
    // use the year-first format of DateText.
    db::ResultSet rs = Read(
        "SELECT [AP], [FromDate], [ToDate], [APOpen], [APActive] FROM SYSAP WITH (NOLOCK) WHERE " +
        Co() + " AND [ToDate] >= " + QuotedStr(today_) + " AND [FromDate] <= " + QuotedStr(last) +
        " ORDER BY [FromDate]");
    std::string gap_from, gap_to;
    // Reports the run of uncovered days noted so far and forgets it; with no run open it does
    // nothing, so it may be called on each covered day.
    auto close_gap = [&] {
      if (gap_from.empty()) return;
      Missing("SYSAP: no accounting period of company " + co_ + " for " +
              (gap_from == gap_to ? gap_from : gap_from + " to " + gap_to) +
              "; add the periods (CO, AP, FromDate, ToDate, APOpen Y, APActive Y)");
      gap_from.clear();
    };
    // Joins neighbouring uncovered days into one message. With today 2025/03/02 and the last
    // period ending 2025/03/31, days 0 to 29 are covered and days 30 and 31 are not, which gives
    // "2025/04/01 to 2025/04/02".
    for (int d = 0; d <= kPeriodDaysAhead; ++d) {
      const std::string day = DateText(AddDays(now_, d));
      bool covered = false;
      for (size_t r = 0; r < rs.RecordCount() && !covered; ++r) {
        covered = rs.AsString(r, "FromDate") <= day && rs.AsString(r, "ToDate") >= day;
      }
      if (covered) {
        close_gap();
      } else {
        if (gap_from.empty()) gap_from = day;
        gap_to = day;
      }
    }
    // A gap that reaches the last day meets no covered day to close it, so it is reported here.
    close_gap();
    for (size_t r = 0; r < rs.RecordCount(); ++r) UsablePeriod(rs, r);
  }

  // An open period must be active; one not open opens itself on its first
  // day of use only when an earlier period exists.
  void UsablePeriod(const db::ResultSet& rs, size_t r) {
    const int ap = static_cast<int>(rs.AsInt(r, "AP"));
    const std::string what = "SYSAP: period " + IntToStr(ap) + " (" + rs.AsString(r, "FromDate") +
                             " to " + rs.AsString(r, "ToDate") + ") of company " + co_;
    if (rs.AsString(r, "APOpen") == "Y") {
      if (rs.AsString(r, "APActive") != "Y") Missing(what + " is open but not active; set APActive 'Y'");
      return;
    }
    // A result of 0 is taken as no earlier period. The look-up works on the company put into the
    // context by Run; if it throws, the whole check ends.
    if (sld_GetPrevAP(session_, ap, 1) == 0) {
      Missing(what + " is not open and cannot open itself (no period before it); set APOpen 'Y' "
                     "and APActive 'Y'");
    }
  }

  void VatRates() {
    db::ResultSet rs = Read("SELECT [TaxCode], [FromDate], [ToDate] FROM SysTax WITH (NOLOCK)");
    if (rs.Empty()) {
      Missing("SysTax: no VAT rates; add the company's rates (SeqNo, TaxCode, TaxDesc, TaxRate, "
              "FromDate, ToDate)");
      return;
    }
    // One row whose dates hold today, first and last day included, is enough, whatever its
    // TaxCode.
    for (size_t r = 0; r < rs.RecordCount(); ++r) {
      if (rs.AsString(r, "FromDate") <= today_ && rs.AsString(r, "ToDate") >= today_) return;
    }
    Missing("SysTax: no VAT rate is valid on " + today_ +
            "; add a rate or correct FromDate and ToDate");
  }

  // Cash documents post to the debtor the server user names as its default
  // account (the till's cash account), kept in the shared debtor branch.
  void CashDebtor() {
    if (user_group_.empty() && default_account_.empty()) return;  // no server user: said above
    if (default_account_.empty()) {
      Missing("SysUser: the server user " + session_.ctx.UserCode +
              " has no DefAccount, the cash debtor cash documents post to; set it (e.g. CASH)");
      return;
    }
    // The account is looked for in the branch SysBRShare names in SHDEB, not necessarily the
    // store's own: with SHDEB "002", branch 001 needs its cash debtor in 002.
    if (!Exists("DEBMaster", Co() + " AND [Branch] = " + QuotedStr(shared_debtors_) +
                                 " AND [Account] = " + QuotedStr(default_account_))) {
      Missing("DEBMaster: no cash debtor " + default_account_ + " in branch " + co_ + "/" +
              shared_debtors_ + " (the branch's debtors); add it (CO, Branch, Account " +
              default_account_ + ", DebtorType C, Name)");
    }
  }

  void Items() {
    if (!Exists("STKMaster", Co() + " AND [Branch] = " + QuotedStr(shared_stock_))) {
      Missing("STKMaster: no stock items in branch " + co_ + "/" + shared_stock_ +
              " (the branch's stock); add the items the tills sell");
    }
  }

  // Debtor changes copy the branch's DEBMaster row from the service's source
  // database; a deletion (DEBMSD) reads nothing from it.
  void DebtorSource() {
    // A blank source is accepted until a debtor change other than a deletion is found. The
    // trigger's status is not asked, so one already processed also shows that this store sends
    // such changes.
    if (IsBlank(service_.RemDBDBase)) {
      if (Exists("SvrHQTrig", Co() + " AND [Branch] = " + QuotedStr(branch_) +
                                  " AND [TxTp] LIKE 'DEBMS%' AND [TxTp] <> 'DEBMSD'")) {
        Missing("vcServices: debtor changes (DEBMS...) arrive but the service has no source "
                "database (RemDBDBase is blank); add the service again with --remote-connector, "
                "--remote-host, --remote-database and --remote-user");
      }
      return;
    }
    // Opened apart from the session's own connections and closed when this block ends. A database
    // error is caught here, so a dead source costs one message and the ledger checks still run.
    try {
      std::unique_ptr<db::Connection> source = db::OpenConnection(
          {service_.RemDBConnector, service_.RemDBHost, service_.RemDBUser, service_.RemDBPswd,
           service_.RemDBDBase, "N"},
          session_.clock);
      // Opening alone would not show that DEBMaster exists there and may be read; the count itself
      // is not used.
      source->Query("SELECT COUNT(*) AS N FROM DEBMaster WITH (NOLOCK)");
    } catch (const db::DbError& e) {
      Missing("vcServices: the source database of debtor changes " + service_.RemDBDBase +
              " cannot be read: " + OneLine(e.what()) +
              "; correct the service's RemDBConnector, RemDBHost, RemDBDBase, RemDBUser and "
              "RemDBPswd");
    }
  }

  // The company's effective parameters, as the log-in loads them.
  bool PostsGL() {
    // Set before the parameters are loaded, so that they are loaded with the server user's group
    // in the context.
    session_.ctx.UserGroup = user_group_;
    // CheckStore has tried this connection already, for the date; it is tried again only when none
    // is open. On failure the answer is false, so the ledger checks are skipped and this message
    // stands for them.
    if (!session_.db.common && !ConnectDB_Common(session_)) {
      Missing("vcSysParmControl: the Common database cannot be read for the parameters: " +
              OneLine(session_.ErrorText));
      return false;
    }
    par_LoadParameters(session_, co_, branch_);
    return Trim(sld_GetParam(session_, "CO", 20)) == "Y";
  }

  // With CO 20 other than "Y" no ledger row is asked for. Otherwise the links are checked for each
  // document type and the trace counter once for the company.
  void GeneralLedger() {
    if (!PostsGL()) return;
    for (const char* tx_tp : kGlTypes) GlLinks(tx_tp);
    if (!Exists("SYSNUMBERS", Co() + " AND [ModCode] = 'GLG' AND [TxTp] = 'GLGTRC'")) {
      Missing("SYSNUMBERS: no GL trace number counter of company " + co_ +
              " (parameter CO 20 is Y: account documents post to the GL); add it (CO, ModCode "
              "GLG, TxTp GLGTRC, Number)");
    }
  }

  void GlLinks(const std::string& tx_tp) {
    db::ResultSet links = Read("SELECT [GLAccNo] FROM GLGTxTpLinks WITH (NOLOCK) WHERE " + Co() +
                               " AND [TxTp] = " + QuotedStr(tx_tp) + " ORDER BY [GLAccNo]");
    if (links.Empty()) {
      Missing("GLGTxTpLinks: no GL links for " + tx_tp + " of company " + co_ +
              " (parameter CO 20 is Y: account documents post to the GL); add them (TxTp, "
              "GLAccNo, AmountType, DrCr)");
      return;
    }
    // The raw link rows are compared with the accounts ReadGlLinks returns, and an account only
    // the raw rows name is reported as missing. With links to 1000 and 4000 of which ReadGlLinks
    // returns only 1000, account 4000 is named.
    std::set<int> found;
    for (const GlLink& link : ReadGlLinks(CompanyDb(session_), co_, tx_tp)) found.insert(link.account);
    for (size_t r = 0; r < links.RecordCount(); ++r) {
      const int account = static_cast<int>(links.AsInt(r, "GLAccNo"));
      if (found.count(account) == 0) {
        Missing("GLGAccMaster: no GL account " + IntToStr(account) + " of company " + co_ +
                ", which a " + tx_tp + " link names; add the account");
      }
    }
  }

  Session& session_;
  const StoreRow& service_;
  const std::string co_, branch_;
  const LocalTime now_;
  const std::string today_;
  std::string shared_debtors_, shared_stock_, user_group_, default_account_;
  std::vector<std::string> missing_;
};

}  // namespace

StoreCheck CheckStore(Session& session, const StoreRow& service) {
  StoreCheck check;
  // Must come before the connection, whose settings are taken from the context.
  SelectService(session, service);
  if (!ConnectDB_HAL(session, CompanySettings(session.ctx))) {
    check.error = OneLine(session.ErrorText);
    return check;
  }
  check.reachable = true;
  try {
    // Today as the log-in takes it, the Common database's date; the
    // machine's when that cannot be read (the log-in would fail on it too).
    LocalTime today = session.clock.Now();
    // The Common connection opened here stays open for PostsGL and is closed below.
    if (ConnectDB_Common(session)) ParseDateTime(ServerDate(session), &today);
    check.missing = Checker(session, service, today).Run();
  } catch (const std::runtime_error& e) {  // db::DbError, LookupError of the period walk
    // Run returned no list in this case, so this line is the only entry.
    check.missing.push_back("the check could not read the store database: " + OneLine(e.what()));
  }
  // Reached after a completed run and after a caught error alike, so both connections are closed
  // either way.
  Disconnect_HAL(session);
  CloseDB_Common(session);
  return check;
}

std::string StoreCheckText(const std::string& title, const StoreCheck& check) {
  // Tested first, because an unreachable store has an empty `missing` and would otherwise read as
  // ready.
  if (!check.reachable) return title + ": NOT reachable: " + check.error + "\n";
  if (check.missing.empty()) return title + ": ready to post\n";
  std::string text = title + ": " + IntToStr(static_cast<long long>(check.missing.size())) +
                     (check.missing.size() == 1 ? " piece" : " pieces") +
                     " missing for posting\n";
  for (const std::string& m : check.missing) text += "  " + m + "\n";
  return text;
}

}  // namespace halhq
