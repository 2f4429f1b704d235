/*
 * Parses and serialises a URL host. A bracketed host is read as an IPv6 address and written
 * shortest, with its longest zero run compressed. Any other host is percent-decoded, converted by
 * domain_to_ascii and checked for forbidden characters. When its last label looks numeric, it is
 * reparsed as an IPv4 address and written as four dotted decimals.
 */
#include "http/url_host.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/error.hpp"
#include "http/idna.hpp"

namespace korvi {
namespace {

[[noreturn]] void fail(std::string_view reason) {
  throw Error("invalid URL: " + std::string(reason));
}

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// At least one part always comes back: "a." gives "a" and "", and "" gives one empty part.
std::vector<std::string_view> split_on_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// One part of an IPv4 address: decimal, octal after "0" or hexadecimal after "0x".
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    const std::optional<int> digit = hex_value(c);
    // hex_value accepts "a" to "f" in any radix, so the radix test is what refuses "1a" in decimal
    // and "08" in octal.
    if (!digit || static_cast<unsigned>(*digit) >= radix) return std::nullopt;
    // Anything past 2^32 is refused later; stop growing once there.
    value = std::min<std::uint64_t>(value * radix + static_cast<unsigned>(*digit), 1ULL << 40);
  }
  return value;
}

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  // One trailing dot is ignored, so "1.2.3.4." checks "4"; an empty domain is not numeric.
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // An all-digit last label sends the host to parse_ipv4 even when that fails, as "example.123"
  // does.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) {
    return true;
  }
  return parse_ipv4_number(last).has_value();
}

std::string parse_ipv4(std::string_view text) {
  std::vector<std::string_view> parts = split_on_dots(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) fail("invalid IPv4 address");
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const std::optional<std::uint64_t> number = parse_ipv4_number(part);
    if (!number) fail("invalid IPv4 address");
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) fail("invalid IPv4 address");
  }
  if (numbers.back() >= (1ULL << (8 * (5 - numbers.size())))) fail("invalid IPv4 address");
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

using Ipv6Pieces = std::array<std::uint16_t, 8>;

// Reads the inside of the brackets in one pass into eight 16-bit pieces. piece_ is the next piece
// to fill, and compress_ is the index where "::" stood; arranged moves the pieces written after it
// to the end.
class Ipv6Parser {
 public:
  explicit Ipv6Parser(std::string_view text) : text_(text) {}

  Ipv6Pieces parse() {
    // A leading colon must be "::"; piece 0 stays zero and compression starts at 1.
    if (peek() == ':') {
      if (peek(1) != ':') fail("invalid IPv6 address");
      position_ += 2;
      compress_ = ++piece_;
    }
    while (!at_end()) {
      if (piece_ == 8) fail("invalid IPv6 address");
      // parse_piece already consumed the colon after a piece, so a colon here is the second of
      // "::", and only one "::" is allowed.
      if (peek() == ':') {
        if (compress_) fail("invalid IPv6 address");
        ++position_;
        compress_ = ++piece_;
        continue;
      }
      if (!parse_piece()) break;
    }
    return arranged();
  }

 private:
  [[nodiscard]] bool at_end() const { return position_ >= text_.size(); }
  [[nodiscard]] char peek(std::size_t ahead = 0) const {
    return position_ + ahead < text_.size() ? text_[position_ + ahead] : '\0';
  }

  // Reads one hexadecimal piece, or the embedded IPv4 tail; false after the tail.
  bool parse_piece() {
    unsigned value = 0;
    std::size_t length = 0;
    // At most four hex digits are read; a fifth is then neither ".", ":" nor the end, and fails.
    while (length < 4 && hex_value(peek())) {
      value = value * 16 + static_cast<unsigned>(*hex_value(peek()));
      ++position_;
      ++length;
    }
    if (peek() == '.') {
      if (length == 0) fail("invalid IPv6 address");
      // The digits just read open a dotted IPv4 tail, so they are read again as decimal.
      position_ -= length;
      parse_ipv4_tail();
      return false;
    }
    if (peek() == ':') {
      ++position_;
      if (at_end()) fail("invalid IPv6 address");
    } else if (!at_end()) {
      fail("invalid IPv6 address");
    }
    pieces_[piece_++] = static_cast<std::uint16_t>(value);
    return true;
  }

  void parse_ipv4_tail() {
    // The tail fills two pieces, so it can start no later than piece 6.
    if (piece_ > 6) fail("invalid IPv6 address");
    int numbers_seen = 0;
    while (!at_end()) {
      if (numbers_seen > 0) {
        if (peek() != '.' || numbers_seen >= 4) fail("invalid IPv6 address");
        ++position_;
      }
      if (!is_digit(peek())) fail("invalid IPv6 address");
      std::optional<unsigned> part;
      while (is_digit(peek())) {
        const auto number = static_cast<unsigned>(peek() - '0');
        // True only when part already holds 0, so a leading zero followed by more digits, as in
        // "01", fails.
        if (part == 0u) fail("invalid IPv6 address");
        part = part ? *part * 10 + number : number;
        if (*part > 255) fail("invalid IPv6 address");
        ++position_;
      }
      // Two dotted numbers fill one piece, high byte first: "192.168" gives 0xC0A8.
      pieces_[piece_] = static_cast<std::uint16_t>(pieces_[piece_] * 0x100 + *part);
      ++numbers_seen;
      if (numbers_seen == 2 || numbers_seen == 4) ++piece_;
    }
    if (numbers_seen != 4) fail("invalid IPv6 address");
  }

  Ipv6Pieces arranged() {
    if (!compress_) {
      if (piece_ != 8) fail("invalid IPv6 address");
      return pieces_;
    }
    std::size_t swaps = piece_ - *compress_;
    for (std::size_t index = 7; index != 0 && swaps > 0; --index, --swaps) {
      // Swapping from the back moves the pieces after compress_ to the end and leaves zeros
      // between. "1::2" reads as [1,2,0,…] with compress_ 1 and piece_ 2, and one swap of 7 with 1
      // gives [1,0,0,0,0,0,0,2].
      std::swap(pieces_[index], pieces_[*compress_ + swaps - 1]);
    }
    return pieces_;
  }

  std::string_view text_;
  std::size_t position_ = 0;
  Ipv6Pieces pieces_{};
  std::size_t piece_ = 0;
  std::optional<std::size_t> compress_;
};

std::string serialize_ipv6(const Ipv6Pieces& pieces) {
  std::size_t best_start = 8;
  // A run must be longer than best_length to win. So a single zero piece is never compressed, and
  // the first of equally long runs is chosen.
  std::size_t best_length = 1;
  for (std::size_t start = 0; start < 8;) {
    std::size_t end = start;
    while (end < 8 && pieces[end] == 0) ++end;
    if (end - start > best_length) {
      best_start = start;
      best_length = end - start;
    }
    start = end == start ? start + 1 : end;
  }
  std::string text = "[";
  for (std::size_t index = 0; index < 8; ++index) {
    if (index == best_start) {
      // The piece before a run already wrote its ":", so one more makes "::"; an all-zero address
      // comes out as "[::]".
      text += index == 0 ? "::" : ":";
      index += best_length - 1;
      continue;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string piece;
    for (unsigned value = pieces[index]; piece.empty() || value > 0; value /= 16) {
      piece.insert(piece.begin(), digits[value % 16]);
    }
    text += piece;
    if (index < 7) text += ':';
  }
  return text + "]";
}

std::string percent_decode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is kept as it is.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) && hex_value(text[i + 2])) {
      decoded += static_cast<char>(*hex_value(text[i + 1]) * 16 + *hex_value(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

bool is_forbidden_domain_code_point(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte == 0x7F) return true;
  return std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
}

std::string parse_domain(std::string_view text) {
  const std::optional<std::string> ascii = domain_to_ascii(percent_decode(text));
  if (!ascii || ascii->empty()) fail("invalid international domain name");
  for (const char c : *ascii) {
    // Checked after decoding, so "%2F" in a host fails as "/".
    if (is_forbidden_domain_code_point(c)) fail("invalid domain character");
  }
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return *ascii;
}

}  // namespace

std::string parse_url_host(std::string_view text) {
  if (text.empty()) fail("empty host");
  if (text.front() != '[') return parse_domain(text);
  if (text.back() != ']') fail("invalid IPv6 address");
  return serialize_ipv6(Ipv6Parser(text.substr(1, text.size() - 2)).parse());
}

}  // namespace korvi
