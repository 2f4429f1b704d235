#include <gtest/gtest.h>

#include <string>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

constexpr const char* credentials =
    R"({"createdate":"c","clientid":"id","clientsecret":"s","tokenurl":"https://a/t","url":"https://b"})";

class ConfigSetTokenCache : public ::testing::Test {
 protected:
  ConfigSetTokenCache() {
    home.write_file("oauth.json", credentials);
    home.write_file(store_file(home), dev_store);
    home.write_file("xdg/korvi/token_cache_dev.json", "dev token");
    home.write_file("xdg/korvi/token_cache_other.json", "other token");
  }

  KorviHome home;
};

TEST_F(ConfigSetTokenCache, RemovesTheTokenCacheOfTheProfileItSets) {
  const ProcessResult result = home.run({"config", "set", "dev", "oauth.json"});
  EXPECT_EQ(result.out, "Profile 'dev' saved to " + store_path(home).string() + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(home.read_file("xdg/korvi/token_cache_dev.json"), std::nullopt);
  EXPECT_EQ(home.read_file("xdg/korvi/token_cache_other.json"), "other token");
}

TEST_F(ConfigSetTokenCache, LeavesTheStoreAsItWasWhenTheCacheCannotBeRemoved) {
  home.write_file("xdg/korvi/token_cache_stuck.json/inside", "");
  const ProcessResult result = home.run({"config", "set", "stuck", "oauth.json"});
  EXPECT_EQ(result.err, "Error: failed to remove token cache file: " +
                            (home.config_dir() / "token_cache_stuck.json").string() +
                            "\n\nCaused by:\n    Directory not empty\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(home.read_file(store_file(home)), dev_store);
}

}  // namespace
}  // namespace korvi::test
