// config/: the profile store.

#include "config/profile_store.hpp"

#include <fmt/format.h>

#include <cstdlib>

#include "base/error.hpp"
#include "base/files.hpp"
#include "base/foreign_files.hpp"
#include "base/text.hpp"
#include "base/user_folder.hpp"

namespace korvi {

std::filesystem::path config_path() { return user_folder() / "config.json"; }

ConfigFile load_config() {
  const std::filesystem::path path = config_path();
  // This check runs before the read, so a store controlled by another user is refused instead of
  // read.
  refuse_foreign_files(path);
  // The read's error becomes the cause, under a message telling the user to create the store
  // first.
  const std::string text = with_context(
      fmt::format("config file not found at {}. Run 'korvi config set <profile> <file>' first.",
                  path.string()),
      [&] { return read_text_file(path); });
  std::optional<ConfigFile> config;
  // Parse errors are swallowed here. A failed parse and a store without profiles both fall through
  // to the same "invalid config format" error below.
  try {
    config = parse_json<ConfigFile>(text);
  } catch (const Error&) {
    // The reader's message is not shown; the hint says what to do.
  }
  if (!config || config->profiles.empty()) {
    throw Error(
        fmt::format("invalid config format. Remove {} and run 'korvi config set <profile> <file>'.",
                    path.string()));
  }
  return std::move(*config);
}

const OauthConfig& get_profile(const ConfigFile& config, const std::string& name) {
  const auto found = config.profiles.find(name);
  if (found == config.profiles.end()) {
    throw Error(fmt::format(
        "profile '{}' not found. Use 'korvi config set {} <file>' to add it, or run 'korvi config "
        "list' to see available profiles.",
        name, name));
  }
  return found->second;
}

std::string base_url_of(std::string_view url) {
  const std::size_t last = url.find_last_not_of('/');
  return std::string(url.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

std::string resolve_profile_name(const std::optional<std::string>& profile,
                                 const ConfigFile& config) {
  if (profile) return *profile;
  // The environment value is used only when it is valid UTF-8. Otherwise it is ignored without a
  // message, and the store's default profile is used.
  const char* environment_profile = std::getenv("KORVI_PROFILE");
  if (environment_profile != nullptr && is_valid_utf8(environment_profile)) {
    return environment_profile;
  }
  return config.default_profile;
}

std::string serialize_config_file(const ConfigFile& config) { return to_pretty_json(config); }

}  // namespace korvi
