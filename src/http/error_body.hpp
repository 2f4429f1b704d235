#pragma once

// The body of a refused reply as an error text shows it.

#include <cstddef>
#include <string>

#include "http/reply.hpp"
#include "http/secret_mask.hpp"

namespace korvi {

// The longest part of a reply body that an error text shows.
inline constexpr std::size_t longest_error_body = std::size_t{64} << 10;

// The body as text (empty when it cannot be read) without the secrets (hide_secrets); past
// longest_error_body bytes it is cut at a character's start, with a note of how many bytes were
// left out. Only the start of the body that can be shown, with room for a secret that crosses
// the cut, is decoded and searched for secrets; the bytes of the body past it are counted as they
// are.
[[nodiscard]] std::string error_body_text(const HttpReply& reply, const SentSecrets& secrets);

}  // namespace korvi
