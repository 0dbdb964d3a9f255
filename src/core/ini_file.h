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
// "Host =x" gives Host, "BDActive=Y" does not give "BDActive ". A line that
// fits none of the forms is listed in Problems() with its number and
// otherwise ignored; parsing never fails.
//
// The file records every key it was asked for (AskedKeys) and every value
// its reader refused (Refuse), so the configuration check (config_check.h)
// knows each key the program reads without a second list of them.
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

// A key the reader asked for: its section and name as asked, the value used
// when it is absent, and whether it is taken whole (Value: passwords).
struct IniKey {
  std::string section, key, fallback;
  bool whole = false;
};

// One Key=Value line of the file.
struct IniEntry {
  std::string section;
  std::string key;  // leading blanks removed, trailing blanks kept
  std::string value;
  int line = 0;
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

  // The reader found the value of `key` unusable: `reason` says why and what
  // is used instead ("not a whole number; 30 is used"). Kept with the
  // line of the key (0 when absent).
  void Refuse(std::string_view section, std::string_view key, std::string reason) const;
  const std::vector<IniProblem>& Refused() const { return refused_; }

  // Every key asked for so far, once each, in the order first asked.
  const std::vector<IniKey>& AskedKeys() const { return asked_; }
  const std::vector<IniEntry>& Entries() const { return entries_; }

 private:
  void ParseLine(std::string_view line, int number, std::string& section);
  const IniEntry* Find(std::string_view section, std::string_view key) const;
  void Ask(std::string_view section, std::string_view key, std::string_view fallback,
           bool whole) const;

  std::vector<IniEntry> entries_;
  std::vector<IniProblem> problems_;
  // What the reader asked and refused: a record of the reading, not of the
  // file, hence kept by the const readers.
  mutable std::vector<IniKey> asked_;
  mutable std::vector<IniProblem> refused_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_INI_FILE_H_
