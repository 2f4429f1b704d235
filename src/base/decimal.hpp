#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvi {

// `text` read as a decimal integer: an optional "+" or "-", then one or more ASCII digits and
// nothing else; nothing when it is not one or does not fit 64 bits.
[[nodiscard]] std::optional<std::int64_t> parse_signed_decimal(std::string_view text) noexcept;

// `text` read as an unsigned decimal integer: an optional "+", then one or more ASCII digits and
// nothing else; nothing when it is not one or does not fit 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) noexcept;

}  // namespace korvi
