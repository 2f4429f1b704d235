/*
 * Gives the lock file beside the store, with a name formed from the store's file name.
 */
#include "config/store_lock.hpp"

#include <system_error>

namespace korvi {

std::optional<FileLock> lock_store(const std::filesystem::path& store) {
  std::error_code error;
  // Any error while checking the folder is treated like a missing folder.
  if (!std::filesystem::is_directory(store.parent_path(), error)) return std::nullopt;
  return FileLock(store.parent_path() / ("." + store.filename().string() + ".lock"));
}

}  // namespace korvi
