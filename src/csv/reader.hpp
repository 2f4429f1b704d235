#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvi {

// One row of a CSV text: its fields in order.
using CsvRow = std::vector<std::string>;

// A CSV text read whole: its first row, the header, and the data rows in text order.
struct CsvTable {
  CsvRow header;
  std::vector<CsvRow> rows;
  bool operator==(const CsvTable&) const = default;
};

// Reads comma-separated `text`. A field that opens with a double quote runs to its closing quote
// (commas and line breaks included, "" standing for one quote), and what follows the closing
// quote up to the next comma or row end is appended; a quote inside any other field is an
// ordinary character, and a quote left open runs to the end of the text. A row ends at CR, LF,
// CR LF or the end of the text; empty lines are skipped, a UTF-8 byte-order mark at the start is
// skipped, nothing is trimmed. An empty text gives a header without fields. Throws Error "CSV
// error: record {} (line: {}, byte: {}): ..." for the first row whose field count differs from
// the header's: the record counted from 0 with the header as 0, the line where the row starts
// counted from 1 and the byte offset of its start in `text` (a byte-order mark counts).
[[nodiscard]] CsvTable read_csv(std::string_view text);

}  // namespace korvi
