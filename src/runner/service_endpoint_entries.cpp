/*
 * Reads service endpoint rows from a parsed Atom document; unlike entry_properties, it passes over
 * properties elements that lack a Version child.
 */
#include "runner/service_endpoint_entries.hpp"

#include "runner/atom_rows.hpp"

namespace korvi {
namespace {

// The first properties element inside `entry` that has a Version child.
std::optional<XmlNode> endpoint_properties(const XmlNode& entry) {
  for (const XmlNode node : entry.descendants()) {
    if (node.is_element() && node.local_name() == "properties" &&
        node.first_child_element("Version")) {
      return node;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ServiceEndpointRow> parse_service_endpoint_entry(const XmlNode& entry) {
  const std::optional<XmlNode> properties = endpoint_properties(entry);
  if (!properties) return std::nullopt;
  // The Url is searched under the whole entry, not only the chosen properties element, so it may
  // sit elsewhere in the entry.
  const std::optional<XmlNode> url = first_descendant_element(entry, "Url");
  // Missing Name, Version, Protocol or Url children give empty columns, not a dropped row.
  return ServiceEndpointRow{child_text(*properties, "Name"), child_text(*properties, "Version"),
                            child_text(*properties, "Protocol"),
                            url ? element_text(*url) : std::string()};
}

std::vector<ServiceEndpointRow> collect_service_endpoint_entries(const XmlDocument& document) {
  return collect_entries(document, parse_service_endpoint_entry);
}

}  // namespace korvi
