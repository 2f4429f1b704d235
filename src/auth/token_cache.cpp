// auth/: the OAuth access token with its cache beside the profile store, and the CSRF token.

#include "auth/token_cache.hpp"

#include <fmt/format.h>

#include <system_error>

#include "auth/sendable_token.hpp"
#include "base/error.hpp"
#include "base/files.hpp"
#include "base/foreign_files.hpp"
#include "base/user_folder.hpp"
#include "json/records.hpp"

namespace korvi {
namespace {

bool needs_escape(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F ||
         std::string_view("/\\%:*?\"<>|").find(c) != std::string_view::npos;
}

}  // namespace

std::string token_cache_file_name(std::string_view profile_name) {
  std::string name = "token_cache_";
  for (const char c : profile_name) {
    if (needs_escape(c)) {
      name += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      name += c;
    }
  }
  return name + ".json";
}

std::filesystem::path token_cache_path(std::string_view profile_name) {
  return user_folder() / token_cache_file_name(profile_name);
}

std::optional<CachedToken> load_cached_token(std::string_view profile_name) {
  const std::filesystem::path path = token_cache_path(profile_name);
  // A token that another user could have planted is never sent.
  refuse_foreign_files(path);
  try {
    const std::optional<std::string> text = read_text_file_if_present(path);
    if (!text) return std::nullopt;
    std::optional<CachedToken> token = parse_json<std::optional<CachedToken>>(*text);
    if (token && unsendable_token_reason(token->access_token)) return std::nullopt;
    return token;
  } catch (const Error&) {
    return std::nullopt;
  }
}

void save_cached_token(std::string_view profile_name, const CachedToken& token) noexcept {
  // A cache that cannot be written only costs a token request on the next run.
  try {
    const std::filesystem::path path = token_cache_path(profile_name);
    try {
      create_private_folder(path.parent_path());
    } catch (const Error&) {
    }
    write_private_file(path, to_pretty_json(token));
  } catch (...) {
  }
}

void remove_cached_token(std::string_view profile_name) {
  const std::filesystem::path path = token_cache_path(profile_name);
  std::error_code error;
  // Looked up first: on a read-only file system removing a file that is not there fails too. A
  // name too long for the file system cannot exist.
  const bool present =
      std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
  if (!present || error == std::errc::filename_too_long) return;
  std::filesystem::remove(path, error);
  if (error) {
    throw Error(fmt::format("failed to remove token cache file: {}", path.string()),
                Error(error.message()));
  }
}

}  // namespace korvi
