#include "xml/fuzz.hpp"

#include <cstdlib>

#include "base/error.hpp"
#include "xml/document.hpp"

namespace korvi {
namespace {

// Ends the process when a link of the tree contradicts document order: a fault of the tree.
void require(bool holds) {
  if (!holds) std::abort();
}

// Walks every node by its links (parent, first child, next sibling, lookups by name) and checks
// each against the node's place in document order.
void check_links(const XmlDocument& document) {
  const XmlNode root = document.document_node();
  require(!root.parent() && root.subtree_end() == document.node_count());
  for (const XmlNode node : root.descendants()) {
    const std::optional<XmlNode> parent = node.parent();
    require(parent && parent->index() < node.index() &&
            node.subtree_end() <= parent->subtree_end());
    const std::optional<XmlNode> child = node.first_child();
    require(child ? child->index() == node.index() + 1 && child->parent() == node
                  : node.subtree_end() == node.index() + 1);
    if (const std::optional<XmlNode> sibling = node.next_sibling()) {
      require(sibling->index() == node.subtree_end() && sibling->parent() == parent);
    }
    for (const XmlAttribute& attribute : node.attributes()) {
      require(node.attribute(attribute.local_name, attribute.namespace_uri).has_value());
    }
    if (node.is_element() && parent->is_element()) {
      const std::optional<XmlNode> first = parent->first_child_element(node.local_name());
      require(first && first->index() <= node.index());
    }
    static_cast<void>(node.first_child_text());
  }
  const std::optional<XmlNode> element = document.root_element();
  require(!element || element->parent() == root);
}

}  // namespace

bool fuzz_xml_reader(std::string_view bytes) noexcept {
  try {
    const XmlDocument document = XmlDocument::parse(bytes);
    static_cast<void>(to_debug_string(document));
    check_links(document);
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
