// halhq-demo-db: builds the demo databases on SQLite (a Common database and
// one company database per store, with master data and a day's waiting
// triggers).
//
//   halhq-demo-db --folder DIR [--stores N] [--documents N] [--store-day]
//                 [--ask-password]
//
// The server user's password must match ServicePswd of the configuration the
// server runs with. It comes from the environment variable
// HALHQ_SERVICE_PASSWORD, or is asked for without echo (--ask-password);
// else it is the demo configuration's. It is never taken from the command
// line, where other users could read it. Exit status (core/exit_status.h):
// 0 done, 1 failed, 64 bad usage.
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/db/connection.h"
#include "core/exit_status.h"
#include "core/secret_prompt.h"
#include "tools/demo/demo_builder.h"

namespace {

constexpr const char* kPasswordVariable = "HALHQ_SERVICE_PASSWORD";

constexpr const char* kUsage =
    "Usage: halhq-demo-db --folder DIR [--stores N] [--documents N] [--store-day]\n"
    "                     [--ask-password]\n"
    "  --folder     where common.db and store01.db ... are written (replaced)\n"
    "  --stores     number of stores (default 2)\n"
    "  --documents  sales documents per store (default 8)\n"
    "  --store-day  a busy store day instead: --documents triggers of every type per store\n"
    "  --ask-password  asks for the server user's password (ServicePswd), without echo\n"
    "\n"
    "The server user's password is HALHQ_SERVICE_PASSWORD when set, else the one\n"
    "asked for with --ask-password, else the demo configuration's.\n";

bool ParseCount(const std::string& text, int* out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < 0 || v > 100000) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  halhq::demo::DemoOptions options;
  bool ask_password = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--store-day") {
      options.store_day = true;
      continue;
    }
    if (arg == "--ask-password") {
      ask_password = true;
      continue;
    }
    if (arg == "--password" || arg.rfind("--password=", 0) == 0) {
      std::cerr << "halhq-demo-db: a password is never given on the command line: set "
                << kPasswordVariable << " or use --ask-password\n";
      return halhq::exit_status::kUsage;
    }
    if (i + 1 >= argc) {
      std::cerr << "halhq-demo-db: " << arg << " needs a value\n" << kUsage;
      return halhq::exit_status::kUsage;
    }
    std::string value = argv[++i];
    bool ok = true;
    if (arg == "--folder") {
      options.folder = value;
    } else if (arg == "--stores") {
      ok = ParseCount(value, &options.stores);
    } else if (arg == "--documents") {
      ok = ParseCount(value, &options.documents);
    } else {
      std::cerr << "halhq-demo-db: unknown option " << arg << "\n" << kUsage;
      return halhq::exit_status::kUsage;
    }
    if (!ok) {
      std::cerr << "halhq-demo-db: " << arg << " takes a number, not '" << value << "'\n";
      return halhq::exit_status::kUsage;
    }
  }
  if (options.folder.empty()) {
    std::cerr << kUsage;
    return halhq::exit_status::kUsage;
  }
  if (const char* password = std::getenv(kPasswordVariable); password != nullptr) {
    options.service_password = password;
  } else if (ask_password && !halhq::ReadSecret("Password of the server user (ServicePswd): ",
                                                &options.service_password)) {
    std::cerr << "halhq-demo-db: no password could be read; set " << kPasswordVariable << "\n";
    return 1;
  }
  try {
    halhq::SystemClock clock;
    halhq::demo::DemoLayout layout = halhq::demo::BuildDemo(options, clock);
    std::cout << "Common database: " << layout.common_path << "\n";
    for (const auto& path : layout.store_paths) std::cout << "Store database:  " << path << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "halhq-demo-db: " << e.what() << "\n";
    return 1;
  }
}
