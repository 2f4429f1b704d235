#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The text of an element when its first child is text, gathered from the reader's events: the
// run of characters right after its start tag, up to the first markup inside it or its end.
class FirstChildText {
 public:
  // A piece of character data directly inside the element.
  void add(std::string_view piece) {
    if (closed_) return;
    text_.append(piece);
    has_text_ = true;
  }
  // Markup inside the element (an element, a comment or a processing instruction) or its end.
  void close() { closed_ = true; }
  [[nodiscard]] bool is_closed() const { return closed_; }
  // The text, or none when the first child is no text or there is no child.
  [[nodiscard]] std::optional<std::string_view> value() const {
    if (!has_text_) return std::nullopt;
    return text_;
  }

 private:
  std::string text_;
  bool has_text_ = false;
  bool closed_ = false;
};

}  // namespace korvi
