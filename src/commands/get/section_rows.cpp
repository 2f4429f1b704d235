#include "commands/get/section_rows.hpp"

#include <optional>

#include "tenant/atom_rows.hpp"

namespace korvi {

std::vector<IflowParameterRow> collect_iflow_configuration_entries(const XmlDocument& document) {
  return collect_entry_properties(
      document, [](const XmlNode& properties) -> std::optional<IflowParameterRow> {
        return IflowParameterRow{child_text(properties, "ParameterKey"),
                                 child_text(properties, "ParameterValue"),
                                 child_text(properties, "DataType")};
      });
}

std::vector<IflowResourceRow> collect_resource_entries(const XmlDocument& document) {
  return collect_entry_properties(document,
                                  [](const XmlNode& properties) -> std::optional<IflowResourceRow> {
                                    return IflowResourceRow{child_text(properties, "Name"),
                                                            child_text(properties, "ResourceType")};
                                  });
}

}  // namespace korvi
