#include "base/foreign_files.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.hpp"

namespace korvi {
namespace {

void refuse_other_owner(const std::filesystem::path& path, const struct stat& status) {
  if (status.st_uid != ::geteuid()) {
    throw Error(fmt::format("{} is owned by user {}", path.string(), status.st_uid));
  }
}

void refuse_writable_by_others(const std::filesystem::path& path, const struct stat& status) {
  if ((status.st_mode & S_IWOTH) != 0) {
    throw Error(fmt::format("{} is writable by others", path.string()));
  }
  if ((status.st_mode & S_IWGRP) != 0) {
    throw Error(fmt::format("{} is writable by its group", path.string()));
  }
}

// What is not a regular file is refused by the readers before anything is read, whatever its
// mode.
void refuse_foreign_file(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return;
  refuse_other_owner(path, status);
  if (S_ISREG(status.st_mode)) refuse_writable_by_others(path, status);
}

}  // namespace

void refuse_foreign_files(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    refuse_other_owner(folder, status);
    refuse_writable_by_others(folder, status);
  }
  refuse_foreign_file(path);
}

}  // namespace korvi
