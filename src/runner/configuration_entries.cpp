/*
 * Reads one configuration parameter per entry of a parsed Atom document through the shared
 * atom_rows helpers.
 */
#include "runner/configuration_entries.hpp"

#include "runner/atom_rows.hpp"

namespace korvi {

std::optional<ConfigurationParameter> parse_configuration_entry(const XmlNode& entry) {
  const std::optional<XmlNode> properties = entry_properties(entry);
  if (!properties) return std::nullopt;
  ConfigurationParameter parameter{child_text(*properties, "ParameterKey"),
                                   child_text(*properties, "ParameterValue")};
  // Dropping an entry only when both texts are empty keeps ConfigurationParameter's rule; one
  // empty side is kept.
  if (parameter.key.empty() && parameter.value.empty()) return std::nullopt;
  return parameter;
}

std::vector<ConfigurationParameter> collect_configuration_entries(const XmlDocument& document) {
  return collect_entries(document, parse_configuration_entry);
}

}  // namespace korvi
