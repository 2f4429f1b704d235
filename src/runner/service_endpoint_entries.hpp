#pragma once

#include <optional>
#include <vector>

#include "xml/document.hpp"
#include "records/table_rows.hpp"

namespace korvi {

// The row of one service endpoints entry: name, version and protocol from its first properties
// element with a Version child, the url from the first Url element anywhere inside it; absent
// when no properties element has a Version child.
[[nodiscard]] std::optional<ServiceEndpointRow> parse_service_endpoint_entry(const XmlNode& entry);

// The rows of every entry of a service endpoints reply, nested entries included, in document
// order.
[[nodiscard]] std::vector<ServiceEndpointRow> collect_service_endpoint_entries(
    const XmlDocument& document);

}  // namespace korvi
