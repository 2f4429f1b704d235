/*
 * Chooses where logs requests go and how they authenticate. An API key selects the sandbox and is
 * sent as given; otherwise the profile's access token is fetched and sent as a bearer header.
 */
#include "commands/logs/logs_target.hpp"

#include "auth/token.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {

SentSecrets sent_secrets(const LogsTarget& target) {
  return {target.client_secret, target.credential};
}

LogsTarget api_key_target(std::string api_key) {
  // The client secret stays empty here; the key is both the header value and the credential to
  // mask.
  return {std::string(sandbox_base_url), "APIKey", api_key, {}, api_key};
}

LogsTarget logs_target(const std::optional<std::string>& api_key, const ConfigFile& store,
                       const std::string& profile_name, const Clock& clock) {
  if (api_key) return api_key_target(*api_key);
  TenantTarget tenant =
      tenant_target(store, profile_name, get_access_token(store, profile_name, clock));
  return {std::move(tenant.base_url), "Authorization", "Bearer " + tenant.token,
          std::move(tenant.client_secret), std::move(tenant.token)};
}

}  // namespace korvi
