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

// The physical lines of one cell, each one within the width limit of its column.
using CellLines = std::vector<std::string>;
// Every row of the table, the header row first, as the cell lines of each column.
using Grid = std::vector<std::vector<CellLines>>;

std::string fit_to_width(std::string_view line, std::optional<std::size_t> max_width) {
  if (!max_width || display_width(line) <= *max_width) return std::string(line);
  const std::size_t kept = *max_width > ellipsis.size() ? *max_width - ellipsis.size() : 0;
  return std::string(display_prefix(line, kept)).append(ellipsis);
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
      for (const std::string& line : row[column]) {
        widths[column] = std::max(widths[column], display_width(line));
      }
    }
  }
  return widths;
}

std::string border(const BorderLine& characters, const std::vector<std::size_t>& widths) {
  std::string line(characters.left);
  for (std::size_t column = 0; column < widths.size(); ++column) {
    if (column > 0) line.append(characters.joint);
    for (std::size_t count = 0; count < widths[column] + 2; ++count) line.append("─");
  }
  return line.append(characters.right);
}

std::string padded_cell(std::string_view text, std::size_t width, bool is_header) {
  std::string cell(" ");
  if (is_header) {
    cell.append(header_colour).append(text).append(default_colour);
  } else {
    cell.append(text);
  }
  return cell.append(width - display_width(text) + 1, ' ');
}

// The lines of one row: as many as its tallest cell, shorter cells filled with blank lines.
std::vector<std::string> row_lines(const std::vector<CellLines>& cells,
                                   const std::vector<std::size_t>& widths, bool is_header) {
  std::size_t height = 0;
  for (const CellLines& cell : cells) height = std::max(height, cell.size());
  std::vector<std::string> lines;
  for (std::size_t index = 0; index < height; ++index) {
    std::string line("│");
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const CellLines& cell = cells[column];
      const std::string_view text = index < cell.size() ? std::string_view(cell[index]) : "";
      line.append(padded_cell(text, widths[column], is_header)).append("│");
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) text.push_back('\n');
    text.append(lines[index]);
  }
  return text;
}

}  // namespace

std::string render_table(std::span<const std::string_view> headers,
                         const std::vector<std::vector<std::string_view>>& rows,
                         std::optional<ColumnWidthLimit> limit) {
  Grid grid{split_row(headers, limit)};
  for (const auto& row : rows) grid.push_back(split_row(row, limit));
  const std::vector<std::size_t> widths = column_widths(grid);

  std::vector<std::string> lines{border(top_line, widths)};
  for (std::size_t index = 0; index < grid.size(); ++index) {
    const bool is_header = index == 0;
    for (std::string& line : row_lines(grid[index], widths, is_header)) {
      lines.push_back(std::move(line));
    }
    if (is_header) lines.push_back(border(header_rule, widths));
  }
  if (!rows.empty()) lines.push_back(border(bottom_line, widths));
  return join_lines(lines);
}

}  // namespace korvi
