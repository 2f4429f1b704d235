#pragma once

// The requests of a network command to its tenant. A command obtains its access token once
// (get_access_token), creates one HttpClient, takes its TenantTarget and sends every request with
// tenant_get; it checks the status with require_success and reads the body under its own context
// message (with_context).

#include <string>
#include <string_view>

#include "config/profile_store.hpp"
#include "http/client.hpp"
#include "http/secret_mask.hpp"
#include "records/config_file.hpp"

namespace korvi {

// Where the requests of one command go, the token they carry, and the profile's client secret,
// which no error text shows, nor the token.
struct TenantTarget {
  std::string base_url;
  std::string token;
  std::string client_secret;
};

// The secrets that the requests of `target` send: its client secret and its token.
[[nodiscard]] SentSecrets sent_secrets(const TenantTarget& target);

// Looks the profile up for its base URL and client secret. Throws the lookup's error unchanged.
[[nodiscard]] TenantTarget tenant_target(const ConfigFile& store, const std::string& profile_name,
                                         std::string token);

// GET base URL + `path` with `Accept: {accept}` and `Authorization: Bearer {token}`, in that
// order.
[[nodiscard]] HttpRequest tenant_request(const TenantTarget& target, std::string_view path,
                                         std::string_view accept);

// Sends GET base URL + `path` with `Accept: {accept}` and `Authorization: Bearer {token}`, in
// that order. Throws Error(`context`) over the client's error when no reply arrives.
[[nodiscard]] HttpReply tenant_get(HttpClient& client, const TenantTarget& target,
                                   std::string_view path, std::string_view accept,
                                   const std::string& context);

// Throws a new Error, `message` with the status text ("404 Not Found") in place of its "{}",
// unless the status is from 200 to 299.
void require_success(const HttpReply& reply, std::string_view message);

// As require_success for a `message` with two "{}": the status text and the body as an error
// text shows it, without the `secrets` (error_body_text).
void require_success_with_body(const HttpReply& reply, std::string_view message,
                               const SentSecrets& secrets);

}  // namespace korvi
