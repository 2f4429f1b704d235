#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adapters/adapter.hpp"

namespace korvi {

// The sender and the receiver cell of a flow's adapters in a table.
struct AdapterCells {
  std::string sender;
  std::string receiver;
};

// Each side's adapter types counted (as in "2 SOAP, SFTP"), "—" for a side without adapters and
// for both sides when the adapters could not be read.
[[nodiscard]] AdapterCells adapter_cells(const std::optional<std::vector<Adapter>>& adapters);

}  // namespace korvi
