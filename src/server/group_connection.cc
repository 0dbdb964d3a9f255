/*
 * Lets several callers' batches run as one transaction on a borrowed connection. Statements go
 * through Ready, which opens that transaction or throws the kept failure, and then through Watch,
 * which turns a database error into the failure of the whole group. Once failed_ is set it stays
 * set, and CommitAll can only return false.
 */
#include "server/group_connection.h"

#include "writers/own_transaction.h"

namespace halhq {

GroupConnection::GroupConnection(std::unique_ptr<db::Connection> store)
    : store_(std::move(store)) {}

GroupConnection::~GroupConnection() {
  // store_ is null after Release, so it is tested first.
  if (store_ && store_->InTransaction()) Fail("The group was abandoned");
}

void GroupConnection::Fail(const std::string& reason) {
  part_open_ = false;
  // The first reason wins: a caller that answers a failed Execute with Rollback does not replace
  // the database's error with a general one.
  if (failed_) return;
  failed_ = true;
  failure_ = RollbackAfter(*store_, reason);
}

void GroupConnection::Ready() {
  if (failed_) throw db::DbError(failure_);
  // The begin is watched too, so a group whose transaction cannot start counts as failed.
  if (!store_->InTransaction()) Watch([&] { store_->Begin(); });
}

template <typename Fn>
auto GroupConnection::Watch(Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const db::DbError& e) {
    Fail(e.what());
    throw;
  }
}

void GroupConnection::Begin() {
  if (part_open_) throw db::DbError("A transaction is already active");
  // Ready may throw, so the part is marked open only after it.
  Ready();
  part_open_ = true;
}

void GroupConnection::Commit() {
  if (failed_) throw db::DbError(failure_);
  if (!part_open_) throw db::DbError("No transaction is active");
  part_open_ = false;
}

void GroupConnection::Rollback() {
  Fail(part_open_ ? "A batch of the group was rolled back" : "The group was rolled back");
}

void GroupConnection::Execute(const std::string& batch) {
  Ready();
  Watch([&] { store_->Execute(batch); });
}

db::ResultSet GroupConnection::Query(const std::string& sql, const db::Params& params) {
  Ready();
  return Watch([&] { return store_->Query(sql, params); });
}

std::vector<db::ResultSet> GroupConnection::QueryEach(const std::vector<std::string>& queries) {
  Ready();
  return Watch([&] { return store_->QueryEach(queries); });
}

bool GroupConnection::CommitAll() {
  if (failed_) return false;
  if (part_open_) {
    Fail("A batch of the group was still open at its commit");
    return false;
  }
  // With no transaction open nothing ran in the group, and an empty group counts as committed.
  if (!store_->InTransaction()) return true;
  try {
    store_->Commit();
    return true;
  } catch (const db::DbError& e) {
    Fail(std::string("The commit of the group failed: ") + e.what());
    return false;
  }
}

void GroupConnection::Abandon(const std::string& reason) { Fail(reason); }

std::unique_ptr<db::Connection> GroupConnection::Release() {
  // An uncommitted group is rolled back before its connection is handed over. Afterwards store_ is
  // null and this object can forward no more calls.
  if (store_->InTransaction()) Fail("The group was abandoned");
  return std::move(store_);
}

}  // namespace halhq
