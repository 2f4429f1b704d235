#pragma once

// Shared pieces of the end-to-end tests of the profile store.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/korvi_process.hpp"

namespace korvi::test {

// A store as korvi writes it, holding the single profile `dev`, which is the default.
inline const std::string dev_store =
    "{\n"
    "  \"default_profile\": \"dev\",\n"
    "  \"profiles\": {\n"
    "    \"dev\": {\n"
    "      \"createdate\": \"2024-05-01\",\n"
    "      \"clientid\": \"dev-client\",\n"
    "      \"clientsecret\": \"dev-secret\",\n"
    "      \"tokenurl\": \"http://127.0.0.1:9/oauth/token\",\n"
    "      \"url\": \"http://127.0.0.1:9/api\"\n"
    "    }\n"
    "  }\n"
    "}";

inline std::filesystem::path store_path(const KorviHome& home) {
  return home.config_dir() / "config.json";
}

inline std::filesystem::path store_file(const KorviHome& home) {
  return std::filesystem::relative(store_path(home), home.root());
}

// The report of a store that cannot be read (with the system's error), or of one that is not a
// store with profiles (no cause).
inline std::string store_refusal(const KorviHome& home, const std::optional<std::string>& cause) {
  const std::string path = store_path(home).string();
  if (!cause) {
    return "Error: invalid config format. Remove " + path +
           " and run 'korvi config set <profile> <file>'.\n";
  }
  return "Error: config file not found at " + path +
         ". Run 'korvi config set <profile> <file>' first.\n\nCaused by:\n    " + *cause + "\n";
}

inline unsigned mode_of(const std::filesystem::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 0777;
}

// A folder to serve as XDG_CONFIG_HOME whose paths in `korvi` are at the system's limit of 4095
// bytes: names of up to 17 bytes can be made there (the store, the token cache of the empty
// profile name), longer ones (the new file that replaces the store) cannot. A write that fails
// this way fails for root too, which no file mode stops.
inline std::filesystem::path config_home_at_path_limit(const KorviHome& home) {
  constexpr std::size_t longest_store_path = 4089;
  const std::size_t store_suffix = std::string("/korvi/config.json").size();
  std::string folder = (home.root() / "deep").string();
  std::size_t missing = longest_store_path - store_suffix - folder.size();
  while (missing > 0) {
    const std::size_t segment = missing > 201 ? 150 : missing - 1;
    folder += "/" + std::string(segment, 'd');
    missing -= segment + 1;
  }
  std::filesystem::create_directories(std::filesystem::path(folder) / "korvi");
  return folder;
}

}  // namespace korvi::test
