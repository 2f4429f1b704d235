/*
 * Measures and cuts UTF-8 text by terminal columns, walking it one character at a time and taking
 * each character's width from utf8proc.
 */
#include "base/display_width.hpp"

#include <utf8proc.h>

#include "base/text.hpp"

namespace korvi {
namespace {

struct Character {
  std::size_t length;
  std::size_t width;
};

// The first character of a non-empty `text`: its length in bytes and its width in columns.
Character first_character(std::string_view text) noexcept {
  if (is_printable_ascii(text.front())) return {1, 1};
  const Utf8Character character = decode_utf8_character(text);
  // A byte that starts no valid character counts as one byte of one column, so the walk always
  // moves forward.
  if (!character.code_point) return {1, 1};
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(*character.code_point));
  return {character.length, width > 0 ? static_cast<std::size_t>(width) : 0};
}

}  // namespace

std::size_t display_width(std::string_view text) noexcept {
  std::size_t width = 0;
  while (!text.empty()) {
    const Character character = first_character(text);
    width += character.width;
    text.remove_prefix(character.length);
  }
  return width;
}

std::string_view display_prefix(std::string_view text, std::size_t columns) noexcept {
  std::size_t width = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    const Character character = first_character(text.substr(end));
    // A character that would pass the limit stops the walk, but a zero-width one still fits at the
    // limit: with 2 columns, "ab" followed by a combining mark keeps all three.
    if (width + character.width > columns) break;
    width += character.width;
    end += character.length;
  }
  return text.substr(0, end);
}

}  // namespace korvi
