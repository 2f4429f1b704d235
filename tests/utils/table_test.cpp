/*
 * Tests render_table for every row type and for its handling of cell text: the display width of
 * wide and combining characters, line feeds inside cells, control characters, and the width limit
 * of one column. Expected tables are drawn as raw strings and turned into real text by table().
 */
#include "utils/table.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/table_rows.hpp"

namespace korvi {
namespace {

// An expected table written as a raw literal: the first line feed is dropped, and « and » stand
// for the codes that switch the header colour on and off.
std::string table(std::string_view drawing) {
  // substr(1) drops the line feed right after R"( so the drawing can start on its own line; no
  // line feed is added at the end.
  std::string text(drawing.substr(1));
  // The markers take columns in the source but the colour codes take none, so in the drawings each
  // header cell looks two characters wider than on screen.
  for (const auto& [marker, code] : {std::pair{"«", "\x1b[92m"}, std::pair{"»", "\x1b[39m"}}) {
    // Searches from the start after each replacement; the codes hold no marker, so the loop ends.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
      text.replace(at, std::string_view(marker).size(), code);
    }
  }
  return text;
}

struct RenderCase {
  std::string name;
  std::string rendered;
  std::string expected;
};

TEST(RenderTable, DrawsEveryRowTypeUnderItsHeaders) {
  // Each column is as wide as its longest header or cell, plus one space on each side; Name gives
  // six dashes. With no rows, only the top border, header and separator are drawn, without a
  // bottom border.
  const std::vector<RenderCase> cases = {
      {"no package rows", render_table(std::vector<PackageRow>{}), table(R"(
╭──────┬────────┬──────╮
│ «Name» │ «Vendor» │ «Mode» │
├──────┼────────┼──────┤)")},
      {"package", render_table(std::vector<PackageRow>{{"a", "b", "c"}}), table(R"(
╭──────┬────────┬──────╮
│ «Name» │ «Vendor» │ «Mode» │
├──────┼────────┼──────┤
│ a    │ b      │ c    │
╰──────┴────────┴──────╯)")},
      {"iflow", render_table(std::vector<IflowRow>{{"a", "b", "c", "d", "e", "f"}}), table(R"(
╭──────┬─────────┬────────┬──────────┬────────────────┬──────────────────╮
│ «Name» │ «Version» │ «Sender» │ «Receiver» │ «Sender Adapter» │ «Receiver Adapter» │
├──────┼─────────┼────────┼──────────┼────────────────┼──────────────────┤
│ a    │ b       │ c      │ d        │ e              │ f                │
╰──────┴─────────┴────────┴──────────┴────────────────┴──────────────────╯)")},
      {"service endpoint", render_table(std::vector<ServiceEndpointRow>{{"a", "b", "c", "d"}}),
       table(R"(
╭────────────┬─────────┬──────────┬─────╮
│ «Iflow Name» │ «Version» │ «Protocol» │ «Url» │
├────────────┼─────────┼──────────┼─────┤
│ a          │ b       │ c        │ d   │
╰────────────┴─────────┴──────────┴─────╯)")},
      {"configuration", render_table(std::vector<ConfigurationRow>{{"a", "b", "c"}}), table(R"(
╭────────────┬───────────────┬─────────────────╮
│ «Iflow Name» │ «Parameter Key» │ «Parameter Value» │
├────────────┼───────────────┼─────────────────┤
│ a          │ b             │ c               │
╰────────────┴───────────────┴─────────────────╯)")},
      {"iflow detail", render_table(std::vector<IflowDetailRow>{{"a", "b"}}), table(R"(
╭───────┬───────╮
│ «Field» │ «Value» │
├───────┼───────┤
│ a     │ b     │
╰───────┴───────╯)")},
      {"iflow parameter", render_table(std::vector<IflowParameterRow>{{"a", "b", "c"}}), table(R"(
╭────────────────┬─────────────────┬───────────╮
│ «Parameter Name» │ «Parameter Value» │ «Data Type» │
├────────────────┼─────────────────┼───────────┤
│ a              │ b               │ c         │
╰────────────────┴─────────────────┴───────────╯)")},
      {"iflow resource", render_table(std::vector<IflowResourceRow>{{"a", "b"}}), table(R"(
╭──────┬──────╮
│ «Name» │ «Type» │
├──────┼──────┤
│ a    │ b    │
╰──────┴──────╯)")},
  };
  for (const auto& [name, rendered, expected] : cases) EXPECT_EQ(rendered, expected) << name;
}

TEST(RenderTable, MeasuresCellsByDisplayWidth) {
  // "日本語" and "Ａ日本" take six columns; five e with a combining acute accent take five.
  const std::string accented = "e\u0301e\u0301e\u0301e\u0301e\u0301";
  // The Name column is six columns wide, so its header gets two extra spaces and eight dashes; the
  // widest Type cell is five, so that column gets seven.
  const std::vector<IflowResourceRow> rows = {{"日本語", accented}, {"Ａ日本", ""}};
  EXPECT_EQ(render_table(rows), table(R"(
╭────────┬───────╮
│ «Name»   │ «Type»  │
├────────┼───────┤
│ 日本語 │ )" + accented + R"( │
│ Ａ日本 │       │
╰────────┴───────╯)"));
}

TEST(RenderTable, LaysOutLineFeedsAsLinesOfTheRow) {
  // The cell's lines share one row, the other cells stay blank on the extra line, and the column
  // fits its longest line, "second", at six columns.
  const std::vector<PackageRow> rows = {{"first\nsecond", "v", ""}, {"next", "w", "m"}};
  EXPECT_EQ(render_table(rows), table(R"(
╭────────┬────────┬──────╮
│ «Name»   │ «Vendor» │ «Mode» │
├────────┼────────┼──────┤
│ first  │ v      │      │
│ second │        │      │
│ next   │ w      │ m    │
╰────────┴────────┴──────╯)"));
}

TEST(RenderTable, ShowsControlCharactersOfCellsAsReplacementCharacters) {
  // Each control character, the two-byte one in the third cell included, shows as one replacement
  // character one column wide, so the first cell is seven columns.
  const std::vector<PackageRow> rows = {{"\x1b]0;x\x07N", "\x1b[2J",
                                         "\xC2\x9B"
                                         "1m"}};
  EXPECT_EQ(render_table(rows), table(R"(
╭─────────┬────────┬──────╮
│ «Name»    │ «Vendor» │ «Mode» │
├─────────┼────────┼──────┤
│ �]0;x�N │ �[2J   │ �1m  │
╰─────────┴────────┴──────╯)"));
}

TEST(RenderTable, CutsLinesOfTheLimitedColumnTo120Columns) {
  const auto repeat = [](std::string_view text, std::size_t count) {
    std::string repeated;
    for (std::size_t index = 0; index < count; ++index) repeated.append(text);
    return repeated;
  };
  const auto row = [](std::string_view left, std::string_view middle, std::string_view value) {
    return fmt::format("│ {:<10} │ {:<13} │ {} │\n", left, middle, value);
  };
  // Exactly 120 columns, which fits unchanged; 120 plus padding gives the 122 dashes.
  const std::string kept(120, 'k');
  // 121 columns, so it is cut to 117 and followed by ... to fill 120.
  const std::string cut = std::string(117, 'c') + "xxxx";
  // The wide character would end in column 118, so the cut falls before it.
  const std::string wide = std::string(116, 'w') + "日yyy";
  // In the last row each line of the cell is cut on its own, and the second line gets its own
  // table line with the first two columns empty.
  const std::vector<ConfigurationRow> rows = {
      {"a", "b", kept}, {"c", "d", cut}, {"e", "f", wide}, {"g", "h", "short\n" + cut}};
  // Iflow Name sets the first column to 10 and Parameter Key the second to 13. The limited column
  // is 120 wide, so its header is padded by 105 spaces. The wide cell is cut to 116 w plus three
  // dots, 119 columns, and padded by one space.
  const std::string expected =
      "╭" + repeat("─", 12) + "┬" + repeat("─", 15) + "┬" + repeat("─", 122) + "╮\n" +
      "│ \x1b[92mIflow Name\x1b[39m │ \x1b[92mParameter Key\x1b[39m │ " +
      "\x1b[92mParameter Value\x1b[39m" + std::string(105, ' ') + " │\n" + "├" + repeat("─", 12) +
      "┼" + repeat("─", 15) + "┼" + repeat("─", 122) + "┤\n" + row("a", "b", kept) +
      row("c", "d", std::string(117, 'c') + "...") + row("e", "f", std::string(116, 'w') + "... ") +
      row("g", "h", "short" + std::string(115, ' ')) + row("", "", std::string(117, 'c') + "...") +
      "╰" + repeat("─", 12) + "┴" + repeat("─", 15) + "┴" + repeat("─", 122) + "╯";
  EXPECT_EQ(render_table(rows, parameter_value_width_limit), expected);
}

}  // namespace
}  // namespace korvi
