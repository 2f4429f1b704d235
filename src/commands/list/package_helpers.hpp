#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "records/package_list.hpp"
#include "records/table_rows.hpp"

namespace korvi {

// One table row per package record, in record order: its Name, Vendor and Mode, moved over; the
// Id is dropped.
[[nodiscard]] std::vector<PackageRow> collect_package_rows(std::vector<PackageRecord> records);

// The Id of every package record, in record order, repeated ids kept.
[[nodiscard]] std::vector<std::string> collect_package_ids(std::vector<PackageRecord> records);

// Package id to mode; of two records with one id, the later record's mode wins.
using PackageModes = std::unordered_map<std::string, std::string>;

// Inserts a copy of the Id and Mode of every record into `modes`, in record order.
void collect_package_modes(const std::vector<PackageRecord>& records, PackageModes& modes);

// True when `modes` holds `package_id` with the mode exactly "READ_ONLY".
[[nodiscard]] bool is_read_only_package(const PackageModes& modes, const std::string& package_id);

}  // namespace korvi
