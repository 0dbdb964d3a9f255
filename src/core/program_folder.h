// The program folder (--home, or the program file's folder) and the folders
// below it that the server writes: LOGS/ (the day's log, the alert state),
// SQL/ (error files) and TEMP/. The server keeps its lock, its claim tokens
// and its error files there, so a folder that other users may write would let
// them swap those files (or plant links in their place) under it. Such a
// folder is refused before anything is written into it:
//
//   std::string message;
//   if (!PrepareProgramFolder("/var/lib/halhq/", &message)) ... message:
//   "The program folder /var/lib/halhq/ may be written by other users (mode
//   0777); the server does not start there: chmod go-w /var/lib/halhq/"
//
// A folder that others may write is accepted only with the sticky bit set
// and this user as its owner (others may add files there but never remove,
// rename or replace this user's).
#ifndef HALHQ_CORE_PROGRAM_FOLDER_H_
#define HALHQ_CORE_PROGRAM_FOLDER_H_

#include <string>

namespace halhq {

// Makes `folder` (ending in "/") and its LOGS/, SQL/ and TEMP/ where missing
// (mode 0755 less the umask), then checks each. False, with the message
// naming the first folder refused and its mode, when a folder may be written
// by users other than its owner or cannot be read.
bool PrepareProgramFolder(const std::string& folder, std::string* message);

}  // namespace halhq

#endif  // HALHQ_CORE_PROGRAM_FOLDER_H_
