#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// An element or attribute name as the reader reports it: its namespace URI (empty when it has
// none) and its local name. Valid during the event that reports it.
class XmlName {
 public:
  // `expanded` is the reader's form: the namespace URI, a separator and the local name, or the
  // local name alone.
  explicit XmlName(std::string_view expanded);
  // As above for the reader's own zero-terminated form, read in one pass up to the separator.
  explicit XmlName(const char* expanded);

  [[nodiscard]] std::string_view namespace_uri() const { return namespace_uri_; }
  [[nodiscard]] std::string_view local_name() const { return local_name_; }
  // A form of the name unique to its namespace URI and local name, fit for a lookup key.
  [[nodiscard]] std::string_view expanded() const { return expanded_; }
  [[nodiscard]] bool is(std::string_view namespace_uri, std::string_view local_name) const {
    return local_name_ == local_name && namespace_uri_ == namespace_uri;
  }

 private:
  std::string_view expanded_;
  std::string_view namespace_uri_;
  std::string_view local_name_;
};

// The attributes of one start tag, in the order written; valid during its event.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char* const* pairs) : pairs_(pairs) {}

  // Calls `visit(name, value)` for each attribute in order.
  template <typename Visit>
  void for_each(Visit&& visit) const {
    for (const char* const* pair = pairs_; *pair != nullptr; pair += 2) {
      visit(XmlName(pair[0]), std::string_view(pair[1]));
    }
  }
  // The value of the attribute with this local name and namespace URI (empty: no namespace).
  [[nodiscard]] std::optional<std::string_view> find(std::string_view local_name,
                                                     std::string_view namespace_uri = {}) const;

 private:
  const char* const* pairs_;
};

// Receives a document's content in document order. CDATA comes as characters and entities are
// resolved; one run of text may come in several pieces.
class XmlEventHandler {
 public:
  virtual ~XmlEventHandler() = default;

  virtual void start_element(const XmlName& name, const XmlAttributes& attributes) = 0;
  virtual void end_element() = 0;
  virtual void characters(std::string_view text) = 0;
  virtual void comment(std::string_view text) = 0;
  virtual void processing_instruction(std::string_view target, std::string_view data) = 0;
  // Whether the text up to the next other event goes to characters(); asked after every other
  // event. Most of a large document's calls are pieces of text, which a pass that looks at a
  // few elements can decline.
  [[nodiscard]] virtual bool wants_characters() const { return true; }
};

// Reads the bytes of a document in the encoding that it declares or that its first bytes show
// (UTF-8 by default) and reports its content to `handler`. Throws Error with the reader's message
// and position when it is not a well-formed namespace-aware document or holds a document type
// declaration; an exception of the handler stops the reading and comes out unchanged.
void read_xml_events(std::string_view bytes, XmlEventHandler& handler);
// As `read_xml_events` for a text already decoded to UTF-8, whatever encoding its declaration
// names.
void read_xml_text_events(std::string_view text, XmlEventHandler& handler);
// As `read_xml_text_events` for a text that the reading takes over, so that a large one is never
// held twice: the text's memory goes back to the system as the reader copies it.
void read_taken_xml_text_events(std::string text, XmlEventHandler& handler);

}  // namespace korvi
