// A small reader of INI text: "[Section]" lines, "Key=Value" lines, comment
// lines starting with ";" or "#", blank lines.
//
//   [Common]
//   Host = sql01
//   Pswd=se cret ;x      -> Value("Common", "Pswd", "") == "se cret ;x"
//   BDActive =Y          -> a key "BDActive " (with its trailing blank)
//
// Sections and keys are found without regard to case; the first of two equal
// keys wins. A value is everything after the first "=", surrounding blanks
// removed. Value() takes nothing in it as a comment, so a password holding
// " ;" stays whole; Setting() drops a trailing comment: from the first ";"
// that follows a blank or tab ("30   ; minutes" gives "30"). A key name's
// trailing blanks count only for a wanted key that itself ends in a blank:
// "Host =x" gives Host, "BDActive=Y" does not give "BDActive ". A line that fits none of the forms is listed in Problems() with
// its number and otherwise ignored; parsing never fails.
#ifndef HALHQ_CORE_INI_FILE_H_
#define HALHQ_CORE_INI_FILE_H_

#include <string>
#include <string_view>
#include <vector>

namespace halhq {

struct IniProblem {
  int line = 0;  // 1-based
  std::string reason;
};

class IniFile {
 public:
  static IniFile Parse(std::string_view text);

  // The value of `key` in `section`; `fallback` when there is no such key.
  std::string Value(std::string_view section, std::string_view key,
                    std::string_view fallback) const;

  // Value() without a trailing "; comment"; for every key but passwords.
  std::string Setting(std::string_view section, std::string_view key,
                      std::string_view fallback) const;

  const std::vector<IniProblem>& Problems() const { return problems_; }

 private:
  struct Entry {
    std::string section;
    std::string key;  // leading blanks removed, trailing blanks kept
    std::string value;
  };

  void ParseLine(std::string_view line, int number, std::string& section);

  std::vector<Entry> entries_;
  std::vector<IniProblem> problems_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_INI_FILE_H_
