/*
 * Checks display_width, which counts the terminal columns a UTF-8 string takes, and
 * display_prefix, which cuts a string to whole characters that fit a column count.
 */
#include "base/display_width.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(DisplayWidth, CountsTerminalColumns) {
  // Wide characters take 2 columns each, combining marks and zero-width spaces 0, each invalid
  // byte 1, and DEL and other controls 0, so " ~\x7f\x1f" is 2.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},        {"Name", 4},     {"日本", 4},     {"ＡＢ", 4},       {"\xF0\x9F\x98\x80", 2},
      {"e\u0301", 1}, {"a\u200Bb", 2}, {"\xFF\xC3", 2}, {" ~\x7f\x1f", 2},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(display_width(text), width) << text;
}

TEST(DisplayPrefix, KeepsWholeCharactersWithinTheColumns) {
  // "a日b" at 2 columns stops before the wide character rather than splitting it, and the
  // zero-width accent stays with its "e".
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
      {"abcdef", 3, "abc"},           {"abc", 5, "abc"}, {"a日b", 2, "a"}, {"a日b", 3, "a日"},
      {"abe\u0301f", 3, "abe\u0301"}, {"日", 0, ""},
  };
  for (const auto& [text, columns, prefix] : cases) {
    EXPECT_EQ(display_prefix(text, columns), prefix) << text << " " << columns;
  }
}

}  // namespace
}  // namespace korvi
