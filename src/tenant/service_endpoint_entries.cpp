#include "tenant/service_endpoint_entries.hpp"

#include "tenant/atom_rows.hpp"

namespace korvi {
namespace {

bool is_endpoint_properties(const XmlNode& node) {
  return node.local_name() == "properties" && node.first_child_element("Version");
}

}  // namespace

ServiceEndpointRow parse_service_endpoint_entry(const XmlNode& properties,
                                                const std::optional<XmlNode>& url) {
  return ServiceEndpointRow{child_text(properties, "Name"), child_text(properties, "Version"),
                            child_text(properties, "Protocol"),
                            url ? element_text(*url) : std::string()};
}

std::vector<ServiceEndpointRow> collect_service_endpoint_entries(const XmlDocument& document) {
  const FirstElementInside properties(document, is_endpoint_properties);
  const FirstElementInside url(document, element_named("Url"));
  return collect_entries(document, [&](const XmlNode& entry) -> std::optional<ServiceEndpointRow> {
    const std::optional<XmlNode> found = properties.of(entry);
    if (!found) return std::nullopt;
    return parse_service_endpoint_entry(*found, url.of(entry));
  });
}

}  // namespace korvi
