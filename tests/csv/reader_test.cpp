/*
 * Tests CsvReader, which reads the header on construction and then yields data rows from next_row
 * until that returns nothing. Quoted fields may hold commas, line breaks and doubled quotes. Any
 * of \n, \r\n or \r ends a record, and empty lines are skipped. A byte-order mark is dropped only
 * at the very start of the text. A record whose field count differs from the header throws, and
 * the error gives the record number, line and byte offset.
 */
#include "csv/reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/fuzz.hpp"
#include "support/thrown_error.hpp"

namespace korvi {
namespace {

// A CSV text read whole: its header row and its data rows.
struct CsvTable {
  CsvRow header;
  std::vector<CsvRow> rows;
  bool operator==(const CsvTable&) const = default;
};

// An exception from a bad row propagates out of this helper; the table built so far is discarded.
CsvTable read_csv(std::string_view text) {
  CsvReader reader(text);
  CsvTable table{reader.header(), {}};
  while (std::optional<CsvRow> row = reader.next_row()) table.rows.push_back(std::move(*row));
  return table;
}

TEST(CsvReader, ReadsTheDialect) {
  struct Case {
    std::string text;
    CsvTable table;
  };
  // Text after a closing quote is appended raw, so "ab" followed by cd reads as abcd. A quote
  // inside an unquoted field is literal. Lines holding only whitespace are rows, not skipped
  // lines. Empty text, a lone byte-order mark, or only line breaks give an empty header and no
  // rows.
  const std::vector<Case> cases = {
      {"id,version\nA,1\n", {{"id", "version"}, {{"A", "1"}}}},
      {"\"a,b\",\"c\nd\"\n", {{"a,b", "c\nd"}, {}}},
      {"\"a\r\nb\",\"c\rd\"", {{"a\r\nb", "c\rd"}, {}}},
      {"\"say \"\"hi\"\"\",\"\"\"\"", {{"say \"hi\"", "\""}, {}}},
      {"\"ab\"cd,\"ab\" \"x\"\"\",e", {{"abcd", "ab \"x\"\"\"", "e"}, {}}},
      {"a\"b,c\", \"d\"", {{"a\"b", "c\"", " \"d\""}, {}}},
      {"h\r1\n2\r\n3", {{"h"}, {{"1"}, {"2"}, {"3"}}}},
      {"\n\r\nh\n\n\r\r\n1\n\n", {{"h"}, {{"1"}}}},
      {"h\n \n\t\n", {{"h"}, {{" "}, {"\t"}}}},
      {"h\n\"\"\n", {{"h"}, {{""}}}},
      {" a , b \n", {{" a ", " b "}, {}}},
      {"a,\n,\n", {{"a", ""}, {{"", ""}}}},
      {"h\n\"ab\ncd", {{"h"}, {{"ab\ncd"}}}},
      {"\xEF\xBB\xBFid\n1", {{"id"}, {{"1"}}}},
      {"\xEF\xBB\xBF\"id\"\n", {{"id"}, {}}},
      {"id\n\xEF\xBB\xBFx", {{"id"}, {{"\xEF\xBB\xBFx"}}}},
      {"\xEF\xBB\xBF", {}},
      {"", {}},
      {"\r\n\n\r", {}},
  };
  for (const auto& [text, table] : cases) EXPECT_EQ(read_csv(text), table) << text;
}

TEST(CsvReader, RefusesARowWhoseFieldCountDiffersFromTheHeader) {
  struct Case {
    std::string text;
    std::string message;
  };
  const auto message = [](int record, int line, int byte, int fields, int expected) {
    return "CSV error: record " + std::to_string(record) + " (line: " + std::to_string(line) +
           ", byte: " + std::to_string(byte) + "): found record with " + std::to_string(fields) +
           " fields, but the previous record has " + std::to_string(expected) + " fields";
  };
  const std::vector<Case> cases = {
      {"a,b\n1,2,3\n", message(1, 2, 4, 3, 2)},
      {"a,b\n1,2\n3", message(2, 3, 8, 1, 2)},
      {"a,b\r\n1,2\r\n3\r\n", message(2, 3, 10, 1, 2)},
      {"a,b\r1\r", message(1, 2, 4, 1, 2)},
      {"a,b\n\n\r\n1\n", message(1, 4, 7, 1, 2)},
      {"a,b\n\"x\ny\r\nz\",1\n2\n", message(2, 5, 15, 1, 2)},
      {"a,b\n\"x\r\"\"\ny\",1\n2\n", message(2, 5, 15, 1, 2)},
      {"id,version\n \n", message(1, 2, 11, 1, 2)},
      {"\xEF\xBB\xBF"
       "a,b\n1\n",
       message(1, 2, 7, 1, 2)},
      {"h\nx\n1,\n", message(2, 3, 4, 2, 1)},
      {"a,b\n1,2\n1,2,\n1\n", message(2, 3, 8, 3, 2)},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(test::thrown_error([&] { static_cast<void>(read_csv(item.text)); }), item.message)
        << item.text;
  }
}

// Rows before the faulty one come back normally; only the next_row call that reaches it throws.
TEST(CsvReader, GivesTheRowsBeforeTheFirstBadOne) {
  CsvReader reader("a,b\n1,2\n3\n4,5\n");
  EXPECT_EQ(reader.header(), (CsvRow{"a", "b"}));
  EXPECT_EQ(reader.next_row(), (CsvRow{"1", "2"}));
  EXPECT_EQ(test::thrown_error([&] { static_cast<void>(reader.next_row()); }),
            "CSV error: record 2 (line: 3, byte: 8): found record with 1 fields, but the previous "
            "record has 2 fields");
}

// True when the whole text reads, false when a field-count mismatch stops it.
TEST(FuzzCsvReader, TellsWhetherTheTextWasRead) {
  EXPECT_TRUE(fuzz_csv_reader("a,b\n\"1,\n\",2"));
  EXPECT_FALSE(fuzz_csv_reader("a,b\n1\n"));
}

}  // namespace
}  // namespace korvi
