// The stores whose latest pass ended because their database refused the work
// (a full disk or log, an I/O error), kept by the server in its program
// folder after every cycle, so that halhq-status, which reads each store
// itself and finds a full store still answering reads, can say why the
// server stopped posting to it:
//
//   halHQServer.store-errors.json
//   {"01/001/store1.db": {"time": "2025/03/02 08:04:09",
//                         "error": "database or disk is full"}}
//
// A store's entry is made by a cycle whose pass of it ended so and struck off
// by the next cycle that works it to its end; a store the cycle did not reach
// keeps what it had. The file is written (beside and renamed over) only when
// that changes, so a server whose stores all post never writes it.
#ifndef HALHQ_SERVER_STORE_ERRORS_FILE_H_
#define HALHQ_SERVER_STORE_ERRORS_FILE_H_

#include <map>
#include <string>
#include <vector>

#include "core/server_fields.h"
#include "core/store_cycle.h"

namespace halhq {

inline constexpr const char* kStoreErrorsFileName = "halHQServer.store-errors.json";

struct StoreError {
  std::string time;   // "yyyy/mm/dd hh:mm:ss" of the cycle's end
  std::string error;  // the database's message, on one line
};

// "CO/BRANCH/database", the key of a store in the file.
std::string StoreErrorKey(const std::string& co, const std::string& branch,
                          const std::string& database);

// The entries of the file at `path`; none when it is missing or is not such
// a file (a symbolic link is never followed).
std::map<std::string, StoreError> ReadStoreErrors(const std::string& path);

// Brings the file at `path` up to the cycle just ended: `cycles[i]` is what
// it did for `services[i]`, `now` the time it ended. Empty, or why the file
// could not be written.
std::string NoteStoreErrors(const std::string& path, const std::vector<StoreRow>& services,
                            const std::vector<StoreCycle>& cycles, const std::string& now);

}  // namespace halhq

#endif  // HALHQ_SERVER_STORE_ERRORS_FILE_H_
