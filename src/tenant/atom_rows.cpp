/*
 * A child with no text or only white space gives the empty string.
 */
#include "tenant/atom_rows.hpp"

#include <optional>

#include "base/text.hpp"

namespace korvi {

std::string child_text(const XmlNode& element, std::string_view name) {
  const std::optional<XmlNode> child = element.first_child_element(name);
  if (!child) return {};
  return std::string(trim_white_space(child->first_child_text().value_or("")));
}

}  // namespace korvi
