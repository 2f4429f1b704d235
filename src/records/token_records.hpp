#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "json/records.hpp"

namespace korvi {

// The token endpoint's reply.
struct TokenResponse {
  std::string access_token;
  std::string token_type;
  std::optional<std::uint64_t> expires_in;  // seconds; absent or null: none
};

// One token cache file: the token and when it expires, in seconds since the Unix epoch.
struct CachedToken {
  std::string access_token;
  std::uint64_t expires_at = 0;
};

template <>
struct JsonRecord<TokenResponse> {
  static constexpr std::string_view name = "TokenResponse";
  static constexpr std::tuple fields{
      json_required("access_token", &TokenResponse::access_token),
      json_required("token_type", &TokenResponse::token_type),
      json_optional("expires_in", &TokenResponse::expires_in),
  };
};

template <>
struct JsonRecord<CachedToken> {
  static constexpr std::string_view name = "CachedToken";
  static constexpr std::tuple fields{
      json_required("access_token", &CachedToken::access_token),
      json_required("expires_at", &CachedToken::expires_at),
  };
};

}  // namespace korvi
