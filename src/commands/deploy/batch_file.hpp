#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csv/reader.hpp"

namespace korvi {

// One usable row of a deploy batch file: both texts trimmed and never empty.
struct DeployEntry {
  std::string id;
  std::string version;
  bool operator==(const DeployEntry&) const = default;
};

// The field of `row` in the column of the first candidate that a header field equals (trimmed,
// ASCII letters compared without case), the leftmost such column; trimmed, empty when the row is
// shorter. Throws Error "CSV file is missing a required column. Expected one of: {}" (the
// candidates joined by ", ") when no header field equals a candidate.
[[nodiscard]] std::string find_csv_column(const CsvRow& header, const CsvRow& row,
                                          std::span<const std::string_view> candidates);

// The entries of a batch file's text in file order: the id from the column "id", "iflow",
// "iflow_id" or "name", the version from "version", "version_no" or "ver"; rows with an empty id
// or version are left out. Throws the first error in file order, the CSV reader's or
// find_csv_column's, unchanged.
[[nodiscard]] std::vector<DeployEntry> parse_deploy_csv(std::string_view text);

}  // namespace korvi
