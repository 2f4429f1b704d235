#include "http/error_body.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvi {
namespace {

HttpReply reply_with(std::string body, std::optional<std::string> failure = std::nullopt) {
  return HttpReply(401, {{"Content-Type", "text/html; charset=iso-8859-1"}}, std::move(body),
                   std::move(failure));
}

TEST(ErrorBodyText, HidesTheSecretAsSentAndAsEchoedDecoded) {
  struct Case {
    std::string body;
    std::string secret;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"client_secret=p%40ss+w%C3%B6rd&x=1", "p@ss w\xC3\xB6rd", "client_secret=***&x=1"},
      {"bad secret p@ss w\xF6rd, p@ss w\xF6rdp@ss w\xF6rd", "p@ss w\xC3\xB6rd",
       "bad secret ***, ******"},
      // A secret this short is hidden only where it stands as the client_secret field's value.
      {"client_secret=plain&again=plain", "plain", "client_secret=***&again=plain"},
      {"nothing to hide", "", "nothing to hide"},
      {"caf\xE9 and no secret", "absent", "caf\xC3\xA9 and no secret"},
  };
  for (const auto& [body, secret, shown] : cases) {
    EXPECT_EQ(error_body_text(reply_with(body), {secret, {}}), shown) << body;
  }
  EXPECT_EQ(error_body_text(reply_with("s3cret-key", "transfer closed"), {"s3cret-key", {}}), "");
}

TEST(ErrorBodyText, CutsALongBodyAtACharacterAndSaysHowMuchIsLeftOut) {
  const std::string full(longest_error_body, 'x');
  EXPECT_EQ(error_body_text(reply_with(full), {"secret-key", {}}), full);
  EXPECT_EQ(error_body_text(reply_with(full + "yz"), {"secret-key", {}}),
            full + "... (2 bytes left out)");
  // In ISO-8859-1 each of these bytes becomes two bytes of UTF-8, so the cut falls inside one.
  const std::string wide = "a" + std::string(longest_error_body / 2, '\xE9');
  std::string kept = "a";
  for (std::size_t i = 1; i < longest_error_body / 2; ++i) kept += "\xC3\xA9";
  EXPECT_EQ(error_body_text(reply_with(wide), {}), kept + "... (2 bytes left out)");
  // The secret across the cut is hidden before the body is cut.
  const std::string across(longest_error_body - 2, 'x');
  EXPECT_EQ(error_body_text(reply_with(across + "secret-key!"), {"secret-key", {}}),
            across + "**... (2 bytes left out)");
}

// Past the start that can be shown, the body is neither decoded nor searched: its bytes are
// counted as they are, though in ISO-8859-1 each of these would be two bytes of text.
TEST(ErrorBodyText, CountsTheBytesPastTheShownStartWithoutDecodingThem) {
  const std::string shown(longest_error_body, 'x');
  EXPECT_EQ(error_body_text(reply_with(shown + std::string(1000, '\xE9')), {}),
            shown + "... (1000 bytes left out)");
  // Room is left for a secret that crosses the cut, in its longest form.
  const std::string before(longest_error_body - 4, 'x');
  const std::string after(1000, 'y');
  for (const std::string form : {"a/b/c/d!", "a%2Fb%2Fc%2Fd%21"}) {
    const HttpReply reply(401, {}, before + form + after, std::nullopt);
    EXPECT_EQ(error_body_text(reply, {"a/b/c/d!", {}}), before + "***y... (999 bytes left out)")
        << form;
  }
}

}  // namespace
}  // namespace korvi
