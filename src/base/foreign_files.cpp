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

}  // namespace

void refuse_foreign_files(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    refuse_other_owner(folder, status);
    if ((status.st_mode & S_IWOTH) != 0) {
      throw Error(fmt::format("{} is writable by others", folder.string()));
    }
    if ((status.st_mode & S_IWGRP) != 0) {
      throw Error(fmt::format("{} is writable by its group", folder.string()));
    }
  }
  if (::stat(path.c_str(), &status) == 0) refuse_other_owner(path, status);
}

}  // namespace korvi
