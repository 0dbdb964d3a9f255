/*
 * Turns the command line into a filled TillSimOptions or a one-line error text. Numeric options
 * are rows of a table that pairs each name with its range and target field, while --folder and
 * --help are handled by hand. Values go straight into the caller's struct as they are read, so
 * options not given keep their defaults, and after an error the earlier ones remain set.
 */
#include "tools/tillsim/till_sim_options.h"

#include <cmath>
#include <cstdlib>

namespace halhq::tillsim {
namespace {

// A number within [low, high]; false for anything else (text, blank, out of range).
bool ParseNumber(const std::string& text, double low, double high, double* out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The empty test is needed because strtod stops at the terminator of "" and would pass it as 0,
  // which --grace allows. The isfinite test catches "nan", which compares false against both
  // bounds.
  if (text.empty() || *end != '\0' || !std::isfinite(v) || v < low || v > high) return false;
  *out = v;
  return true;
}

bool ParseWhole(const std::string& text, int low, int high, int* out) {
  double v = 0;
  // The range is checked first, so the cast to int cannot overflow. "10.0" and "1e1" both give 10;
  // "2.5" is refused.
  if (!ParseNumber(text, low, high, &v) || v != std::floor(v)) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

std::string TillSimUsage() {
  return "Usage: halhq-till-sim --folder DIR [--stores N] [--rate DOCS] [--seconds S]\n"
         "                      [--grace S] [--lines N] [--poll-ms MS]\n"
         "  --folder   the demo folder (halhq-demo-db --folder DIR): common.db lists the\n"
         "             stores, their files lie beside it\n"
         "  --stores   write into the first N stores only (default: every store)\n"
         "  --rate     cash sales per second per store (default 1; fractions allowed)\n"
         "  --seconds  how long to write (default 60)\n"
         "  --grace    how long to wait afterwards for the last documents to finish (default 60)\n"
         "  --lines    lines per document (default 10)\n"
         "  --poll-ms  how often each store's open triggers are looked at (default 100)\n"
         "Run the server against the same folder meanwhile; the report gives per store the\n"
         "documents written, posted, failed and still open, and the posting lag.\n"
         "Exit status: 0 every document posted, 1 a document failed, stayed open or a store\n"
         "could not be written, 64 bad usage.\n";
}

std::string ParseTillSimOptions(const std::vector<std::string>& args, TillSimOptions* o) {
  struct Numeric {
    const char* name;
    double low, high;
    double* real;  // the option's field: one of the two is set
    int* whole;
    const char* takes;
  };
  // The ranges quoted in the last column are plain text and must be kept in step with the bounds
  // by hand.
  const Numeric numerics[] = {
      {"--stores", 1, 10000, nullptr, &o->stores, "a whole number of stores from 1"},
      {"--rate", 0.001, 1000, &o->rate, nullptr, "documents per second from 0.001 to 1000"},
      {"--seconds", 0.1, 86400, &o->seconds, nullptr, "seconds from 0.1 to 86400"},
      {"--grace", 0, 86400, &o->grace, nullptr, "seconds from 0 to 86400"},
      {"--lines", 1, 100, nullptr, &o->lines, "a whole number of lines from 1 to 100"},
      {"--poll-ms", 10, 10000, nullptr, &o->poll_ms, "milliseconds from 10 to 10000"},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns before the --folder check, so --help works alone; arguments after it are not looked
    // at.
    if (arg == "--help" || arg == "-h") {
      o->help = true;
      return "";
    }
    const Numeric* numeric = nullptr;
    for (const Numeric& n : numerics) {
      if (arg == n.name) numeric = &n;
    }
    // Past this line a null `numeric` means --folder.
    if (arg != "--folder" && numeric == nullptr) return "unknown option " + arg;
    if (i + 1 >= args.size()) return arg + " needs a value";
    // The next argument is taken as the value whatever it looks like: "--folder --help" names a
    // folder "--help". A repeated option overwrites the earlier value.
    const std::string& value = args[++i];
    if (numeric == nullptr) {
      if (value.empty()) return "--folder needs a folder, not a blank";
      o->folder = value;
      continue;
    }
    const bool ok = numeric->real
                        ? ParseNumber(value, numeric->low, numeric->high, numeric->real)
                        : ParseWhole(value, static_cast<int>(numeric->low),
                                     static_cast<int>(numeric->high), numeric->whole);
    if (!ok) return arg + " takes " + numeric->takes + ", not '" + value + "'";
  }
  if (o->folder.empty()) return "--folder is required";
  return "";
}

}  // namespace halhq::tillsim
