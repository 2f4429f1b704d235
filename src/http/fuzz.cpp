#include "http/fuzz.hpp"

#include <string>

#include "http/error_body.hpp"

namespace korvi {
namespace {

// The text up to the next line feed, taken off the front of `bytes`.
std::string_view take_line(std::string_view& bytes) {
  const std::size_t end = bytes.find('\n');
  const std::string_view line = bytes.substr(0, end);
  bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  return line;
}

}  // namespace

bool fuzz_error_body_text(std::string_view bytes) noexcept {
  const std::string_view client_secret = take_line(bytes);
  const std::string_view credential = take_line(bytes);
  const std::string content_type(take_line(bytes));
  const HttpReply reply(401, {{"Content-Type", content_type}}, std::string(bytes), std::nullopt);
  static_cast<void>(error_body_text(reply, {client_secret, credential}));
  return true;
}

}  // namespace korvi
