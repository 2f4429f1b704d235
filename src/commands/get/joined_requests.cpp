// commands/get/: get iflow, with the flow's adapters, configurations and resources.

#include "commands/get/joined_requests.hpp"

#include "adapters/fetch_iflow_adapters.hpp"
#include "adapters/iflow_zip_download.hpp"
#include "base/error.hpp"
#include "commands/get/section_requests.hpp"

namespace korvi {
namespace {

std::optional<std::vector<Adapter>> adapters_unless_failed(HttpOutcome outcome, std::string_view id,
                                                           const SentSecrets& secrets) {
  try {
    return read_iflow_adapters(std::move(outcome), id, secrets);
  } catch (const Error&) {
    return std::nullopt;
  }
}

// The rows that `read` gives for the outcome, none when it fails.
template <typename Row>
std::vector<Row> rows_unless_failed(std::vector<Row> (*read)(const HttpOutcome&),
                                    const HttpOutcome& outcome) {
  try {
    return read(outcome);
  } catch (const Error&) {
    return {};
  }
}

// The outcomes of the requests sent together; each is the client's Error when the transfers
// could not be driven at all.
std::vector<HttpOutcome> send_or_fail_each(HttpClient& client,
                                           const std::vector<HttpRequest>& requests) {
  try {
    return client.send_together(requests);
  } catch (const Error& error) {
    return std::vector<HttpOutcome>(requests.size(), error);
  }
}

}  // namespace

IflowSubResults join_iflow_sub_requests(HttpClient& client, const TenantTarget& target,
                                        std::string_view id, std::string_view version,
                                        IflowSections sections) {
  std::vector<HttpRequest> requests{iflow_zip_request(target.base_url, target.token, id, version)};
  if (sections.configurations)
    requests.push_back(iflow_configurations_request(target, id, version));
  if (sections.resources) requests.push_back(iflow_resources_request(target, id, version));
  std::vector<HttpOutcome> outcomes = send_or_fail_each(client, requests);

  IflowSubResults results{
      adapters_unless_failed(std::move(outcomes[0]), id, sent_secrets(target)), {}, {}};
  std::size_t next = 1;
  if (sections.configurations) {
    results.configurations = rows_unless_failed(read_iflow_configurations, outcomes[next++]);
  }
  if (sections.resources) {
    results.resources = rows_unless_failed(read_iflow_resources, outcomes[next++]);
  }
  return results;
}

}  // namespace korvi
