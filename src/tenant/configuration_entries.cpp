#include "tenant/configuration_entries.hpp"

#include "tenant/atom_rows.hpp"

namespace korvi {

std::optional<ConfigurationParameter> parse_configuration_properties(const XmlNode& properties) {
  ConfigurationParameter parameter{child_text(properties, "ParameterKey"),
                                   child_text(properties, "ParameterValue")};
  if (parameter.key.empty() && parameter.value.empty()) return std::nullopt;
  return parameter;
}

std::vector<ConfigurationParameter> collect_configuration_entries(const XmlDocument& document) {
  return collect_entry_properties(document, parse_configuration_properties);
}

}  // namespace korvi
