#pragma once

#include <vector>

#include "records/package_list.hpp"
#include "records/table_rows.hpp"

namespace korvi {

// One table row per package record, in record order: its Name, Vendor and Mode, moved over; the
// Id is dropped.
[[nodiscard]] std::vector<PackageRow> collect_package_rows(std::vector<PackageRecord> records);

}  // namespace korvi
