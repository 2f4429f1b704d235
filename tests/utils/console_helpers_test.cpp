/*
 * Checks the text helpers for console and CSV output: quoting of CSV fields, grouping of repeated
 * names into counted summaries, and the coloured section header line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/count_summary.hpp"
#include "utils/csv_escape.hpp"
#include "utils/section_header.hpp"

namespace korvi {
namespace {

TEST(CsvEscape, QuotesOnlyFieldsWithSeparatorsQuotesOrLineBreaks) {
  // Only a comma, double quote, CR or LF causes quoting, and each quote inside is doubled. Tabs,
  // semicolons, edge spaces, non-ASCII text and escape or control bytes pass through as they are.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain", "plain"},
      {" spaced\tsemi;colon caf\u00E9 ", " spaced\tsemi;colon caf\u00E9 "},
      {"5\" label", "\"5\"\" label\""},
      {"a,b", "\"a,b\""},
      {"\r", "\"\r\""},
      {"two\nlines", "\"two\nlines\""},
      {"\"\"", "\"\"\"\"\"\""},
      {"\x1b]0;t\x07\x1b[2J\xC2\x9B\x7f", "\x1b]0;t\x07\x1b[2J\xC2\x9B\x7f"},
  };
  for (const auto& [field, escaped] : cases) EXPECT_EQ(csv_escape(field), escaped) << field;
}

TEST(SummarizeCounts, CountsNamesInOrderOfFirstAppearance) {
  // Names match exactly, case included. A count goes before a name only when it repeats, and an
  // empty name is counted like any other, giving "2 , N/A".
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, ""},
      {{"SOAP"}, "SOAP"},
      {{"SOAP", "SFTP", "SOAP"}, "2 SOAP, SFTP"},
      {{"SFTP", "SOAP", "SOAP"}, "SFTP, 2 SOAP"},
      {{"SOAP", "soap"}, "SOAP, soap"},
      {{"HTTP", "HTTP", "HTTP", "HTTP", "HTTP", "HTTP", "HTTP", "HTTP", "HTTP", "HTTP", "HTTP",
        "HTTP"},
       "12 HTTP"},
      {{"", "", "N/A"}, "2 , N/A"},
  };
  for (const auto& [names, summary] : cases) EXPECT_EQ(summarize_counts(names), summary);
}

TEST(FormatCountEntries, WritesTheCountBeforeRepeatedNames) {
  // Counts of 0 and 1 both give the bare name.
  EXPECT_EQ(format_count_entries({{"SFTP", 1}, {"SOAP", 2}, {"Mail", 0}}),
            (std::vector<std::string>{"SFTP", "2 SOAP", "Mail"}));
}

TEST(FormatSectionHeader, WritesABoldCyanTitleWithItsCountAndRule) {
  EXPECT_EQ(format_section_header("Resources", 3, 46),
            "\n\x1b[1m\x1b[96m── Resources (3) ──────────────────────────────────────────────"
            "\x1b[39m\x1b[0m\n");
  // With a width of 0 no rule follows the title, which still keeps its trailing space.
  EXPECT_EQ(format_section_header("Configurations", 0, 0),
            "\n\x1b[1m\x1b[96m── Configurations (0) \x1b[39m\x1b[0m\n");
}

}  // namespace
}  // namespace korvi
