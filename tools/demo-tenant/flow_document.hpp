#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvi::demo {

enum class AdapterSide { sender, receiver };

// One adapter of a generated flow: the message flow between an outside system and the process.
struct DesignAdapter {
  std::string_view component_type;  // as the service names the adapter kind
  AdapterSide side;
  std::string_view transport_protocol;
  std::string_view message_protocol;
  std::string_view system;  // the name of the outside participant
};

// What a generated flow document holds: its name and its adapters in document order.
struct FlowDesign {
  std::string name;
  std::vector<DesignAdapter> adapters;
};

// The text of an integration-flow document (BPMN 2.0 with the service's extension elements) for
// `design`: participants and message flows for its adapters, then integration steps drawn from
// `seed` until the document holds at least `size` bytes. Cannot fail.
[[nodiscard]] std::string make_flow_document(const FlowDesign& design, std::size_t size,
                                             std::uint64_t seed);

}  // namespace korvi::demo
