// Reads of one shape, one per key (a line's stock code and link code, say),
// asked for in a single query instead of one query each. A T-SQL server
// parses every statement of a batch on its own, so twenty such reads cost
// twenty parses; one query for all the keys costs one.
//
// Each part keeps its own query text: the step that needs it asks for that
// text (core/read_ahead.h) and is given the rows its own query would give,
// dealt out of the one query's rows by their key. The one query selects the
// parts' columns first and the key's columns after them, and may give rows
// of other keys too (those are passed over).
//
//   KeyedReads masters;
//   masters.columns = {"RecID", "AvgCostExcl"};
//   masters.parts.push_back({"SELECT ... WHERE [StockCode] = 'A1'", {"A1"}});
//   masters.parts.push_back({"SELECT ... WHERE [StockCode] = 'B2'", {"B2"}});
//   masters.sql = "SELECT RecID, AvgCostExcl, StockCode FROM ... "
//                 "WHERE [StockCode] IN (" + InList(masters, 0) + ")";
//
// A database compares texts through its collation, which the program does
// not know exactly (case, trailing blanks, accents). So rows are dealt out
// only where no collation could tell a different story: every key is
// printable ASCII without a trailing blank, no two keys differ in case
// alone, and every row comes back with one of the keys byte for byte or a
// key unlike all of them. Anything else (a row of a key in other case, a
// NULL or non-ASCII key, columns that differ) deals out nothing, and each
// part is read with its own query.
#ifndef HALHQ_CORE_KEYED_READS_H_
#define HALHQ_CORE_KEYED_READS_H_

#include <optional>
#include <string>
#include <vector>

#include "core/db/result_set.h"

namespace halhq {

struct KeyedReads {
  // One key's read: the text its step asks for, and the values its WHERE
  // compares with the key columns, in their order and as the text sends
  // them (before quoting).
  struct Part {
    std::string sql;
    std::vector<std::string> key;
  };

  std::string sql;                   // the one query for every part
  std::vector<Part> parts;           // all with keys of the same size
  std::vector<std::string> columns;  // the columns each part's own query gives
  // Each part's query is an aggregate without GROUP BY: it gives one row,
  // of NULLs when no row matched. The one query then groups by the key.
  bool aggregate = false;
};

// The `k`th key value of every part, each value once, quoted and separated
// by commas: the list of an IN (...) that finds the rows of every part.
std::string InList(const KeyedReads& reads, size_t k);

// True when the parts' keys can be told apart under any collation: each
// value printable ASCII without a trailing blank, and no two keys equal but
// for case (equal keys are one read and count once).
bool KeysAreDealable(const KeyedReads& reads);

// The rows of `rows` (the answer to reads.sql) dealt out to the parts, one
// result per part in the order of reads.parts; nullopt when they cannot be
// dealt out safely (see above). Expects KeysAreDealable(reads).
std::optional<std::vector<db::ResultSet>> DealByKey(const KeyedReads& reads,
                                                    const db::ResultSet& rows);

}  // namespace halhq

#endif  // HALHQ_CORE_KEYED_READS_H_
