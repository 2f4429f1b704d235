#pragma once

// The request targets of a tenant's package and flow lists, and the JSON content type of their
// replies, as the list commands' tests give them to the test tenant.

#include <string>

#include "loopback/test_tenant.hpp"

namespace korvi::test {

inline constexpr const char* packages_target = "/api/v1/IntegrationPackages?$format=json";

inline const HeaderList json_type = {{"Content-Type", "application/json"}};

// The flow list of one package, its id inserted unchanged.
inline std::string flows_target(const std::string& package_id) {
  return "/api/v1/IntegrationPackages('" + package_id +
         "')/IntegrationDesigntimeArtifacts?$format=json";
}

}  // namespace korvi::test
