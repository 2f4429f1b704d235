/*
 * Checks hide_secrets, which replaces each sent secret found in a reply's text with "***", and
 * longest_hidden_form, which gives the length of the longest form in which a secret is hidden
 * anywhere.
 */
#include "http/secret_mask.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

// One reply text, the secrets sent with it, and the text expected after hiding.
struct Case {
  std::string text;
  SentSecrets secrets;
  std::string shown;
};

TEST(HideSecrets, HidesALongSecretInEveryFormAReplyEchoesItIn) {
  const SentSecrets secrets{"p/q+r$s t\xC3\xA9", "tok.en-1234"};
  // Covered forms: raw, form-encoded with upper- or lower-case hex, JSON-escaped, two copies side
  // by side each becoming "***", and a mere prefix, which stays shown.
  const std::vector<Case> cases = {
      {"bad p/q+r$s t\xC3\xA9!", secrets, "bad ***!"},
      {"x=p%2Fq%2Br%24s+t%C3%A9&y=1", secrets, "x=***&y=1"},
      {"x=p%2fq%2br%24s+t%c3%a9&y=1", secrets, "x=***&y=1"},
      {R"({"detail": "p\/q+r$s t)"
       "\xC3\xA9"
       R"("})",
       secrets, R"({"detail": "***"})"},
      {"Bearer tok.en-1234 refused", secrets, "Bearer *** refused"},
      {"tok.en-1234tok.en-1234 p/q+r$s t\xC3\xA9", secrets, "****** ***"},
      {R"(echo "a\"b\\c\nd-long")",
       {R"(a"b\c)"
        "\nd-long",
        {}},
       R"(echo "***")"},
      {"only part: p/q+r$s t", secrets, "only part: p/q+r$s t"},
  };
  for (const auto& [text, sent, shown] : cases) EXPECT_EQ(hide_secrets(text, sent), shown) << text;
}

// A secret this short would garble the text if it were hidden wherever it stands, and show itself
// by the gaps: it is hidden only as the value of a client_secret field, as is any such value.
TEST(HideSecrets, HidesAShortSecretOnlyAsTheValueOfAClientSecretField) {
  // Both secrets are too short to be hidden wherever they appear.
  const SentSecrets s{"s", "tok"};
  const std::vector<Case> cases = {
      {R"({"error":{"message":"Artifact not found"}})", s,
       R"({"error":{"message":"Artifact not found"}})"},
      {"bad-bytes tokens", s, "bad-bytes tokens"},
      {"grant_type=client_credentials&client_secret=s&x=1", s,
       "grant_type=client_credentials&client_secret=***&x=1"},
      {"client_secret=other secret", s, "client_secret=*** secret"},
      {"client_secret=s\tclient_secret=\nend client_secret=", s,
       "client_secret=***\tclient_secret=\nend client_secret="},
      {R"({"client_secret": "s", "message": "missing"})", s,
       R"({"client_secret": "***", "message": "missing"})"},
      {R"({"client_secret":"a\"b","x":1} {"client_secret" :	"c)", s,
       R"({"client_secret":"***","x":1} {"client_secret" :	"***)"},
      {R"({"client_secret": null, "client_secret": ""})", s,
       R"({"client_secret": null, "client_secret": ""})"},
  };
  // A client_secret value ends at a blank, tab, newline, "&" or closing quote; null and "" values
  // are left as they are, and an unclosed JSON string is hidden to the end.
  for (const auto& [text, sent, shown] : cases) EXPECT_EQ(hide_secrets(text, sent), shown) << text;
}

TEST(LongestHiddenForm, IsTheLongestFormOfASecretLongEnoughToBeHiddenAnywhere) {
  // Neither secret is long enough, so the result is 0.
  EXPECT_EQ(longest_hidden_form({"s", "tok"}), 0u);
  // "a/b/c/d!" form-encoded is "a%2Fb%2Fc%2Fd%21", 16 bytes, which is longer than either raw
  // 8-byte secret.
  EXPECT_EQ(longest_hidden_form({"abcdefgh", "a/b/c/d!"}), 16u);
  // Nothing in "12345678" needs encoding, so its longest form is the secret itself.
  EXPECT_EQ(longest_hidden_form({"12345678", {}}), 8u);
}

}  // namespace
}  // namespace korvi
