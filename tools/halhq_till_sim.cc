// halhq-till-sim: the till simulator. While halHQServer runs against a demo
// folder (halhq-demo-db), writes cash sales with their triggers into every
// store at a given rate for a given time, as the stores' tills would, then
// waits for the last ones to be posted and prints per store the documents
// written, posted, failed and still open and the posting lag at p50, p99 and
// max (from each trigger's commit to its final status).
//
//   halhq-till-sim --folder DIR [--stores N] [--rate DOCS] [--seconds S]
//                  [--grace S] [--lines N] [--poll-ms MS]
//
// Exit status: 0 every document posted, 1 a document failed or stayed open
// or a store could not be written, 64 bad usage (core/exit_status.h).
#include <iostream>
#include <stdexcept>

#include "core/exit_status.h"
#include "tools/tillsim/till_sim.h"

int main(int argc, char** argv) {
  using namespace halhq::tillsim;
  TillSimOptions options;
  const std::string error =
      ParseTillSimOptions(std::vector<std::string>(argv + 1, argv + argc), &options);
  if (!error.empty()) {
    std::cerr << "halhq-till-sim: " << error << "\n" << TillSimUsage();
    return halhq::exit_status::kUsage;
  }
  if (options.help) {
    std::cout << TillSimUsage();
    return 0;
  }
  std::vector<SimStore> stores;
  try {
    stores = ReadSimStores(options.folder, options.stores);
  } catch (const std::runtime_error& e) {
    std::cerr << "halhq-till-sim: " << e.what() << "\n";
    return 1;
  }
  const TillSimReport report = RunTillSim(options, stores, std::cout);
  PrintTillSimReport(report, std::cout);
  return report.Passed() ? 0 : 1;
}
