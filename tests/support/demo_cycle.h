// One processing cycle of the server over demo databases, as the program runs
// it: the configuration file names the demo's Common database, the start-up
// reads it, and every store of the demo is processed once. Header only: the
// suites that include it link the server and the demo builder already.
//
//   demo::BuildDemo(demo, clock);
//   ASSERT_TRUE(RunDemoCycle(demo, dir, ui, clock));
#ifndef HALHQ_TESTS_SUPPORT_DEMO_CYCLE_H_
#define HALHQ_TESTS_SUPPORT_DEMO_CYCLE_H_

#include <fstream>
#include <string>

#include "core/session.h"
#include "server/cycle.h"
#include "server/startup.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_builder.h"

namespace halhq::testing {

// The configuration file of the demo in `demo.folder`, written to `path`,
// with the lines of its [System] section (e.g. "Workers=4\n").
inline void WriteDemoConfig(const demo::DemoOptions& demo, const std::string& path,
                            const std::string& system = "") {
  std::ofstream(path) << "[System]\n"
                      << system << "[Common]\nConnector=SQLite\nHost=" << demo.folder
                      << "\nDBName=common.db\nServicePswd=" << demo.service_password << "\n";
}

// Writes dir/MSHelp16.cnf (with `system` in its [System] section), starts up
// with the program in dir/bin and its home in dir/home, and runs one cycle.
// False when the start-up failed (its reasons are in what `ui` recorded).
inline bool RunDemoCycle(const demo::DemoOptions& demo, const TempDir& dir, Operator& ui,
                         Clock& clock, const std::string& system = "") {
  StartOptions options;
  options.program_file = dir.File("bin/halHQServer");
  options.home_dir = dir.File("home");
  options.config_file = dir.File("MSHelp16.cnf");
  WriteDemoConfig(demo, options.config_file, system);
  Session session(ui, clock);
  ServerFields fields;
  if (!RunStartUp(session, fields, options)) return false;
  Process_Services(session, fields, CycleSteps{});
  return true;
}

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_DEMO_CYCLE_H_
