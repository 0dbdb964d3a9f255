/*
 * Opens a file by name and judges the open descriptor, not the name, so the file checked is the
 * file used. OpenOwnFile and ReadOwnFile both go through the internal Open, which reports a
 * failure as text and returns an empty handle. FileHandle closes the descriptor on every way out,
 * while WriteAll works on a plain descriptor that its caller keeps open.
 */
#include "core/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace halhq {

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

// The descriptor held before is closed first, and other is left with -1 so that its destructor
// does not close the same number again.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

namespace {

int OpenFlags(OwnFileUse use) {
  // O_NONBLOCK: opening a FIFO planted in a file's place must not wait for a
  // reader; it has no effect on the regular file that is accepted.
  const int always = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  switch (use) {
    case OwnFileUse::kRead:
      return always | O_RDONLY;
    case OwnFileUse::kReadWrite:
      return always | O_RDWR | O_CREAT;
    case OwnFileUse::kAppend:
      return always | O_WRONLY | O_CREAT | O_APPEND;
    case OwnFileUse::kTruncate:
      // O_TRUNC is left out because open would empty the file before its type is known; Open calls
      // ftruncate after the check instead.
      return always | O_WRONLY | O_CREAT;
    case OwnFileUse::kCreateNew:
      return always | O_WRONLY | O_CREAT | O_EXCL;
  }
  return always | O_RDONLY;
}

std::string OpenError(const std::string& path, int error) {
  if (error == ELOOP) return path + " is a symbolic link: not followed";
  return "cannot open " + path + ": " + std::strerror(error);
}

// As OpenOwnFile; *missing tells that there is no file of that name.
FileHandle Open(const std::string& path, OwnFileUse use, int mode, std::string* error,
                bool* missing) {
  FileHandle file(::open(path.c_str(), OpenFlags(use), static_cast<mode_t>(mode)));
  *missing = !file && errno == ENOENT;
  if (!file) {
    *error = OpenError(path, errno);
    return {};
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0) {
    *error = "cannot read the state of " + path + ": " + std::strerror(errno);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    *error = path + " is not a regular file: not used";
    return {};
  }
  if (use == OwnFileUse::kTruncate && ::ftruncate(file.get(), 0) != 0) {
    *error = "cannot empty " + path + ": " + std::strerror(errno);
    return {};
  }
  return file;
}

}  // namespace

FileHandle OpenOwnFile(const std::string& path, OwnFileUse use, int mode, std::string* error) {
  bool missing = false;
  return Open(path, use, mode, error, &missing);
}

OwnFileText ReadOwnFile(const std::string& path) {
  OwnFileText result;
  bool missing = false;
  FileHandle file = Open(path, OwnFileUse::kRead, 0, &result.error, &missing);
  // Only ENOENT counts as missing; a symbolic link or a refused permission gives exists true with
  // the error kept.
  result.exists = !missing;
  if (!file) {
    if (missing) result.error.clear();
    return result;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(file.get(), buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = "cannot read " + path + ": " + std::strerror(errno);
      // Text read before the failure is dropped, so half a file is not taken for the whole.
      result.text.clear();
      return result;
    }
    if (n == 0) return result;
    result.text.append(buffer, static_cast<size_t>(n));
  }
}

std::string WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  // write may take only part: of 10 bytes with 4 taken, the next call starts at offset 4 with 6
  // left. A result of 0 ends the loop, which could otherwise turn forever.
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? std::strerror(errno) : "nothing was written";
    written += static_cast<size_t>(n);
  }
  return "";
}

}  // namespace halhq
