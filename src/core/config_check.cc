/*
 * Compares a parsed configuration with what its readers asked of it and returns findings sorted by
 * line. CheckConfig turns the parser's problems and the readers' refusals into errors, then
 * CheckEntries adds warnings by holding the file's entries against AskedKeys. That list is filled
 * by the reading itself, so a check run too early would call valid keys unknown. EditDistance
 * chooses the name a warning suggests, and FindingText words a finding for the log.
 */
#include "core/config_check.h"

#include <algorithm>

#include "core/ascii_case.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

// Strips trailing blanks and tabs, not leading ones. Both sides of a key comparison go through it,
// since a reader may ask for a name that ends in a blank.
std::string TrimmedKey(const std::string& key) {
  std::string k = key;
  while (!k.empty() && (k.back() == ' ' || k.back() == '\t')) k.pop_back();
  return k;
}

// The known name nearest to `name` among `known`; "" when there is none.
std::string Nearest(std::string_view name, const std::vector<std::string>& known) {
  std::string best;
  size_t best_distance = 0;
  for (const std::string& k : known) {
    const size_t d = EditDistance(name, k);
    // After the first candidate a strictly smaller distance is needed, so of equally near names
    // the earliest in the list is suggested.
    if (best.empty() || d < best_distance) {
      best = k;
      best_distance = d;
    }
  }
  return best;
}

std::vector<std::string> KnownSections(const IniFile& ini) {
  std::vector<std::string> sections;
  for (const IniKey& k : ini.AskedKeys()) {
    if (std::none_of(sections.begin(), sections.end(),
                     [&](const std::string& s) { return SameText(s, k.section); })) {
      sections.push_back(k.section);
    }
  }
  return sections;
}

const IniKey* KnownKey(const IniFile& ini, const IniEntry& e) {
  for (const IniKey& k : ini.AskedKeys()) {
    if (SameText(k.section, e.section) && SameText(TrimmedKey(k.key), TrimmedKey(e.key))) return &k;
  }
  return nullptr;
}

// Called for a section already found among the asked ones, so the list has at least one name to
// suggest.
std::vector<std::string> KeysOf(const IniFile& ini, const std::string& section) {
  std::vector<std::string> keys;
  for (const IniKey& k : ini.AskedKeys()) {
    if (SameText(k.section, section)) keys.push_back(TrimmedKey(k.key));
  }
  return keys;
}

bool LooksLikeComment(const std::string& value) {
  // Starts at 1 because a marker counts only after a blank or tab: "ab ;c" matches, "ab;c" and
  // ";abc" do not.
  for (size_t i = 1; i < value.size(); ++i) {
    if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
      return true;
    }
  }
  return false;
}

// An entry gets at most one warning: the tests run from section to key to repetition to value, and
// the first that fails ends its turn.
void CheckEntries(const IniFile& ini, std::vector<ConfigFinding>& out) {
  const std::vector<std::string> sections = KnownSections(ini);
  std::vector<std::string> warned_sections;
  std::vector<const IniEntry*> seen;
  for (const IniEntry& e : ini.Entries()) {
    const std::string key = TrimmedKey(e.key);
    const bool section_known = std::any_of(sections.begin(), sections.end(),
                                           [&](const std::string& s) { return SameText(s, e.section); });
    if (!section_known) {
      // One warning per unknown section, at its first entry; its later entries are passed over
      // silently.
      if (std::none_of(warned_sections.begin(), warned_sections.end(),
                       [&](const std::string& s) { return SameText(s, e.section); })) {
        warned_sections.push_back(e.section);
        out.push_back({false, e.line,
                       "[" + e.section + "] is not a known section; did you mean [" +
                           Nearest(e.section, sections) + "]? Its keys are not read"});
      }
      continue;
    }
    const IniKey* known = KnownKey(ini, e);
    if (known == nullptr) {
      out.push_back({false, e.line,
                     "[" + e.section + "] " + key + " is not a known key; did you mean " +
                         Nearest(key, KeysOf(ini, e.section)) + "? It is not read"});
      continue;
    }
    const auto twice = std::find_if(seen.begin(), seen.end(), [&](const IniEntry* s) {
      return SameText(s->section, e.section) && SameText(TrimmedKey(s->key), key);
    });
    if (twice != seen.end()) {
      out.push_back({false, e.line,
                     "[" + e.section + "] " + key + " is given again; the first, on line " +
                         std::to_string((*twice)->line) + ", is used"});
      continue;
    }
    seen.push_back(&e);
    if (known->whole && LooksLikeComment(e.value)) {
      out.push_back({false, e.line,
                     "[" + e.section + "] " + key +
                         " is taken whole, and its value holds a blank followed by \";\" or "
                         "\"#\": a comment there is part of the password; put comments on "
                         "a line of their own"});
    }
  }
}

}  // namespace

// Keeps one row of the distance table: row[j] is the distance from the part of `a` handled so far
// to the first j characters of `b`. For "ab" and "b" the row goes 0 1, then 1 1, then 2 1, giving
// 1.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before row[j] is overwritten, as the next column needs the previous row's value for
      // its diagonal.
      const size_t above = row[j];
      const bool same = FoldCase(a[i - 1]) == FoldCase(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<ConfigFinding> CheckConfig(const IniFile& ini) {
  std::vector<ConfigFinding> findings;
  for (const IniProblem& p : ini.Problems()) findings.push_back({true, p.line, p.reason + "; the line is not read"});
  for (const IniProblem& p : ini.Refused()) findings.push_back({true, p.line, p.reason});
  CheckEntries(ini, findings);
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ConfigFinding& a, const ConfigFinding& b) { return a.line < b.line; });
  return findings;
}

std::string FindingText(const ConfigFinding& f) {
  std::string text = f.error ? "error: " : "warning: ";
  if (f.line > 0) text += "line " + std::to_string(f.line) + ": ";
  return text + f.text;
}

}  // namespace halhq
