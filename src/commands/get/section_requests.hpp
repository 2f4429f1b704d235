#pragma once

// The requests of the two optional sections of `get iflow` and the readers of their replies.
// The status of a reply is not examined: an error document of the service gives no rows, a body
// that is not XML fails.

#include <string_view>
#include <vector>

#include "http/client.hpp"
#include "records/table_rows.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {

// GET {base}/api/v1/IntegrationDesigntimeArtifacts(Id='{id}',Version='{version}')/Configurations
// as XML, the texts inserted unchanged.
[[nodiscard]] HttpRequest iflow_configurations_request(const TenantTarget& target,
                                                       std::string_view id,
                                                       std::string_view version);

// The same for the flow's Resources.
[[nodiscard]] HttpRequest iflow_resources_request(const TenantTarget& target, std::string_view id,
                                                  std::string_view version);

// The rows of the outcome of iflow_configurations_request. Throws Error "failed to fetch
// configurations" over the client's error when no reply arrived, "failed to read configurations
// body" over the client's error and "failed to parse configurations XML" over the reader's error.
[[nodiscard]] std::vector<IflowParameterRow> read_iflow_configurations(const HttpOutcome& outcome);

// The rows of the outcome of iflow_resources_request; throws as read_iflow_configurations with
// "resources" in place of "configurations".
[[nodiscard]] std::vector<IflowResourceRow> read_iflow_resources(const HttpOutcome& outcome);

}  // namespace korvi
