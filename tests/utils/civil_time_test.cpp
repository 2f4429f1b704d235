/*
 * Tests the civil-calendar conversions. Every day over about four thousand years must follow the
 * day before and convert back to the same day number. format_utc and format_utc_seconds must write
 * the fields of a %-style pattern and give nullopt outside the dated range.
 */
#include "utils/civil_time.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(CivilTime, EveryDayFollowsTheDayBefore) {
  constexpr std::int64_t ms_per_day = 86'400'000;
  // Day 0 is 1970-01-01, so multiplying by ms_per_day gives each day's midnight in epoch
  // milliseconds; the range crosses year 0 into negative years.
  const std::int64_t first = days_from_civil(-1201, 12, 31);
  const std::int64_t last = days_from_civil(2801, 1, 1);
  auto previous = utc_date_time_from_ms(first * ms_per_day);
  ASSERT_TRUE(previous);
  for (std::int64_t day = first + 1; day <= last; ++day) {
    const auto date = utc_date_time_from_ms(day * ms_per_day);
    ASSERT_TRUE(date);
    const bool next_day = date->day == previous->day + 1 && date->month == previous->month &&
                          date->year == previous->year;
    // A month boundary needs the previous date on its month's last day, taken from days_in_month
    // so leap Februaries count. The new date must be either the following month number or a
    // December to January step with the year one higher.
    const bool next_month =
        date->day == 1 && previous->day == days_in_month(previous->year, previous->month) &&
        (date->month == previous->month + 1 ||
         (date->month == 1 && previous->month == 12 && date->year == previous->year + 1));
    ASSERT_TRUE(next_day || next_month) << date->year << "-" << date->month << "-" << date->day;
    // Checks the round trip: the date just produced must map back to the day it came from.
    ASSERT_EQ(days_from_civil(date->year, date->month, date->day), day);
    previous = date;
  }
}

TEST(FormatUtc, WritesTheFieldsOfThePattern) {
  // The cases show several rules. Milliseconds are dropped, not rounded, so 999 still shows :20.
  // Times before the epoch go down to the earlier second, so -1 is 23:59:59 of the day before. %%
  // gives %, while an unknown %q and a lone trailing % stay as they are. The year before 0000 is
  // written -0001. One millisecond past either dated bound gives nullopt.
  const std::vector<std::tuple<std::int64_t, std::string, std::optional<std::string>>> cases = {
      {1700000000999, "%Y-%m-%dT%H:%M:%S", "2023-11-14T22:13:20"},
      {-1, "%Y-%m-%d %H:%M:%S", "1969-12-31 23:59:59"},
      {951782400000, "%d.%m.%Y", "29.02.2000"},
      {0, "%% %q %", "% %q %"},
      {-62167219200001, "%Y-%m-%d", "-0001-12-31"},
      {latest_dated_ms, "%Y-%m-%d %H:%M:%S", "262142-12-31 23:59:59"},
      {earliest_dated_ms, "%Y-%m-%d %H:%M:%S", "-262144-12-31 00:00:00"},
      {latest_dated_ms + 1, "%Y", std::nullopt},
      {earliest_dated_ms - 1, "%Y", std::nullopt},
  };
  for (const auto& [epoch_ms, pattern, text] : cases) {
    EXPECT_EQ(format_utc(epoch_ms, pattern), text) << epoch_ms << " " << pattern;
  }
}

TEST(FormatUtcSeconds, WritesWholeSecondsUpToTheLastDatedOne) {
  // Any second past the last dated millisecond's second, up to UINT64_MAX, must give nullopt.
  constexpr std::uint64_t last_second = latest_dated_ms / 1000;
  const std::vector<std::pair<std::uint64_t, std::optional<std::string>>> cases = {
      {0, "1970-01-01 00:00:00"},
      {1714557600, "2024-05-01 10:00:00"},
      {last_second, "262142-12-31 23:59:59"},
      {last_second + 1, std::nullopt},
      {UINT64_MAX, std::nullopt},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(format_utc_seconds(seconds, "%Y-%m-%d %H:%M:%S"), text) << seconds;
  }
}

}  // namespace
}  // namespace korvi
