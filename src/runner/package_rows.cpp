/*
 * Turns the package list's records into table rows, consuming the records.
 */
#include "runner/package_rows.hpp"

#include <utility>

namespace korvi {

std::vector<PackageRow> collect_package_rows(std::vector<PackageRecord> records) {
  std::vector<PackageRow> rows;
  // Exactly one row per record.
  rows.reserve(records.size());
  for (PackageRecord& record : records) {
    rows.push_back({std::move(record.Name), std::move(record.Vendor), std::move(record.Mode)});
  }
  return rows;
}

}  // namespace korvi
