// csv/: the CSV reader.

#include "csv/reader.hpp"

#include <fmt/format.h>

#include <algorithm>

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

}  // namespace

CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.starts_with(byte_order_mark)) offset_ = byte_order_mark.size();
  header_ = read_row().value_or(CsvRow{});
}

std::optional<CsvRow> CsvReader::next_row() {
  std::optional<CsvRow> row = read_row();
  if (!row) return row;
  ++record_;
  if (row->size() != header_.size()) {
    throw Error(fmt::format(
        "CSV error: record {} (line: {}, byte: {}): found record with {} fields, but the "
        "previous record has {} fields",
        record_, row_line_, row_offset_, row->size(), header_.size()));
  }
  return row;
}

// The next row after the empty lines before it, with its start noted; nothing at the end.
std::optional<CsvRow> CsvReader::read_row() {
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

// One field, up to the delimiter, line break or end of text that ends it (left unread).
std::string CsvReader::read_field() {
  std::string field;
  if (!at_end() && current() == quote) read_quoted(field);
  const std::size_t end = std::min(text_.find_first_of(",\r\n", offset_), text_.size());
  field.append(text_.substr(offset_, end - offset_));
  offset_ = end;
  return field;
}

// Appends the quoted part of a field, from its opening quote to past its closing one.
void CsvReader::read_quoted(std::string& field) {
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

// Passes over the CR, LF or CR LF at the offset.
void CsvReader::skip_line_break() {
  offset_ += text_.substr(offset_, 2) == "\r\n" ? 2 : 1;
  ++line_;
}

}  // namespace korvi
