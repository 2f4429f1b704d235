/*
 * Implements the Atom helpers over the XmlNode tree: child_text builds on element_text,
 * child_text_opt on child_text, and entry_properties on first_descendant_element, so all share one
 * trimming rule.
 */
#include "runner/atom_rows.hpp"

#include "base/text.hpp"

namespace korvi {

std::string element_text(const XmlNode& element) {
  return std::string(trim_white_space(element.first_child_text().value_or("")));
}

std::string child_text(const XmlNode& element, std::string_view name) {
  const std::optional<XmlNode> child = element.first_child_element(name);
  return child ? element_text(*child) : std::string();
}

std::optional<std::string> child_text_opt(const XmlNode& element, std::string_view name) {
  std::string text = child_text(element, name);
  // A child that is present but blank reads as absent, the same as a missing one.
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<XmlNode> first_descendant_element(const XmlNode& element, std::string_view name) {
  // The first match in document order wins, even when it is nested deeper than a later one.
  for (const XmlNode node : element.descendants()) {
    if (node.is_element() && node.local_name() == name) return node;
  }
  return std::nullopt;
}

std::optional<XmlNode> entry_properties(const XmlNode& entry) {
  return first_descendant_element(entry, "properties");
}

}  // namespace korvi
