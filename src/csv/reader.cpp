#include "csv/reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "base/error.hpp"

namespace korvi {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr char delimiter = ',';
constexpr char quote = '"';

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

// How many line breaks `text` holds, CR LF counting as one.
std::size_t count_line_breaks(std::string_view text) {
  std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  for (std::size_t at = text.find('\r'); at != std::string_view::npos;
       at = text.find('\r', at + 1)) {
    if (at + 1 == text.size() || text[at + 1] != '\n') ++breaks;
  }
  return breaks;
}

// Reads the rows of a text one after another and knows where the last one started.
class RowReader {
 public:
  explicit RowReader(std::string_view text) : text_(text) {
    if (text_.starts_with(byte_order_mark)) offset_ = byte_order_mark.size();
  }

  // The next row, after the empty lines before it; nothing at the end of the text.
  [[nodiscard]] std::optional<CsvRow> next() {
    while (!at_end() && is_line_break(current())) skip_line_break();
    if (at_end()) return std::nullopt;
    row_line_ = line_;
    row_offset_ = offset_;
    CsvRow row{read_field()};
    while (!at_end() && current() == delimiter) {
      ++offset_;
      row.push_back(read_field());
    }
    if (!at_end()) skip_line_break();
    return row;
  }

  // The line, counted from 1, and the byte offset where the last row began.
  [[nodiscard]] std::size_t row_line() const { return row_line_; }
  [[nodiscard]] std::size_t row_offset() const { return row_offset_; }

 private:
  [[nodiscard]] bool at_end() const { return offset_ == text_.size(); }
  [[nodiscard]] char current() const { return text_[offset_]; }

  // Passes over the CR, LF or CR LF at the offset.
  void skip_line_break() {
    const bool pair = text_.substr(offset_, 2) == "\r\n";
    offset_ += pair ? 2 : 1;
    ++line_;
  }

  // One field, up to the delimiter, line break or end of text that ends it (left unread).
  [[nodiscard]] std::string read_field() {
    std::string field;
    if (!at_end() && current() == quote) read_quoted(field);
    const std::size_t end = std::min(text_.find_first_of(",\r\n", offset_), text_.size());
    field.append(text_.substr(offset_, end - offset_));
    offset_ = end;
    return field;
  }

  // Appends the quoted part of a field, from its opening quote to past its closing one.
  void read_quoted(std::string& field) {
    ++offset_;
    while (true) {
      const std::size_t closing = std::min(text_.find(quote, offset_), text_.size());
      const std::string_view part = text_.substr(offset_, closing - offset_);
      field.append(part);
      line_ += count_line_breaks(part);
      offset_ = std::min(closing + 1, text_.size());
      if (at_end() || current() != quote) return;
      field.push_back(quote);
      ++offset_;
    }
  }

  std::string_view text_;
  std::size_t offset_ = 0;
  std::size_t line_ = 1;
  std::size_t row_line_ = 1;
  std::size_t row_offset_ = 0;
};

}  // namespace

CsvTable read_csv(std::string_view text) {
  RowReader reader(text);
  CsvTable table;
  std::optional<CsvRow> header = reader.next();
  if (!header) return table;
  table.header = std::move(*header);
  for (std::size_t record = 1; std::optional<CsvRow> row = reader.next(); ++record) {
    if (row->size() != table.header.size()) {
      throw Error(fmt::format(
          "CSV error: record {} (line: {}, byte: {}): found record with {} fields, but the "
          "previous record has {} fields",
          record, reader.row_line(), reader.row_offset(), row->size(), table.header.size()));
    }
    table.rows.push_back(std::move(*row));
  }
  return table;
}

}  // namespace korvi
