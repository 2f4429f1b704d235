/*
 * Sends one deploy request for a flow version to the profile's tenant. The call path is access
 * token, tenant target, a fresh HTTP client, a CSRF token fetched with that client, and then the
 * POST on the same client. A status outside success throws with the reply body. A success reply
 * with a non-blank body is echoed to standard output, and a blank one prints nothing.
 */
#include "commands/deploy/deploy_iflow.hpp"

#include <fmt/format.h>

#include "auth/csrf_token.hpp"
#include "auth/token.hpp"
#include "base/console.hpp"
#include "base/error.hpp"
#include "base/text.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {
namespace {

HttpReply send_deploy_request(HttpClient& client, const TenantTarget& target,
                              const std::string& csrf_token, const std::string& id,
                              const std::string& version) {
  // The request carries the bearer token and the CSRF token as headers, and its body is empty.
  const HttpRequest request{
      HttpMethod::post,
      fmt::format("{}/api/v1/DeployIntegrationDesigntimeArtifact?Id='{}'&Version='{}'",
                  target.base_url, id, version),
      {{"Accept", "application/json"},
       {"Authorization", "Bearer " + target.token},
       {"x-csrf-token", csrf_token}},
      {},
  };
  return with_context("failed to send deploy request", [&] { return client.send(request); });
}

}  // namespace

void deploy_iflow(const ConfigFile& store, const std::string& profile_name, const std::string& id,
                  const std::string& version) {
  const TenantTarget target =
      tenant_target(store, profile_name, get_access_token(store, profile_name));
  HttpClient client;
  const std::string csrf_token =
      fetch_csrf_token(client, target.base_url, target.token, target.client_secret);
  const HttpReply reply = send_deploy_request(client, target, csrf_token, id, version);
  // The target's sent secrets are passed along with the reply, the status and the body for the
  // failure message.
  require_success_with_body(reply, "Deployment request failed with status {}: {}",
                            sent_secrets(target));
  const std::string body = reply.body_text_or_empty();
  if (trim_white_space(body).empty()) return;
  // The body goes through terminal_safe, which allows several lines, before it is printed.
  write_stdout(fmt::format("\n[{}] Deployment request {} accepted for iflow {} version {}.\n",
                           profile_name, terminal_safe(body, TerminalLines::several), id, version));
}

}  // namespace korvi
