/*
 * Tests the text decoding helpers. charset_of reads the charset parameter of a Content-Type value.
 * decode_text turns bytes into UTF-8: a byte order mark takes precedence over the charset, an
 * absent charset means the bytes are read as UTF-8, and invalid or truncated sequences become the
 * replacement character. decode_text_head decodes only a start that ends on a whole character and
 * reports how many input bytes it did not take. is_text_as_it_stands is true for exactly the
 * inputs that decode_text returns unchanged.
 */
#include "http/charset.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(CharsetOf, ReadsTheParameter) {
  // The parameter name matches in any case, spaces around '=' and surrounding quotes are dropped,
  // other parameters before it are skipped, and a name without a value gives nullopt.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"application/json", std::nullopt},
      {"text/plain; charset=ISO-8859-1", "ISO-8859-1"},
      {"text/plain;format=flowed; CHARSET = \"utf-16le\" ", "utf-16le"},
      {"text/plain; charset", std::nullopt},
  };
  for (const auto& [content_type, charset] : cases) {
    EXPECT_EQ(charset_of(content_type), charset) << content_type;
  }
}

TEST(DecodeText, DecodesByMarkThenCharsetAndReplacesWhatIsInvalid) {
  struct Case {
    std::string bytes;
    std::optional<std::string> charset;
    std::string text;
  };
  // A mark at the start wins over the charset given, even ISO-8859-1. An unknown charset name does
  // not fail: a byte that cannot be read is replaced. An incomplete multibyte sequence at the end
  // becomes a single replacement character.
  const std::vector<Case> cases = {
      {"caf\xC3\xA9", std::nullopt, "caf\xC3\xA9"},
      {"a\xFF"
       "b",
       std::nullopt,
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE2\x82", "utf-8", "\xEF\xBF\xBD"},
      {"\xF0\x9F\x98"
       "x\xC0\xAF",
       "UTF8", "\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", std::nullopt, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"caf\xE9", "ISO-8859-1", "caf\xC3\xA9"},
      {"caf\xE9", "no-such-charset", "caf\xEF\xBF\xBD"},
      {"\xEF\xBB\xBFok", "ISO-8859-1", "ok"},
      {std::string("\xFF\xFEo\0k\0", 6), std::nullopt, "ok"},
      {std::string("a\0\xD8", 3), "UTF-16LE", "a\xEF\xBF\xBD"},
      {"a\x81", "ascii", "a\xEF\xBF\xBD"},
      {"a\x81\x30\x81", "GB18030", "a\xEF\xBF\xBD"},
      {"a\x81\x30\x81\x30", "GB18030", "a\xC2\x80"},
      {"a\x82", "Shift_JIS", "a\xEF\xBF\xBD"},
      {"\xFF\x82\xA0", "Shift_JIS", "\xEF\xBF\xBD\xE3\x81\x82"},
      {std::string("\xFE\xFF\0a\0", 5), std::nullopt, "a\xEF\xBF\xBD"},
  };
  for (const auto& [bytes, charset, text] : cases) {
    EXPECT_EQ(decode_text(bytes, charset), text) << bytes;
  }
}

// The head ends where a character of the bytes ends: it is what the bytes it took decode to, and
// the start of what the whole decodes to, and it is at least as long as asked for.
TEST(DecodeTextHead, DecodesOnlyAStartThatEndsWithACharacter) {
  struct Case {
    std::string bytes;
    std::optional<std::string> charset;
    std::size_t wanted;
  };
  // Ten thousand bytes of a single-byte charset, where every byte is a whole character, so any
  // length can be cut.
  const std::string latin(10'000, '\xE9');
  const std::vector<Case> cases = {
      {"caf\xC3\xA9s", std::nullopt, 4},
      {"caf\xC3\xA9s", std::nullopt, 100},
      {"\xEF\xBB\xBF\xE2\x82\xAC\xE2\x82\xAC", std::nullopt, 1},
      {"a\xF0\x9F\x98\x80\x80\x80"
       "b",
       std::nullopt, 2},
      {std::string(5000, 'x') + "\xF0\x9F\x98\x80", std::nullopt, 5001},
      {latin, "ISO-8859-1", 1},
      {latin, "ISO-8859-1", 9000},
      {std::string("\xFF\xFE") + std::string(20'000, 'a'), std::nullopt, 5000},
      {"\x82\xA0\x82\xA0\x82\xA0", "Shift_JIS", 3},
  };
  for (const auto& [bytes, charset, wanted] : cases) {
    const DecodedHead head = decode_text_head(bytes, charset, wanted);
    const std::string whole = decode_text(bytes, charset);
    // bytes_left counts the input bytes at the end that the head did not decode, so it can never
    // exceed the input size.
    ASSERT_LE(head.bytes_left, bytes.size()) << bytes;
    EXPECT_TRUE(whole.starts_with(head.text)) << bytes;
    // The head holds at least `wanted` bytes of text, unless the whole decoded text is shorter.
    EXPECT_GE(head.text.size(), std::min(wanted, whole.size())) << bytes;
    // Re-decoding the taken prefix on its own is checked only for inputs that do not start with a
    // byte order mark.
    if (!bytes.starts_with("\xEF\xBB\xBF") && !bytes.starts_with("\xFF\xFE")) {
      EXPECT_EQ(decode_text(bytes.substr(0, bytes.size() - head.bytes_left), charset), head.text)
          << bytes;
    }
  }
  // Four bytes of text are wanted. "caf" gives three, and the two-byte character that follows
  // brings it to five, so only the final "s" is left and bytes_left is 1.
  EXPECT_EQ(decode_text_head("caf\xC3\xA9s", std::nullopt, 4).bytes_left, 1u);
  // Past three continuation bytes in a row each one is a character of its own.
  EXPECT_EQ(decode_text_head(std::string(1000, '\x80'), std::nullopt, 10).bytes_left, 987u);
}

// Exactly the texts that decode_text gives back unchanged count as text as they stand.
TEST(IsTextAsItStands, HoldsForValidUtf8WithoutMarkOrOtherCharset) {
  struct Case {
    std::string bytes;
    std::optional<std::string> charset;
    bool as_it_stands;
  };
  const std::vector<Case> cases = {
      {"plain", std::nullopt, true},
      {"caf\xC3\xA9", "UTF-8", true},
      {"caf\xC3\xA9", "utf8", true},
      {"", std::nullopt, true},
      {"caf\xE9", std::nullopt, false},
      {"plain", "ISO-8859-1", false},
      {"\xEF\xBB\xBFplain", std::nullopt, false},
      {"\xFF\xFEp", std::nullopt, false},
  };
  for (const auto& [bytes, charset, as_it_stands] : cases) {
    // Any input counted as text as it stands must also come back unchanged from decode_text.
    EXPECT_EQ(is_text_as_it_stands(bytes, charset), as_it_stands) << bytes;
    if (as_it_stands) {
      EXPECT_EQ(decode_text(bytes, charset), bytes) << bytes;
    }
  }
}

}  // namespace
}  // namespace korvi
