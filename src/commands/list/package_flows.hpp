#pragma once

// The package list and the per-package flow lists that `list iflows` and `list configurations`
// both read from the tenant.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/client.hpp"
#include "records/iflow_list.hpp"
#include "records/package_list.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {

// The messages of the package list request, which differ between the commands.
struct PackageListMessages {
  std::string_view fetch_failed;
  std::string_view parse_failed;
};

// The records of GET {base}/api/v1/IntegrationPackages?$format=json. Throws Error
// `fetch_failed` over the client's error when no reply arrives, "package request failed with
// status: {}" for a status outside 200 to 299, and `parse_failed` over the reading or decoding
// error.
[[nodiscard]] std::vector<PackageRecord> fetch_package_list(HttpClient& client,
                                                            const TenantTarget& target,
                                                            const PackageListMessages& messages);

// The flow records of one package, in reply order; none when the tenant refused the list, after
// `warn` was given the line "warning: skipping package '{}' — status {}" (without line feed).
// Throws Error "failed to fetch iflows for package: {}" over the client's error when no reply
// arrives, and "failed to parse iflows for package: {}" over the reading or decoding error.
[[nodiscard]] std::optional<std::vector<IflowRecord>> fetch_package_flows(
    HttpClient& client, const TenantTarget& target, const std::string& package_id,
    const std::function<void(std::string_view)>& warn);

}  // namespace korvi
