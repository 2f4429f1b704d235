/*
 * Returns a profile's access token, reusing the cached one while it stays valid past a 30-second
 * margin. Otherwise it posts a client-credentials form to the profile's token endpoint. A
 * successful reply is read as JSON and its token checked for being sendable in a header. The token
 * is cached with an expiry from the reply's lifetime, or one hour, only when that expiry fits 64
 * bits.
 */
#include "auth/token.hpp"

#include <fmt/format.h>

#include <limits>

#include "auth/sendable_token.hpp"
#include "auth/token_cache.hpp"
#include "base/error.hpp"
#include "config/profile_store.hpp"
#include "http/client.hpp"
#include "http/error_body.hpp"
#include "http/form_encoding.hpp"
#include "http/status.hpp"
#include "records/json_body.hpp"

namespace korvi {
namespace {

constexpr std::uint64_t renewal_margin_seconds = 30;
constexpr std::uint64_t default_lifetime_seconds = 3600;

std::uint64_t saturating_add(std::uint64_t left, std::uint64_t right) {
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // Clamps at the largest value instead of wrapping, so a time near the top never makes a cached
  // token look fresh: max - 10 plus 30 gives max, and max < expires_at never holds.
  return right > max - left ? max : left + right;
}

// `now` + `lifetime`; nothing when the sum is past the range of an expiry time. Such a token
// serves this run alone rather than being kept as one that never expires.
std::optional<std::uint64_t> expiry_time(std::uint64_t now, std::uint64_t lifetime) {
  if (lifetime > std::numeric_limits<std::uint64_t>::max() - now) return std::nullopt;
  return now + lifetime;
}

HttpReply send_token_request(const OauthConfig& profile) {
  const HttpRequest request{
      HttpMethod::post,
      profile.tokenurl,
      {{"Content-Type", "application/x-www-form-urlencoded"}},
      encode_form({{"grant_type", "client_credentials"},
                   {"client_id", profile.clientid},
                   {"client_secret", profile.clientsecret}}),
  };
  return with_context("failed to reach token endpoint", [&] {
    HttpClient client;
    return client.send(request);
  });
}

TokenResponse request_token(const OauthConfig& profile) {
  const HttpReply reply = send_token_request(profile);
  if (!reply.is_success()) {
    throw Error(fmt::format("token request failed with status {}: {}", status_text(reply.status()),
                            error_body_text(reply, {profile.clientsecret, {}})));
  }
  return with_context("failed to deserialise token response", [&] {
    TokenResponse response = body_json<TokenResponse>(reply);
    // An unsendable token throws inside this context, so it surfaces as a deserialise failure and
    // is never cached.
    if (const auto reason = unsendable_token_reason(response.access_token)) {
      throw Error(std::string(*reason));
    }
    return response;
  });
}

}  // namespace

std::string get_access_token(const ConfigFile& store, const std::string& profile_name,
                             const Clock& clock) {
  const std::uint64_t now = clock.now_seconds();
  if (const std::optional<CachedToken> cached = load_cached_token(profile_name);
      cached && saturating_add(now, renewal_margin_seconds) < cached->expires_at) {
    return cached->access_token;
  }
  TokenResponse response = request_token(get_profile(store, profile_name));
  if (const std::optional<std::uint64_t> expires_at =
          expiry_time(now, response.expires_in.value_or(default_lifetime_seconds))) {
    save_cached_token(profile_name, CachedToken{response.access_token, *expires_at});
  }
  return std::move(response.access_token);
}

}  // namespace korvi
