#pragma once

// The requests for one flow version of the tenant, its id and version inserted unchanged (the
// URL serialiser percent-encodes what a URL cannot carry).

#include <string>
#include <string_view>

#include "http/client.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {

// /api/v1/IntegrationDesigntimeArtifacts(Id='{id}',Version='{version}'), the path of one flow
// version below the base URL.
[[nodiscard]] std::string iflow_version_path(std::string_view id, std::string_view version);

// GET of the collection `collection` ("Configurations", "Resources") below one flow version, as
// XML.
[[nodiscard]] HttpRequest iflow_collection_request(const TenantTarget& target, std::string_view id,
                                                   std::string_view version,
                                                   std::string_view collection);

}  // namespace korvi
