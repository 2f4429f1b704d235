/*
 * Checks format_elapsed, which picks milliseconds, seconds, minutes or hours by the span's length,
 * and parse_since, which reads a count with a one-letter unit into seconds.
 */
#include "utils/duration.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(FormatElapsed, ChoosesTheFormByLength) {
  struct Case {
    std::int64_t start;
    std::int64_t end;
    std::string shown;
  };
  // An end before the start shows a dash. Spans under a minute keep three decimals, spans under an
  // hour show minutes plus milliseconds, and from an hour on whole seconds are shown with hours
  // not wrapped at 24. The INT64_MIN to INT64_MAX span of 2^64 - 1 ms is 5124095576030 hours.
  const std::vector<Case> cases = {
      {1000, 999, "—"},
      {INT64_MAX, INT64_MIN, "—"},
      {5, 5, "0ms"},
      {0, 1, "0.001s"},
      {0, 50, "0.050s"},
      {0, 59'999, "59.999s"},
      {0, 60'000, "1m 00.000s"},
      {0, 61'005, "1m 01.005s"},
      {0, 3'599'999, "59m 59.999s"},
      {0, 3'600'000, "1h 00m 00s"},
      {0, 3'723'000, "1h 02m 03s"},
      {-90'061'001, 0, "25h 01m 01s"},
      {INT64_MIN, INT64_MAX, "5124095576030h 25m 51s"},
  };
  for (const auto& [start, end, shown] : cases) {
    EXPECT_EQ(format_elapsed(start, end), shown) << start << " " << end;
  }
}

TEST(ParseSince, ReadsACountAndAUnit) {
  // Accepts only lowercase s, m, h or d after digits with an optional plus, and trims surrounding
  // white space, even U+3000. 213503982334601 days times 86400 is 18446744073709526400, within
  // uint64, while one more day passes UINT64_MAX and gives nullopt.
  const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
      {"30s", 30},
      {"5m", 300},
      {"2h", 7'200},
      {"7d", 604'800},
      {"+5m", 300},
      {" 5m\u3000", 300},
      {"0s", 0},
      {"007m", 420},
      {"18446744073709551615s", UINT64_MAX},
      {"213503982334601d", 18446744073709526400u},
      {"213503982334602d", std::nullopt},
      {"18446744073709551616s", std::nullopt},
      {"5", std::nullopt},
      {"m", std::nullopt},
      {"", std::nullopt},
      {"5M", std::nullopt},
      {"-5m", std::nullopt},
      {"+m", std::nullopt},
      {"5 m", std::nullopt},
      {"1.5h", std::nullopt},
      {"5min", std::nullopt},
      {"m5", std::nullopt},
      {"5w", std::nullopt},
      {"5µ", std::nullopt},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(parse_since(text), seconds) << text;
}

}  // namespace
}  // namespace korvi
