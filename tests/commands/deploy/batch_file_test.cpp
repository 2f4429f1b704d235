/*
 * Checks how a deploy CSV becomes entries. find_csv_column picks a row's id-like value by looking
 * it up through the header, and parse_deploy_csv turns whole CSV text into DeployEntry pairs in
 * file order, or throws. The tables pin down the matching rules (candidate order, trimming, case)
 * and which error wins when a file has several faults.
 */
#include "commands/deploy/batch_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/thrown_error.hpp"

namespace korvi {
namespace {

// Candidate header names in priority order; find_csv_column tries them in this order, not in the
// header's column order.
constexpr std::array<std::string_view, 4> id_columns{"id", "iflow", "iflow_id", "name"};
constexpr std::string_view missing_id =
    "CSV file is missing a required column. Expected one of: id, iflow, iflow_id, name";
constexpr std::string_view missing_version =
    "CSV file is missing a required column. Expected one of: version, version_no, ver";

// Candidate order beats column order: in the second case iflow is matched in the third column
// although iflow_id comes earlier. Duplicated columns give the leftmost. Header names match after
// trimming and ignoring case, and values are trimmed. A row shorter than the header gives an empty
// field, as does a whitespace-only value, while leading bytes inside a value are kept.
TEST(FindCsvColumn, TakesTheFirstCandidateThenTheLeftmostColumn) {
  struct Case {
    CsvRow header;
    CsvRow row;
    std::string field;
  };
  const std::vector<Case> cases = {
      {{"name", "id", "version"}, {"N", "I", "V"}, "I"},
      {{"name", "iflow_id", "iflow"}, {"N", "F", "I"}, "I"},
      {{"x", "name"}, {"a", "N"}, "N"},
      {{"id", "id", "version"}, {"first", "second", "1"}, "first"},
      {{" ID ", "version"}, {"a", "1"}, "a"},
      {{"\tIflow_ID\xE3\x80\x80", "version"}, {"a", "1"}, "a"},
      {{"Name\xC2\xA0"}, {"\xC2\xA0 Flow A \t"}, "Flow A"},
      {{"id"}, {"\xEF\xBB\xBFx"}, "\xEF\xBB\xBFx"},
      {{"x", "id"}, {"a"}, ""},
      {{"id"}, {"  "}, ""},
  };
  for (const auto& [header, row, field] : cases) {
    EXPECT_EQ(find_csv_column(header, row, id_columns), field) << header.front();
  }
}

// Only a whole trimmed, case-folded name counts. An inner space, a suffix, other bytes in the name
// or an empty header all throw the message that lists every candidate.
TEST(FindCsvColumn, NamesTheCandidatesWhenNoHeaderFieldEqualsOne) {
  const std::vector<CsvRow> headers = {{"iflow id", "version"},
                                       {"ids", "version"},
                                       {"\xC4\xB1"
                                        "d"},
                                       {"\xEF\xBB\xBFid"},
                                       {}};
  for (const CsvRow& header : headers) {
    EXPECT_EQ(test::thrown_error([&] {
                static_cast<void>(find_csv_column(header, {"a", "1"}, id_columns));
              }),
              missing_id);
  }
}

// Rows whose id or version is empty after trimming are dropped, blank lines are skipped and
// duplicates are kept. The leading byte sequence at the very start of the text is dropped before
// the header is read, unlike a header name passed straight to find_csv_column. A header with no
// matching column but no data rows gives no entries rather than an error.
TEST(ParseDeployCsv, GivesTheUsableRowsInFileOrder) {
  struct Case {
    std::string text;
    std::vector<DeployEntry> entries;
  };
  const std::vector<Case> cases = {
      {"id,version\nA,1\nB,2\n", {{"A", "1"}, {"B", "2"}}},
      {"id,version\nA,1\nB,\n,3\n \t, \nC,4", {{"A", "1"}, {"C", "4"}}},
      {"x,Name,y,ver,z\n1,A,2,3,4\n", {{"A", "3"}}},
      {"\"ID\",\"Version\"\r\nA,1\r\n", {{"A", "1"}}},
      {"\xEF\xBB\xBFid,version\nA,1", {{"A", "1"}}},
      {"id,version\n\" A,B\n \",\" 1 \"\n", {{"A,B", "1"}}},
      {"id,version\nA,1\nA,1\n", {{"A", "1"}, {"A", "1"}}},
      {"id,version\n\nA,1\n\n", {{"A", "1"}}},
      {"id,version\n", {}},
      {"foo,bar\n", {}},
      {"id,version\n,\n", {}},
      {"", {}},
      {"\n\r\n", {}},
  };
  for (const auto& [text, entries] : cases) EXPECT_EQ(parse_deploy_csv(text), entries) << text;
}

TEST(ParseDeployCsv, FailsWithTheFirstErrorInFileOrder) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"foo,version\nA,1\n", std::string(missing_id)},
      {"iflow id,version\nA,1\n", std::string(missing_id)},
      {"a,b\n1,2\n", std::string(missing_id)},
      {"id,foo\nA,1\n", std::string(missing_version)},
      {"id,foo\n,1\n", std::string(missing_version)},
      {"foo,bar\n1,2\n3\n", std::string(missing_id)},
      {"id,version\nA,1\nB,2,\n",
       "CSV error: record 2 (line: 3, byte: 15): found record with 3 fields, but the previous "
       "record has 2 fields"},
      {"foo,bar\n1\n",
       "CSV error: record 1 (line: 2, byte: 8): found record with 1 fields, but the previous "
       "record has 2 fields"},
      {"id,version\n \n",
       "CSV error: record 1 (line: 2, byte: 11): found record with 1 fields, but the previous "
       "record has 2 fields"},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(test::thrown_error([&] { static_cast<void>(parse_deploy_csv(item.text)); }),
              item.message)
        << item.text;
  }
}

}  // namespace
}  // namespace korvi
