/*
 * Parses INI text into a flat list of entries in file order and answers lookups by scanning it.
 * Parse cuts the text into lines, and ParseLine files each as an entry, a problem or a change of
 * the current section, which Parse carries from line to line. Value and Setting first record the
 * question through Ask, then search with Find, so even absent keys appear among those asked.
 */
#include "core/ini_file.h"

#include "core/sql_text.h"

namespace halhq {
namespace {

// The carriage return counts as a blank, so files with CRLF line ends read like those with LF.
bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
  return text;
}

bool EndsInBlank(std::string_view text) { return !text.empty() && IsBlankChar(text.back()); }

// A wanted name without a trailing blank matches both spellings in the file, and the first one
// there wins; a wanted name with one matches only a file key that also has one.
bool KeyMatches(std::string_view file_key, std::string_view wanted) {
  if (!SameText(TrimTrailingBlanks(file_key), TrimTrailingBlanks(wanted))) return false;
  return !EndsInBlank(wanted) || EndsInBlank(file_key);
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // A UTF-8 byte order mark would otherwise hide the "[" of a section on the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string section;
  int number = 0;
  // With "<=", text ending in a newline gives one last empty line, which ParseLine skips; the
  // final pos is size + 1, which ends the loop.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    ini.ParseLine(text.substr(pos, end - pos), ++number, section);
    pos = end + 1;
  }
  return ini;
}

void IniFile::ParseLine(std::string_view line, int number, std::string& section) {
  std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return;
  if (trimmed.front() == '[') {
    // Also turns away a lone "[", so the text below has at least two characters and size() - 2
    // cannot wrap around.
    if (trimmed.back() != ']') {
      problems_.push_back({number, "a section name without its closing \"]\""});
      return;
    }
    section = std::string(TrimBlanks(trimmed.substr(1, trimmed.size() - 2)));
    return;
  }
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    problems_.push_back({number, "neither a [Section] nor a Key=Value line"});
    return;
  }
  std::string_view key = line.substr(0, equals);
  while (!key.empty() && IsBlankChar(key.front())) key.remove_prefix(1);
  if (TrimBlanks(key).empty()) {
    problems_.push_back({number, "no key name before \"=\""});
    return;
  }
  if (section.empty()) {
    problems_.push_back({number, "a Key=Value line before the first [Section]"});
    return;
  }
  entries_.push_back(
      {section, std::string(key), std::string(TrimBlanks(line.substr(equals + 1))), number});
}

// The pointer leads into entries_, so it holds only while that vector is left unchanged.
const IniEntry* IniFile::Find(std::string_view section, std::string_view key) const {
  for (const IniEntry& e : entries_) {
    if (SameText(e.section, section) && KeyMatches(e.key, key)) return &e;
  }
  return nullptr;
}

void IniFile::Ask(std::string_view section, std::string_view key, std::string_view fallback,
                  bool whole) const {
  // Key names are compared exactly here, so "BDActive" and "BDActive " are recorded as two
  // questions; a repeated one keeps its first fallback.
  for (const IniKey& k : asked_) {
    if (SameText(k.section, section) && k.key == key) return;
  }
  asked_.push_back({std::string(section), std::string(key), std::string(fallback), whole});
}

void IniFile::Refuse(std::string_view section, std::string_view key, std::string reason) const {
  const IniEntry* e = Find(section, key);
  refused_.push_back({e == nullptr ? 0 : e->line, std::move(reason)});
}

std::string IniFile::Value(std::string_view section, std::string_view key,
                           std::string_view fallback) const {
  Ask(section, key, fallback, true);
  const IniEntry* e = Find(section, key);
  return e == nullptr ? std::string(fallback) : e->value;
}

std::string IniFile::Setting(std::string_view section, std::string_view key,
                             std::string_view fallback) const {
  Ask(section, key, fallback, false);
  const IniEntry* e = Find(section, key);
  std::string value = e == nullptr ? std::string(fallback) : e->value;
  // For "30   ; minutes" the loop stops at i = 5, and the five characters before it trim to "30".
  // "a;b" has no blank before its ";" and stays whole. A fallback is cut by the same rule.
  for (size_t i = 1; i < value.size(); ++i) {
    if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
      return std::string(TrimBlanks(std::string_view(value).substr(0, i)));
    }
  }
  return value;
}

}  // namespace halhq
