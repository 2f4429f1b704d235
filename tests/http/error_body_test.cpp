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
      {"client_secret=plain&again=plain", "plain", "client_secret=***&again=***"},
      {"nothing to hide", "", "nothing to hide"},
      {"caf\xE9 and no secret", "absent", "caf\xC3\xA9 and no secret"},
  };
  for (const auto& [body, secret, shown] : cases) {
    EXPECT_EQ(error_body_text(reply_with(body), secret), shown) << body;
  }
  EXPECT_EQ(error_body_text(reply_with("s3cret", "transfer closed"), "s3cret"), "");
}

TEST(ErrorBodyText, CutsALongBodyAtACharacterAndSaysHowMuchIsLeftOut) {
  const std::string full(longest_error_body, 'x');
  EXPECT_EQ(error_body_text(reply_with(full), "secret"), full);
  EXPECT_EQ(error_body_text(reply_with(full + "yz"), "secret"), full + "... (2 bytes left out)");
  // In ISO-8859-1 each of these bytes becomes two bytes of UTF-8, so the cut falls inside one.
  const std::string wide = "a" + std::string(longest_error_body / 2, '\xE9');
  std::string kept = "a";
  for (std::size_t i = 1; i < longest_error_body / 2; ++i) kept += "\xC3\xA9";
  EXPECT_EQ(error_body_text(reply_with(wide), ""), kept + "... (2 bytes left out)");
  // The secret across the cut is hidden before the body is cut.
  const std::string across(longest_error_body - 2, 'x');
  EXPECT_EQ(error_body_text(reply_with(across + "secret!"), "secret"),
            across + "**... (2 bytes left out)");
}

}  // namespace
}  // namespace korvi
