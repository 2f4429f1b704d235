#pragma once

// Whether an access token can go out as the value of "Authorization: Bearer {token}".

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvi {

// The longest access token that is used: a quarter of the 1 MiB in which libcurl builds a
// request head, so that the token, the URL and the other headers fit in it together. Real tokens
// are a few KiB long.
inline constexpr std::size_t longest_access_token = std::size_t{256} << 10;

// Why `token` cannot be sent: "access_token is too long to be sent in an HTTP header" or
// "access_token holds a character that cannot be sent in an HTTP header"; nothing when it can.
[[nodiscard]] std::optional<std::string_view> unsendable_token_reason(std::string_view token);

}  // namespace korvi
