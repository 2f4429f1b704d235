/*
 * Checks that display_form keeps valid UTF-8 path text and replaces each invalid part with U+FFFD,
 * whose UTF-8 bytes are EF BF BD.
 */
#include "base/path_display.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(DisplayForm, ShowsEachInvalidPartOfTheNameAsTheReplacementCharacter) {
  // The incomplete run before the slash gives one replacement rather than one per byte, and the
  // slash itself is kept.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"batch.csv", "batch.csv"},
      {"dir/B\xC3\xA4tch.csv", "dir/B\xC3\xA4tch.csv"},
      {"b\xFF"
       "d.csv",
       "b\xEF\xBF\xBD"
       "d.csv"},
      {"\xE2\x82/\xC3", "\xEF\xBF\xBD/\xEF\xBF\xBD"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(display_form(name), shown) << name;
}

}  // namespace
}  // namespace korvi
