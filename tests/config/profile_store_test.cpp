/*
 * Tests two profile-store helpers. base_url_of strips only trailing slashes, so inner double
 * slashes and any spaces stay. resolve_profile_name takes the option first, then KORVI_PROFILE,
 * then the store's default profile.
 */
#include "config/profile_store.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace korvi {
namespace {

TEST(BaseUrlOf, RemovesEveryTrailingSlashAndNothingElse) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://t.example/api", "https://t.example/api"},
      {"https://t.example/api/", "https://t.example/api"},
      {"https://t.example/api///", "https://t.example/api"},
      {"https://t.example//api", "https://t.example//api"},
      {"https://t.example/api/ ", "https://t.example/api/ "},
      {" https://t.example/", " https://t.example"},
      {"///", ""},
      {"", ""},
  };
  // A string of nothing but slashes becomes empty, like empty input.
  for (const auto& [url, base] : cases) EXPECT_EQ(base_url_of(url), base) << url;
}

// An empty option or empty variable still wins over the later sources. A variable that is not
// valid UTF-8 is passed over as if unset.
TEST(ResolveProfileName, TakesTheOptionThenTheVariableThenTheStoreDefault) {
  struct Case {
    std::optional<std::string> option;
    std::optional<std::string> variable;
    std::string chosen;
  };
  const std::vector<Case> cases = {
      {"Cli", "env", "Cli"},
      {"", "env", ""},
      {std::nullopt, "env", "env"},
      {std::nullopt, "", ""},
      {std::nullopt, "\xFF", "stored"},
      {std::nullopt, std::nullopt, "stored"},
  };
  ConfigFile config;
  config.default_profile = "stored";
  for (const auto& [option, variable, chosen] : cases) {
    // The cases set the real process environment, so the variable is removed after the loop to
    // keep other tests unaffected.
    if (variable) {
      ::setenv("KORVI_PROFILE", variable->c_str(), 1);
    } else {
      ::unsetenv("KORVI_PROFILE");
    }
    EXPECT_EQ(resolve_profile_name(option, config), chosen) << variable.value_or("unset");
  }
  ::unsetenv("KORVI_PROFILE");
}

}  // namespace
}  // namespace korvi
