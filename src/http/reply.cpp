/*
 * Keeps a received reply and hands out its body as bytes or as decoded text. body_failure_ decides
 * every body accessor: the plain and take_ ones throw Error carrying its message, and the
 * _or_empty ones give an empty or default result. Headers are searched in order, and the charset
 * comes from the first Content-Type.
 */
#include "http/reply.hpp"

#include <utility>

#include "base/error.hpp"
#include "base/text.hpp"
#include "http/charset.hpp"

namespace korvi {

HttpReply::HttpReply(int status, HttpHeaders headers, std::string body,
                     std::optional<std::string> body_failure)
    : status_(status),
      headers_(std::move(headers)),
      body_(std::move(body)),
      body_failure_(std::move(body_failure)) {}

std::optional<std::string> HttpReply::header(std::string_view name) const {
  for (const auto& [key, value] : headers_) {
    if (equals_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

const std::string& HttpReply::body_bytes() const {
  if (body_failure_) throw Error(*body_failure_);
  return body_;
}

std::string HttpReply::take_body_bytes() && {
  if (body_failure_) throw Error(*body_failure_);
  return std::move(body_);
}

std::string HttpReply::body_text() const { return decode_text(body_bytes(), charset()); }

std::string HttpReply::take_body_text() && {
  const std::optional<std::string> charset = this->charset();
  // body_bytes runs first, so a broken-off body throws before anything is moved; the raw body
  // moves out only when is_text_as_it_stands accepts it.
  if (is_text_as_it_stands(body_bytes(), charset)) return std::move(body_);
  return decode_text(body_, charset);
}

std::string HttpReply::body_text_or_empty() const {
  return body_failure_ ? std::string() : body_text();
}

DecodedHead HttpReply::body_text_head_or_empty(std::size_t wanted) const {
  if (body_failure_) return {};
  return decode_text_head(body_, charset(), wanted);
}

std::optional<std::string> HttpReply::charset() const {
  const std::optional<std::string> content_type = header("Content-Type");
  return content_type ? charset_of(*content_type) : std::nullopt;
}

}  // namespace korvi
