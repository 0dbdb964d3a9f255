/*
 * Rolls back a failed transaction while keeping the first failure's message in front of any
 * rollback error.
 */
#include "writers/own_transaction.h"

namespace halhq {

std::string RollbackAfter(db::Connection& conn, std::string message) {
  if (!conn.InTransaction()) return message;
  try {
    conn.Rollback();
  } catch (const db::DbError& rollback_error) {
    message += std::string("\rRollback failed: ") + rollback_error.what();
  }
  return message;
}

}  // namespace halhq
