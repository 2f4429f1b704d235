/*
 * Pulls the columns each list command needs out of decoded package records: table rows, ids in
 * reply order, and an id-to-mode map used for the read-only test.
 */
#include "commands/list/package_helpers.hpp"

#include <utility>

namespace korvi {

std::vector<PackageRow> collect_package_rows(std::vector<PackageRecord> records) {
  std::vector<PackageRow> rows;
  rows.reserve(records.size());
  for (PackageRecord& record : records) {
    rows.push_back({std::move(record.Name), std::move(record.Vendor), std::move(record.Mode)});
  }
  return rows;
}

std::vector<std::string> collect_package_ids(std::vector<PackageRecord> records) {
  std::vector<std::string> ids;
  ids.reserve(records.size());
  for (PackageRecord& record : records) ids.push_back(std::move(record.Id));
  return ids;
}

void collect_package_modes(const std::vector<PackageRecord>& records, PackageModes& modes) {
  // The reserve is skipped when the record list is empty.
  if (!records.empty()) modes.reserve(records.size());
  // A duplicate id keeps the mode of its last record.
  for (const PackageRecord& record : records) modes.insert_or_assign(record.Id, record.Mode);
}

bool is_read_only_package(const PackageModes& modes, const std::string& package_id) {
  const auto found = modes.find(package_id);
  // An unknown id counts as not read-only, and the match on READ_ONLY is exact and case-sensitive.
  return found != modes.end() && found->second == "READ_ONLY";
}

}  // namespace korvi
