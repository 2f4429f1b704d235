#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvi {

// A fault found while reading JSON. `index` is the byte offset up to which the text was read when
// the fault was found; a fault raised without one (a record rule) is placed where its enclosing
// value ends.
struct JsonFailure {
  std::string message;
  std::optional<std::size_t> index;
};

// A JSON number as read: a non-negative integer, a negative integer or anything else.
using JsonNumber = std::variant<std::uint64_t, std::int64_t, double>;

// The token level of the strict JSON reader (RFC 8259): white space is TAB, LF, CR and space only.
// Every fault is thrown as JsonFailure with the byte offset its position is counted from.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Skips white space; the next byte, or nothing at the end of the text.
  [[nodiscard]] std::optional<char> peek();
  void advance() { ++index_; }
  [[nodiscard]] std::size_t index() const { return index_; }

  // Fails at the byte read last, or including the byte about to be read.
  [[noreturn]] void fail(std::string message) const;
  [[noreturn]] void fail_at_peek(std::string message) const;
  // Reads the value that is there and fails with "invalid type: {found}, expected {expected}".
  [[noreturn]] void fail_invalid_type(std::string_view expected);

  // `null`, read from its first letter on.
  void read_null();
  // A string whose opening quote has been read; it must be valid UTF-8.
  [[nodiscard]] std::string read_string();
  // A number at the current byte (its sign included).
  [[nodiscard]] JsonNumber read_number();
  // Reads and drops one value of any kind.
  void skip_value();

  // Nesting of arrays and objects that are read into values; fails past 127 levels.
  void enter();
  void leave() { ++remaining_depth_; }

  // Inside an array whose "[" has been read: true when another element follows.
  [[nodiscard]] bool has_next_element(bool& first);
  // Consumes the "]" that ends an array.
  void end_array();
  // Inside an object whose "{" has been read: the next key, or nothing at the closing "}".
  [[nodiscard]] std::optional<std::string> next_key(bool& first);
  void read_colon();
  // Consumes the "}" that ends an object.
  void end_object();
  // After the top-level value only white space may follow.
  void end_of_text();

 private:
  [[nodiscard]] std::optional<char> next_byte();
  [[nodiscard]] char peek_or_nul() const;
  void read_ident(std::string_view rest);
  void read_escape(std::string& out);
  void read_unicode_escape(std::string& out);
  [[nodiscard]] std::uint16_t read_hex_escape();
  void skip_string();
  struct ScannedNumber {
    std::uint64_t magnitude = 0;
    bool fits_integer = true;  // no fraction, no exponent, at most 2^64 - 1
  };
  // Reads a number's text after its sign.
  [[nodiscard]] ScannedNumber scan_number();
  void skip_digits();

  std::string_view text_;
  std::size_t index_ = 0;
  int remaining_depth_ = 128;
};

// "integer `5`", "floating point `1.5`": how a number is named in an invalid-type message.
[[nodiscard]] std::string describe_json_number(const JsonNumber& number);

}  // namespace korvi
