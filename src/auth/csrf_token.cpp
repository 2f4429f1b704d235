/*
 * Fetches the tenant's CSRF token with one GET that asks for it. A failed status becomes an Error
 * whose body text has the client secret and access token removed. The token is taken from the
 * reply's x-csrf-token header only when every byte of it can stand in a header.
 */
#include "auth/csrf_token.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/error.hpp"
#include "base/text.hpp"
#include "config/profile_store.hpp"
#include "http/error_body.hpp"
#include "http/status.hpp"

namespace korvi {
namespace {

bool is_token_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // A tab or a printable ASCII byte; any other byte, such as a CR or LF, makes token_in give an
  // empty token.
  return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
}

// The trimmed value of the reply's first x-csrf-token header; empty when there is none or when it
// holds a byte that a token cannot.
std::string token_in(const HttpReply& reply) {
  const std::optional<std::string> value = reply.header("x-csrf-token");
  if (!value || !std::all_of(value->begin(), value->end(), is_token_byte)) return {};
  return std::string(trim_white_space(*value));
}

}  // namespace

std::string fetch_csrf_token(HttpClient& client, std::string_view base_url,
                             const std::string& access_token, std::string_view client_secret) {
  const HttpRequest request{
      HttpMethod::get,
      base_url_of(base_url) + "/api/v1/",
      {{"Accept", "application/xml"},
       {"x-csrf-token", "Fetch"},
       {"Authorization", "Bearer " + access_token}},
      {},
  };
  // A failed send is rethrown under this message, so the status check below only ever sees a reply
  // that arrived.
  const HttpReply reply = with_context("failed to fetch iflow metadata for CSRF token",
                                       [&] { return client.send(request); });
  if (!reply.is_success()) {
    throw Error(fmt::format("CSRF token request failed with status {}: {}",
                            status_text(reply.status()),
                            error_body_text(reply, {client_secret, access_token})));
  }
  // A header holding only blanks trims to empty as well, so it is reported as missing.
  std::string token = token_in(reply);
  if (token.empty()) throw Error("CSRF token header was missing from the response");
  return token;
}

}  // namespace korvi
