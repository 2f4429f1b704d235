/*
 * Encodes each name and value byte by byte, then joins the pairs as name=value with "&" between
 * them, in the order given.
 */
#include "http/form_encoding.hpp"

#include <fmt/format.h>

namespace korvi {
namespace {

bool is_unreserved(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
         c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string encode_form_component(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    if (is_unreserved(c)) {
      encoded += c;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      // The cast keeps bytes above 0x7F from going negative, so byte 0xE9 gives "%E9".
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

std::string encode_form(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // "&" goes only between fields, so an empty list gives an empty body.
    if (!body.empty()) body += '&';
    body += encode_form_component(name) + "=" + encode_form_component(value);
  }
  return body;
}

}  // namespace korvi
