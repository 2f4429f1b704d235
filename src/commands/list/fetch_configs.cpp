/*
 * Fetches one flow's Configurations collection and parses it into parameters, each step wrapped in
 * an error context that names the flow.
 */
#include "commands/list/fetch_configs.hpp"

#include "base/error.hpp"
#include "commands/list/fetch_contexts.hpp"
#include "tenant/iflow_requests.hpp"

namespace korvi {

std::vector<ConfigurationParameter> fetch_configs(HttpClient& client, const TenantTarget& target,
                                                  const std::string& iflow_id,
                                                  const std::string& version) {
  const HttpRequest request = iflow_collection_request(target, iflow_id, version, "Configurations");
  HttpReply reply = with_context_fetch_configs([&] { return client.send(request); }, iflow_id);
  // A refused status gives an empty list without reading the body, which callers cannot tell apart
  // from a flow with no parameters.
  if (!reply.is_success()) return {};
  // Takes the body out of the reply, which is not used after this.
  std::string text = with_context("failed to read configs body",
                                  [&] { return std::move(reply).take_body_text(); });
  return with_context_parse_configs([&] { return collect_configuration_entries(std::move(text)); },
                                    iflow_id);
}

}  // namespace korvi
