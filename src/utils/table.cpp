// utils/: spinner, tables, CSV escaping, count lines, section headers and time helpers.

#include "utils/table.hpp"

#include <algorithm>

#include "base/display_width.hpp"
#include "base/text.hpp"

namespace korvi {
namespace {

constexpr std::string_view header_colour = "\x1b[92m";
constexpr std::string_view default_colour = "\x1b[39m";
constexpr std::string_view ellipsis = "...";

// The characters of one horizontal border line: its left end, the joint between columns and its
// right end.
struct BorderLine {
  std::string_view left;
  std::string_view joint;
  std::string_view right;
};

constexpr BorderLine top_line{"╭", "┬", "╮"};
constexpr BorderLine header_rule{"├", "┼", "┤"};
constexpr BorderLine bottom_line{"╰", "┴", "╯"};

// One physical line of a cell, within the width limit of its column, with its width in columns.
struct CellLine {
  std::string text;
  std::size_t width = 0;
};
// The physical lines of one cell.
using CellLines = std::vector<CellLine>;
// Every row of the table, the header row first, as the cell lines of each column.
using Grid = std::vector<std::vector<CellLines>>;

CellLine fit_to_width(std::string_view line, std::optional<std::size_t> max_width) {
  const std::size_t width = display_width(line);
  if (!max_width || width <= *max_width) return {std::string(line), width};
  const std::size_t kept = *max_width > ellipsis.size() ? *max_width - ellipsis.size() : 0;
  std::string fitted = std::string(display_prefix(line, kept)).append(ellipsis);
  const std::size_t fitted_width = display_width(fitted);
  return {std::move(fitted), fitted_width};
}

CellLines split_cell(std::string_view text, std::optional<std::size_t> max_width) {
  CellLines lines;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    lines.push_back(fit_to_width(text.substr(0, end), max_width));
    text.remove_prefix(end + 1);
  }
  lines.push_back(fit_to_width(text, max_width));
  return lines;
}

std::vector<CellLines> split_row(std::span<const std::string_view> texts,
                                 std::optional<ColumnWidthLimit> limit) {
  std::vector<CellLines> cells;
  cells.reserve(texts.size());
  for (std::size_t column = 0; column < texts.size(); ++column) {
    std::optional<std::size_t> max_width;
    if (limit && limit->column == column) max_width = limit->max_width;
    cells.push_back(split_cell(terminal_safe(texts[column], TerminalLines::several), max_width));
  }
  return cells;
}

std::vector<std::size_t> column_widths(const Grid& grid) {
  std::vector<std::size_t> widths(grid.front().size(), 0);
  for (const auto& row : grid) {
    for (std::size_t column = 0; column < widths.size(); ++column) {
      for (const CellLine& line : row[column]) {
        widths[column] = std::max(widths[column], line.width);
      }
    }
  }
  return widths;
}

// Appends one border line and its line feed.
void append_border(std::string& text, const BorderLine& characters,
                   const std::vector<std::size_t>& widths) {
  text.append(characters.left);
  for (std::size_t column = 0; column < widths.size(); ++column) {
    if (column > 0) text.append(characters.joint);
    for (std::size_t count = 0; count < widths[column] + 2; ++count) text.append("─");
  }
  text.append(characters.right).push_back('\n');
}

void append_padded_cell(std::string& text, const CellLine& line, std::size_t width,
                        bool is_header) {
  text.push_back(' ');
  if (is_header) {
    text.append(header_colour).append(line.text).append(default_colour);
  } else {
    text.append(line.text);
  }
  text.append(width - line.width + 1, ' ');
}

// Appends the lines of one row, each with its line feed: as many as its tallest cell, shorter
// cells filled with blank lines.
void append_row_lines(std::string& text, const std::vector<CellLines>& cells,
                      const std::vector<std::size_t>& widths, bool is_header) {
  static const CellLine blank;
  std::size_t height = 0;
  for (const CellLines& cell : cells) height = std::max(height, cell.size());
  for (std::size_t index = 0; index < height; ++index) {
    text.append("│");
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const CellLines& cell = cells[column];
      append_padded_cell(text, index < cell.size() ? cell[index] : blank, widths[column],
                         is_header);
      text.append("│");
    }
    text.push_back('\n');
  }
}

}  // namespace

std::string render_table(std::span<const std::string_view> headers,
                         const std::vector<std::vector<std::string_view>>& rows,
                         std::optional<ColumnWidthLimit> limit) {
  Grid grid{split_row(headers, limit)};
  grid.reserve(rows.size() + 1);
  for (const auto& row : rows) grid.push_back(split_row(row, limit));
  const std::vector<std::size_t> widths = column_widths(grid);

  std::string text;
  append_border(text, top_line, widths);
  for (std::size_t index = 0; index < grid.size(); ++index) {
    const bool is_header = index == 0;
    append_row_lines(text, grid[index], widths, is_header);
    if (is_header) append_border(text, header_rule, widths);
  }
  if (!rows.empty()) append_border(text, bottom_line, widths);
  text.pop_back();
  return text;
}

}  // namespace korvi
