#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The first character of a text read as UTF-8.
struct Utf8Character {
  // Nothing when the text does not start with a well-formed sequence.
  std::optional<char32_t> code_point;
  // The bytes of the character; for a sequence that is not well-formed, those of its maximal
  // invalid subpart (the longest start of a well-formed sequence, at least one byte).
  std::size_t length = 0;
};

// The one UTF-8 decoder of the program: the first character of the non-empty `text` (no overlong
// forms, surrogates or code points past U+10FFFF).
[[nodiscard]] Utf8Character decode_utf8_character(std::string_view text) noexcept;

// Appends the UTF-8 bytes of `code_point`, a Unicode scalar value, to `text`.
void append_utf8(std::string& text, char32_t code_point);

// True for the bytes of the ASCII characters from space to tilde, each one column wide and safe
// on a terminal.
[[nodiscard]] constexpr bool is_printable_ascii(char byte) noexcept {
  return byte >= 0x20 && byte < 0x7F;
}

// True for a byte that continues a UTF-8 sequence (10xxxxxx), never the start of a character.
[[nodiscard]] constexpr bool is_utf8_continuation_byte(char c) noexcept {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// `bytes` as UTF-8 text, each maximal invalid subpart replaced by U+FFFD.
[[nodiscard]] std::string replace_invalid_utf8(std::string_view bytes);

// The number of characters (Unicode code points) of `text`; a byte outside valid UTF-8 counts
// one.
[[nodiscard]] std::size_t code_point_count(std::string_view text) noexcept;

// `text` without the characters of the Unicode White_Space list at both ends. Invalid UTF-8 is
// left as it is.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;

// True when both texts are equal after folding ASCII letters to lower case.
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view left,
                                              std::string_view right) noexcept;

// Where a text is shown on a terminal: within one line, or in a place that may span several lines
// (a table cell, an error report, the deploy confirmation).
enum class TerminalLines { one, several };

// `text` as it may be shown on a terminal: ESC and the other C0 controls, DEL, the C1 controls
// U+0080 to U+009F and the bytes 0x80 to 0x9F outside a well-formed sequence each become U+FFFD,
// so that text from a tenant cannot drive the terminal nor move the cursor. Only a line feed in a
// place of several lines is kept. Everything else, invalid UTF-8 included, is kept byte for byte.
[[nodiscard]] std::string terminal_safe(std::string_view text, TerminalLines lines);

}  // namespace korvi
