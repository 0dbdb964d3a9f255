// Reading a secret (a password) from the person at the terminal, never from
// the command line, where every user of the machine could read it (ps,
// /proc/<pid>/cmdline) and the shell would keep it in its history.
//
//   std::string password;
//   if (!ReadSecret("Password of the store database STORE01: ", &password)) ...
#ifndef HALHQ_CORE_SECRET_PROMPT_H_
#define HALHQ_CORE_SECRET_PROMPT_H_

#include <string>

namespace halhq {

// Reads one line from standard input into *secret. On a terminal `prompt`
// goes to standard error and the typed text is not echoed; from a pipe the
// line is read as it comes. False when no line could be read.
bool ReadSecret(const std::string& prompt, std::string* secret);

}  // namespace halhq

#endif  // HALHQ_CORE_SECRET_PROMPT_H_
