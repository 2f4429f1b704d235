#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvi {

// Builds pretty-printed JSON in memory: two spaces of indentation per level, each member on its
// own line as key, ": " and value, an empty object as "{}", no line feed after the last "}".
class JsonWriter {
 public:
  void begin_object();
  // Starts the next member of the innermost object; its value follows.
  void key(std::string_view key);
  void end_object();
  void string(std::string_view text);
  void number(std::uint64_t value);

  [[nodiscard]] std::string take() { return std::move(out_); }

 private:
  std::string out_;
  std::vector<bool> object_has_members_;
};

// `text` as a JSON string: quotation mark and backslash escaped, characters below U+0020 as \b,
// \t, \n, \f, \r or \u00xx, everything else as it is.
[[nodiscard]] std::string quote_json_string(std::string_view text);

}  // namespace korvi
