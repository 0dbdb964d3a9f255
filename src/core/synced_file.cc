#include "core/synced_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/own_file.h"

namespace halhq {
namespace {

// Opens `path` for `use`, writes all of `text` and syncs it; "" or the reason.
std::string WriteSynced(const std::string& path, const std::string& text, OwnFileUse use,
                        int mode) {
  std::string error;
  FileHandle file = OpenOwnFile(path, use, mode, &error);
  if (!file) return error;
  error = WriteAll(file.get(), text);
  if (error.empty() && ::fsync(file.get()) != 0) error = std::strerror(errno);
  return error;
}

}  // namespace

std::string AppendSynced(const std::string& path, const std::string& text, int mode) {
  return WriteSynced(path, text, OwnFileUse::kAppend, mode);
}

// The ".new" file is made afresh (a leftover of a crash, or anything planted
// under its name, is removed first, never written through), so the file that
// is renamed over `path` is the one written here.
std::string ReplaceSynced(const std::string& path, const std::string& text, int mode) {
  const std::string fresh = path + ".new";
  if (::unlink(fresh.c_str()) != 0 && errno != ENOENT) {
    return "cannot remove " + fresh + ": " + std::strerror(errno);
  }
  std::string error = WriteSynced(fresh, text, OwnFileUse::kCreateNew, mode);
  if (error.empty() && std::rename(fresh.c_str(), path.c_str()) != 0) error = std::strerror(errno);
  return error;
}

}  // namespace halhq
