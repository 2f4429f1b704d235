#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the error text of a refused reply: the first line of `bytes` is the client
// secret, the second the credential, the third the reply's Content-Type and the rest its body,
// which error_body_text decodes, cuts and rids of the secrets. Always true: nothing is refused,
// and anything that escapes is a fault.
bool fuzz_error_body_text(std::string_view bytes) noexcept;

}  // namespace korvi
