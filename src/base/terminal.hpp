#pragma once

#include <string_view>

namespace korvi {

// The descriptor of standard error.
inline constexpr int standard_error_descriptor = 2;

// True when `descriptor` refers to a terminal.
[[nodiscard]] bool is_terminal(int descriptor) noexcept;

// Writes all of `text` to `descriptor`; failures are ignored.
void write_to_descriptor(int descriptor, std::string_view text) noexcept;

}  // namespace korvi
