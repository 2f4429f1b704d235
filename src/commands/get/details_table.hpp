#pragma once

#include <vector>

#include "adapters/adapter_cells.hpp"
#include "records/table_rows.hpp"
#include "xml/document.hpp"

namespace korvi {

// The fourteen rows of the details table, read from the details reply's properties element:
// ID, Name, Version, Package, Description, Sender, Receiver, the two adapter cells, Created By,
// Created At, Modified By, Modified At and Comment. An empty Description, Sender, Receiver or
// Comment shows "—"; the two dates are shown by format_date.
[[nodiscard]] std::vector<IflowDetailRow> iflow_detail_rows(const XmlNode& properties,
                                                            AdapterCells adapters);

}  // namespace korvi
