// The till simulator: while the server runs against a demo folder, every
// store's tills (store_till.h, one thread per store) write cash sales at
// `rate` documents per second for `seconds`, then wait up to `grace` seconds
// for the last ones to finish; the report says per store what was written,
// posted, failed and left open, and the posting lag.
//
//   TillSimOptions o{.folder = "demo/data", .rate = 5, .seconds = 300};
//   TillSimReport r = RunTillSim(o, ReadSimStores(o.folder, o.stores), std::cout);
//   PrintTillSimReport(r, std::cout);
#ifndef HALHQ_TOOLS_TILLSIM_TILL_SIM_H_
#define HALHQ_TOOLS_TILLSIM_TILL_SIM_H_

#include <ostream>
#include <vector>

#include "tools/tillsim/lag_report.h"
#include "tools/tillsim/sim_stores.h"
#include "tools/tillsim/till_sim_options.h"

namespace halhq::tillsim {

// Runs the stores' tills to the end; a line of progress goes to `progress`
// every ten seconds. A store that cannot be written or read stops on its own
// (its StoreRun::error says why); the others go on.
TillSimReport RunTillSim(const TillSimOptions& options, const std::vector<SimStore>& stores,
                         std::ostream& progress);

}  // namespace halhq::tillsim

#endif  // HALHQ_TOOLS_TILLSIM_TILL_SIM_H_
