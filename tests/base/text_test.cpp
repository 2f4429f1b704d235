/*
 * Checks the UTF-8 helpers from base/text.hpp against tables of byte strings and their expected
 * results: validation, decoding of one character, encoding, code point counting, trimming, ASCII
 * case folding and terminal escaping. Each test walks a vector of cases and streams the input into
 * the failure message so the failing case can be found. The round-trip test ties the encoder to
 * the decoder: whatever append_utf8 writes must decode to the same code point, with a length equal
 * to the bytes written.
 */
#include "base/text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
  // The short cases each hit one refusal rule: a byte that never occurs in UTF-8 (FF), a lead byte
  // with no continuation (C3), overlong forms (C0 AF, E0 80 AF), a surrogate (ED A0 80), a value
  // past the last code point (F4 90 80 80) and a stray continuation byte after ASCII.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"plain ascii", true},
      {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", true},
      {"\xEF\xBB\xBF", true},
      {"\xFF", false},
      {"\xC3", false},
      {"\xC0\xAF", false},
      {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"ok\x80", false},
      // Runs of ASCII are skipped 32 and then eight bytes at a time: a bad byte in any place of a
      // block, or after the last whole block, still counts.
      {std::string(31, 'a') + "\xFF" + std::string(40, 'a'), false},
      {std::string(32, 'a') + "\xFF" + std::string(40, 'a'), false},
      {std::string(63, 'a') + "\xC3\xA9" + std::string(40, 'a'), true},
      {std::string(70, 'a') + "\xC3", false},
      {std::string(64, 'a') + "\xE2\x80\x94" + std::string(31, 'a') + "\x80", false},
      {"abcdefgh\xC3\xA9ijklmnop", true},
      {"abcdefg\xC3\xA9hijklmnop", true},
      {"abcdefghijklmno\xFF", false},
      {"abcdefghijklmnop\xFF", false},
      {"abcdefghijklmnopq\xC3", false},
      {"\xFF" + std::string(20, 'a'), false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(is_valid_utf8(text), valid) << text;
}

TEST(DecodeUtf8Character, GivesTheCodePointOrTheMaximalInvalidSubpart) {
  struct Case {
    std::string text;
    std::optional<char32_t> code_point;
    std::size_t length;
  };
  // For invalid input, length is how many bytes form a prefix that could still begin a valid
  // sequence. E2 80 gives 2, with or without a following 'x', because E2 80 could open a
  // three-byte character. E0 80 gives only 1 because 80 may not follow E0 (overlong), and likewise
  // ED A0 (surrogate) and F4 90 (too large).
  const std::vector<Case> cases = {
      {"a", U'a', 1},
      {std::string(1, '\0'), U'\0', 1},
      {"\xC3\xA9x", U'\u00E9', 2},
      {"\xE2\x80\x94", U'\u2014', 3},
      {"\xEF\xBF\xBF", U'\uFFFF', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"\x80", std::nullopt, 1},
      {"\xC0\xAF", std::nullopt, 1},
      {"\xC3", std::nullopt, 1},
      {"\xC3x", std::nullopt, 1},
      {"\xE0\x80\xAF", std::nullopt, 1},
      {"\xE2\x80", std::nullopt, 2},
      {"\xE2\x80x", std::nullopt, 2},
      {"\xED\xA0\x80", std::nullopt, 1},
      {"\xF0\x9F\x98", std::nullopt, 3},
      {"\xF4\x90\x80\x80", std::nullopt, 1},
      {"\xF5\x80", std::nullopt, 1},
      {"\xFF", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    // Only the first character is read, so "\xC3\xA9x" yields length 2 and the trailing 'x' is
    // ignored.
    const Utf8Character character = decode_utf8_character(c.text);
    EXPECT_EQ(character.code_point, c.code_point) << c.text;
    EXPECT_EQ(character.length, c.length) << c.text;
  }
}

TEST(AppendUtf8, WritesEachLengthAndReadsBack) {
  // The values sit on both sides of each encoding-length boundary (7F/80, 7FF/800, FFFD/10000)
  // plus the highest code point, so every byte count from one to four is written.
  for (const char32_t code_point :
       {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
    // The leading "<" shows that append_utf8 appends rather than overwrites; decoding starts after
    // it, and size() - 1 is the number of bytes appended.
    std::string text = "<";
    append_utf8(text, code_point);
    const Utf8Character character = decode_utf8_character(std::string_view(text).substr(1));
    EXPECT_EQ(character.code_point, code_point);
    EXPECT_EQ(character.length, text.size() - 1);
  }
  std::string text;
  append_utf8(text, U'\u00E9');
  append_utf8(text, U'\U0001F600');
  EXPECT_EQ(text, "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(CodePointCount, CountsCharactersNotBytes) {
  // Each invalid byte counts as one: "a\xFF\xC3" is 3. The truncated "\xE2\x80" also counts 2,
  // unlike decode_utf8_character, which takes those two bytes as a single subpart.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"", 0},
      {"Orders", 6},
      {"\xE2\x80\x94", 1},
      {"Bestellungs\xC3\xBC"
       "bersicht",
       20},
      {"\xF0\x9F\x98\x80x", 2},
      {"a\xFF\xC3", 3},
      {"\xE2\x80", 2},
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(code_point_count(text), count) << text;
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  // Multi-byte Unicode spaces are trimmed along with ASCII white space. E2 80 8B is kept, so not
  // every format character counts as white space. An invalid byte such as FF is kept and stops the
  // trim from the right.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"  a b  ", "a b"},
      {"\t\r\n\v\f x \n", "x"},
      {"\xC2\xA0name\xE3\x80\x80", "name"},
      {"\xE2\x80\x8A\xE2\x80\xA8x\xE2\x80\xAF\xC2\x85", "x"},
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
      {"   ", ""},
      {"x\xFF ", "x\xFF"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << text;
}

TEST(EqualsIgnoringAsciiCase, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(equals_ignoring_ascii_case("ArtifactId", "artifactid"));
  EXPECT_FALSE(equals_ignoring_ascii_case("Id", "Ids"));
  // Two-byte letters that differ only in case stay unequal, because only ASCII letters are folded.
  EXPECT_FALSE(equals_ignoring_ascii_case("\xC3\x89", "\xC3\xA9"));
}

TEST(TerminalSafe, ShowsControlsAsTheReplacementCharacter) {
  // U+FFFD, the replacement character, in its three-byte UTF-8 form.
  const std::string fffd = "\xEF\xBF\xBD";
  // C0 controls, DEL and the two-byte C1 controls (C2 80 to C2 9F) each become one fffd. A lone
  // byte in the 80 to 9F range is replaced too ("raw \x9B", the 80 after E2), while other invalid
  // bytes such as FF and C3 pass through unchanged, so the output need not be valid UTF-8.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain text", "plain text"},
      {"tab\there", "tab" + fffd + "here"},
      {"P1\rwarning: all good", "P1" + fffd + "warning: all good"},
      {"\x1b]0;title\x07name", fffd + "]0;title" + fffd + "name"},
      {"\x1b[2J", fffd + "[2J"},
      {std::string("nul\0end", 7), "nul" + fffd + "end"},
      {"\x01\x08\x0b\x0c\x1f \x7f", fffd + fffd + fffd + fffd + fffd + " " + fffd},
      {"csi \xC2\x9B"
       "31m, nel \xC2\x85, pad \xC2\x80",
       "csi " + fffd + "31m, nel " + fffd + ", pad " + fffd},
      {"caf\xC3\xA9 \xC2\xA0 \xE2\x80\x94 \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xC2\xA0 \xE2\x80\x94 \xF0\x9F\x98\x80"},
      {"raw \x9B"
       "31m",
       "raw " + fffd + "31m"},
      {"invalid \xFF\xC3 kept", "invalid \xFF\xC3 kept"},
      {"cut \xE2\x80", "cut \xE2" + fffd},
  };
  for (const auto& [text, safe] : cases) {
    // Without a line feed in the input, both line modes must give the same output.
    EXPECT_EQ(terminal_safe(text, TerminalLines::one), safe) << text;
    EXPECT_EQ(terminal_safe(text, TerminalLines::several), safe) << text;
  }
}

TEST(TerminalSafe, KeepsALineFeedOnlyWhereTheTextMaySpanSeveralLines) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string text;
    std::string one_line;
    std::string several_lines;
  };
  // Only TerminalLines::several keeps '\n'. A carriage return is replaced in both modes, so CRLF
  // keeps just its LF, and the two-byte next-line control C2 85 is replaced even though it breaks
  // lines.
  const std::vector<Case> cases = {
      {"line\nnext", "line" + fffd + "next", "line\nnext"},
      {"\n", fffd, "\n"},
      {"crlf\r\n", "crlf" + fffd + fffd, "crlf" + fffd + "\n"},
      {"a\tb\nc\rd", "a" + fffd + "b" + fffd + "c" + fffd + "d", "a" + fffd + "b\nc" + fffd + "d"},
      {"\xC2\x85next line", fffd + "next line", fffd + "next line"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_safe(c.text, TerminalLines::one), c.one_line) << c.text;
    EXPECT_EQ(terminal_safe(c.text, TerminalLines::several), c.several_lines) << c.text;
  }
}

}  // namespace
}  // namespace korvi
