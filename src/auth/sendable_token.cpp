/*
 * The length is checked before the characters, so an overlong token is reported for its length
 * alone.
 */
#include "auth/sendable_token.hpp"

#include "http/header_value.hpp"

namespace korvi {

std::optional<std::string_view> unsendable_token_reason(std::string_view token) {
  if (token.size() > longest_access_token) {
    return "access_token is too long to be sent in an HTTP header";
  }
  if (!is_valid_header_value(token)) {
    return "access_token holds a character that cannot be sent in an HTTP header";
  }
  return std::nullopt;
}

}  // namespace korvi
