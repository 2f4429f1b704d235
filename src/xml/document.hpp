#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvi {

enum class XmlNodeKind : std::uint8_t { document, element, text, comment, processing_instruction };

// The nodes and texts of a parsed document, kept in one place on the heap that moves with the
// document, so that node handles stay valid when their document is moved.
class XmlTree;

// One attribute of an element; the texts point into the document.
struct XmlAttribute {
  std::string_view namespace_uri;
  std::string_view local_name;
  std::string_view value;
};

class XmlNode;

// Nodes of a document in a fixed order, stepping either to the next node in document order or to
// the next sibling.
class XmlNodeRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XmlNode;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    iterator(const XmlTree* tree, std::uint32_t index, bool by_sibling)
        : tree_(tree), index_(index), by_sibling_(by_sibling) {}
    [[nodiscard]] XmlNode operator*() const;
    iterator& operator++();
    iterator operator++(int);
    [[nodiscard]] bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    const XmlTree* tree_ = nullptr;
    std::uint32_t index_ = 0;
    bool by_sibling_ = false;
  };

  XmlNodeRange(const XmlTree* tree, std::uint32_t first, std::uint32_t last, bool by_sibling)
      : tree_(tree), first_(first), last_(last), by_sibling_(by_sibling) {}
  [[nodiscard]] iterator begin() const { return {tree_, first_, by_sibling_}; }
  [[nodiscard]] iterator end() const { return {tree_, last_, by_sibling_}; }

 private:
  const XmlTree* tree_;
  std::uint32_t first_;
  std::uint32_t last_;
  bool by_sibling_;
};

// A cheap handle to one node of a document; valid while the document lives, wherever it is moved.
class XmlNode {
 public:
  XmlNode(const XmlTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}

  [[nodiscard]] XmlNodeKind kind() const;
  // The node's place in document order, 0 for the document node. The nodes inside it are those
  // from index() + 1 up to, not including, subtree_end().
  [[nodiscard]] std::uint32_t index() const { return index_; }
  [[nodiscard]] std::uint32_t subtree_end() const;
  [[nodiscard]] bool is_element() const { return kind() == XmlNodeKind::element; }
  // The element's local name or the processing instruction's target; empty for other nodes.
  [[nodiscard]] std::string_view local_name() const;
  // The element's namespace URI; empty when it has none and for other nodes.
  [[nodiscard]] std::string_view namespace_uri() const;
  // The character data of a text or comment node, the data of a processing instruction; empty
  // for elements and the document.
  [[nodiscard]] std::string_view value() const;

  [[nodiscard]] std::vector<XmlAttribute> attributes() const;
  // The value of the attribute with this local name and namespace URI (empty: no namespace).
  [[nodiscard]] std::optional<std::string_view> attribute(
      std::string_view local_name, std::string_view namespace_uri = {}) const;

  [[nodiscard]] std::optional<XmlNode> parent() const;
  [[nodiscard]] std::optional<XmlNode> first_child() const;
  [[nodiscard]] std::optional<XmlNode> next_sibling() const;
  [[nodiscard]] XmlNodeRange children() const;
  // Everything inside this node, in document order.
  [[nodiscard]] XmlNodeRange descendants() const;
  // The first child element with this local name, in any namespace.
  [[nodiscard]] std::optional<XmlNode> first_child_element(std::string_view local_name) const;
  // The value of the first child node when that node is text.
  [[nodiscard]] std::optional<std::string_view> first_child_text() const;

  [[nodiscard]] bool operator==(const XmlNode& other) const = default;

 private:
  const XmlTree* tree_;
  std::uint32_t index_;
};

// A read-only XML document tree with nodes in document order. Namespaces are processed,
// document type declarations refused, CDATA read as text and entities resolved.
class XmlDocument {
 public:
  // Parses the bytes of a document in the encoding that it declares or that its first bytes
  // show (UTF-8 by default); throws Error with the reader's message and position when it is not
  // a well-formed namespace-aware document or holds a document type declaration.
  [[nodiscard]] static XmlDocument parse(std::string_view bytes);
  // As `parse` for a text already decoded to UTF-8, whatever encoding its declaration names.
  [[nodiscard]] static XmlDocument parse_text(std::string_view text);

  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  // The document node, parent of the root element and of comments and processing instructions
  // outside it.
  [[nodiscard]] XmlNode document_node() const { return node(0); }
  [[nodiscard]] std::optional<XmlNode> root_element() const;
  [[nodiscard]] std::size_t node_count() const;
  // The node at `index` in document order, below node_count().
  [[nodiscard]] XmlNode node(std::uint32_t index) const { return {tree_.get(), index}; }

 private:
  friend class XmlTreeBuilder;

  explicit XmlDocument(std::unique_ptr<const XmlTree> tree);

  std::unique_ptr<const XmlTree> tree_;
};

// A form of the whole tree for tests: one line per node, indented by depth.
[[nodiscard]] std::string to_debug_string(const XmlDocument& document);

}  // namespace korvi
