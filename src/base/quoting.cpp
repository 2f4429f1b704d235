/*
 * Wraps text in double quotes, escaping a fixed set itself and asking the caller's function about
 * every other byte.
 */
#include "base/quoting.hpp"

namespace korvi {

std::string quote_text(std::string_view text, ByteEscape escape) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        // Passed unsigned, so bytes 0x80 and up reach the escape function as 128 to 255.
        if (const auto escaped = escape(static_cast<unsigned char>(c))) {
          quoted += *escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

}  // namespace korvi
