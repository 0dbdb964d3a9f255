/*
 * Checks the four key values, has the database procedure issue a number and hands it back as text.
 * The arguments pass through CheckArgument first, so a bad one throws before the database is
 * touched. A failure of the call itself leaves as a database error, while a zero or unreadable
 * number leaves as a LookupError.
 */
#include "context/doc_numbers.h"

#include "core/databases.h"
#include "context/lookup_error.h"
#include "context/unit_names.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

const std::string kRoutine = std::string(kSysLoadData) + ".sld_GenerateDocNo] ";

// Throws the check's message when `value` is blank or, trimmed, longer than
// `max_width`.
void CheckArgument(const std::string& name, const std::string& value, size_t max_width) {
  if (IsBlank(value)) {
    throw LookupError(kRoutine + "Invalid " + name + " parameter: empty or null.");
  }
  // The limit applies to the trimmed text: with a limit of 3, "GLG" followed by two blanks passes.
  if (Trim(value).size() > max_width) {
    throw LookupError(kRoutine + name + " parameter exceeds " + IntToStr(max_width) +
                      " characters: \"" + value + "\".");
  }
}

}  // namespace

std::string sld_GenerateDocNo(Session& session, const std::string& co, const std::string& branch,
                              const std::string& mod_code, const std::string& tx_tp) {
  CheckArgument("CO", co, 10);
  CheckArgument("BRANCH", branch, 10);
  CheckArgument("MODCODE", mod_code, 3);
  CheckArgument("TXTP", tx_tp, 6);

  db::ResultSet rs = CompanyDb(session).Query(
      "EXEC HALCYON_GENERATE_NUMBER :CO, :BRANCH, :MODCODE, :TXTP",
      {{"CO", co}, {"BRANCH", branch}, {"MODCODE", mod_code}, {"TXTP", tx_tp}});
  if (rs.Empty()) return "0";

  const std::string series = "\"" + mod_code + "\"/\"" + tx_tp + "\".";
  try {
    long long number = rs.AsInt(0, "NUMBER");
    if (number == 0) {
      // Caught just below, since LookupError is a std::exception, so the caller gets the "SQL
      // Error executing" text with this message after its \r.
      throw LookupError(kRoutine + "Failed to generate document number for " + series);
    }
    return IntToStr(number);
  } catch (const std::exception& e) {
    throw LookupError(kRoutine + "SQL Error executing HALCYON_GENERATE_NUMBER for " + series +
                      "\r" + e.what());
  }
}

}  // namespace halhq
