// The files the server keeps in its own folders (the instance lock, the SQL
// error files, the claim tokens, the alert state, the day's log) are opened
// here, and only here, so that none of them is ever reached through a
// symbolic link: a link planted where one of them belongs would otherwise
// make the server write (or truncate, or read back into its log) whatever
// file the link names. The last part of the path is opened with O_NOFOLLOW
// and must turn out a regular file (a FIFO would hang the server, a device
// would be written to); the folders above it are the program folder's, which
// start-up refuses when other users may write them (core/program_folder.h).
//
//   std::string error;
//   FileHandle file = OpenOwnFile(path, OwnFileUse::kTruncate, 0644, &error);
//   if (!file) ... error: "/srv/halhq/SQL/x.TXT is a symbolic link: not
//   followed" error = WriteAll(file.get(), text);
#ifndef HALHQ_CORE_OWN_FILE_H_
#define HALHQ_CORE_OWN_FILE_H_

#include <string>

namespace halhq {

// An open file descriptor, closed with the object. Movable, not copyable.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

enum class OwnFileUse {
  kRead,       // read only; the file must exist
  kReadWrite,  // read and written in place; made when missing
  kAppend,     // every write goes to the end; made when missing
  kTruncate,   // emptied, then written; made when missing
  kCreateNew,  // a new file; refused when anything of that name exists
};

// Opens `path` for `use` (made with `mode`, less the umask, when missing).
// An empty handle when the path is a symbolic link, names something other
// than a regular file, or cannot be opened; *error then says which, naming
// the path. A file is emptied (kTruncate) only once it is known to be a
// regular file.
FileHandle OpenOwnFile(const std::string& path, OwnFileUse use, int mode, std::string* error);

// What ReadOwnFile found.
struct OwnFileText {
  bool exists = false;  // false: there is no file of that name (text empty)
  std::string text;
  std::string error;  // not empty when the file is there but was not read
};

// The whole text of `path`, opened as above.
OwnFileText ReadOwnFile(const std::string& path);

// Writes all of `text` to `fd`; "" or the reason it could not.
std::string WriteAll(int fd, const std::string& text);

}  // namespace halhq

#endif  // HALHQ_CORE_OWN_FILE_H_
