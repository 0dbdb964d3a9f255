#include "core/program_folder.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace halhq {
namespace {

bool OthersMayWrite(const struct stat& st) {
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
  return (st.st_mode & S_ISVTX) == 0 || st.st_uid != geteuid();
}

// "" when `path` is a folder that only its owner may write, else why not.
std::string Refusal(const std::string& path, const std::string& what) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    return fmt::format("{} {} cannot be used: {}", what, path, std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) return fmt::format("{} {} is not a folder", what, path);
  if (!OthersMayWrite(st)) return "";
  return fmt::format(
      "{} {} may be written by other users (mode {:04o}); the server does not "
      "start there: "
      "chmod go-w {}",
      what, path, st.st_mode & 07777, path);
}

// Makes `path` where missing, with the folders above it: a fixed mode, so a
// umask that lets the group write does not make a folder refused at once.
void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0755) == 0 || errno != ENOENT) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  mkdir(path.c_str(), 0755);
}

}  // namespace

bool PrepareProgramFolder(const std::string& folder, std::string* message) {
  MakeFolder(folder.substr(0, folder.find_last_not_of('/') + 1));
  *message = Refusal(folder, "The program folder");
  for (const char* name : {"LOGS/", "SQL/", "TEMP/"}) {
    if (!message->empty()) break;
    const std::string path = folder + name;
    mkdir(path.c_str(), 0755);
    *message = Refusal(path, "The folder");
  }
  return message->empty();
}

}  // namespace halhq
