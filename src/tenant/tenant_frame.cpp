/*
 * Builds the target, the GET requests with the bearer token, and the status checks that network
 * commands use against their tenant.
 */
#include "tenant/tenant_frame.hpp"

#include <fmt/format.h>

#include "base/error.hpp"
#include "config/profile_store.hpp"
#include "http/error_body.hpp"
#include "http/status.hpp"

namespace korvi {

TenantTarget tenant_target(const ConfigFile& store, const std::string& profile_name,
                           std::string token) {
  const OauthConfig& profile = get_profile(store, profile_name);
  // base_url_of derives the base from the profile URL; a missing profile throws from get_profile
  // before anything is built.
  return {base_url_of(profile.url), std::move(token), profile.clientsecret};
}

SentSecrets sent_secrets(const TenantTarget& target) {
  return {target.client_secret, target.token};
}

HttpRequest tenant_request(const TenantTarget& target, std::string_view path,
                           std::string_view accept) {
  // The path is appended as it is, so it must begin with "/", as iflow_version_path does.
  return {
      HttpMethod::get,
      target.base_url + std::string(path),
      {{"Accept", std::string(accept)}, {"Authorization", "Bearer " + target.token}},
      {},
  };
}

HttpReply tenant_get(HttpClient& client, const TenantTarget& target, std::string_view path,
                     std::string_view accept, const std::string& context) {
  const HttpRequest request = tenant_request(target, path, accept);
  // The request is built outside with_context, so only the send is wrapped by the context message.
  return with_context(context, [&] { return client.send(request); });
}

void require_success(const HttpReply& reply, std::string_view message) {
  if (reply.is_success()) return;
  // fmt::runtime lets a runtime message serve as the pattern; braces that fit no argument make fmt
  // throw its own format_error rather than Error.
  throw Error(fmt::format(fmt::runtime(message), status_text(reply.status())));
}

void require_success_with_body(const HttpReply& reply, std::string_view message,
                               const SentSecrets& secrets) {
  if (reply.is_success()) return;
  throw Error(fmt::format(fmt::runtime(message), status_text(reply.status()),
                          error_body_text(reply, secrets)));
}

}  // namespace korvi
