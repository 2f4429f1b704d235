#include "http/error_body.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/text.hpp"

namespace korvi {
namespace {

// `text` cut at longest_error_body bytes, with the note of what is left out of it and of the
// `bytes_left` that follow it in the body.
std::string cut(std::string text, std::size_t bytes_left) {
  if (text.size() <= longest_error_body && bytes_left == 0) return text;
  std::size_t end = std::min(text.size(), longest_error_body);
  while (end > 0 && end < text.size() && is_utf8_continuation_byte(text[end])) --end;
  const std::size_t left_out = text.size() - end + bytes_left;
  text.resize(end);
  return text + fmt::format("... ({} bytes left out)", left_out);
}

}  // namespace

std::string error_body_text(const HttpReply& reply, const SentSecrets& secrets) {
  const DecodedHead head =
      reply.body_text_head_or_empty(longest_error_body + longest_hidden_form(secrets));
  return cut(hide_secrets(head.text, secrets), head.bytes_left);
}

}  // namespace korvi
