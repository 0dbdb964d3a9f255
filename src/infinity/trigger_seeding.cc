/*
 * Brings the trigger table in step with today's documents by comparing two counts and, only when
 * they differ, searching for the documents without a trigger. Verify_InfinityTriggers fetches the
 * date once and passes it down, so both counts, the search and the new rows agree on the day even
 * if midnight passes meanwhile. The trigger count and the search share one condition,
 * TodaysTriggers, which the inserted rows also meet, so a later run on the same day finds them and
 * does not seed them again. Inserts go through the session's SQL batch, one document at a time.
 */
#include "infinity/trigger_seeding.h"

#include "context/unit_names.h"
#include "core/exec_sql.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/system_error.h"
#include "schema/schema.h"

namespace halhq {
namespace {

// Carries its own brackets and quotes because it is joined straight behind "IN" in both the count
// and the search; the two must cover the same types for the comparison to mean anything.
constexpr const char* kDocumentTypes = "( 'POSCSH', 'POSASL', 'POSCSR', 'POSART')";

// The card number of a document's UField4 for its trigger: "" when it is wider
// than the trigger's column. Cutting it would send another customer's card;
// a trigger without a card takes the whole number from the document when the
// batch is built.
std::string TriggerCard(const std::string& ufield4) {
  // A UField4 of "6001234-01" gives "6001234".
  std::string card = TextUpTo(ufield4, '-', "");
  // The width comes from the schema, so a change of the column there moves this limit too. A card
  // exactly as wide as the column is kept.
  const auto width = static_cast<size_t>(schema::TextWidth("SvrHQTrig", "StockCode"));
  return card.size() > width ? "" : card;
}

void ReportReadError(Session& session, const std::string& table, const std::string& routine,
                     const std::string& message) {
  ShowSystemError(session, "000-001", "SQL Error on Table: " + table + "\r" + message, kMainModule,
                  routine);
}

// The rows built in Insert_InfinityTrigger must keep meeting this condition: the same company and
// branch, TxTp "POSINF" and today's CreateDate. If one of them drifts apart, seeded documents look
// as if they still had no trigger.
std::string TodaysTriggers(const Session& s, const std::string& today) {
  return "[CO] = " + QuotedStr(s.ctx.CO) + " AND [Branch] = " + QuotedStr(s.ctx.Branch) +
         " AND [TxTp] = 'POSINF' AND [CreateDate] = " + QuotedStr(today);
}

long long Count(Session& session, const std::string& sql, const std::string& table,
                const std::string& routine) {
  try {
    db::ResultSet rs = session.db.halcyon->Query(sql);
    // The column is taken by position, so the name after AS in each count's statement does not
    // matter here.
    return rs.Empty() ? 0 : rs.AsInt(0, rs.Columns().at(0));
  } catch (const db::DbError& e) {
    ReportReadError(session, table, routine, e.what());
    // The 0 still enters the comparison: if the trigger count fails while there are 5 documents, 0
    // differs from 5 and the search runs.
    return 0;
  }
}

long long Count_DOCHeader(Session& session, const std::string& today) {
  return Count(session,
               "SELECT COUNT(*) AS TotalDocs FROM DOCHeader WITH (NOLOCK) WHERE [CO] = " +
                   QuotedStr(session.ctx.CO) + " AND [Sourcebranch] = " +
                   QuotedStr(session.ctx.Branch) + " AND [TxTp] IN" + kDocumentTypes +
                   " AND [TranDate] = " + QuotedStr(today),
               "DOCHeader", "Count_DOCHeader");
}

long long Count_SVRHQTrig(Session& session, const std::string& today) {
  return Count(session,
               "SELECT COUNT(*) AS TotalTrigs FROM SVRHQTrig WITH (NOLOCK) WHERE " +
                   TodaysTriggers(session, today),
               "SVRHQTrig", "Count_SVRHQTrig");
}

void Insert_InfinityTrigger(Session& session, const db::ResultSet& docs, size_t row,
                            const std::string& today) {
  // The order must match the column list of the INSERT below, value for value. The document's own
  // type goes to Text1, the thirteenth value, because TxTp already holds "POSINF".
  const std::vector<std::string> values = {"0",
                                           session.ctx.CO,
                                           session.ctx.Branch,
                                           "POSINF",
                                           TriggerCard(docs.AsString(row, "UField4")),
                                           "",
                                           "",
                                           "",
                                           docs.AsString(row, "Account"),
                                           "",
                                           docs.AsString(row, "DocNo"),
                                           docs.AsString(row, "TillNo"),
                                           docs.AsString(row, "TxTp"),
                                           "",
                                           "",
                                           today,
                                           NowTime(session),
                                           session.ctx.UserCode,
                                           session.env.MacID,
                                           "",
                                           "",
                                           "",
                                           "",
                                           ""};
  AddSQL(session.batch,
         "INSERT INTO SVRHQTrig ( [Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], "
         "[Description1], [PriceCode], [Account], [SubAccount], [DocNo], [TillNo], [Text1], "
         "[Text2], [Text3], [CreateDate], [CreateTime], [CreateUser], [CreateMacID], "
         "[ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID], [ReturnMsg] ) VALUES ( " +
             QuotedList(values, static_cast<int>(values.size()) - 1) + " )",
         "NEW");
  // Run for each document separately, so one refused row does not take the others with it. The
  // result is not looked at here.
  hal_ExecSQL(session, 1);
}

void Read_MissingDocs(Session& session, const std::string& today) {
  db::ResultSet docs;
  try {
    // The inner SELECT leaves out documents that already have a trigger today, so a document
    // seeded earlier in the day is not returned. DocNo order makes the triggers go in by document
    // number.
    docs = session.db.halcyon->Query(
        "SELECT [DocNo], [UField4], [Account], [TillNo], [TxTp] FROM DOCHeader WITH (NOLOCK) "
        "WHERE [CO] = " +
        QuotedStr(session.ctx.CO) + " AND [Branch] = " + QuotedStr(session.ctx.Branch) +
        " AND [TxTp] IN" + kDocumentTypes + " AND [TranDate] = " + QuotedStr(today) +
        " AND [DocNo] NOT IN( SELECT [DocNo] FROM SVRHQTrig WITH (NOLOCK) WHERE " +
        TodaysTriggers(session, today) + " ) ORDER BY [DocNo]");
  } catch (const db::DbError& e) {
    ReportReadError(session, "DOCHeader", "Read_MissingDocs", e.what());
    return;
  }
  for (size_t row = 0; row < docs.RecordCount(); ++row) {
    Insert_InfinityTrigger(session, docs, row, today);
  }
  // The batch belongs to the session and is shared with other code, so it is left empty after the
  // last insert.
  ClearSQL(session.batch);
}

}  // namespace

void Verify_InfinityTriggers(Session& session) {
  LogLine(session, "Verifying Infinity Rewards Trigger Records...");
  const std::string today = ServerDate(session);
  // Tests for a difference in either direction, not just for too few triggers. With equal counts,
  // such as 0 and 0 on a day without sales, the costlier search is skipped.
  if (Count_SVRHQTrig(session, today) != Count_DOCHeader(session, today)) {
    Read_MissingDocs(session, today);
  }
}

}  // namespace halhq
