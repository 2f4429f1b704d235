#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/file_lock.hpp"
#include "records/config_file.hpp"

namespace korvi {

// `config list`: prints every profile of the store with its URL and client id, marking the
// default. Throws the errors of load_config.
void config_list();

// `config set-default <PROFILE>`: makes an existing profile the default and rewrites the store.
void config_set_default(const std::string& profile);

// The store that `config set` adds a profile to: nothing when the store file does not exist.
// Throws Error naming the file when it exists but cannot be read or is not a store, so that the
// profiles it may hold are not overwritten.
[[nodiscard]] std::optional<ConfigFile> read_existing_config(const std::filesystem::path& path);

// `config` itself when given, else a new store whose default is `profile` and which holds no
// profile yet.
[[nodiscard]] ConfigFile config_or_new(std::optional<ConfigFile> config,
                                       const std::string& profile);

// Creates the store's folder with its missing parents; a failure becomes "failed to create config
// directory: {}" over the system's error.
void create_config_dir(const std::filesystem::path& folder);

// The store's lock, held by `config set` from reading the store to writing it back; a failure
// becomes "failed to write config file: {}" over the system's error.
[[nodiscard]] std::optional<FileLock> lock_config_file(const std::filesystem::path& path);

// Replaces the store file with `text`; a failure becomes "failed to write config file: {}" over
// the system's error.
void write_config_file(const std::filesystem::path& path, const std::string& text);

// The credentials file named on the command line, whole; a failure becomes "failed to read config
// file: {}" over the system's error.
[[nodiscard]] std::string read_oauth_file(const std::filesystem::path& path);

}  // namespace korvi
