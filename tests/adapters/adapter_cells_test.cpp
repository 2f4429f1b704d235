/*
 * Checks adapter_cells, which turns an optional adapter list into one text cell per side. Equal
 * component types are grouped in order of first appearance, and a count goes before any type that
 * repeats. Case matters. A side with no adapters shows a dash, as does an absent or empty list.
 */
#include "adapters/adapter_cells.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvi {
namespace {

TEST(AdapterCells, CountsEachSideAndShowsADashForNone) {
  using Adapters = std::optional<std::vector<Adapter>>;
  const auto sender = [](std::string type) {
    return Adapter{std::move(type), AdapterDirection::Sender};
  };
  const auto receiver = [](std::string type) {
    return Adapter{std::move(type), AdapterDirection::Receiver};
  };
  const std::vector<std::pair<Adapters, std::pair<std::string, std::string>>> cases = {
      {std::nullopt, {"—", "—"}},
      {std::vector<Adapter>{}, {"—", "—"}},
      {std::vector<Adapter>{receiver("SFTP"), receiver("Mail"), receiver("SFTP")},
       {"—", "2 SFTP, Mail"}},
      {std::vector<Adapter>{sender("HTTPS"), receiver("N/A"), sender("HTTPS"), sender("https")},
       {"2 HTTPS, https", "N/A"}},
  };
  for (const auto& [adapters, expected] : cases) {
    const AdapterCells cells = adapter_cells(adapters);
    EXPECT_EQ(std::pair(cells.sender, cells.receiver), expected);
  }
}

}  // namespace
}  // namespace korvi
