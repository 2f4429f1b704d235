#include "base/foreign_files.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "base/error.hpp"

namespace korvi {
namespace {

constexpr int kMostLinksFollowed = 40;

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

std::filesystem::path folder_of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : ".";
}

// Where the symbolic links of the last part of `path` lead, each link refused when another user
// owns it; nothing for a chain of links too long to follow. A link that cannot be read is where
// the chain ends.
std::optional<std::filesystem::path> follow_own_links(std::filesystem::path path) {
  for (int count = 0; count < kMostLinksFollowed; ++count) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    refuse_other_owner(path, status);
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

// A folder is refused when it, or a link that stands for it, belongs to another user, or when
// others may add, remove or rename what it holds.
void refuse_foreign_folder(const std::filesystem::path& folder) {
  if (!follow_own_links(folder)) return;
  struct stat status {};
  if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    refuse_other_owner(folder, status);
    refuse_writable_by_others(folder, status);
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
  refuse_foreign_folder(folder_of(path));
  const std::optional<std::filesystem::path> target = follow_own_links(path);
  if (!target) return;
  // A write through the link puts its new file in the target's folder and renames it there.
  if (*target != path) refuse_foreign_folder(folder_of(*target));
  refuse_foreign_file(path);
}

std::filesystem::path follow_final_links(const std::filesystem::path& path) {
  std::optional<std::filesystem::path> target = follow_own_links(path);
  if (!target) throw Error(std::strerror(ELOOP));
  return std::move(*target);
}

}  // namespace korvi
