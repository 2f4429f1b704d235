/*
 * Builds the paths and GET requests of one flow version by formatting its id and version into an
 * OData key.
 */
#include "tenant/iflow_requests.hpp"

#include <fmt/format.h>

namespace korvi {

std::string iflow_version_path(std::string_view id, std::string_view version) {
  return fmt::format("/api/v1/IntegrationDesigntimeArtifacts(Id='{}',Version='{}')", id, version);
}

HttpRequest iflow_collection_request(const TenantTarget& target, std::string_view id,
                                     std::string_view version, std::string_view collection) {
  // The collection follows a slash: id A, version 1.0 and Configurations give
  // .../IntegrationDesigntimeArtifacts(Id='A',Version='1.0')/Configurations.
  return tenant_request(target, fmt::format("{}/{}", iflow_version_path(id, version), collection),
                        "application/xml");
}

}  // namespace korvi
