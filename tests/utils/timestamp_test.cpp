/*
 * Tests parse_timestamp_ms on the OData /Date(n)/ form, on RFC 3339 with and without an offset,
 * and on rejected forms. Also tests format_date, which shows epoch milliseconds as MM-DD-YYYY,
 * timestamps with an offset as UTC, and any other text unchanged.
 */
#include "utils/timestamp.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(ParseTimestampMs, ReadsODataRfc3339AndPlainForms) {
  // The /Date form takes an optional sign and the full int64 range, but no offset suffix. RFC 3339
  // takes Z or a ±hh:mm offset, lowercase t and z, and fractions cut to milliseconds, so .1239
  // gives 123. Without an offset the time is read as UTC. Non-ASCII white space around the text is
  // trimmed.
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"/Date(1700000000000)/", 1700000000000},
      {" /Date(-5)/ ", -5},
      {"/Date(+7)/", 7},
      {"/Date(9223372036854775807)/", INT64_MAX},
      {"/Date(-9223372036854775808)/", INT64_MIN},
      {"/Date(9223372036854775808)/", std::nullopt},
      {"/Date()/", std::nullopt},
      {"/Date(12ab)/", std::nullopt},
      {"/Date(1700000000000+0000)/", std::nullopt},
      {"2023-11-14T22:13:20Z", 1700000000000},
      {"2023-11-14T23:13:20+01:00", 1700000000000},
      {"2023-11-14T16:43:20-05:30", 1700000000000},
      {"2023-11-14t22:13:20z", 1700000000000},
      {"2023-11-14T22:13:20.1239Z", 1700000000123},
      {"1969-12-31T23:59:59.999Z", -1},
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"2023-02-29T00:00:00Z", std::nullopt},
      {"2023-11-14T22:13:20", 1700000000000},
      {"2023-11-14T22:13:20.5", 1700000000500},
      {"\u00A02023-11-14T22:13:20\u3000", 1700000000000},
      {"2023-11-14T22:13:20.", std::nullopt},
      {"2023-11-14T22:13:20+0100", std::nullopt},
      {"2023-11-14 22:13:20", std::nullopt},
      {"2023-11-14T24:00:00Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, instant] : cases) EXPECT_EQ(parse_timestamp_ms(text), instant) << text;
}

TEST(FormatDate, ShowsMillisecondsAsDateAndRfc3339InUtc) {
  // Digits alone are read as milliseconds, so 1700000000 lands in January 1970. Values past either
  // dated bound, timestamps without an offset, and text with a leading space come back unchanged,
  // although parse_timestamp_ms trims the space and accepts a timestamp without an offset.
  // Fractions are dropped, and a negative year keeps its sign after the hyphen.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1700000000000", "11-14-2023"},
      {"1700000000", "01-20-1970"},
      {"-1", "12-31-1969"},
      {"+1700000000000", "11-14-2023"},
      {"8210266876799999", "12-31-262142"},
      {"-8334601315200000", "12-31--262144"},
      {"8210266876800000", "8210266876800000"},
      {"-8334601315200001", "-8334601315200001"},
      {"9223372036854775808", "9223372036854775808"},
      {"2023-11-14T23:13:20+01:00", "2023-11-14 22:13:20 UTC"},
      {"2023-11-14T22:13:20.999Z", "2023-11-14 22:13:20 UTC"},
      {"0000-01-01T00:00:00+01:00", "-0001-12-31 23:00:00 UTC"},
      {"2023-11-14T22:13:20", "2023-11-14T22:13:20"},
      {" 1700000000000", " 1700000000000"},
      {"", ""},
      {"yesterday", "yesterday"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(format_date(text), shown) << text;
}

}  // namespace
}  // namespace korvi
