// halhq-demo-db: builds the demo databases on SQLite (a Common database and
// one company database per store, with master data and a day's waiting
// triggers).
//
//   halhq-demo-db --folder DIR [--stores N] [--documents N] [--store-day]
//                 [--password TEXT]
//
// The password is the server user's, and must match ServicePswd of the
// configuration the server runs with. Exit status: 0 done, 1 failed, 2 bad usage.
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/db/connection.h"
#include "tools/demo/demo_builder.h"

namespace {

constexpr const char* kUsage =
    "Usage: halhq-demo-db --folder DIR [--stores N] [--documents N] [--store-day]\n"
    "                     [--password TEXT]\n"
    "  --folder     where common.db and store01.db ... are written (replaced)\n"
    "  --stores     number of stores (default 2)\n"
    "  --documents  sales documents per store (default 8)\n"
    "  --store-day  a busy store day instead: --documents triggers of every type per store\n"
    "  --password   the server user's password (default: the demo configuration's)\n";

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
    if (i + 1 >= argc) {
      std::cerr << "halhq-demo-db: " << arg << " needs a value\n" << kUsage;
      return 2;
    }
    std::string value = argv[++i];
    bool ok = true;
    if (arg == "--folder") {
      options.folder = value;
    } else if (arg == "--stores") {
      ok = ParseCount(value, &options.stores);
    } else if (arg == "--documents") {
      ok = ParseCount(value, &options.documents);
    } else if (arg == "--password") {
      options.service_password = value;
    } else {
      std::cerr << "halhq-demo-db: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
    if (!ok) {
      std::cerr << "halhq-demo-db: " << arg << " takes a number, not '" << value << "'\n";
      return 2;
    }
  }
  if (options.folder.empty()) {
    std::cerr << kUsage;
    return 2;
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
