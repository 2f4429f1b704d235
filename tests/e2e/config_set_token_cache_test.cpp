/*
 * End-to-end checks that `config set` removes the token cache file of the profile it saves and no
 * other. The fixture gives each test a store holding dev, a credentials file, and cache files for
 * dev and other. The tests show that a cache which cannot be removed stops the command before the
 * store is written, and that a missing cache is no error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

constexpr const char* credentials =
    R"({"createdate":"c","clientid":"id","clientsecret":"s","tokenurl":"https://a/t","url":"https://b"})";

// Runs korvi in a mount namespace of its own where `folder` is bound read-only over itself; exit
// status 77 when the bind fails.
std::vector<std::string> read_only_launcher(const std::filesystem::path& folder) {
  // Inside sh -c, $0 is the folder given last and "$@" the arguments after it, so exec replaces sh
  // with the command line that follows the folder.
  return {"/usr/bin/unshare",
          "-m",
          "/bin/sh",
          "-c",
          "mount --bind -o ro \"$0\" \"$0\" || exit 77; exec \"$@\"",
          folder.string()};
}

bool can_mount_read_only() {
  // Lets the read-only test run only as root and only when unshare can create a mount namespace.
  return ::geteuid() == 0 && std::system("/usr/bin/unshare -m /bin/true 2>/dev/null") == 0;
}

class ConfigSetTokenCache : public ::testing::Test {
 protected:
  // Cache files are named token_cache_<profile>.json inside the config folder.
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
  // A non-empty directory under the stuck profile's cache name makes the removal fail with
  // Directory not empty, and the store still holds only dev.
  home.write_file("xdg/korvi/token_cache_stuck.json/inside", "");
  const ProcessResult result = home.run({"config", "set", "stuck", "oauth.json"});
  EXPECT_EQ(result.err, "Error: failed to remove token cache file: " +
                            (home.config_dir() / "token_cache_stuck.json").string() +
                            "\n\nCaused by:\n    Directory not empty\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(home.read_file(store_file(home)), dev_store);
}

TEST_F(ConfigSetTokenCache, OnAReadOnlyFolderFailsToWriteTheStoreNotToRemoveAMissingCache) {
  if (!can_mount_read_only()) {
    GTEST_SKIP() << "a read-only bind mount needs root and /usr/bin/unshare with mount namespaces";
  }
  // With the config folder read-only and no cache for the profile new, the first failure is the
  // store write.
  const ProcessResult result = home.run_through(read_only_launcher(home.config_dir()),
                                                {"config", "set", "new", "oauth.json"});
  EXPECT_EQ(result.err, "Error: failed to write config file: " + store_path(home).string() +
                            "\n\nCaused by:\n    Read-only file system\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(home.read_file(store_file(home)), dev_store);
}

}  // namespace
}  // namespace korvi::test
