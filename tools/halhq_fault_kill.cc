// halhq-fault-kill: the kill -9 check of the server program by hand, with
// larger counts than the test suite runs (tools/fault/kill_check.h).
//
//   halhq-fault-kill --server build/src/app/halHQServer --folder /tmp/k9
//                    [--documents N] [--kills N] [--seed N] [--max-delay MS]
//                    [--finish-seconds N] [--group-commit N]
//
// Prints the seed (drawn from the clock unless given), every kill, the time
// of both runs and, when the killed run's books differ from the clean run's,
// every difference. The folder keeps both copies and the server's logs.
// Exit status (core/exit_status.h): 0 the books agree, 1 they do not (or a
// run failed), 64 bad usage.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/exit_status.h"
#include "tools/fault/kill_check.h"

namespace {

constexpr const char* kUsage =
    "Usage: halhq-fault-kill --server PROGRAM --folder DIR [--documents N] [--kills N]\n"
    "                        [--seed N] [--max-delay MS] [--finish-seconds N]\n"
    "                        [--group-commit N]\n"
    "  --server          the halHQServer program to check\n"
    "  --folder          work folder (its clean/ and killed/ folders are replaced)\n"
    "  --documents       triggers of the store day (default 1100)\n"
    "  --kills           SIGKILLs of the killed run (default 20)\n"
    "  --seed            draws the kill moments (default: from the clock)\n"
    "  --max-delay       longest wait after a kill's trigger count is reached (default 300 ms)\n"
    "  --finish-seconds  longest a run may take to finish the day (default 120)\n"
    "  --group-commit    [System] GroupCommit of the killed run (default 1; the clean run\n"
    "                    always posts one document per transaction)\n";

bool ParseNumber(const std::string& text, unsigned long long* out) {
  char* end = nullptr;
  *out = std::strtoull(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && text[0] != '-';
}

void PrintLines(const char* title, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::cout << title << " (" << lines.size() << "):\n";
  for (size_t i = 0; i < lines.size() && i < 200; ++i) std::cout << "  " << lines[i] << "\n";
  if (lines.size() > 200) std::cout << "  ...\n";
}

}  // namespace

int main(int argc, char** argv) {
  halhq::fault::KillOptions o;
  o.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (i + 1 >= argc) {
      std::cerr << "halhq-fault-kill: " << arg << " needs a value\n" << kUsage;
      return halhq::exit_status::kUsage;
    }
    const std::string value = argv[++i];
    unsigned long long n = 0;
    const bool number = ParseNumber(value, &n) && n <= 10000000;
    if (arg == "--server") {
      o.program = value;
    } else if (arg == "--folder") {
      o.folder = value;
    } else if (arg == "--seed" && ParseNumber(value, &n)) {
      o.seed = n;
    } else if (arg == "--documents" && number && n > 0) {
      o.documents = static_cast<int>(n);
    } else if (arg == "--kills" && number) {
      o.kills = static_cast<int>(n);
    } else if (arg == "--max-delay" && number) {
      o.max_delay_ms = static_cast<int>(n);
    } else if (arg == "--finish-seconds" && number && n > 0) {
      o.finish_seconds = static_cast<int>(n);
    } else if (arg == "--group-commit" && number && n > 0) {
      o.group_commit = static_cast<int>(n);
    } else {
      std::cerr << "halhq-fault-kill: bad option " << arg << " " << value << "\n" << kUsage;
      return halhq::exit_status::kUsage;
    }
  }
  if (o.program.empty() || o.folder.empty()) {
    std::cerr << kUsage;
    return halhq::exit_status::kUsage;
  }
  try {
    const halhq::fault::KillReport r = halhq::fault::RunKillCheck(o, std::cout);
    if (!r.failure.empty()) std::cout << "FAILED: " << r.failure << "\n";
    PrintLines("Problems", r.problems);
    PrintLines("Figures of the killed run unlike the clean run's (clean / killed)", r.differences);
    std::cout << (r.Passed() ? "PASSED" : "FAILED") << ": seed " << o.seed << ", "
              << o.documents << " triggers, " << o.kills << " kills\n";
    return r.Passed() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "halhq-fault-kill: " << e.what() << "\n";
    return 1;
  }
}
