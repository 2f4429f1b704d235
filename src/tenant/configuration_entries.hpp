#pragma once

#include <optional>
#include <string>
#include <vector>

#include "xml/document.hpp"

namespace korvi {

// One externalised parameter of an integration flow; `key` and `value` are never both empty.
struct ConfigurationParameter {
  std::string key;
  std::string value;

  [[nodiscard]] bool operator==(const ConfigurationParameter&) const = default;
};

// The parameter of one configurations entry, from its first properties element; absent when its
// ParameterKey and ParameterValue are both empty.
[[nodiscard]] std::optional<ConfigurationParameter> parse_configuration_properties(
    const XmlNode& properties);

// The parameters of every entry of a configurations reply, in document order.
[[nodiscard]] std::vector<ConfigurationParameter> collect_configuration_entries(
    const XmlDocument& document);

}  // namespace korvi
