/*
 * Reads one line from standard input, with a terminal's echo switched off for the length of the
 * read and its saved settings put back afterwards.
 */
#include "core/secret_prompt.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace halhq {

bool ReadSecret(const std::string& prompt, std::string* secret) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    std::cerr << prompt << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool read = static_cast<bool>(std::getline(std::cin, *secret));
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter typed was not echoed either, so the line break is written here.
    std::cerr << "\n";
  }
  return read;
}

}  // namespace halhq
