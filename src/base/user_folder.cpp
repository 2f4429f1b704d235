/*
 * Picks the per-user folder: user_folder reads XDG_CONFIG_HOME and HOME afresh on each call and
 * passes them to user_folder_for, where the choice is made on plain values.
 */
#include "base/user_folder.hpp"

#include <cstdlib>

namespace korvi {
namespace {

std::optional<std::string_view> environment_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

std::filesystem::path user_folder_for(std::optional<std::string_view> xdg_config_home,
                                      std::optional<std::string_view> home) {
  // An empty or relative XDG_CONFIG_HOME is not absolute, so it falls through to HOME.
  if (xdg_config_home && std::filesystem::path(*xdg_config_home).is_absolute()) {
    return std::filesystem::path(*xdg_config_home) / "korvi";
  }
  if (home && !home->empty()) return std::filesystem::path(*home) / ".config" / "korvi";
  return std::filesystem::path(".") / "korvi";
}

std::filesystem::path user_folder() {
  return user_folder_for(environment_value("XDG_CONFIG_HOME"), environment_value("HOME"));
}

}  // namespace korvi
