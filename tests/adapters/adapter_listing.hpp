#pragma once

#include <string>
#include <vector>

#include "adapters/adapter.hpp"

namespace korvi::test {

// The adapters in one line, as "Sender:HTTPS Receiver:N/A".
inline std::string adapter_listing(const std::vector<Adapter>& adapters) {
  std::string listed;
  for (const Adapter& adapter : adapters) {
    listed += listed.empty() ? "" : " ";
    listed += adapter.direction == AdapterDirection::Sender ? "Sender:" : "Receiver:";
    listed += adapter.component_type;
  }
  return listed;
}

}  // namespace korvi::test
