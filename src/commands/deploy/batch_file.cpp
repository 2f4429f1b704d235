/*
 * Reads a deploy batch CSV into id and version pairs by looking up each field through a list of
 * accepted header names. For each data row, parse_deploy_csv asks find_csv_column for the id and
 * then the version, and skips rows where either is empty.
 */
#include "commands/deploy/batch_file.hpp"

#include <fmt/format.h>

#include <array>

#include "base/error.hpp"
#include "base/text.hpp"

namespace korvi {
namespace {

constexpr std::array<std::string_view, 4> id_columns{"id", "iflow", "iflow_id", "name"};
constexpr std::array<std::string_view, 3> version_columns{"version", "version_no", "ver"};

}  // namespace

std::string find_csv_column(const CsvRow& header, const CsvRow& row,
                            std::span<const std::string_view> candidates) {
  // Candidate order wins over column order. With the header "name,id", the candidate "id" is tried
  // first, so column 1 is used.
  for (const std::string_view candidate : candidates) {
    for (std::size_t column = 0; column < header.size(); ++column) {
      if (!equals_ignoring_ascii_case(trim_white_space(header[column]), candidate)) continue;
      // A row shorter than the header gives an empty field, which parse_deploy_csv then skips.
      return column < row.size() ? std::string(trim_white_space(row[column])) : std::string();
    }
  }
  throw Error(fmt::format("CSV file is missing a required column. Expected one of: {}",
                          fmt::join(candidates, ", ")));
}

std::vector<DeployEntry> parse_deploy_csv(std::string_view text) {
  CsvReader reader(text);
  std::vector<DeployEntry> entries;
  // The header is checked once per data row, so a file with a header but no data rows returns no
  // entries and throws nothing.
  while (const std::optional<CsvRow> row = reader.next_row()) {
    std::string id = find_csv_column(reader.header(), *row, id_columns);
    std::string version = find_csv_column(reader.header(), *row, version_columns);
    if (id.empty() || version.empty()) continue;
    entries.push_back({std::move(id), std::move(version)});
  }
  return entries;
}

}  // namespace korvi
