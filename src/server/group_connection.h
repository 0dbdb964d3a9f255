// The company connection while several triggers share one transaction
// (GroupCommit): it forwards every call to the store's connection and keeps
// all of them inside one transaction, begun at the group's first call and
// committed only by CommitAll. A batch's own Begin and Commit (hal_ExecSQL)
// mark the caller's part of the group and commit nothing; reads see the
// group's earlier documents, as they run on the same connection.
//
// Any database error on the connection, and any Rollback, rolls the whole
// group back (a T-SQL server with XACT_ABORT does so itself anyway); from
// then on every call but Rollback fails with the reason, so nothing that was
// to be part of the group is written outside it.
//
//   auto group = std::make_unique<GroupConnection>(std::move(session.db.halcyon));
//   ... handlers run on it ...
//   if (!group->CommitAll()) ... group->Failure() says why; nothing was kept
//   session.db.halcyon = group->Release();
#ifndef HALHQ_SERVER_GROUP_CONNECTION_H_
#define HALHQ_SERVER_GROUP_CONNECTION_H_

#include <memory>
#include <string>
#include <vector>

#include "core/db/connection.h"

namespace halhq {

class GroupConnection : public db::Connection {
 public:
  // Takes the store's connection (not null) until Release.
  explicit GroupConnection(std::unique_ptr<db::Connection> store);
  // Rolls back what is still open.
  ~GroupConnection() override;

  // The caller's part begins: joins the group's transaction.
  void Begin() override;
  // The caller's part ends; its work stays in the group until CommitAll.
  void Commit() override;
  // Rolls the whole group back.
  void Rollback() override;
  // True inside a caller's part (between its Begin and Commit).
  bool InTransaction() const override { return part_open_; }
  void Execute(const std::string& batch) override;
  db::ResultSet Query(const std::string& sql, const db::Params& params = {}) override;
  // Several queries in one round trip, as the store's connection runs them.
  std::vector<db::ResultSet> QueryEach(const std::vector<std::string>& queries) override;
  std::string Backend() const override { return store_->Backend(); }

  // Commits everything of the group. False when the group failed before or
  // its commit fails; nothing of it is kept then and Failure() says why.
  bool CommitAll();
  // Rolls the group back because of `reason`, an error met elsewhere.
  void Abandon(const std::string& reason);
  bool Failed() const { return failed_; }
  const std::string& Failure() const { return failure_; }
  // The store's connection, with no transaction of the group left open.
  std::unique_ptr<db::Connection> Release();

 private:
  // Begins the group's transaction at its first call; throws the group's
  // failure once it failed.
  void Ready();
  // Rolls the store's transaction back and keeps `reason`.
  void Fail(const std::string& reason);
  // Runs `fn` on the store's connection; a database error fails the group.
  template <typename Fn>
  auto Watch(Fn fn) -> decltype(fn());

  std::unique_ptr<db::Connection> store_;
  bool part_open_ = false;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace halhq

#endif  // HALHQ_SERVER_GROUP_CONNECTION_H_
