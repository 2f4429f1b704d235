#pragma once

#include <string>
#include <string_view>

#include "http/client.hpp"

namespace korvi {

// Fetches the CSRF token that a changing request to the tenant must carry: GET
// {base_url}/api/v1/ (trailing "/" of `base_url` removed) with `Accept: application/xml`,
// `x-csrf-token: Fetch` and the bearer token, in that order; the token is the first
// `x-csrf-token` reply header, trimmed. Throws Error "failed to fetch iflow metadata for CSRF
// token" over the client's error when no reply arrives, "CSRF token request failed with status
// {}: {}" (status text, body without `client_secret` and `access_token`) for a status outside
// 200 to 299, and "CSRF token header was missing from the response" when the header is absent,
// blank or holds a byte other than a tab or 0x20 to 0x7E.
[[nodiscard]] std::string fetch_csrf_token(HttpClient& client, std::string_view base_url,
                                           const std::string& access_token,
                                           std::string_view client_secret);

}  // namespace korvi
