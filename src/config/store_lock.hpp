#pragma once

#include <filesystem>
#include <optional>

#include "base/file_lock.hpp"

namespace korvi {

// The lock that every read-modify-write of the store holds, so that writers running at the same
// time each keep the profiles of the others: `.config.json.lock` beside the store. Nothing when
// the store's folder does not exist, as no store is there to change. Throws Error with the
// system's message.
[[nodiscard]] std::optional<FileLock> lock_store(const std::filesystem::path& store);

}  // namespace korvi
