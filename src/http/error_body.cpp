#include "http/error_body.hpp"

#include <fmt/format.h>

#include "http/form_encoding.hpp"

namespace korvi {
namespace {

constexpr std::string_view secret_mask = "***";

// `text` with every occurrence of the non-empty `secret` replaced by the mask.
std::string hide(std::string_view text, std::string_view secret) {
  std::string shown;
  std::size_t start = 0;
  for (std::size_t found = text.find(secret); found != std::string_view::npos;
       found = text.find(secret, start)) {
    shown.append(text.substr(start, found - start)).append(secret_mask);
    start = found + secret.size();
  }
  return shown.append(text.substr(start));
}

// `text` without `secret` in either of the forms a reply can echo it in: as sent in the token
// request's form body, or decoded.
std::string hide_secret(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  const std::string encoded = encode_form_component(secret);
  if (encoded != secret) text = hide(text, encoded);
  return hide(text, secret);
}

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string cut(std::string text) {
  if (text.size() <= longest_error_body) return text;
  std::size_t end = longest_error_body;
  while (end > 0 && is_continuation_byte(text[end])) --end;
  const std::size_t left_out = text.size() - end;
  text.resize(end);
  return text + fmt::format("... ({} bytes left out)", left_out);
}

}  // namespace

std::string error_body_text(const HttpReply& reply, std::string_view secret) {
  return cut(hide_secret(reply.body_text_or_empty(), secret));
}

}  // namespace korvi
