/*
 * Reads the package list and one package's flow list as JSON for the list commands. Any failure of
 * the package list throws. For a flow list, a refused status is passed to the caller's warn
 * callback and returned as nullopt so the caller can skip the package. A missing reply or a bad
 * body throws with the package id.
 */
#include "commands/list/package_flows.hpp"

#include <fmt/format.h>

#include <utility>

#include "base/error.hpp"
#include "commands/list/fetch_contexts.hpp"
#include "http/status.hpp"
#include "records/json_body.hpp"

namespace korvi {

std::vector<PackageRecord> fetch_package_list(HttpClient& client, const TenantTarget& target,
                                              const PackageListMessages& messages) {
  const HttpReply reply = tenant_get(client, target, "/api/v1/IntegrationPackages?$format=json",
                                     "application/json", std::string(messages.fetch_failed));
  require_success(reply, "package request failed with status: {}");
  // Only the results array inside the decoded d wrapper is returned.
  return with_context(std::string(messages.parse_failed),
                      [&] { return body_json<PackageApiResponse>(reply); })
      .d.results;
}

std::optional<std::vector<IflowRecord>> fetch_package_flows(
    HttpClient& client, const TenantTarget& target, const std::string& package_id,
    const std::function<void(std::string_view)>& warn) {
  // The package id is placed into the path as given, between single quotes.
  const HttpRequest request = tenant_request(
      target,
      fmt::format("/api/v1/IntegrationPackages('{}')/IntegrationDesigntimeArtifacts?$format=json",
                  package_id),
      "application/json");
  const HttpReply reply =
      with_context_fetch_iflows_for_list_iflows([&] { return client.send(request); }, package_id);
  if (!reply.is_success()) {
    // The line has no newline; each caller decides where and how it is shown.
    warn(fmt::format("warning: skipping package '{}' — status {}", package_id,
                     status_text(reply.status())));
    return std::nullopt;
  }
  return with_context_parse_iflows_for_list_iflows(
             [&] { return body_json<IflowApiResponse>(reply); }, package_id)
      .d.results;
}

}  // namespace korvi
