#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The text that stands for `byte` in a quoted text; nothing when the byte stays as it is.
using ByteEscape = std::optional<std::string> (*)(unsigned char byte);

// `text` in double quotes: '"' and '\' behind a backslash, tab, line feed and carriage return as
// \t, \n and \r, and each other byte that `escape` gives a text for replaced by that text.
[[nodiscard]] std::string quote_text(std::string_view text, ByteEscape escape);

}  // namespace korvi
