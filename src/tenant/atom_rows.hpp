// tenant/: the tenant's API as several commands use it: request frame, paths, feed readers.

#pragma once

#include <cstdint>
#include <functional>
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

// The first element inside each node of a document that `accepts` takes, found for every node at
// once in one backward pass, so that nested entries cost no more than flat ones.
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

// A test that takes the elements whose local name is `name`.
[[nodiscard]] std::function<bool(const XmlNode&)> element_named(std::string_view name);

// The "entry" elements of `document`, nested ones included, in document order.
[[nodiscard]] std::vector<XmlNode> entry_elements(const XmlDocument& document);

// The records that `read_entry` gives for the "entry" elements of `document`, nested ones
// included, in document order; entries for which it gives nothing are passed over. The records
// are made room for once, so that none is moved again as they are added.
template <typename ReadEntry>
[[nodiscard]] auto collect_entries(const XmlDocument& document, ReadEntry&& read_entry) {
  const std::vector<XmlNode> entries = entry_elements(document);
  std::vector<typename decltype(read_entry(document.document_node()))::value_type> records;
  records.reserve(entries.size());
  for (const XmlNode& entry : entries) {
    if (auto record = read_entry(entry)) records.push_back(std::move(*record));
  }
  return records;
}

// The records that `read_properties` gives for the first "properties" element inside each
// "entry" element of `document`, nested entries included, in document order; entries without
// properties, and those for which it gives nothing, are passed over.
template <typename ReadProperties>
[[nodiscard]] auto collect_entry_properties(const XmlDocument& document,
                                            ReadProperties&& read_properties) {
  const FirstElementInside properties(document, element_named("properties"));
  return collect_entries(document, [&](const XmlNode& entry) -> decltype(read_properties(entry)) {
    const std::optional<XmlNode> found = properties.of(entry);
    if (!found) return std::nullopt;
    return read_properties(*found);
  });
}

}  // namespace korvi
