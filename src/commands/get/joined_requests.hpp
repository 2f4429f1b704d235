#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "adapters/adapter.hpp"
#include "http/client.hpp"
#include "records/table_rows.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {

// The optional sections of `get iflow` that were asked for.
struct IflowSections {
  bool configurations = false;
  bool resources = false;
};

// What the sub-requests of `get iflow` gave. Their failures are dropped: the adapters are absent
// when the archive could not be read, a section that failed or was not asked for has no rows.
struct IflowSubResults {
  std::optional<std::vector<Adapter>> adapters;
  std::vector<IflowParameterRow> configurations;
  std::vector<IflowResourceRow> resources;
};

// Sends the archive request and the requests of the sections asked for together on `client`,
// started in the order archive, configurations, resources, and waits for all of them; a section
// not asked for sends nothing. One failing never cuts another short, and none fails the call.
[[nodiscard]] IflowSubResults join_iflow_sub_requests(HttpClient& client,
                                                      const TenantTarget& target,
                                                      std::string_view id, std::string_view version,
                                                      IflowSections sections);

}  // namespace korvi
