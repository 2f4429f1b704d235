#include "commands/config/config_set.hpp"

#include <fmt/format.h>

#include "auth/token_cache.hpp"
#include "base/console.hpp"
#include "base/error.hpp"
#include "base/foreign_files.hpp"
#include "base/text.hpp"
#include "commands/config/config_commands.hpp"
#include "config/profile_store.hpp"

namespace korvi {
namespace {

// The credentials as a flat object, else as the object under `oauth`; only the second attempt's
// fault is reported.
OauthConfig parse_credentials(const std::string& text) {
  try {
    return parse_json<OauthConfig>(text);
  } catch (const Error&) {
    // Not the flat form: the wrapped form is tried next.
  }
  return with_context("expected JSON with 'oauth' key at root, or a flat OAuth object", [&] {
    return with_context("invalid JSON config format",
                        [&] { return parse_json<OauthFile>(text).oauth; });
  });
}

void check_required_fields(const OauthConfig& credentials) {
  for (const std::string* value : {&credentials.clientid, &credentials.clientsecret,
                                   &credentials.tokenurl, &credentials.url}) {
    if (trim_white_space(*value).empty()) throw Error("config is missing required OAuth fields");
  }
}

}  // namespace

void config_set(const std::string& profile, const std::filesystem::path& file) {
  OauthConfig credentials = parse_credentials(read_oauth_file(file));
  check_required_fields(credentials);
  const std::filesystem::path path = config_path();
  create_config_dir(path.parent_path());
  refuse_foreign_files(path);
  const std::optional<FileLock> lock = lock_config_file(path);
  ConfigFile config = config_or_new(read_existing_config(path), profile);
  config.profiles.insert_or_assign(profile, std::move(credentials));
  // A token issued for the earlier credentials must never reach the profile's new URL.
  remove_cached_token(profile);
  write_config_file(path, serialize_config_file(config));
  write_stdout(fmt::format("Profile '{}' saved to {}\n", profile, path.string()));
}

}  // namespace korvi
