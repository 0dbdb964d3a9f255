// What both shells do before the server starts: the start options from the
// command line and the environment, and the program folder's instance lock.
#ifndef HALHQ_APP_LAUNCH_H_
#define HALHQ_APP_LAUNCH_H_

#include "app/command_line.h"
#include "app/single_instance.h"
#include "server/startup.h"

namespace halhq::app {

// The running program file, --home, the configuration file (--config, else
// HALHQ_CONFIG, else the fixed place), category and AUTO.
StartOptions OptionsFrom(const CommandLine& cl);

// Makes the program folder and its LOGS/, SQL/ and TEMP/ where missing and
// checks that no other user may write them (core/program_folder.h). False,
// with the message naming the folder and its mode, when one is refused: the
// server must not start.
bool CheckProgramFolder(const StartOptions& options, std::string* message);

// Takes the lock of the program folder (after CheckProgramFolder), ending an
// older instance of this program after saying on standard error which one
// (pid, start, configuration). The lock file then says who holds it. False
// when another process holds it.
// `message` tells what happened; empty when the lock was simply free.
bool TakeInstanceLock(InstanceLock& lock, const StartOptions& options, std::string* message);

}  // namespace halhq::app

#endif  // HALHQ_APP_LAUNCH_H_
