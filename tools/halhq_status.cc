// halhq-status: store health at a glance and the retry of failed triggers
// (see server/status_command.h).
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/config_file.h"
#include "core/db/odbc/freetds_conf.h"
#include "server/status_command.h"

int main(int argc, char** argv) {
  halhq::db::odbc::PrepareDriverSettings();
  halhq::SystemClock clock;
  return halhq::RunStatusCommand(std::vector<std::string>(argv + 1, argv + argc), std::cin,
                                 std::cout, std::cerr, clock,
                                 std::getenv(halhq::kConfigFileVariable));
}
