// Document numbers issued by the company database's numbering procedure:
//
//   EXEC HALCYON_GENERATE_NUMBER :CO, :BRANCH, :MODCODE, :TXTP
//
// with the four values bound as text, unchanged (the checks trim, the call
// does not). The procedure keeps the counters; its one row carries NUMBER.
#ifndef HALHQ_CONTEXT_DOC_NUMBERS_H_
#define HALHQ_CONTEXT_DOC_NUMBERS_H_

#include <string>

#include "core/session.h"

namespace halhq {

// The next number of the series as decimal digits; "0" when the procedure
// returns no row. Before any database call the arguments are checked in the
// order CO, BRANCH, MODCODE, TXTP (blank, then longer than 10, 10, 3, 6
// characters after trimming); the first failure throws LookupError, e.g.
//   SysLoadData.sld_GenerateDocNo] CO parameter exceeds 10 characters: "01234567890".
// A NUMBER of 0, or a row that cannot be read, throws LookupError
//   SysLoadData.sld_GenerateDocNo] SQL Error executing HALCYON_GENERATE_NUMBER for
//   "GLG"/"GLGTRC".\r<reason>
// A failing procedure call throws the database's own db::DbError.
std::string sld_GenerateDocNo(Session& session, const std::string& co, const std::string& branch,
                              const std::string& mod_code, const std::string& tx_tp);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_DOC_NUMBERS_H_
