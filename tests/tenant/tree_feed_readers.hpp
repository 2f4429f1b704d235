// The feed readers as they were read from a whole document tree: the reference that the streamed
// readers are compared with.

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "records/table_rows.hpp"
#include "tenant/configuration_entries.hpp"
#include "tenant/message_log_entries.hpp"
#include "xml/document.hpp"

namespace korvi::tree_feed {

// Every element whose local name is "entry" is one record, nested ones included, in document
// order. Values are found by local name in any namespace; a value is the trimmed text of the
// element's first child node.

// The parameter from each entry's first properties element, where its ParameterKey or
// ParameterValue is not empty.
[[nodiscard]] std::vector<ConfigurationParameter> collect_configuration_entries(
    const XmlDocument& document);

// The log from each entry's first properties element, where it has a non-empty MessageGuid.
[[nodiscard]] std::vector<MessageLogEntry> collect_message_log_entries(const XmlDocument& document);

// The row of each entry that holds a properties element with a Version child: name, version and
// protocol from the first such properties element, the url from the first Url element anywhere
// inside the entry.
[[nodiscard]] std::vector<ServiceEndpointRow> collect_service_endpoint_entries(
    const XmlDocument& document);

// ParameterKey, ParameterValue and DataType of each entry's first properties element.
[[nodiscard]] std::vector<IflowParameterRow> collect_iflow_configuration_entries(
    const XmlDocument& document);

// Name and ResourceType of each entry's first properties element.
[[nodiscard]] std::vector<IflowResourceRow> collect_resource_entries(const XmlDocument& document);

// The "entry" elements of `document`, nested ones included, in document order.
[[nodiscard]] std::vector<XmlNode> entry_elements(const XmlDocument& document);

// The first element inside each node of a document that `accepts` takes, found for every node at
// once in one backward pass.
class FirstElementInside {
 public:
  FirstElementInside(const XmlDocument& document,
                     const std::function<bool(const XmlNode&)>& accepts);

  // The first accepted element inside `node`, in document order.
  [[nodiscard]] std::optional<XmlNode> of(const XmlNode& node) const;

 private:
  const XmlDocument* document_;
  // For each node index, the index of the first accepted element at or after it; the node count
  // when there is none.
  std::vector<std::uint32_t> next_;
};

}  // namespace korvi::tree_feed
