/*
 * Looks each argument up in two maps and writes through the pointers found there, stopping at the
 * first problem.
 */
#include "server/tool_options.h"

namespace halhq {

std::string ReadToolOptions(const std::vector<std::string>& args,
                            const std::map<std::string, bool*>& switches,
                            const std::map<std::string, std::string*>& values) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i] == "-h" ? std::string("--help") : args[i];
    if (auto s = switches.find(a); s != switches.end()) {
      *s->second = true;
    } else if (auto v = values.find(a); v != values.end()) {
      // The last argument has no follower to serve as its value; targets set by earlier arguments
      // stay set.
      if (i + 1 >= args.size()) return args[i] + " needs a value";
      *v->second = args[++i];
    } else {
      return "unknown argument '" + args[i] + "'";
    }
  }
  return "";
}

}  // namespace halhq
