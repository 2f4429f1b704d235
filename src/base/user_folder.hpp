#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace korvi {

// The program's per-user folder for the given environment values: `$XDG_CONFIG_HOME/korvi` when
// that is an absolute path, else `$HOME/.config/korvi` when HOME is set and not empty, else
// `./korvi`.
[[nodiscard]] std::filesystem::path user_folder_for(std::optional<std::string_view> xdg_config_home,
                                                    std::optional<std::string_view> home);

// The program's per-user folder for this process's environment; worked out afresh on each call.
[[nodiscard]] std::filesystem::path user_folder();

}  // namespace korvi
