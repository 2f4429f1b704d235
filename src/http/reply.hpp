#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/charset.hpp"

namespace korvi {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// A reply whose head arrived: status and headers, and the body or the failure that broke it off.
class HttpReply {
 public:
  HttpReply(int status, HttpHeaders headers, std::string body,
            std::optional<std::string> body_failure);

  [[nodiscard]] int status() const { return status_; }
  // True for a status from 200 to 299.
  [[nodiscard]] bool is_success() const { return status_ >= 200 && status_ <= 299; }
  // The value of the first header of that name (ASCII case-insensitive).
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;

  // The body as sent. Throws Error with the transport's message when it broke off.
  [[nodiscard]] const std::string &body_bytes() const;
  // As body_bytes, but moves the body out of the reply, which is left without one.
  [[nodiscard]] std::string take_body_bytes() &&;
  // The body decoded by the charset of its Content-Type (UTF-8 when none), invalid sequences
  // replaced by U+FFFD. Throws Error with the transport's message when it broke off.
  [[nodiscard]] std::string body_text() const;
  // As body_text, but moves the body out of the reply, which is left without one, when it is
  // text as it stands.
  [[nodiscard]] std::string take_body_text() &&;
  // As body_text, but the empty text when the body broke off.
  [[nodiscard]] std::string body_text_or_empty() const;
  // The start of body_text_or_empty, at least `wanted` bytes of it (decode_text_head); only that
  // start is decoded.
  [[nodiscard]] DecodedHead body_text_head_or_empty(std::size_t wanted) const;

 private:
  // The charset parameter of the Content-Type, when there is one.
  [[nodiscard]] std::optional<std::string> charset() const;

  int status_;
  HttpHeaders headers_;
  std::string body_;
  std::optional<std::string> body_failure_;
};

}  // namespace korvi
