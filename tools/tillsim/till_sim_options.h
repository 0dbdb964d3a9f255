// The options of the till simulator (halhq-till-sim) and their parsing from
// the command line. Bad input is an error text naming the option and what it
// takes; nothing is read from disk here.
//
//   TillSimOptions o;
//   std::string error = ParseTillSimOptions({"--folder", "demo/data", "--rate", "5"}, &o);
//   if (!error.empty()) ... print error and TillSimUsage(), exit 2
#ifndef HALHQ_TOOLS_TILLSIM_TILL_SIM_OPTIONS_H_
#define HALHQ_TOOLS_TILLSIM_TILL_SIM_OPTIONS_H_

#include <string>
#include <vector>

namespace halhq::tillsim {

struct TillSimOptions {
  std::string folder;    // the demo folder: common.db lists the stores, whose files lie beside it
  int stores = 0;        // the first N stores of common.db; 0: all of them
  double rate = 1;       // documents per second per store
  double seconds = 60;   // how long documents are written
  double grace = 60;     // how long, after the writing, the last documents may take to finish
  int lines = 10;        // lines per document
  int poll_ms = 100;     // how often each store's open triggers are looked at
  bool help = false;     // --help: print the usage and do nothing else
};

// Fills `options` from `args` (without the program name). Returns "" when
// they are sound, else the error to print.
std::string ParseTillSimOptions(const std::vector<std::string>& args, TillSimOptions* options);

std::string TillSimUsage();

}  // namespace halhq::tillsim

#endif  // HALHQ_TOOLS_TILLSIM_TILL_SIM_OPTIONS_H_
