#pragma once

#include <string_view>

namespace korvi {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// `text` without the characters of the Unicode White_Space list at both ends. Invalid UTF-8 is
// left as it is.
[[nodiscard]] std::string_view trim_white_space(std::string_view text) noexcept;

// True when both texts are equal after folding ASCII letters to lower case.
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view left,
                                              std::string_view right) noexcept;

}  // namespace korvi
