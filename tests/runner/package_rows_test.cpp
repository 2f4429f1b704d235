/*
 * Tests that collect_package_rows turns each package record into a row of name, vendor and mode.
 */
#include "runner/package_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace korvi {
namespace {

using Cells = std::vector<std::tuple<std::string, std::string, std::string>>;

struct RowsCase {
  std::vector<PackageRecord> records;
  Cells rows;
};

TEST(CollectPackageRows, KeepsNameVendorAndModeInRecordOrder) {
  // The Id never reaches a row, so records that share an Id or have empty fields still give one
  // row each, in input order.
  const std::vector<RowsCase> cases = {
      {{}, {}},
      {{{"P1", "Orders", "Acme", "EDIT_ALLOWED"}, {"P0", "", "", ""}},
       {{"Orders", "Acme", "EDIT_ALLOWED"}, {"", "", ""}}},
      {{{"Same", "A", "v", "READ_ONLY"}, {"Same", "B", "v", "EDIT_ALLOWED"}},
       {{"A", "v", "READ_ONLY"}, {"B", "v", "EDIT_ALLOWED"}}},
  };
  for (const auto& [records, rows] : cases) {
    Cells cells;
    for (const PackageRow& row : collect_package_rows(records)) {
      cells.emplace_back(row.name, row.vendor, row.mode);
    }
    EXPECT_EQ(cells, rows);
  }
}

}  // namespace
}  // namespace korvi
