#include "tenant/atom_rows.hpp"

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
  if (text.empty()) return std::nullopt;
  return text;
}

std::vector<XmlNode> entry_elements(const XmlDocument& document) {
  std::vector<XmlNode> entries;
  for (const XmlNode node : document.document_node().descendants()) {
    if (node.is_element() && node.local_name() == "entry") entries.push_back(node);
  }
  return entries;
}

FirstElementInside::FirstElementInside(const XmlDocument& document,
                                       const std::function<bool(const XmlNode&)>& accepts)
    : document_(&document), next_(document.node_count() + 1) {
  auto next = static_cast<std::uint32_t>(document.node_count());
  next_.back() = next;
  for (std::uint32_t index = next; index-- > 0;) {
    const XmlNode node = document.node(index);
    if (node.is_element() && accepts(node)) next = index;
    next_[index] = next;
  }
}

std::optional<XmlNode> FirstElementInside::of(const XmlNode& node) const {
  const std::uint32_t first = next_[node.index() + 1];
  if (first >= node.subtree_end()) return std::nullopt;
  return document_->node(first);
}

std::function<bool(const XmlNode&)> element_named(std::string_view name) {
  return [name](const XmlNode& node) { return node.local_name() == name; };
}

}  // namespace korvi
