// Copies the columns of a master row (SysUser, SysCompany, SysBranch) into
// the service context, each column to the member of the same meaning.
//
//   CopyTextColumns(rs, {{"BRName", &ServiceContext::BRName}}, session.ctx);
//   CopyNumberedTexts(rs, "BRBusAddress", session.ctx.BRBusAddress);  // 1..4
#ifndef HALHQ_CONTEXT_ROW_COPY_H_
#define HALHQ_CONTEXT_ROW_COPY_H_

#include <array>
#include <initializer_list>
#include <string>

#include "core/db/result_set.h"
#include "core/service_context.h"

namespace halhq {

struct TextColumn {
  const char* column;
  std::string ServiceContext::*member;
};

// Row 0 of `rs`. Throws db::DbError when a column is missing.
void CopyTextColumns(const db::ResultSet& rs, std::initializer_list<TextColumn> columns,
                     ServiceContext& ctx);

// Columns prefix + "1" .. prefix + "4" into slots[1..4].
void CopyNumberedTexts(const db::ResultSet& rs, const std::string& prefix,
                       std::array<std::string, 5>& slots);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_ROW_COPY_H_
