/*
 * Tests that config_set deletes the token cache of the profile it sets and no other, and that a
 * failed deletion leaves no store written. The fixture puts credentials and two cache files under
 * a temporary home and points XDG_CONFIG_HOME at its xdg folder, which is where config_set finds
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.hpp"
#include "runner/config_set.hpp"
#include "support/korvi_process.hpp"
#include "support/scoped_environment.hpp"

namespace korvi {
namespace {

using test::KorviHome;
using test::ScopedVariable;

constexpr const char* credentials =
    R"({"createdate":"c","clientid":"id","clientsecret":"s","tokenurl":"https://a/t","url":"https://b"})";

class ConfigSetTokenCacheTest : public ::testing::Test {
 protected:
  ConfigSetTokenCacheTest() {
    home.write_file("oauth.json", credentials);
    home.write_file("xdg/korvi/token_cache_dev.json", "dev token");
    home.write_file("xdg/korvi/token_cache_other.json", "other token");
  }

  // Declared before xdg, so home exists when xdg's initializer reads its root.
  KorviHome home;
  ScopedVariable xdg{"XDG_CONFIG_HOME", (home.root() / "xdg").string()};
};

TEST_F(ConfigSetTokenCacheTest, RemovesTheTokenCacheOfTheProfileItSets) {
  testing::internal::CaptureStdout();
  // The command's output is captured only to keep it out of the test log.
  config_set("dev", home.root() / "oauth.json");
  (void)testing::internal::GetCapturedStdout();
  EXPECT_EQ(home.read_file("xdg/korvi/token_cache_dev.json"), std::nullopt);
  EXPECT_EQ(home.read_file("xdg/korvi/token_cache_other.json"), "other token");
  EXPECT_TRUE(home.read_file("xdg/korvi/config.json").has_value());
}

TEST_F(ConfigSetTokenCacheTest, LeavesTheStoreAsItWasWhenTheCacheCannotBeRemoved) {
  // The file inside makes token_cache_stuck.json a non-empty directory, which cannot be removed.
  home.write_file("xdg/korvi/token_cache_stuck.json/inside", "");
  try {
    config_set("stuck", home.root() / "oauth.json");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "failed to remove token cache file: " +
                                   (home.config_dir() / "token_cache_stuck.json").string());
    EXPECT_EQ(error.causes(), std::vector<std::string>{"Directory not empty"});
  }
  // No config.json exists afterwards, so the store is not written when the removal fails.
  EXPECT_EQ(home.read_file("xdg/korvi/config.json"), std::nullopt);
}

}  // namespace
}  // namespace korvi
