#pragma once

#include <string>

namespace korvi {

// The status as its three-digit code, a blank and its registered reason phrase
// ("404 Not Found"), or "<unknown status code>" after the code when none is registered.
[[nodiscard]] std::string status_text(int status);

}  // namespace korvi
