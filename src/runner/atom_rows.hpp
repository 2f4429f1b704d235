#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xml/document.hpp"

namespace korvi {

// Reading the records of an OData Atom reply: every element named "entry" is one record, its
// values are child elements of a "properties" element. Elements are matched by local name in
// any namespace; a value is the text of the element's first child node, trimmed of white space.

// The trimmed text of the first child element of `element` named `name`; empty when there is
// none, when it has no text or when its text is blank.
[[nodiscard]] std::string child_text(const XmlNode& element, std::string_view name);

// As `child_text`, but absent where `child_text` gives the empty text.
[[nodiscard]] std::optional<std::string> child_text_opt(const XmlNode& element,
                                                        std::string_view name);

// The trimmed first-child text of `element`; empty when it has none.
[[nodiscard]] std::string element_text(const XmlNode& element);

// The first element inside `element`, in document order, whose local name is `name`.
[[nodiscard]] std::optional<XmlNode> first_descendant_element(const XmlNode& element,
                                                              std::string_view name);

// The first "properties" element inside `entry`, in document order.
[[nodiscard]] std::optional<XmlNode> entry_properties(const XmlNode& entry);

// The records that `read_entry` gives for the "entry" elements of `document`, nested ones
// included, in document order; entries for which it gives nothing are passed over.
template <typename ReadEntry>
[[nodiscard]] auto collect_entries(const XmlDocument& document, ReadEntry&& read_entry) {
  std::vector<typename decltype(read_entry(document.document_node()))::value_type> records;
  for (const XmlNode node : document.document_node().descendants()) {
    if (!node.is_element() || node.local_name() != "entry") continue;
    if (auto record = read_entry(node)) records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace korvi
