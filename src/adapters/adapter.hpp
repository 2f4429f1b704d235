#pragma once

#include <string>

namespace korvi {

enum class AdapterDirection { Sender, Receiver };

// One adapter of an integration flow: the component type of a message flow and its side.
struct Adapter {
  std::string component_type;  // "N/A" when the message flow names none
  AdapterDirection direction = AdapterDirection::Sender;

  [[nodiscard]] bool operator==(const Adapter&) const = default;
};

}  // namespace korvi
