/*
 * Turns command-line text into an unsigned 64-bit number or one of three problems, and gives each
 * problem its reason text. One leading "+" is allowed, then ASCII digits only, so "-5", " 5" and a
 * lone "+" are refused as invalid digits.
 */
#include "cli/unsigned_value.hpp"

#include <limits>

namespace korvi {

std::variant<std::uint64_t, UnsignedValueProblem> parse_unsigned_value(
    std::string_view text) noexcept {
  if (text.empty()) return UnsignedValueProblem::empty;
  if (text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return UnsignedValueProblem::invalid_digit;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return UnsignedValueProblem::invalid_digit;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // The check comes before the multiply so that value * 10 + digit cannot wrap: with value
    // 1844674407370955161, digit 5 passes because (max - 5) / 10 equals it, giving max, while
    // digit 6 fails because (max - 6) / 10 is 1844674407370955160.
    if (value > (max - digit) / 10) return UnsignedValueProblem::too_large;
    value = value * 10 + digit;
  }
  return value;
}

std::string_view describe(UnsignedValueProblem problem) noexcept {
  switch (problem) {
    case UnsignedValueProblem::empty:
      return "the value is empty";
    case UnsignedValueProblem::invalid_digit:
      return "the value holds an invalid digit";
    case UnsignedValueProblem::too_large:
      return "the value is too large (at most 18446744073709551615)";
  }
  return {};
}

}  // namespace korvi
