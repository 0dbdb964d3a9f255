/*
 * Searches the recorded log for a line ending.
 */
#include "support/recording_operator.h"

namespace halhq::testing {

bool RecordingOperator::Logged(const std::string& text) const {
  for (const auto& line : log) {
    // The size test comes first because the subtraction would wrap on shorter lines.
    if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace halhq::testing
