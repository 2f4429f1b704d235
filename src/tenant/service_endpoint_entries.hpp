#pragma once

#include <optional>
#include <vector>

#include "records/table_rows.hpp"
#include "xml/document.hpp"

namespace korvi {

// The row of one service endpoints entry: name, version and protocol from `properties`, its first
// properties element with a Version child, the url from `url`, the first Url element anywhere
// inside the entry.
[[nodiscard]] ServiceEndpointRow parse_service_endpoint_entry(const XmlNode& properties,
                                                              const std::optional<XmlNode>& url);

// The rows of every entry of a service endpoints reply, nested entries included, in document
// order; entries in which no properties element has a Version child are passed over.
[[nodiscard]] std::vector<ServiceEndpointRow> collect_service_endpoint_entries(
    const XmlDocument& document);

}  // namespace korvi
