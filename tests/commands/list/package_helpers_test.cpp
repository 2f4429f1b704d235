/*
 * Tests the list command's helpers that turn PackageRecord values into table rows, id lists and a
 * mode map, and the wrappers that put a step's identifier over any error it throws.
 */
#include "commands/list/package_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "base/error.hpp"
#include "commands/list/fetch_contexts.hpp"

namespace korvi {
namespace {

using Cells = std::vector<std::tuple<std::string, std::string, std::string>>;

// Records are written as Id, Name, Vendor, Mode.
struct RowsCase {
  std::vector<PackageRecord> records;
  Cells rows;
};

// The Id is dropped and the other three fields are copied untouched, empty ones included, with
// duplicates kept in order.
TEST(CollectPackageRows, KeepsNameVendorAndModeInRecordOrder) {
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

// Ids are neither trimmed nor de-duplicated.
TEST(CollectPackageIds, KeepsEveryIdInRecordOrder) {
  EXPECT_EQ(collect_package_ids({}), std::vector<std::string>{});
  EXPECT_EQ(collect_package_ids({{"B", "n", "v", ""}, {" A ", "n", "v", ""}, {"B", "", "", ""}}),
            (std::vector<std::string>{"B", " A ", "B"}));
}

// Modes are keyed by exact Id: "Same" and "same" are separate keys, and the later "Same" record
// overwrites the earlier one, so six records leave five keys. Only a mode equal to READ_ONLY
// counts. A case change, padding, an empty mode or an unknown Id all give false.
TEST(CollectPackageModes, TheLaterModeWinsAndOnlyExactReadOnlyCounts) {
  PackageModes modes;
  collect_package_modes({}, modes);
  EXPECT_TRUE(modes.empty());

  const std::vector<PackageRecord> records = {
      {"Same", "A", "v", "EDIT_ALLOWED"}, {"Same", "B", "v", "READ_ONLY"},
      {"same", "C", "v", "EDIT_ALLOWED"}, {"Lower", "D", "v", "read_only"},
      {"Padded", "E", "v", " READ_ONLY"}, {"NoMode", "F", "v", ""},
  };
  collect_package_modes(records, modes);
  EXPECT_EQ(modes.size(), 5u);
  EXPECT_EQ(modes.at("NoMode"), "");
  const std::vector<std::pair<std::string, bool>> read_only = {
      {"Same", true},    {"same", false},   {"Lower", false},
      {"Padded", false}, {"NoMode", false}, {"Unknown", false},
  };
  for (const auto& [id, expected] : read_only) {
    EXPECT_EQ(is_read_only_package(modes, id), expected) << id;
  }
}

TEST(FetchContexts, ASuccessPassesThroughUnchanged) {
  // On success each wrapper returns the step's own value.
  EXPECT_EQ(with_context_fetch_iflows_for_list_iflows([] { return 7; }, "P"), 7);
  EXPECT_EQ(with_context_parse_configs([] { return std::string("doc"); }, "F"), "doc");
}

TEST(FetchContexts, AFailureNamesTheIdentifierAsHeldOverTheStepsError) {
  const auto failing = []() -> int {
    // A two-level error lets the test see that both levels survive as causes.
    throw Error("error sending request", Error("Couldn't connect to server"));
  };
  using Builder = int (*)(const decltype(failing)&, std::string_view);
  // The identifier follows ": " verbatim, so its padding gives the double space and the trailing
  // space in each message.
  const std::vector<std::pair<Builder, std::string>> cases = {
      {with_context_fetch_iflows_for_list_iflows, "failed to fetch iflows for package:  P 1 "},
      {with_context_parse_iflows_for_list_iflows, "failed to parse iflows for package:  P 1 "},
      {with_context_fetch_configs, "failed to fetch configs for iflow:  P 1 "},
      {with_context_parse_configs, "failed to parse configs XML for iflow:  P 1 "},
  };
  for (const auto& [builder, message] : cases) {
    try {
      static_cast<void>(builder(failing, " P 1 "));
      ADD_FAILURE() << "no error for " << message;
    } catch (const Error& error) {
      // The wrapper's message becomes the top line, and the old message and its cause become the
      // causes, in that order.
      EXPECT_EQ(error.message(), message);
      EXPECT_EQ(error.causes(),
                (std::vector<std::string>{"error sending request", "Couldn't connect to server"}));
    }
  }
}

}  // namespace
}  // namespace korvi
