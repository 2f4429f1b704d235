#pragma once

#include "base/error.hpp"
#include "http/reply.hpp"
#include "json/records.hpp"

namespace korvi {

// The body read as one JSON value of type T. Throws Error with the transport's message when the
// body broke off, and "error decoding response body" over the JSON reader's message when it is
// not such a value.
template <typename T>
[[nodiscard]] T body_json(const HttpReply& reply) {
  const std::string& body = reply.body_bytes();
  return with_context("error decoding response body", [&] { return parse_json<T>(body); });
}

}  // namespace korvi
