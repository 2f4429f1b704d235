#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "records/config_file.hpp"

namespace korvi {

// Where the profile store lies: `config.json` in the per-user folder; worked out afresh each time.
[[nodiscard]] std::filesystem::path config_path();

// The profile store, for the commands that work on a tenant. Throws the Error of
// refuse_foreign_files when another user controls the store or its folder, "config file not
// found at …" (cause: the system's error) when it cannot be read, and "invalid config format. …"
// (no cause) when it is not a store or holds no profile.
[[nodiscard]] ConfigFile load_config();

// The profile of that name. Throws Error "profile '…' not found. …" when the store has none.
[[nodiscard]] const OauthConfig& get_profile(const ConfigFile& config, const std::string& name);

// The profile's `url` without its trailing "/" characters; nothing else is trimmed.
[[nodiscard]] std::string base_url_of(std::string_view url);

// The profile a command works with: `profile` (the --profile value) when given, else
// KORVI_PROFILE when it is set and valid UTF-8, else the store's default profile.
[[nodiscard]] std::string resolve_profile_name(const std::optional<std::string>& profile,
                                               const ConfigFile& config);

// The store's text as it is written: pretty-printed JSON, profiles in the map's order.
[[nodiscard]] std::string serialize_config_file(const ConfigFile& config);

}  // namespace korvi
