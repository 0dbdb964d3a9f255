/*
 * Runs the configuration reader in a throwaway session and prints its findings. The reader's own
 * failure ends the command before any count is printed.
 */
#include "server/config_command.h"

#include <sstream>

#include "core/clock.h"
#include "core/config_file.h"
#include "core/exit_status.h"
#include "core/sql_text.h"
#include "server/stream_operator.h"

namespace halhq {

int CheckConfigCommand(const std::string& path, std::ostream& out) {
  // The findings are printed below; the reader's log lines of them are not.
  std::ostringstream log;
  StreamOperator ui(log);
  SystemClock clock;
  Session session(ui, clock);
  ConfigReading reading;
  out << "Configuration " << path << "\n";
  if (!ReadConfigFile(session, path, &reading)) {
    out << "  error: " << session.ErrorText << "\n";
    return exit_status::kConfig;
  }
  long long errors = 0, warnings = 0;
  for (const ConfigFinding& f : reading.findings) {
    out << "  " << FindingText(f) << "\n";
    (f.error ? errors : warnings) += 1;
  }
  out << Counted(errors, "error") << ", " << Counted(warnings, "warning") << "\n";
  // Two warnings and no error still return kOk; a single error among them returns kConfig.
  return errors == 0 ? exit_status::kOk : exit_status::kConfig;
}

}  // namespace halhq
