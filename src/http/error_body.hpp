#pragma once

// The body of a refused reply as an error text shows it.

#include <cstddef>
#include <string>
#include <string_view>

#include "http/reply.hpp"

namespace korvi {

// The longest part of a reply body that an error text shows.
inline constexpr std::size_t longest_error_body = std::size_t{64} << 10;

// The body as text (empty when it cannot be read) with every occurrence of `secret`, as it stands
// or form-encoded, shown as "***"; past longest_error_body bytes it is cut at a character's
// start, with a note of how many bytes were left out.
[[nodiscard]] std::string error_body_text(const HttpReply& reply, std::string_view secret);

}  // namespace korvi
