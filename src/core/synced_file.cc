/*
 * Writes text through to disk and returns the system's reason when a step fails. Both entry points
 * share WriteSynced: one appends in place, the other fills a sibling file and renames it over the
 * target.
 */
#include "core/synced_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace halhq {
namespace {

// Opens `path` with `flags`, writes all of `text` and syncs it; "" or the reason.
std::string WriteSynced(const std::string& path, const std::string& text, int flags, int mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, mode);
  if (fd < 0) return std::strerror(errno);
  std::string error;
  size_t written = 0;
  while (error.empty() && written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
    } else {
      // A write may take only part: with 60 of 100 bytes accepted, the next turn offers the other
      // 40.
      written += static_cast<size_t>(n);
    }
  }
  if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
  ::close(fd);
  return error;
}

}  // namespace

std::string AppendSynced(const std::string& path, const std::string& text, int mode) {
  return WriteSynced(path, text, O_APPEND, mode);
}

std::string ReplaceSynced(const std::string& path, const std::string& text, int mode) {
  const std::string fresh = path + ".new";
  std::string error = WriteSynced(fresh, text, O_TRUNC, mode);
  // Renaming waits for a complete, synced write, so a failed one leaves the old file at path as it
  // was.
  if (error.empty() && std::rename(fresh.c_str(), path.c_str()) != 0) error = std::strerror(errno);
  return error;
}

}  // namespace halhq
