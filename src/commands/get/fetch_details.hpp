#pragma once

#include <string_view>

#include "http/client.hpp"
#include "tenant/tenant_frame.hpp"
#include "xml/document.hpp"

namespace korvi {

// The details of one flow version as a document, the id and version inserted unchanged in
// {base}/api/v1/IntegrationDesigntimeArtifacts(Id='{id}',Version='{version}'). Throws Error
// "failed to fetch iflow details" over the client's error when no reply arrives, "request failed
// with status: {} — check that the id and version are correct" for a status outside 200 to 299
// (the body is not read), "failed to read response body" over the client's error and "failed to
// parse XML response" over the reader's error.
[[nodiscard]] XmlDocument fetch_iflow_details(HttpClient& client, const TenantTarget& target,
                                              std::string_view id, std::string_view version);

// The first element of `document` named "properties", in document order and in any namespace.
// Throws Error "missing <m:properties> in response" when there is none.
[[nodiscard]] XmlNode details_properties(const XmlDocument& document);

}  // namespace korvi
