#pragma once

#include <string>
#include <vector>

#include "records/table_rows.hpp"

namespace korvi {

// The rows of every entry of a service endpoints reply, nested entries included, in document
// order: name, version and protocol from the entry's first properties element with a Version
// child, the url from the first Url element anywhere inside the entry. Entries in which no
// properties element has a Version child are passed over. Throws Error when the reply is no
// well-formed document.
[[nodiscard]] std::vector<ServiceEndpointRow> collect_service_endpoint_entries(std::string text);

}  // namespace korvi
