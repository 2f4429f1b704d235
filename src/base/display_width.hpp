#pragma once

#include <cstddef>
#include <string_view>

namespace korvi {

// The number of terminal columns `text` occupies: wide and fullwidth characters two, combining
// marks and other zero-width characters none, others one. A byte outside valid UTF-8 counts one.
[[nodiscard]] std::size_t display_width(std::string_view text) noexcept;

// The longest start of `text` that occupies at most `columns` terminal columns, never ending
// inside a character; zero-width characters that follow the last character it holds stay with it.
[[nodiscard]] std::string_view display_prefix(std::string_view text, std::size_t columns) noexcept;

}  // namespace korvi
