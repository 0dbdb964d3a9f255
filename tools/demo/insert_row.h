// INSERT text of one row from column/value pairs, every value quoted:
//   INSERT INTO SysBranch ([CO], [Branch]) VALUES ('01', '001')
#ifndef HALHQ_TOOLS_DEMO_INSERT_ROW_H_
#define HALHQ_TOOLS_DEMO_INSERT_ROW_H_

#include <string>
#include <utility>
#include <vector>

namespace halhq::demo {

using Row = std::vector<std::pair<std::string, std::string>>;

std::string InsertRow(const std::string& table, const Row& row);

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_INSERT_ROW_H_
