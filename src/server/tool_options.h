// The command line of the operators' tools (halhq-status, halhq-reconcile):
// switches ("--json") and options that take the next argument as their value
// ("--config FILE"); "-h" stands for "--help".
//
//   std::string error = ReadToolOptions(args, {{"--json", &o.json}, {"--help", &o.help}},
//                                       {{"--config", &o.config}});
#ifndef HALHQ_SERVER_TOOL_OPTIONS_H_
#define HALHQ_SERVER_TOOL_OPTIONS_H_

#include <map>
#include <string>
#include <vector>

namespace halhq {

// Sets the switches and values `args` name, in order. "" or the first
// problem: "--config needs a value", "unknown argument '--x'".
std::string ReadToolOptions(const std::vector<std::string>& args,
                            const std::map<std::string, bool*>& switches,
                            const std::map<std::string, std::string*>& values);

}  // namespace halhq

#endif  // HALHQ_SERVER_TOOL_OPTIONS_H_
