#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adapters/adapter.hpp"
#include "records/table_rows.hpp"
#include "xml/document.hpp"

namespace korvi {

// The two adapter cells of the details table.
struct AdapterCells {
  std::string sender;
  std::string receiver;
};

// Each side's adapter types counted (as in "2 SOAP, SFTP"), "—" for a side without adapters and
// for both sides when the adapters could not be read.
[[nodiscard]] AdapterCells adapter_cells(const std::optional<std::vector<Adapter>>& adapters);

// The fourteen rows of the details table, read from the details reply's properties element:
// ID, Name, Version, Package, Description, Sender, Receiver, the two adapter cells, Created By,
// Created At, Modified By, Modified At and Comment. An empty Description, Sender, Receiver or
// Comment shows "—"; the two dates are shown by format_date.
[[nodiscard]] std::vector<IflowDetailRow> iflow_detail_rows(const XmlNode& properties,
                                                            AdapterCells adapters);

}  // namespace korvi
