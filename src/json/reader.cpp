// json/: the JSON reader and writer, and the records read and written through them.

#include "json/reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/quoting.hpp"
#include "base/text.hpp"

namespace korvi {
namespace {

// True when the JSON number `digits` is smaller than one in magnitude: its first significant
// digit stands after the decimal point once the exponent is applied.
bool is_below_one(std::string_view digits) {
  // The minus is dropped because only the magnitude matters; the text has already passed
  // scan_number, so it is not empty and any exponent has digits.
  if (digits.front() == '-') digits.remove_prefix(1);
  const std::size_t e = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // The first byte that is neither a zero nor the point is the first significant digit; when there
  // is none the number is zero, which counts as below one.
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return true;
  // The power of ten of the first significant digit, before the exponent.
  const auto place =
      static_cast<std::int64_t>(point) - static_cast<std::int64_t>(first) - (first < point ? 1 : 0);
  // Examples: "0.0012" has point 1 and first 4, so place is 1 - 4 = -3; "12.5" has point 2 and
  // first 0, so place is 2 - 0 - 1 = 1, the extra one taken off when the digit stands before the
  // point.
  if (e == std::string_view::npos) return place < 0;
  std::string_view exponent_text = digits.substr(e + 1);
  const bool negative_exponent = exponent_text.front() == '-';
  if (exponent_text.front() == '-' || exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::int64_t exponent = 0;
  const auto parsed =
      std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  // An exponent this large outweighs any place that a text can give.
  constexpr std::int64_t overwhelming = std::int64_t{1} << 40;
  // An exponent that overflows int64 or exceeds 2^40 decides by its sign alone, which also keeps
  // the sum below from overflowing. Example: "1e-400" gives place 0 plus -400, so it is below one.
  if (parsed.ec != std::errc() || exponent > overwhelming) return negative_exponent;
  return place + (negative_exponent ? -exponent : exponent) < 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_json_white_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Callers pass exactly four digits, so the 16-bit value cannot wrap; a byte that is not a hex
// digit gives nothing.
std::optional<std::uint16_t> decode_hex(std::string_view digits) {
  std::uint16_t value = 0;
  for (char c : digits) {
    int digit = 0;
    if (is_digit(c)) {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = static_cast<std::uint16_t>(value * 16 + digit);
  }
  return value;
}

// How an invalid-type message shows a control character without an escape of the common rule.
std::optional<std::string> message_escape(unsigned char byte) {
  if (byte == '\0') return "\\0";
  if (byte < 0x20 || byte == 0x7F) return fmt::format("\\u{{{:x}}}", byte);
  return std::nullopt;
}

// A string as an invalid-type message shows it: quoted, with quotes, backslashes and control
// characters escaped.
std::string quote_for_message(std::string_view text) { return quote_text(text, message_escape); }

// The shortest text that reads back as `value`: plain digits with a decimal point for magnitudes
// from 1e-5 to below 1e16, an exponent otherwise ("1.5", "100000.0", "1e300", "1.5e-7").
std::string format_float(double value) {
  // Zero is handled here so that negative zero keeps its sign as "-0.0".
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  char buffer[64];
  // Without a precision, to_chars gives the shortest digits that read back as the value, such as
  // "1.5e-07"; the code below only moves the decimal point.
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  std::string sign;
  if (scientific.front() == '-') {
    sign = "-";
    scientific.remove_prefix(1);
  }
  const std::size_t e = scientific.find('e');
  std::string digits(scientific.substr(0, e));
  // The digits without their point: "1.5e+00" gives "15", with exponent 0.
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  int exponent = 0;
  // A plus sign is skipped because from_chars does not accept one; the minus of a negative
  // exponent is read with the number.
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                  scientific.data() + scientific.size(), exponent);
  const int length = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  // Whole numbers of up to 16 digits get zeros and ".0": 100000 is "1e+05", length 1, point 6,
  // giving "100000.0".
  if (point >= length && point <= 16) {
    return sign + digits + std::string(static_cast<std::size_t>(point - length), '0') + ".0";
  }
  // A point inside the digits splits them: 1.5 has digits "15" and point 1, giving "1.5".
  if (point > 0 && point <= 16) {
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  // Magnitudes down to 1e-5 get leading zeros: 0.0001 has point -3, giving "0." + "000" + "1".
  if (point > -5 && point <= 0) {
    return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  }
  // The rest keep an exponent with no plus sign or padding: 1.5e-7 has point -6 and gives
  // "1.5e-7"; 1e300 gives "1e300".
  const std::string mantissa = length == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return sign + mantissa + "e" + std::to_string(exponent);
}

}  // namespace

std::string describe_json_number(const JsonNumber& number) {
  if (const auto* unsigned_value = std::get_if<std::uint64_t>(&number)) {
    return fmt::format("integer `{}`", *unsigned_value);
  }
  if (const auto* signed_value = std::get_if<std::int64_t>(&number)) {
    return fmt::format("integer `{}`", *signed_value);
  }
  return fmt::format("floating point `{}`", format_float(std::get<double>(number)));
}

// Skipped white space is consumed for good, so index() after a peek points at the byte returned.
std::optional<char> JsonReader::peek() {
  while (index_ < text_.size() && is_json_white_space(text_[index_])) ++index_;
  if (index_ == text_.size()) return std::nullopt;
  return text_[index_];
}

void JsonReader::fail(std::string message) const { throw JsonFailure{std::move(message), index_}; }

// The index is one past the peeked byte so that the column counts it, but never past the end of
// the text.
void JsonReader::fail_at_peek(std::string message) const {
  throw JsonFailure{std::move(message), std::min(text_.size(), index_ + 1)};
}

// The value found is read first so that the failure is placed after it; arrays and objects are
// only named, so the index stays at their bracket. A byte that starts no value, or the end of the
// text, fails with "expected value" instead.
void JsonReader::fail_invalid_type(std::string_view expected) {
  std::string found;
  switch (peek().value_or('\0')) {
    case 'n':
      read_null();
      found = "null";
      break;
    case 't':
      advance();
      read_ident("rue");
      found = "boolean `true`";
      break;
    case 'f':
      advance();
      read_ident("alse");
      found = "boolean `false`";
      break;
    case '"':
      advance();
      found = "string " + quote_for_message(read_string());
      break;
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default:
      if (peek().value_or('\0') != '-' && !is_digit(peek().value_or('\0'))) {
        fail_at_peek("expected value");
      }
      found = describe_json_number(read_number());
  }
  fail(fmt::format("invalid type: {}, expected {}", found, expected));
}

std::optional<char> JsonReader::next_byte() {
  if (index_ == text_.size()) return std::nullopt;
  return text_[index_++];
}

// Unlike peek this skips no white space, so inside a number white space ends it; the '\0' at the
// end matches no digit, point or exponent letter.
char JsonReader::peek_or_nul() const { return index_ < text_.size() ? text_[index_] : '\0'; }

void JsonReader::read_null() {
  // The caller has peeked the 'n'; the rest must spell "ull".
  advance();
  read_ident("ull");
}

void JsonReader::read_ident(std::string_view rest) {
  for (char expected : rest) {
    const std::optional<char> next = next_byte();
    if (!next) fail("EOF while parsing a value");
    if (*next != expected) fail("expected ident");
  }
}

// Runs of plain bytes are appended in one piece; a run stops at a quote, a backslash or a control
// byte below 0x20. Bytes at or above 0x80 pass through and the whole decoded text is checked as
// UTF-8 once the closing quote is found.
std::string JsonReader::read_string() {
  std::string out;
  std::size_t start = index_;
  while (true) {
    while (index_ < text_.size() && text_[index_] != '"' && text_[index_] != '\\' &&
           static_cast<unsigned char>(text_[index_]) >= 0x20) {
      ++index_;
    }
    if (index_ == text_.size()) fail("EOF while parsing a string");
    out.append(text_.substr(start, index_ - start));
    const char stop = text_[index_++];
    if (stop == '"') break;
    // Any other stop byte is a control character, which JSON allows only escaped.
    if (stop != '\\') fail("control character (\\u0000-\\u001F) found while parsing a string");
    read_escape(out);
    start = index_;
  }
  if (!is_valid_utf8(out)) fail("invalid unicode code point");
  return out;
}

void JsonReader::read_escape(std::string& out) {
  const std::optional<char> escape = next_byte();
  if (!escape) fail("EOF while parsing a string");
  switch (*escape) {
    case '"':
      out += '"';
      break;
    case '\\':
      out += '\\';
      break;
    case '/':
      out += '/';
      break;
    case 'b':
      out += '\b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'u':
      read_unicode_escape(out);
      break;
    default:
      fail("invalid escape");
  }
}

void JsonReader::read_unicode_escape(std::string& out) {
  const std::uint16_t first = read_hex_escape();
  // A low surrogate (DC00 to DFFF) is accepted only right after a high one, so on its own it
  // fails.
  if (first >= 0xDC00 && first <= 0xDFFF) fail("lone leading surrogate in hex escape");
  // Anything outside the surrogate range is a whole code point by itself.
  if (first < 0xD800 || first > 0xDBFF) {
    append_utf8(out, first);
    return;
  }
  for (char expected : {'\\', 'u'}) {
    const std::optional<char> next = next_byte();
    if (!next) fail("EOF while parsing a string");
    if (*next != expected) fail("unexpected end of hex escape");
  }
  const std::uint16_t second = read_hex_escape();
  if (second < 0xDC00 || second > 0xDFFF) fail("lone leading surrogate in hex escape");
  append_utf8(out, 0x10000 + ((static_cast<std::uint32_t>(first - 0xD800) << 10) |
                              static_cast<std::uint32_t>(second - 0xDC00)));
}

std::uint16_t JsonReader::read_hex_escape() {
  // With fewer than four bytes left the index moves to the end, so the failure is placed there.
  if (text_.size() - index_ < 4) {
    index_ = text_.size();
    fail("EOF while parsing a string");
  }
  const std::optional<std::uint16_t> value = decode_hex(text_.substr(index_, 4));
  // The index passes the four digits before the check, so an invalid escape is placed after them.
  index_ += 4;
  if (!value) fail("invalid escape");
  return *value;
}

// Checks escapes and control bytes as read_string does but builds no text; used for values that
// are dropped.
void JsonReader::skip_string() {
  while (true) {
    while (index_ < text_.size() && text_[index_] != '"' && text_[index_] != '\\' &&
           static_cast<unsigned char>(text_[index_]) >= 0x20) {
      ++index_;
    }
    if (index_ == text_.size()) fail("EOF while parsing a string");
    if (text_[index_] == '"') {
      ++index_;
      return;
    }
    if (text_[index_] != '\\')
      fail("control character (\\u0000-\\u001F) found while parsing a string");
    ++index_;
    const std::optional<char> escape = next_byte();
    if (!escape) fail("EOF while parsing a string");
    if (*escape == 'u') {
      static_cast<void>(read_hex_escape());
    } else if (std::string_view("\"\\/bfnrt").find(*escape) == std::string_view::npos) {
      fail("invalid escape");
    }
  }
}

JsonReader::ScannedNumber JsonReader::scan_number() {
  ScannedNumber number;
  const std::optional<char> first = next_byte();
  if (!first) fail("EOF while parsing a value");
  // A leading zero may not be followed by another digit: "01" fails, while "0" and "0.5" are read.
  if (*first == '0') {
    if (is_digit(peek_or_nul())) fail_at_peek("invalid number");
  } else if (is_digit(*first)) {
    number.magnitude = static_cast<std::uint64_t>(*first - '0');
    while (is_digit(peek_or_nul())) {
      const auto digit = static_cast<std::uint64_t>(text_[index_++] - '0');
      // This is magnitude * 10 + digit > 2^64 - 1 rearranged so it cannot overflow: with magnitude
      // 1844674407370955161, digit 5 still fits and digit 6 does not. Once it no longer fits the
      // magnitude stops growing, but the remaining digits are still consumed.
      if (number.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        number.fits_integer = false;
      } else {
        number.magnitude = number.magnitude * 10 + digit;
      }
    }
  } else {
    fail("invalid number");
  }
  if (peek_or_nul() == '.') {
    advance();
    // A point needs at least one digit after it; at the end of the text the message reports EOF
    // instead.
    if (!is_digit(peek_or_nul())) {
      fail_at_peek(index_ == text_.size() ? "EOF while parsing a value" : "invalid number");
    }
    skip_digits();
    number.fits_integer = false;
  }
  if (peek_or_nul() == 'e' || peek_or_nul() == 'E') {
    advance();
    if (peek_or_nul() == '+' || peek_or_nul() == '-') advance();
    // The exponent needs at least one digit after its optional sign.
    const std::optional<char> digit = next_byte();
    if (!digit) fail("EOF while parsing a value");
    if (!is_digit(*digit)) fail("invalid number");
    skip_digits();
    number.fits_integer = false;
  }
  return number;
}

void JsonReader::skip_digits() {
  while (is_digit(peek_or_nul())) advance();
}

// The current byte must be a minus or a digit; every caller checks this before calling.
JsonNumber JsonReader::read_number() {
  const std::size_t start = index_;
  const bool negative = text_[index_] == '-';
  if (negative) advance();
  const ScannedNumber number = scan_number();
  if (number.fits_integer && !negative) return number.magnitude;
  constexpr auto most_negative = static_cast<std::uint64_t>(1) << 63;
  // Negative integers down to -2^63 are negated in unsigned arithmetic: "-9223372036854775808" has
  // magnitude 2^63, and 0 - 2^63 wraps to 2^63, which converts to the most negative int64. "-0"
  // has magnitude 0, so it falls through and becomes the double -0.0.
  if (number.fits_integer && number.magnitude != 0 && number.magnitude <= most_negative) {
    return static_cast<std::int64_t>(0 - number.magnitude);
  }
  // The whole text, sign included, goes to from_chars, which accepts a leading minus.
  const std::string_view digits = text_.substr(start, index_ - start);
  double value = 0;
  const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), value).ec;
  // Out of range covers both overflow and underflow; is_below_one tells them apart, so "1e400"
  // fails and "1e-400" reads as 0.0.
  if (error == std::errc::result_out_of_range) {
    if (!is_below_one(digits)) fail("number out of range");
    // Too small for a double: it rounds to zero, as it would in any reader of doubles.
    return negative ? -0.0 : 0.0;
  }
  return value;
}

// Skips by iteration, not recursion, and calls no enter. open_frames stacks the brackets of the
// outer containers; enclosing is the container of the value just read. Each pass reads one scalar
// or one opening bracket, then consumes commas and closing brackets up to the next value. Example:
// for [1,{"a":2}] the passes read "[", 1, "{" with the key "a" and its colon, then 2, after which
// "}" and "]" close and it returns.
void JsonReader::skip_value() {
  std::string open_frames;
  std::optional<char> enclosing;
  while (true) {
    const std::optional<char> next = peek();
    if (!next) fail_at_peek("EOF while parsing a value");
    std::optional<char> opened;
    switch (*next) {
      case 'n':
        read_null();
        break;
      case 't':
        advance();
        read_ident("rue");
        break;
      case 'f':
        advance();
        read_ident("alse");
        break;
      case '"':
        advance();
        skip_string();
        break;
      case '[':
      case '{':
        // An opening bracket pushes the container it sits in, if any, and becomes the innermost
        // one.
        if (enclosing) open_frames += *enclosing;
        enclosing.reset();
        advance();
        opened = *next;
        break;
      default:
        if (*next != '-' && !is_digit(*next)) fail_at_peek("expected value");
        if (*next == '-') advance();
        static_cast<void>(scan_number());
    }
    // Right after an opening bracket no comma is allowed, only the closing bracket or the first
    // element.
    bool accept_comma = !opened;
    char frame = '\0';
    if (opened) {
      frame = *opened;
    } else if (enclosing) {
      frame = *enclosing;
      enclosing.reset();
    } else if (!open_frames.empty()) {
      frame = open_frames.back();
      open_frames.pop_back();
    } else {
      // A top-level scalar is the whole value.
      return;
    }
    while (true) {
      const std::optional<char> after = peek();
      if (!after)
        fail_at_peek(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
      if (*after == ',' && accept_comma) {
        advance();
        break;
      }
      // A closing bracket must match the innermost container; closing it makes the next outer one
      // current, where a comma or another close may follow.
      const bool closes = (*after == ']' && frame == '[') || (*after == '}' && frame == '{');
      if (!closes) {
        if (accept_comma)
          fail_at_peek(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
        // After an opening bracket, a byte that does not close it starts the first element.
        break;
      }
      advance();
      // Closing the outermost container ends the skipped value.
      if (open_frames.empty()) return;
      frame = open_frames.back();
      open_frames.pop_back();
      accept_comma = true;
    }
    // In an object each element starts with a string key and a colon; the next pass reads its
    // value.
    if (frame == '{') {
      const std::optional<char> quote = peek();
      if (!quote) fail_at_peek("EOF while parsing an object");
      if (*quote != '"') fail_at_peek("key must be a string");
      advance();
      skip_string();
      read_colon();
    }
    // The next value read belongs to this container.
    enclosing = frame;
  }
}

// remaining_depth_ starts at 128 and is decremented first, so the 128th nested enter fails while
// 127 levels pass; leave gives a level back.
void JsonReader::enter() {
  if (--remaining_depth_ == 0) fail_at_peek("recursion limit exceeded");
}

// The first element needs no comma; each later one must follow a comma, and a comma followed by
// "]" is a trailing comma. `first` belongs to the caller and is cleared at the first element.
bool JsonReader::has_next_element(bool& first) {
  const std::optional<char> next = peek();
  if (!next) fail_at_peek("EOF while parsing a list");
  if (*next == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (*next != ',') fail_at_peek("expected `,` or `]`");
  advance();
  const std::optional<char> element = peek();
  if (!element) fail_at_peek("EOF while parsing a value");
  if (*element == ']') fail_at_peek("trailing comma");
  return true;
}

// After a record's array form has read all its fields, extra elements fail: for a record of two
// fields, "[1,2,]" as a trailing comma and "[1,2,3]" as trailing characters.
void JsonReader::end_array() {
  const std::optional<char> next = peek();
  if (!next) fail_at_peek("EOF while parsing a list");
  if (*next == ']') {
    advance();
    return;
  }
  if (*next == ',') {
    advance();
    if (peek() == ']') fail_at_peek("trailing comma");
  }
  fail_at_peek("trailing characters");
}

// Keys follow the comma rules of array elements; a comma before "}" is a trailing comma and a key
// that is not a string fails.
std::optional<std::string> JsonReader::next_key(bool& first) {
  std::optional<char> next = peek();
  if (!next) fail_at_peek("EOF while parsing an object");
  if (*next == '}') return std::nullopt;
  if (*next == ',' && !first) {
    advance();
    next = peek();
  } else if (first) {
    first = false;
  } else {
    fail_at_peek("expected `,` or `}`");
  }
  if (!next) fail_at_peek("EOF while parsing a value");
  if (*next == '"') {
    advance();
    return read_string();
  }
  // fail_at_peek never returns, so nothing needs returning here.
  fail_at_peek(*next == '}' ? "trailing comma" : "key must be a string");
}

void JsonReader::read_colon() {
  const std::optional<char> next = peek();
  if (!next) fail_at_peek("EOF while parsing an object");
  if (*next != ':') fail_at_peek("expected `:`");
  advance();
}

void JsonReader::end_object() {
  const std::optional<char> next = peek();
  if (!next) fail_at_peek("EOF while parsing an object");
  if (*next == '}') {
    advance();
    return;
  }
  fail_at_peek(*next == ',' ? "trailing comma" : "trailing characters");
}

// Only white space may follow; peek skips it and any other byte fails.
void JsonReader::end_of_text() {
  if (peek()) fail_at_peek("trailing characters");
}

}  // namespace korvi
