// commands/config/: config set, config list and config set-default.

#include "commands/config/config_commands.hpp"

#include <fmt/format.h>

#include "base/console.hpp"
#include "base/error.hpp"
#include "base/files.hpp"
#include "base/foreign_files.hpp"
#include "config/profile_store.hpp"
#include "config/store_lock.hpp"

namespace korvi {

// The whole listing is built first and written once, one block per profile in the map's iteration
// order. "(default)" follows only the name equal to default_profile.
void config_list() {
  const ConfigFile config = load_config();
  std::string out = fmt::format("{} profile(s) configured:\n\n", config.profiles.size());
  for (const auto& [name, profile] : config.profiles) {
    out += fmt::format("  {}{}\n    URL: {}\n    Client ID: {}\n\n", name,
                       name == config.default_profile ? " (default)" : "", profile.url,
                       profile.clientid);
  }
  write_stdout(out);
}

// The steps run in a fixed order: foreign files are refused, the lock is taken, the file is read
// and parsed, the default is changed, then the file is written. A missing file is reported as
// "config file not found".
void config_set_default(const std::string& profile) {
  const std::filesystem::path path = config_path();
  refuse_foreign_files(path);
  // The lock lives until the function returns, so the read and the write back both happen while it
  // is held.
  const std::optional<FileLock> lock =
      with_context("failed to write config", [&] { return lock_store(path); });
  const std::string text =
      with_context("config file not found", [&] { return read_text_file(path); });
  ConfigFile config =
      with_context("invalid config JSON", [&] { return parse_json<ConfigFile>(text); });
  // An unknown profile throws before anything is written, so the file stays as it was.
  if (!config.profiles.contains(profile)) {
    throw Error(fmt::format("profile '{}' does not exist. Use 'korvi config set {} <file>' first.",
                            profile, profile));
  }
  config.default_profile = profile;
  with_context("failed to write config",
               [&] { write_private_file(path, serialize_config_file(config)); });
  write_stdout(fmt::format("Default profile set to '{}'\n", profile));
}

// A missing file gives nullopt rather than an error. Any read or parse failure is wrapped in the
// message naming the path.
std::optional<ConfigFile> read_existing_config(const std::filesystem::path& path) {
  return with_context(
      fmt::format("config file {} cannot be read as a profile store and was left as it is. "
                  "Repair or remove it, then run 'korvi config set <profile> <file>' again.",
                  path.string()),
      [&]() -> std::optional<ConfigFile> {
        const std::optional<std::string> text = read_text_file_if_present(path);
        if (!text) return std::nullopt;
        return parse_json<ConfigFile>(*text);
      });
}

// An existing store keeps its own default. Only a store created here takes the profile being added
// as its default.
ConfigFile config_or_new(std::optional<ConfigFile> config, const std::string& profile) {
  if (config) return std::move(*config);
  ConfigFile fresh;
  fresh.default_profile = profile;
  return fresh;
}

void create_config_dir(const std::filesystem::path& folder) {
  with_context(fmt::format("failed to create config directory: {}", folder.string()),
               [&] { create_private_folder(folder); });
}

// Each of these wrappers puts the path into the context message and passes the wrapped call's
// result or error through.
std::optional<FileLock> lock_config_file(const std::filesystem::path& path) {
  return with_context(fmt::format("failed to write config file: {}", path.string()),
                      [&] { return lock_store(path); });
}

void write_config_file(const std::filesystem::path& path, const std::string& text) {
  with_context(fmt::format("failed to write config file: {}", path.string()),
               [&] { write_private_file(path, text); });
}

std::string read_oauth_file(const std::filesystem::path& path) {
  return with_context(fmt::format("failed to read config file: {}", path.string()),
                      [&] { return read_text_file(path); });
}

}  // namespace korvi
