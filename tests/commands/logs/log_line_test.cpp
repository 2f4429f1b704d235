/*
 * Tests format_log_line, which renders one message-log entry as a single terminal line of five
 * columns: start, coloured status, guid, right-aligned duration, then the flow name padded to 30
 * characters. One overload takes a MessageLogEntry and the other takes the five fields separately.
 * Start and end may be "/Date(ms)/" or ISO-like text. Unparsable starts are shown as sent, and
 * missing values show the `dash` string.
 */
#include "commands/logs/log_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvi {
namespace {

struct LineCase {
  MessageLogEntry entry;
  std::string line;
};

const std::string dash = "\xE2\x80\x94";
// Flow column when the entry has no name: `dash` and 29 spaces, which fill the 30-character width.
const std::string no_flow = dash + std::string(29, ' ');

// COMPLETED is green; FAILED and DISCARDED are red; RETRY and PROCESSING are yellow. Anything else
// is white, and a missing status prints as UNKNOWN. The status is padded to at least nine
// characters, and matching is exact in case and spacing. A gap of 61500 ms shows as "1m 01.500s".
// An end before the start, or an unparsable start, shows the dash.
TEST(FormatLogLine, WritesTheFiveColumns) {
  const std::vector<LineCase> cases = {
      {{"g1", "Orders", "COMPLETED", "/Date(0)/", "/Date(61500)/"},
       "1970-01-01 00:00:00 [\x1b[32mCOMPLETED\x1b[39m] g1 1m 01.500s Orders" +
           std::string(24, ' ')},
      {{"g2", std::nullopt, "FAILED", "2024-05-01T10:00:00.250", "2024-05-01T10:00:00.250"},
       "2024-05-01 10:00:00 [\x1b[31mFAILED   \x1b[39m] g2        0ms " + no_flow},
      {{"g3", std::nullopt, "DISCARDED", "/Date(5000)/", "/Date(4000)/"},
       "1970-01-01 00:00:05 [\x1b[31mDISCARDED\x1b[39m] g3          " + dash + " " + no_flow},
      {{"g4", std::nullopt, "RETRY", std::nullopt, "/Date(4000)/"},
       dash + " [\x1b[33mRETRY    \x1b[39m] g4          " + dash + " " + no_flow},
      {{"g5", std::nullopt, "PROCESSING", "yesterday", "/Date(4000)/"},
       "yesterday [\x1b[33mPROCESSING\x1b[39m] g5          " + dash + " " + no_flow},
      {{"g6", std::nullopt, std::nullopt, "/Date(-1)/", std::nullopt},
       "1969-12-31 23:59:59 [\x1b[37mUNKNOWN  \x1b[39m] g6          " + dash + " " + no_flow},
      {{"g7", std::nullopt, "completed", "2024-05-01T10:00:00Z", "2024-05-01T10:00:01.5+00:00"},
       "2024-05-01 10:00:00 [\x1b[37mcompleted\x1b[39m] g7     1.500s " + no_flow},
      {{"g8", std::nullopt, "  COMPLETED", std::nullopt, std::nullopt},
       dash + " [\x1b[37m  COMPLETED\x1b[39m] g8          " + dash + " " + no_flow},
  };
  for (const auto& [entry, line] : cases) EXPECT_EQ(format_log_line(entry), line) << entry.guid;
}

// Padding counts characters, not bytes. The first name has 20 characters in 21 bytes and gets 10
// spaces, not 9. Names of 30 characters or more are printed whole, with no padding.
TEST(FormatLogLine, PadsTheFlowNameByCharactersAndNeverCutsIt) {
  const std::string thirty(30, 'F');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Bestellungs\xC3\xBC"
       "bersicht",
       "Bestellungs\xC3\xBC"
       "bersicht" +
           std::string(10, ' ')},
      {"\xE5\x8F\x97\xE6\xB3\xA8", "\xE5\x8F\x97\xE6\xB3\xA8" + std::string(28, ' ')},
      {thirty, thirty},
      {thirty + "FF", thirty + "FF"},
  };
  for (const auto& [flow, column] : cases) {
    const std::string line = format_log_line("g", flow, "COMPLETED", std::nullopt, std::nullopt);
    EXPECT_EQ(line, dash + " [\x1b[32mCOMPLETED\x1b[39m] g          " + dash + " " + column);
  }
}

// The tenant's texts cannot drive the terminal: each control shows as U+FFFD and counts one.
TEST(FormatLogLine, ShowsControlsInTheTenantsTextsAsReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(
      format_log_line("g\x1b]0;x\x07", "Or\x1b[2Jders", "\x1b[32mOK", "now\x9b", std::nullopt),
      "now" + fffd + " [\x1b[37m" + fffd + "[32mOK  \x1b[39m] g" + fffd + "]0;x" + fffd +
          "          " + dash + " Or" + fffd + "[2Jders" + std::string(20, ' '));
}

// Past the calendar the start is shown as sent, while the duration still uses its instant.
TEST(FormatLogLine, ShowsAStartWithoutCalendarDateAsSent) {
  EXPECT_EQ(format_log_line("g", "Flow", "COMPLETED", "/Date(9000000000000000)/",
                            "/Date(9000000000001250)/"),
            "/Date(9000000000000000)/ [\x1b[32mCOMPLETED\x1b[39m] g     1.250s Flow" +
                std::string(26, ' '));
}

}  // namespace
}  // namespace korvi
