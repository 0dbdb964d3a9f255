// A file layer between SQLite and its real files, for tests that watch or
// break what SQLite does to the disk. While a ShimVfs lives it is SQLite's
// default way to files: every connection opened meanwhile (by the backend or
// by the test) goes through it, and before each write, truncation and sync
// of a file the hook is asked whether the call may go on to the real file.
//
//   ShimVfs shim("halhq-watch", [](ShimVfs::Op op, const std::string& path) {
//     return op == ShimVfs::Op::kSync && path.ends_with("-wal") ? SQLITE_IOERR_FSYNC : SQLITE_OK;
//   });
//
// The hook runs on whatever thread SQLite works the file on, so it guards
// its own state. One shim at a time, and only in tests: a second one while
// the first lives throws std::logic_error; the earlier default comes back
// when the object is destroyed. Connections opened through it must be closed
// first.
#ifndef HALHQ_TESTS_SUPPORT_SHIM_VFS_H_
#define HALHQ_TESTS_SUPPORT_SHIM_VFS_H_

#include <functional>
#include <string>

namespace halhq::testing {

class ShimVfs {
 public:
  enum class Op { kWrite, kTruncate, kSync };
  // Called with the file's name as SQLite gave it (its full path; "" for a
  // temporary file without a name). SQLITE_OK lets the call go on to the real
  // file; any other code is returned to SQLite in its place, the file
  // untouched.
  using Hook = std::function<int(Op op, const std::string& path)>;

  // `name` is the VFS's name as SQLite lists it; it must outlive the shim
  // (a string literal). Throws std::runtime_error when SQLite has no default
  // VFS.
  ShimVfs(const char* name, Hook hook);
  ~ShimVfs();
  ShimVfs(const ShimVfs&) = delete;
  ShimVfs& operator=(const ShimVfs&) = delete;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_SHIM_VFS_H_
