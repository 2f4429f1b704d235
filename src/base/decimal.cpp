/*
 * Parses decimal integers by stripping one optional sign and reading the digits as an unsigned
 * magnitude, which the signed parser then checks against the int64 range.
 */
#include "base/decimal.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace korvi {
namespace {

// One or more ASCII digits and nothing else, read as an unsigned 64-bit number.
std::optional<std::uint64_t> parse_digits(std::string_view digits) noexcept {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  // Only ASCII digits pass, so a second sign after the stripped one, as in "--5", or any space is
  // refused here.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> parse_signed_decimal(std::string_view text) noexcept {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::optional<std::uint64_t> magnitude = parse_digits(text);
  if (!magnitude) return std::nullopt;
  // On the negative side the magnitude may be one more than the largest int64:
  // "-9223372036854775808" maps straight to the minimum, because negating it as a positive int64
  // would overflow.
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (*magnitude > largest) return std::nullopt;
    return static_cast<std::int64_t>(*magnitude);
  }
  if (*magnitude > largest + 1) return std::nullopt;
  if (*magnitude == largest + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(*magnitude);
}

std::optional<std::uint64_t> parse_unsigned_decimal(std::string_view text) noexcept {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return parse_digits(text);
}

}  // namespace korvi
