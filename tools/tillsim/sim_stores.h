// The stores the till simulator writes into: the services of a demo folder's
// Common database (halhq-demo-db), each a SQLite store file beside it.
//
//   std::vector<SimStore> stores = ReadSimStores("demo/data", 20);   // throws std::runtime_error
#ifndef HALHQ_TOOLS_TILLSIM_SIM_STORES_H_
#define HALHQ_TOOLS_TILLSIM_SIM_STORES_H_

#include <string>
#include <vector>

namespace halhq::tillsim {

struct SimStore {
  std::string name;    // the store file's name, e.g. "store01.db"
  std::string path;    // folder/name
  std::string branch;  // the service's branch, the documents' branch
};

// The first `limit` services of folder/common.db in their order (0: all).
// Throws std::runtime_error saying why when common.db cannot be read, has
// fewer services than `limit`, or a service is not a SQLite store of
// company 01 (the demo's company, the one the documents are written for)
// whose file exists.
std::vector<SimStore> ReadSimStores(const std::string& folder, int limit);

}  // namespace halhq::tillsim

#endif  // HALHQ_TOOLS_TILLSIM_SIM_STORES_H_
