// tenant/: the tenant's API as several commands use it: request frame, paths, feed readers.

#pragma once

#include <string>
#include <string_view>

#include "xml/document.hpp"

namespace korvi {

// Reading the values of one OData Atom entry from its document tree: they are child elements of
// a "properties" element, matched by local name in any namespace; a value is the text of the
// element's first child node, trimmed of white space. Feeds of many entries are read as a stream
// instead (tenant/feed_entries.hpp).

// The trimmed text of the first child element of `element` named `name`; empty when there is
// none, when it has no text or when its text is blank.
[[nodiscard]] std::string child_text(const XmlNode& element, std::string_view name);

}  // namespace korvi
