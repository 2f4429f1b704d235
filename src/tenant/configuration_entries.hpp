#pragma once

#include <string>
#include <vector>

namespace korvi {

// One externalised parameter of an integration flow; `key` and `value` are never both empty.
struct ConfigurationParameter {
  std::string key;
  std::string value;

  [[nodiscard]] bool operator==(const ConfigurationParameter&) const = default;
};

// The parameters of every entry of a configurations reply, in document order: the ParameterKey
// and ParameterValue of its first properties element, passed over when both are empty. Throws
// Error when the reply is no well-formed document.
[[nodiscard]] std::vector<ConfigurationParameter> collect_configuration_entries(std::string text);

}  // namespace korvi
