/*
 * since_to_timestamp turns a duration such as "30s", "5m", "2h" or "7d" into the instant that far
 * before the clock's current second, printed without a zone. Surrounding whitespace and a leading
 * plus are accepted. Results before the epoch clamp to the epoch; this includes amounts that would
 * overflow, such as the largest 64-bit count of seconds.
 */
#include "commands/logs/since_to_timestamp.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_clock.hpp"
#include "support/thrown_error.hpp"

namespace korvi {
namespace {

using test::FakeClock;
using test::thrown_error;

constexpr std::uint64_t noon = 1714564800;  // 2024-05-01T12:00:00Z

TEST(SinceToTimestamp, ReachesBackFromNowInWholeSeconds) {
  const std::vector<std::tuple<std::string, std::uint64_t, std::string>> cases = {
      {"30s", noon, "2024-05-01T11:59:30"},
      {"+2h", noon, "2024-05-01T10:00:00"},
      {" 5m\n", noon, "2024-05-01T11:55:00"},
      {"7d", noon, "2024-04-24T12:00:00"},
      {"0s", noon, "2024-05-01T12:00:00"},
      {"100000d", noon, "1970-01-01T00:00:00"},
      {"18446744073709551615s", noon, "1970-01-01T00:00:00"},
      {"1s", 0, "1970-01-01T00:00:00"},
  };
  for (const auto& [since, now, start] : cases) {
    EXPECT_EQ(since_to_timestamp(since, FakeClock(now)), start) << since;
  }
}

// A minus sign, an uppercase unit, an unknown unit, a missing unit and empty text all get the same
// format message. A clock at UINT64_MAX has no calendar date, so even "0s" gives "invalid
// timestamp".
TEST(SinceToTimestamp, RefusesWhatIsNoDurationAndAStartWithoutDate) {
  const std::vector<std::tuple<std::string, std::uint64_t, std::string>> cases = {
      {"2", noon, "invalid duration format. Use: 30s, 5m, 2h, 7d"},
      {"-5m", noon, "invalid duration format. Use: 30s, 5m, 2h, 7d"},
      {"5M", noon, "invalid duration format. Use: 30s, 5m, 2h, 7d"},
      {"1w", noon, "invalid duration format. Use: 30s, 5m, 2h, 7d"},
      {"", noon, "invalid duration format. Use: 30s, 5m, 2h, 7d"},
      {"banana", noon, "invalid duration format. Use: 30s, 5m, 2h, 7d"},
      {"0s", UINT64_MAX, "invalid timestamp"},
  };
  for (const auto& [since, now, message] : cases) {
    const FakeClock clock(now);
    const std::string& text = since;
    EXPECT_EQ(thrown_error([&] { static_cast<void>(since_to_timestamp(text, clock)); }), message)
        << since;
  }
}

}  // namespace
}  // namespace korvi
