/*
 * Checks quote_text, which wraps text in double quotes and escapes quote, backslash, tab, newline
 * and carriage return itself. It also uses the given function's text for bytes that function
 * answers.
 */
#include "base/quoting.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

// Returns text only for the bell. Returning nullopt leaves a byte as it is, which is why the
// backspace stays raw in the last case.
std::optional<std::string> escape_bell(unsigned char byte) {
  if (byte == '\a') return "<bell>";
  return std::nullopt;
}

TEST(QuoteText, EscapesTheCommonFiveAndWhatTheEscapeGives) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", R"("")"},
      {"plain caf\xC3\xA9", "\"plain caf\xC3\xA9\""},
      {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      {"a\tb\nc\rd", R"("a\tb\nc\rd")"},
      {"\a\b", "\"<bell>\b\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quote_text(text, escape_bell), quoted);
}

}  // namespace
}  // namespace korvi
