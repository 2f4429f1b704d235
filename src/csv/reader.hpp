#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvi {

// One row of a CSV text: its fields in order.
using CsvRow = std::vector<std::string>;

// Reads a comma-separated text row by row: first its header row, then its data rows, each of which
// must have the header's field count. A field that opens with a double quote runs to its closing
// quote (commas and line breaks included, "" standing for one quote), and what follows the closing
// quote up to the next comma or row end is appended; a quote inside any other field is an ordinary
// character, and a quote left open runs to the end of the text. A row ends at CR, LF, CR LF or the
// end of the text; empty lines are skipped, a UTF-8 byte-order mark at the start is skipped, and
// nothing is trimmed. The text must outlive the reader.
class CsvReader {
 public:
  // Reads the header row; an empty text gives a header without fields.
  explicit CsvReader(std::string_view text);

  [[nodiscard]] const CsvRow& header() const { return header_; }

  // The next data row; nothing at the end of the text. Throws Error "CSV error: record {} (line:
  // {}, byte: {}): found record with {} fields, but the previous record has {} fields" when its
  // field count differs from the header's: the record counted from 0 with the header as 0, the
  // line where the row starts counted from 1 and the byte offset of its start in the text (a
  // byte-order mark counts).
  [[nodiscard]] std::optional<CsvRow> next_row();

 private:
  [[nodiscard]] std::optional<CsvRow> read_row();
  [[nodiscard]] std::string read_field();
  void read_quoted(std::string& field);
  void skip_line_break();
  [[nodiscard]] bool at_end() const { return offset_ == text_.size(); }
  [[nodiscard]] char current() const { return text_[offset_]; }

  std::string_view text_;
  std::size_t offset_ = 0;
  std::size_t line_ = 1;
  std::size_t row_line_ = 1;
  std::size_t row_offset_ = 0;
  std::size_t record_ = 0;
  CsvRow header_;
};

}  // namespace korvi
