#include "xml/events.hpp"

#include <expat.h>
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "base/error.hpp"
#include "base/page_release.hpp"

namespace korvi {
namespace {

// Separates the namespace URI from the local name in the names expat reports; a character that
// cannot occur in a well-formed document.
constexpr char kNamespaceSeparator = '\x01';
// The text is handed to expat in pieces of this size, so that expat's own copy of a large text
// stays small. A text that fits in one piece goes in one call, which expat reads about a fifth
// faster than the same text in pieces.
constexpr std::size_t kChunkSize = std::size_t{16} << 20;
// A text taken over is copied into expat's buffer in pieces of this size, each handed back to the
// system once copied.
constexpr std::size_t kTakenPieceSize = std::size_t{4} << 20;

struct ParserDeleter {
  void operator()(XML_Parser parser) const noexcept { XML_ParserFree(parser); }
};
using ParserHandle = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

// Runs one expat parser over a text and hands its events to a handler.
class EventReader {
 public:
  EventReader(XmlEventHandler& handler, const XML_Char* encoding)
      : handler_(handler), parser_(XML_ParserCreateNS(encoding, kNamespaceSeparator)) {
    if (!parser_) throw Error("failed to create the XML parser");
    XML_SetUserData(parser_.get(), this);
    XML_SetElementHandler(parser_.get(), &on_start_element, &on_end_element);
    follow_wish_for_characters();
    XML_SetCommentHandler(parser_.get(), &on_comment);
    XML_SetProcessingInstructionHandler(parser_.get(), &on_processing_instruction);
    XML_SetStartDoctypeDeclHandler(parser_.get(), &on_doctype);
  }

  // Reads a text that the caller hands over: it moves into expat's buffer piece by piece, each
  // piece's memory handed back once copied, so that the text and expat's copy of it are never
  // both held whole; expat then reads it in one call, which spares it the line counting that it
  // does between calls.
  void read_taken(std::string text) {
    if (text.empty() || text.size() > INT_MAX) {
      read(text);
      return;
    }
    const int length = static_cast<int>(text.size());
    auto* const buffer = static_cast<char*>(XML_GetBuffer(parser_.get(), length));
    if (buffer == nullptr) fail();
    std::size_t offset = 0;
    hand_over_in_pieces(std::move(text), kTakenPieceSize, [&](std::string_view piece) {
      std::memcpy(buffer + offset, piece.data(), piece.size());
      offset += piece.size();
    });
    if (XML_ParseBuffer(parser_.get(), length, XML_TRUE) != XML_STATUS_OK) fail();
  }

  void read(std::string_view text) {
    do {
      const std::size_t length = std::min(text.size(), kChunkSize);
      const bool last = length == text.size();
      if (XML_Parse(parser_.get(), text.data(), static_cast<int>(length), last) != XML_STATUS_OK) {
        fail();
      }
      text.remove_prefix(length);
    } while (!text.empty());
  }

 private:
  [[noreturn]] void fail() {
    if (pending_) std::rethrow_exception(pending_);
    const std::string_view reason = refused_doctype_
                                        ? "document type declarations are not allowed"
                                        : XML_ErrorString(XML_GetErrorCode(parser_.get()));
    throw Error(fmt::format("{} at line {} column {}", reason,
                            XML_GetCurrentLineNumber(parser_.get()),
                            XML_GetCurrentColumnNumber(parser_.get()) + 1));
  }

  // Runs one event; an exception stops the parser and is rethrown once expat has returned.
  template <typename Event>
  static void guarded(void* user_data, Event&& event) {
    auto& reader = *static_cast<EventReader*>(user_data);
    if (reader.pending_) return;
    try {
      event(reader.handler_);
    } catch (...) {
      reader.pending_ = std::current_exception();
      XML_StopParser(reader.parser_.get(), XML_FALSE);
    }
  }

  // As guarded, for an event after which the handler may want text or not.
  template <typename Event>
  static void guarded_markup(void* user_data, Event&& event) {
    guarded(user_data, event);
    static_cast<EventReader*>(user_data)->follow_wish_for_characters();
  }

  // Expat skips the text that no handler takes.
  void follow_wish_for_characters() {
    if (pending_) return;
    const bool wanted = handler_.wants_characters();
    if (wanted == characters_wanted_) return;
    characters_wanted_ = wanted;
    XML_SetCharacterDataHandler(parser_.get(), wanted ? &on_characters : nullptr);
  }

  static void on_start_element(void* user_data, const XML_Char* name, const XML_Char** atts) {
    guarded_markup(user_data, [&](XmlEventHandler& handler) {
      handler.start_element(XmlName(name), XmlAttributes(atts));
    });
  }
  static void on_end_element(void* user_data, const XML_Char*) {
    guarded_markup(user_data, [](XmlEventHandler& handler) { handler.end_element(); });
  }
  static void on_characters(void* user_data, const XML_Char* text, int length) {
    guarded(user_data, [&](XmlEventHandler& handler) {
      handler.characters(std::string_view(text, static_cast<std::size_t>(length)));
    });
  }
  static void on_comment(void* user_data, const XML_Char* text) {
    guarded_markup(user_data, [&](XmlEventHandler& handler) { handler.comment(text); });
  }
  static void on_processing_instruction(void* user_data, const XML_Char* target,
                                        const XML_Char* data) {
    guarded_markup(user_data,
                   [&](XmlEventHandler& handler) { handler.processing_instruction(target, data); });
  }
  static void on_doctype(void* user_data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& reader = *static_cast<EventReader*>(user_data);
    reader.refused_doctype_ = true;
    XML_StopParser(reader.parser_.get(), XML_FALSE);
  }

  XmlEventHandler& handler_;
  ParserHandle parser_;
  bool characters_wanted_ = false;
  bool refused_doctype_ = false;
  std::exception_ptr pending_;
};

}  // namespace

XmlName::XmlName(const char* expanded) {
  const char* const separator = strchrnul(expanded, kNamespaceSeparator);
  if (*separator == '\0') {
    expanded_ = local_name_ =
        std::string_view(expanded, static_cast<std::size_t>(separator - expanded));
    return;
  }
  namespace_uri_ = std::string_view(expanded, static_cast<std::size_t>(separator - expanded));
  local_name_ = std::string_view(separator + 1);
  expanded_ = std::string_view(expanded, namespace_uri_.size() + 1 + local_name_.size());
}

XmlName::XmlName(std::string_view expanded) : expanded_(expanded), local_name_(expanded) {
  const std::size_t separator = expanded.find(kNamespaceSeparator);
  if (separator == std::string_view::npos) return;
  namespace_uri_ = expanded.substr(0, separator);
  local_name_ = expanded.substr(separator + 1);
}

std::optional<std::string_view> XmlAttributes::find(std::string_view local_name,
                                                    std::string_view namespace_uri) const {
  for (const char* const* pair = pairs_; *pair != nullptr; pair += 2) {
    if (XmlName(pair[0]).is(namespace_uri, local_name)) return std::string_view(pair[1]);
  }
  return std::nullopt;
}

void read_xml_events(std::string_view bytes, XmlEventHandler& handler) {
  EventReader(handler, nullptr).read(bytes);
}

void read_xml_text_events(std::string_view text, XmlEventHandler& handler) {
  EventReader(handler, "UTF-8").read(text);
}

void read_taken_xml_text_events(std::string text, XmlEventHandler& handler) {
  EventReader(handler, "UTF-8").read_taken(std::move(text));
}

}  // namespace korvi
