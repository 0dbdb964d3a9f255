// The check of a configuration file after it was read: what the reader did
// not know or could not use, told line by line.
//
//   IniFile ini = IniFile::Parse(text);
//   ...every reader asks its keys of `ini`...
//   for (const ConfigFinding& f : CheckConfig(ini)) ...
//
// The known sections and keys are those the readers asked for (IniFile
// records them), so a key read anywhere is known without a list of its own.
// Findings:
//   error    a line that is neither [Section] nor Key=Value; a value the
//            reader refused (it uses its default instead)
//   warning  an unknown section or key, with the nearest known name; a key
//            given twice (the first counts); a value taken whole (a
//            password) that holds " ;" or " #", which looks like a comment
//            but is part of the value
#ifndef HALHQ_CORE_CONFIG_CHECK_H_
#define HALHQ_CORE_CONFIG_CHECK_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/ini_file.h"

namespace halhq {

struct ConfigFinding {
  bool error = false;  // false: a warning
  int line = 0;        // 0: not tied to a line
  std::string text;
};

// The findings of `ini`, in line order. Call after every key was read.
std::vector<ConfigFinding> CheckConfig(const IniFile& ini);

// "line 12: [Alerts] MaxWaitingMinute is not a known key; did you mean
// MaxWaitingMinutes?" with "error: " or "warning: " before it.
std::string FindingText(const ConfigFinding& finding);

// The number of edits (a character added, removed or changed) that turn `a`
// into `b`, case ignored.
size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace halhq

#endif  // HALHQ_CORE_CONFIG_CHECK_H_
