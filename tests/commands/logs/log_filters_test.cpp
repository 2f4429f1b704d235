/*
 * Tests the pieces that build message-log queries. log_filter_parts turns the flow option and one
 * start option into filter clauses, and first_logs_url and poll_logs_url join those clauses into
 * request URLs. Every relative start is measured from a FakeClock fixed at `noon`, so the expected
 * instants never change. The first-page URL sorts newest first; the poll URL sorts oldest first
 * and appends a start bound taken from a millisecond instant.
 */
#include "commands/logs/log_filters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_clock.hpp"
#include "support/thrown_error.hpp"

namespace korvi {
namespace {

using test::FakeClock;
using test::thrown_error;

const FakeClock noon(1714564800);  // 2024-05-01T12:00:00Z

// Builds a Logs value in which the lambda sets only the fields a case needs; every other field
// keeps its default.
commands::Logs logs_with(auto&& set) {
  commands::Logs logs;
  set(logs);
  return logs;
}

TEST(LogFilterParts, PutsTheFlowBeforeTheStartTime) {
  // The flow clause always comes before the start clause, and both values are pasted in unchanged.
  // The inner quote and spaces of the flow name, and the leading space of since_time, all survive.
  // "2h" reaches back 7200 seconds from noon.
  const std::vector<std::pair<commands::Logs, std::vector<std::string>>> cases = {
      {{}, {}},
      {logs_with([](auto& l) { l.iflow_id = " Or'ders "; }),
       {"IntegrationFlowName eq ' Or'ders '"}},
      {logs_with([](auto& l) { l.since = "2h"; }), {"LogStart ge datetime'2024-05-01T10:00:00'"}},
      {logs_with([](auto& l) {
         l.iflow_id = "Orders";
         l.since_time = " 2024-05-01T10:00:00";
       }),
       {"IntegrationFlowName eq 'Orders'", "LogStart ge datetime' 2024-05-01T10:00:00'"}},
  };
  for (const auto& [values, parts] : cases) EXPECT_EQ(log_filter_parts(values, noon), parts);
}

// Mutual exclusion is checked before the duration is parsed. So "banana" alongside since_time gets
// the exclusion message, and "banana" on its own gets the duration message.
TEST(LogFilterParts, RefusesBothStartOptionsBeforeReadingTheDuration) {
  const std::vector<std::pair<commands::Logs, std::string>> cases = {
      {logs_with([](auto& l) {
         l.since = "banana";
         l.since_time = "2024-01-01T00:00:00";
       }),
       "--since and --since-time are mutually exclusive"},
      {logs_with([](auto& l) { l.since = "banana"; }),
       "invalid duration format. Use: 30s, 5m, 2h, 7d"},
  };
  for (const auto& refused : cases) {
    EXPECT_EQ(thrown_error([&] { static_cast<void>(log_filter_parts(refused.first, noon)); }),
              refused.second);
  }
}

TEST(FirstLogsUrl, AddsFilterAndTopOnlyWhenGiven) {
  const std::string base = "https://t.example/api";
  EXPECT_EQ(first_logs_url(base, {}, std::nullopt),
            base + "/api/v1/MessageProcessingLogs?$orderby=LogStart desc");
  EXPECT_EQ(first_logs_url(base, {}, 5),
            base + "/api/v1/MessageProcessingLogs?$orderby=LogStart desc&$top=5");
  EXPECT_EQ(first_logs_url(base, {"A", "B"}, 0),
            base + "/api/v1/MessageProcessingLogs?$orderby=LogStart desc&$filter=A and B&$top=0");
}

// Newest is in milliseconds and its fraction is dropped, so ...999 and ...000 give the same
// second. Zero or a negative instant adds no bound. An instant too large for a calendar date
// leaves the datetime quotes empty.
TEST(PollLogsUrl, AddsTheNewestStartInWholeSeconds) {
  const std::string base = "https://t.example/api";
  const std::string path = base + "/api/v1/MessageProcessingLogs?$orderby=LogStart asc&$filter=";
  const std::vector<std::tuple<std::vector<std::string>, std::int64_t, std::string>> cases = {
      {{}, 0, path},
      {{"A"}, -1000, path + "A"},
      {{}, 1714557600999, path + "LogStart ge datetime'2024-05-01T10:00:00'"},
      {{"A", "B"}, 1714557600000, path + "A and B and LogStart ge datetime'2024-05-01T10:00:00'"},
      {{}, 9000000000000000, path + "LogStart ge datetime''"},
  };
  for (const auto& [parts, newest, url] : cases) {
    EXPECT_EQ(poll_logs_url(base, parts, newest), url) << newest;
  }
}

}  // namespace
}  // namespace korvi
