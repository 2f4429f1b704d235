#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace korvi {

enum class UnsignedValueProblem { empty, invalid_digit, too_large };

// Reads an unsigned 64-bit decimal: an optional "+" and one or more digits 0-9, nothing else.
[[nodiscard]] std::variant<std::uint64_t, UnsignedValueProblem> parse_unsigned_value(
    std::string_view text) noexcept;

// The reason that a usage error gives for `problem`.
[[nodiscard]] std::string_view describe(UnsignedValueProblem problem) noexcept;

}  // namespace korvi
