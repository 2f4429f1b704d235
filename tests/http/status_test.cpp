/*
 * Checks status_text, which puts the code before its registered reason phrase and writes "<unknown
 * status code>" for a code without one, such as 418, 599 or 999.
 */
#include "http/status.hpp"

#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(StatusText, GivesTheRegisteredReasonPhrase) {
  const std::vector<std::pair<int, std::string>> cases = {
      {200, "200 OK"},
      {203, "203 Non-Authoritative Information"},
      {302, "302 Found"},
      {401, "401 Unauthorized"},
      {404, "404 Not Found"},
      {413, "413 Content Too Large"},
      {418, "418 <unknown status code>"},
      {429, "429 Too Many Requests"},
      {500, "500 Internal Server Error"},
      {511, "511 Network Authentication Required"},
      {599, "599 <unknown status code>"},
      {999, "999 <unknown status code>"},
  };
  for (const auto& [status, text] : cases) EXPECT_EQ(status_text(status), text);
}

}  // namespace
}  // namespace korvi
