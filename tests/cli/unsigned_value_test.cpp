/*
 * Tests parse_unsigned_value, which yields either a 64-bit value or an UnsignedValueProblem naming
 * why the text was refused. The cases fix the accepted form: one optional '+', then one or more
 * decimal digits, leading zeros allowed, up to 2^64 - 1.
 */
#include "cli/unsigned_value.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <variant>
#include <vector>

namespace korvi {
namespace {

using Result = std::variant<std::uint64_t, UnsignedValueProblem>;

TEST(ParseUnsignedValue, ReadsOptionalPlusAndDecimalDigitsOnly) {
  // Only empty text gives empty; a lone '+' has no digits and counts as invalid_digit. A run of
  // digits past 2^64 - 1 gives too_large rather than invalid_digit.
  const std::vector<std::pair<std::string_view, Result>> cases = {
      {"0", 0u},
      {"+5", 5u},
      {"010", 10u},
      {"18446744073709551615", 18446744073709551615u},
      {"+18446744073709551615", 18446744073709551615u},
      {"", UnsignedValueProblem::empty},
      {"+", UnsignedValueProblem::invalid_digit},
      {"-5", UnsignedValueProblem::invalid_digit},
      {"5x", UnsignedValueProblem::invalid_digit},
      {"0x10", UnsignedValueProblem::invalid_digit},
      {" 5", UnsignedValueProblem::invalid_digit},
      {"5 ", UnsignedValueProblem::invalid_digit},
      {"1_000", UnsignedValueProblem::invalid_digit},
      {"++5", UnsignedValueProblem::invalid_digit},
      {"18446744073709551616", UnsignedValueProblem::too_large},
      {"99999999999999999999", UnsignedValueProblem::too_large},
  };
  for (const auto& [text, expected] : cases) {
    // The variants compare equal only when they hold the same alternative with the same value.
    EXPECT_EQ(parse_unsigned_value(text), expected) << text;
  }
}

}  // namespace
}  // namespace korvi
