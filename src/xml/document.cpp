// xml/: the XML events and the document tree over expat.

#include "xml/document.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.hpp"
#include "base/quoting.hpp"
#include "xml/events.hpp"

namespace korvi {
namespace {

// Lets name_ids_ be searched with a string_view, without building a std::string. Together with
// std::equal_to<>, it enables heterogeneous find.
struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept {
    return std::hash<std::string_view>{}(text);
  }
};

}  // namespace

// Flat storage of a parsed document. nodes holds every node in document order, with index 0 the
// document node. Attribute records, interned names and all text live in shared arrays addressed by
// 32-bit offsets.
class XmlTree {
 public:
  struct Name {
    std::string namespace_uri;
    std::string local_name;
  };
  // A slice of the character arena.
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Attribute {
    std::uint32_t name = 0;
    Span value;
  };
  struct Node {
    // The index of the enclosing element or document. For the document node itself it stays 0.
    std::uint32_t parent = 0;
    // One past the last node inside this one: the nodes inside are [index + 1, subtree_end).
    std::uint32_t subtree_end = 0;
    // Element or processing instruction: index into names.
    std::uint32_t name = 0;
    // Element: its attributes, a range of attributes. Other nodes: their value, a span of the
    // character arena.
    Span slice;
    XmlNodeKind kind = XmlNodeKind::document;
  };

  // The attributes of the node at `index`; none unless it is an element.
  [[nodiscard]] std::span<const Attribute> attributes_of(std::uint32_t index) const {
    // slice is read before the kind check but only used for elements, where it indexes attributes
    // rather than characters.
    const Span slice = nodes[index].slice;
    if (nodes[index].kind != XmlNodeKind::element) return {};
    return std::span(attributes).subspan(slice.offset, slice.length);
  }
  [[nodiscard]] std::string_view span_text(Span span) const {
    return std::string_view(characters).substr(span.offset, span.length);
  }

  // The nodes inside a node form the contiguous index range after it. Children are therefore
  // reached by jumping from each child to its subtree_end.
  std::vector<Node> nodes;
  std::vector<Attribute> attributes;
  std::vector<Name> names;
  std::string characters;
};

// Receives the reader's events and appends the nodes to a document in document order.
class XmlTreeBuilder : public XmlEventHandler {
 public:
  // The tree of `text`, read by `read` (one of the event readers).
  template <typename Read>
  [[nodiscard]] static XmlDocument build(std::string_view text, Read&& read) {
    // Offsets into the document are 32 bits wide; nothing it stores outgrows its text.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
      // The check comes before anything is stored. Every node, attribute and character count is
      // bounded by the text length, so 32-bit offsets cannot wrap after it.
      throw Error("XML document is larger than 4 GiB");
    }
    auto tree = std::make_unique<XmlTree>();
    XmlTreeBuilder builder(*tree);
    builder.reserve_for(text);
    // This pushes the document node at index 0. open_element_ starts at 0, so top-level nodes get
    // it as their parent.
    tree->nodes.push_back({});
    read(text, builder);
    // The document's range is set only after reading, when it covers every node appended.
    tree->nodes[0].subtree_end = builder.node_count();
    return XmlDocument(std::move(tree));
  }

  void start_element(const XmlName& name, const XmlAttributes& attributes) override {
    XmlTree::Node node;
    node.kind = XmlNodeKind::element;
    node.parent = open_element_;
    node.name = intern(name);
    // An element's attributes are appended contiguously, so an offset and a count describe them.
    // For example, with 3 attributes already stored and 2 on this element, slice becomes {3, 2}.
    node.slice.offset = static_cast<std::uint32_t>(tree_.attributes.size());
    attributes.for_each([&](const XmlName& attribute, std::string_view value) {
      tree_.attributes.push_back({intern(attribute), store(value)});
    });
    node.slice.length = static_cast<std::uint32_t>(tree_.attributes.size()) - node.slice.offset;
    // The new element's index is the count before the push. It stays the parent of everything
    // appended until its end_element.
    open_element_ = node_count();
    tree_.nodes.push_back(node);
    // Text after a start tag must start a new text node, not extend one from before.
    text_open_ = false;
  }

  void end_element() override {
    XmlTree::Node& element = tree_.nodes[open_element_];
    // Everything appended since the start tag lies inside the element, so the current count is one
    // past its last descendant.
    element.subtree_end = node_count();
    // The element's parent becomes the open element again, so following siblings get the right
    // parent.
    open_element_ = element.parent;
    text_open_ = false;
  }

  // The reader reports one run of text in pieces; they are joined into one text node.
  void characters(std::string_view text) override {
    // Appending extends the span only because the last node is the open text node and its
    // characters end the arena. Every other append path resets text_open_.
    if (text_open_) {
      tree_.characters.append(text);
      tree_.nodes.back().slice.length += static_cast<std::uint32_t>(text.size());
      return;
    }
    add_leaf(XmlNodeKind::text, 0, store(text));
    text_open_ = true;
  }

  void comment(std::string_view text) override { add_leaf(XmlNodeKind::comment, 0, store(text)); }

  void processing_instruction(std::string_view target, std::string_view data) override {
    // The target is interned like an element name, so local_name() returns it.
    add_leaf(XmlNodeKind::processing_instruction, intern(XmlName(target)), store(data));
  }

 private:
  explicit XmlTreeBuilder(XmlTree& tree) : tree_(tree) {}

  // Reserves the most nodes, attributes and characters that the text can give, so that the
  // arrays never move while they fill; the pages left unused are never touched. Each node but
  // the document starts at a "<" or follows one; each attribute holds a "=".
  void reserve_for(std::string_view text) {
    // Each "<" starts at most one node, and at most one text node precedes it. The +2 leaves room
    // for the document node and trailing text, so the vectors never reallocate while filling.
    const auto markup = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
    tree_.nodes.reserve(2 * markup + 2);
    tree_.attributes.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '=')));
    tree_.characters.reserve(text.size());
  }

  void add_leaf(XmlNodeKind kind, std::uint32_t name, XmlTree::Span value) {
    XmlTree::Node node;
    node.kind = kind;
    node.parent = open_element_;
    node.name = name;
    node.slice = value;
    // A leaf contains nothing, so its range ends right after itself.
    node.subtree_end = node_count() + 1;
    tree_.nodes.push_back(node);
    // A comment or processing instruction ends a text run, so later text makes a new node.
    text_open_ = false;
  }

  [[nodiscard]] XmlTree::Span store(std::string_view text) {
    const auto offset = static_cast<std::uint32_t>(tree_.characters.size());
    tree_.characters.append(text);
    return {offset, static_cast<std::uint32_t>(text.size())};
  }

  [[nodiscard]] std::uint32_t intern(const XmlName& name) {
    // The expanded name identifies namespace and local name together. Each distinct name is stored
    // once, and equal names share one id.
    const std::string_view key = name.expanded();
    if (const auto found = name_ids_.find(key); found != name_ids_.end()) return found->second;
    const auto id = static_cast<std::uint32_t>(tree_.names.size());
    tree_.names.push_back({std::string(name.namespace_uri()), std::string(name.local_name())});
    name_ids_.emplace(std::string(key), id);
    return id;
  }

  [[nodiscard]] std::uint32_t node_count() const {
    return static_cast<std::uint32_t>(tree_.nodes.size());
  }

  XmlTree& tree_;
  std::unordered_map<std::string, std::uint32_t, TransparentHash, std::equal_to<>> name_ids_;
  // The index of the innermost element whose end tag has not come yet; 0 (the document) at top
  // level.
  std::uint32_t open_element_ = 0;
  // True only while the last node appended is a text node that later characters may extend.
  bool text_open_ = false;
};

XmlDocument::XmlDocument(std::unique_ptr<const XmlTree> tree) : tree_(std::move(tree)) {}
// These are defined here, where XmlTree is a complete type, because std::unique_ptr needs that to
// destroy it.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::parse(std::string_view bytes) {
  return XmlTreeBuilder::build(bytes, read_xml_events);
}

XmlDocument XmlDocument::parse_text(std::string_view text) {
  return XmlTreeBuilder::build(text, read_xml_text_events);
}

std::size_t XmlDocument::node_count() const { return tree_->nodes.size(); }

std::optional<XmlNode> XmlDocument::root_element() const {
  // This returns the first element child of the document, skipping any comments, processing
  // instructions or text before it.
  for (const XmlNode child : document_node().children()) {
    if (child.is_element()) return child;
  }
  return std::nullopt;
}

XmlNode XmlNodeRange::iterator::operator*() const { return {tree_, index_}; }

XmlNodeRange::iterator& XmlNodeRange::iterator::operator++() {
  // By sibling, it jumps over the whole subtree; otherwise it steps to the next index, which
  // visits descendants in document order. For example, with children at 2 (subtree_end 4) and 4,
  // the step from 2 goes to 4.
  index_ = by_sibling_ ? tree_->nodes[index_].subtree_end : index_ + 1;
  return *this;
}

XmlNodeRange::iterator XmlNodeRange::iterator::operator++(int) {
  iterator before = *this;
  ++*this;
  return before;
}

XmlNodeKind XmlNode::kind() const { return tree_->nodes[index_].kind; }

std::uint32_t XmlNode::subtree_end() const { return tree_->nodes[index_].subtree_end; }

std::string_view XmlNode::local_name() const {
  const auto& node = tree_->nodes[index_];
  // Only elements and processing instructions carry a name index. Other kinds keep the default 0,
  // which must not be read as a name.
  if (node.kind != XmlNodeKind::element && node.kind != XmlNodeKind::processing_instruction) {
    return {};
  }
  return tree_->names[node.name].local_name;
}

std::string_view XmlNode::namespace_uri() const {
  const auto& node = tree_->nodes[index_];
  if (node.kind != XmlNodeKind::element) return {};
  return tree_->names[node.name].namespace_uri;
}

std::string_view XmlNode::value() const {
  const auto& node = tree_->nodes[index_];
  // For other kinds, slice is a span of the character arena; for elements it indexes attributes,
  // so it is not text.
  if (node.kind == XmlNodeKind::element || node.kind == XmlNodeKind::document) return {};
  return tree_->span_text(node.slice);
}

std::vector<XmlAttribute> XmlNode::attributes() const {
  const auto records = tree_->attributes_of(index_);
  std::vector<XmlAttribute> result;
  result.reserve(records.size());
  for (const auto& attribute : records) {
    const auto& name = tree_->names[attribute.name];
    result.push_back({name.namespace_uri, name.local_name, tree_->span_text(attribute.value)});
  }
  return result;
}

std::optional<std::string_view> XmlNode::attribute(std::string_view local_name,
                                                   std::string_view namespace_uri) const {
  for (const auto& attribute : tree_->attributes_of(index_)) {
    const auto& name = tree_->names[attribute.name];
    if (name.local_name == local_name && name.namespace_uri == namespace_uri) {
      return tree_->span_text(attribute.value);
    }
  }
  return std::nullopt;
}

std::optional<XmlNode> XmlNode::parent() const {
  // The document node is the only one at index 0 and has no parent.
  if (index_ == 0) return std::nullopt;
  return XmlNode(tree_, tree_->nodes[index_].parent);
}

std::optional<XmlNode> XmlNode::first_child() const {
  // A subtree ending right after the node means the node has nothing inside it.
  if (tree_->nodes[index_].subtree_end == index_ + 1) return std::nullopt;
  return XmlNode(tree_, index_ + 1);
}

std::optional<XmlNode> XmlNode::next_sibling() const {
  if (index_ == 0) return std::nullopt;
  const auto& nodes = tree_->nodes;
  const std::uint32_t next = nodes[index_].subtree_end;
  // Reaching the end of the parent's range means this was the last child. For example, a parent
  // with subtree_end 6 and a node with subtree_end 6 has no next sibling.
  if (next == nodes[nodes[index_].parent].subtree_end) return std::nullopt;
  return XmlNode(tree_, next);
}

XmlNodeRange XmlNode::children() const {
  return {tree_, index_ + 1, tree_->nodes[index_].subtree_end, true};
}

XmlNodeRange XmlNode::descendants() const {
  return {tree_, index_ + 1, tree_->nodes[index_].subtree_end, false};
}

std::optional<XmlNode> XmlNode::first_child_element(std::string_view local_name) const {
  for (const XmlNode child : children()) {
    if (child.is_element() && child.local_name() == local_name) return child;
  }
  return std::nullopt;
}

std::optional<std::string_view> XmlNode::first_child_text() const {
  const std::optional<XmlNode> child = first_child();
  // Only the very first child is looked at. If the first child is a comment, the result is nothing
  // even when text follows it.
  if (!child || child->kind() != XmlNodeKind::text) return std::nullopt;
  return child->value();
}

namespace {

// The debug form of a control character without an escape of the common rule.
std::optional<std::string> debug_escape(unsigned char byte) {
  // For example, byte 0x01 becomes "\x01". Bytes from 0x20 up are left to quote_text's own
  // handling.
  if (byte < 0x20) return fmt::format("\\x{:02x}", byte);
  return std::nullopt;
}

std::string quoted(std::string_view text) { return quote_text(text, debug_escape); }

std::string qualified(std::string_view namespace_uri, std::string_view local_name) {
  if (namespace_uri.empty()) return std::string(local_name);
  // This writes the name as "{uri}local"; the doubled braces are literal braces in fmt.
  return fmt::format("{{{}}}{}", namespace_uri, local_name);
}

std::string describe(const XmlNode& node) {
  switch (node.kind()) {
    case XmlNodeKind::document:
      return "document";
    case XmlNodeKind::element: {
      std::string line = "element " + qualified(node.namespace_uri(), node.local_name());
      for (const XmlAttribute& attribute : node.attributes()) {
        line += fmt::format(" {}={}", qualified(attribute.namespace_uri, attribute.local_name),
                            quoted(attribute.value));
      }
      return line;
    }
    case XmlNodeKind::text:
      return "text " + quoted(node.value());
    case XmlNodeKind::comment:
      return "comment " + quoted(node.value());
    case XmlNodeKind::processing_instruction:
      return fmt::format("pi {} {}", node.local_name(), quoted(node.value()));
  }
  // This is reached only for a kind value outside the cases above.
  return {};
}

std::size_t depth_of(XmlNode node) {
  std::size_t depth = 0;
  // Depth is found by walking up the parents, so children of the document are at depth 1 and get
  // two spaces. Each node costs a walk of its own depth.
  for (auto parent = node.parent(); parent; parent = parent->parent()) ++depth;
  return depth;
}

}  // namespace

std::string to_debug_string(const XmlDocument& document) {
  std::string result = describe(document.document_node()) + "\n";
  // Descendants come in document order, so each node's line follows its parent's line and precedes
  // its children's.
  for (const XmlNode node : document.document_node().descendants()) {
    result += std::string(2 * depth_of(node), ' ') + describe(node) + "\n";
  }
  return result;
}

}  // namespace korvi
