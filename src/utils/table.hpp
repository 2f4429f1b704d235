#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvi {

// A width limit on one column: a cell line wider than `max_width` display columns is cut and
// ends in "...", so that it is exactly `max_width` wide.
struct ColumnWidthLimit {
  std::size_t column;
  std::size_t max_width;
};

// The maximum width of the "Parameter Value" column of the configurations table.
inline constexpr ColumnWidthLimit parameter_value_width_limit{2, 120};

// Renders a table with rounded borders: the header row in bright green, one rule under it, then
// one line per data row, without a line feed after the last line. A cell text with line feeds
// spans several lines of its row; control characters in it are shown as U+FFFD. Every row holds
// one text per header.
[[nodiscard]] std::string render_table(std::span<const std::string_view> headers,
                                       const std::vector<std::vector<std::string_view>>& rows,
                                       std::optional<ColumnWidthLimit> limit = std::nullopt);

// A row type of records/table_rows.hpp.
template <typename Row>
concept TableRow = requires(const Row& row) {
  Row::headers;
  row.fields();
};

// Renders `rows` under the headers of their row type, in list order.
template <TableRow Row>
[[nodiscard]] std::string render_table(const std::vector<Row>& rows,
                                       std::optional<ColumnWidthLimit> limit = std::nullopt) {
  std::vector<std::vector<std::string_view>> cells;
  cells.reserve(rows.size());
  for (const Row& row : rows) {
    const auto fields = row.fields();
    cells.emplace_back(fields.begin(), fields.end());
  }
  return render_table(Row::headers, cells, limit);
}

}  // namespace korvi
