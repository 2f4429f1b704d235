#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "records/token_records.hpp"

namespace korvi {

// "token_cache_{}.json" with the profile name inserted, its "/", "\", "%", control characters
// and ":*?\"<>|" written as %XX, so that no name leaves the folder or is refused by a common
// file system.
[[nodiscard]] std::string token_cache_file_name(std::string_view profile_name);

// The profile's token cache file in the per-user folder.
[[nodiscard]] std::filesystem::path token_cache_path(std::string_view profile_name);

// The cached token of the profile; nothing when the file is missing, unreadable, `null`, not
// a valid record or its token cannot be sent in a header. Throws the Error of
// refuse_foreign_files when another user controls the file or its folder.
[[nodiscard]] std::optional<CachedToken> load_cached_token(std::string_view profile_name);

// Writes the profile's token cache file, readable by the current user only, creating the folder
// when needed. Failures are ignored: the next run then requests a new token.
void save_cached_token(std::string_view profile_name, const CachedToken& token) noexcept;

// Removes the profile's token cache file when there is one; a name too long to exist counts as
// none, and so does a missing file on a file system that refuses removals. Throws Error ("failed
// to remove token cache file: {}" over the system's message) when it stays.
void remove_cached_token(std::string_view profile_name);

}  // namespace korvi
