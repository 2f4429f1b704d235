#include "base/text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace korvi {
namespace {

// The number of continuation bytes after a lead byte, with the allowed range of the first one.
struct LeadByte {
  std::size_t continuations;
  std::uint8_t first_low;
  std::uint8_t first_high;
};

// The shape of the sequences that `lead` (0x80 or above) starts; nothing when it starts none.
std::optional<LeadByte> lead_byte(std::uint8_t lead) noexcept {
  if (lead >= 0xC2 && lead <= 0xDF) return LeadByte{1, 0x80, 0xBF};
  if (lead == 0xE0) return LeadByte{2, 0xA0, 0xBF};
  if (lead == 0xED) return LeadByte{2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return LeadByte{2, 0x80, 0xBF};
  if (lead == 0xF0) return LeadByte{3, 0x90, 0xBF};
  if (lead == 0xF4) return LeadByte{3, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return LeadByte{3, 0x80, 0xBF};
  return std::nullopt;
}

bool is_white_space(char32_t c) noexcept {
  constexpr std::array<char32_t, 12> singles = {0x20,   0x85,   0xA0,   0x1680, 0x2028, 0x2029,
                                                0x202F, 0x205F, 0x3000, 0x09,   0x0A,   0x0B};
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A) ||
         std::find(singles.begin(), singles.end(), c) != singles.end();
}

// The length of the White_Space character that ends `text`, 0 when it ends in none.
std::size_t trailing_white_space_length(std::string_view text) noexcept {
  for (std::size_t length = 1; length <= std::min<std::size_t>(4, text.size()); ++length) {
    const Utf8Character last = decode_utf8_character(text.substr(text.size() - length));
    if (last.code_point && last.length == length) {
      return is_white_space(*last.code_point) ? length : 0;
    }
  }
  return 0;
}

// Whether the `count` eight-byte words at `bytes` are all ASCII.
bool words_are_ascii(const char* bytes, std::size_t count) noexcept {
  constexpr std::uint64_t high_bits = 0x8080808080808080u;
  std::uint64_t any = 0;
  for (std::size_t index = 0; index < count; ++index) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + index * sizeof word, sizeof word);
    any |= word;
  }
  return (any & high_bits) == 0;
}

// The number of ASCII bytes at the front of `text`, read 32 bytes at a time, then eight, then one.
std::size_t ascii_prefix_length(std::string_view text) noexcept {
  constexpr std::size_t word = sizeof(std::uint64_t);
  std::size_t length = 0;
  while (length + 4 * word <= text.size() && words_are_ascii(text.data() + length, 4)) {
    length += 4 * word;
  }
  while (length + word <= text.size() && words_are_ascii(text.data() + length, 1)) {
    length += word;
  }
  while (length < text.size() && static_cast<std::uint8_t>(text[length]) < 0x80) ++length;
  return length;
}

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// True for the characters, and the single bytes, a terminal may take as a control: C0 (a line
// feed only within one line), DEL, and the C1 range (also the bytes of 8-bit terminals).
bool is_control(char32_t code, TerminalLines lines) noexcept {
  if (code == '\n') return lines == TerminalLines::one;
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

}  // namespace

Utf8Character decode_utf8_character(std::string_view text) noexcept {
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  const std::optional<LeadByte> shape = lead_byte(lead);
  if (!shape) return {std::nullopt, 1};
  // The lead byte keeps 6 - continuations bits of the code point, each continuation byte 6.
  char32_t code_point = lead & (0x3F >> shape->continuations);
  for (std::size_t index = 1; index <= shape->continuations; ++index) {
    const std::uint8_t low = index == 1 ? shape->first_low : 0x80;
    const std::uint8_t high = index == 1 ? shape->first_high : 0xBF;
    if (index >= text.size() || byte(index) < low || byte(index) > high) {
      return {std::nullopt, index};
    }
    code_point = (code_point << 6) | (byte(index) & 0x3F);
  }
  return {code_point, shape->continuations + 1};
}

void append_utf8(std::string& text, char32_t code_point) {
  if (code_point < 0x80) {
    text += static_cast<char>(code_point);
    return;
  }
  constexpr std::array<std::uint8_t, 4> lead_marks = {0x00, 0xC0, 0xE0, 0xF0};
  const std::size_t continuations = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
  text += static_cast<char>(lead_marks[continuations] | (code_point >> (6 * continuations)));
  for (std::size_t shift = 6 * continuations; shift > 0;) {
    shift -= 6;
    text += static_cast<char>(0x80 | ((code_point >> shift) & 0x3F));
  }
}

bool is_valid_utf8(std::string_view text) noexcept {
  while (true) {
    text.remove_prefix(ascii_prefix_length(text));
    if (text.empty()) return true;
    const Utf8Character character = decode_utf8_character(text);
    if (!character.code_point) return false;
    text.remove_prefix(character.length);
  }
}

std::string replace_invalid_utf8(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Character character = decode_utf8_character(bytes);
    text += character.code_point ? bytes.substr(0, character.length) : replacement_character;
    bytes.remove_prefix(character.length);
  }
  return text;
}

std::size_t code_point_count(std::string_view text) noexcept {
  std::size_t count = 0;
  while (!text.empty()) {
    const Utf8Character character = decode_utf8_character(text);
    text.remove_prefix(character.code_point ? character.length : 1);
    ++count;
  }
  return count;
}

std::string_view trim_white_space(std::string_view text) noexcept {
  while (!text.empty()) {
    const Utf8Character character = decode_utf8_character(text);
    if (!character.code_point || !is_white_space(*character.code_point)) break;
    text.remove_prefix(character.length);
  }
  while (const std::size_t length = trailing_white_space_length(text)) {
    text.remove_suffix(length);
  }
  return text;
}

std::string terminal_safe(std::string_view text, TerminalLines lines) {
  std::string safe;
  safe.reserve(text.size());
  while (!text.empty()) {
    if (is_printable_ascii(text.front())) {
      safe.push_back(text.front());
      text.remove_prefix(1);
      continue;
    }
    const Utf8Character character = decode_utf8_character(text);
    // A byte outside a well-formed sequence is looked at alone.
    const std::size_t length = character.code_point ? character.length : 1;
    const char32_t code = character.code_point.value_or(static_cast<std::uint8_t>(text.front()));
    if (is_control(code, lines)) {
      safe.append(replacement_character);
    } else {
      safe.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return safe;
}

bool equals_ignoring_ascii_case(std::string_view left, std::string_view right) noexcept {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

}  // namespace korvi
