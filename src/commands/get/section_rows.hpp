#pragma once

// The rows of the two optional sections of `get iflow`, read from the flow's Configurations and
// Resources replies: one row for every entry, nested ones included, in document order, that has
// a properties element, even when none of the row's values is there. Both throw Error when the
// reply is no well-formed document.

#include <string>
#include <vector>

#include "records/table_rows.hpp"

namespace korvi {

// ParameterKey, ParameterValue and DataType of each entry's first properties element.
[[nodiscard]] std::vector<IflowParameterRow> collect_iflow_configuration_entries(std::string text);

// Name and ResourceType of each entry's first properties element.
[[nodiscard]] std::vector<IflowResourceRow> collect_resource_entries(std::string text);

}  // namespace korvi
