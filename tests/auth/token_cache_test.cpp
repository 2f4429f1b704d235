/*
 * Tests the per-profile token cache: how a profile becomes a file name, and the JSON file
 * save_cached_token writes under XDG_CONFIG_HOME with owner-only permissions. It also covers which
 * contents load_cached_token rejects as no token, that a failure to make the folder is silent, and
 * that removal tolerates a missing file but reports one that stays.
 */
#include "auth/token_cache.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "support/korvi_process.hpp"
#include "support/scoped_environment.hpp"

namespace korvi {
namespace {

using test::KorviHome;
using test::ScopedVariable;

TEST(TokenCacheFileName, EscapesWhatCouldLeaveTheFolderOrBeRefused) {
  // Slashes, backslashes, the percent sign, characters some file systems refuse and control bytes
  // become %XX with uppercase hex. Dots, spaces and non-ASCII bytes stay, so ../up becomes ..%2Fup
  // and cannot name a parent folder.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"dev", "token_cache_dev.json"},
      {"", "token_cache_.json"},
      {"../up", "token_cache_..%2Fup.json"},
      {"a\\b", "token_cache_a%5Cb.json"},
      {"100%", "token_cache_100%25.json"},
      {"a:b*c?d\"e<f>g|h", "token_cache_a%3Ab%2Ac%3Fd%22e%3Cf%3Eg%7Ch.json"},
      {std::string("\0\x1F\x7F", 3), "token_cache_%00%1F%7F.json"},
      {"caf\xC3\xA9 prod.eu-1", "token_cache_caf\xC3\xA9 prod.eu-1.json"},
  };
  for (const auto& [profile, name] : cases) EXPECT_EQ(token_cache_file_name(profile), name);
}

class TokenCacheTest : public ::testing::Test {
 protected:
  KorviHome home;
  // Points the configuration folder into the test's own root for the fixture's lifetime.
  ScopedVariable xdg{"XDG_CONFIG_HOME", (home.root() / "xdg").string()};

  [[nodiscard]] std::filesystem::path folder() const { return home.config_dir(); }
};

TEST_F(TokenCacheTest, WritesFourLinesForTheCurrentUserOnly) {
  save_cached_token("dev", {"to\"ken", 1700000000});
  // Four lines, a JSON escape for the quote, and no newline at the end.
  EXPECT_EQ(home.read_file("xdg/korvi/token_cache_dev.json"),
            "{\n  \"access_token\": \"to\\\"ken\",\n  \"expires_at\": 1700000000\n}");
  struct stat status {};
  ASSERT_EQ(stat((folder() / "token_cache_dev.json").c_str(), &status), 0);
  // The file is readable only by its owner, and the folder usable only by its owner.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  const std::optional<CachedToken> loaded = load_cached_token("dev");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->access_token, "to\"ken");
  EXPECT_EQ(loaded->expires_at, 1700000000u);
}

TEST_F(TokenCacheTest, AProfileNameWithSlashesStaysInsideTheFolder) {
  save_cached_token("../../x/y", {"t", 5});
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.root())) {
    names.push_back(std::filesystem::relative(entry.path(), home.root()).string());
  }
  std::sort(names.begin(), names.end());
  // Only the escaped file appears, inside the folder, and nothing is made above it.
  EXPECT_EQ(names, (std::vector<std::string>{"home", "xdg", "xdg/korvi",
                                             "xdg/korvi/token_cache_..%2F..%2Fx%2Fy.json"}));
  EXPECT_EQ(load_cached_token("../../x/y")->access_token, "t");
}

TEST_F(TokenCacheTest, TreatsAnUnusableFileAsNoToken) {
  // Each of these is refused: not an object, missing fields, a negative expiry, non-JSON, an empty
  // file, trailing text and a byte that is not UTF-8.
  const std::vector<std::string> contents = {"null",
                                             "{}",
                                             R"({"access_token":"t"})",
                                             R"({"access_token":"t","expires_at":-1})",
                                             "junk",
                                             "",
                                             R"({"access_token":"t","expires_at":5} x)",
                                             "\xFF"};
  for (const std::string& content : contents) {
    home.write_file("xdg/korvi/token_cache_dev.json", content);
    EXPECT_EQ(load_cached_token("dev").has_value(), false) << content;
  }
  EXPECT_EQ(load_cached_token("absent").has_value(), false);
  // A two-element array of token and expiry is accepted.
  home.write_file("xdg/korvi/token_cache_dev.json", R"(["t", 9])");
  EXPECT_EQ(load_cached_token("dev")->expires_at, 9u);
}

TEST_F(TokenCacheTest, IgnoresAFolderThatCannotBeMade) {
  // A plain file where the folder belongs makes saving fail silently, and the file stays
  // untouched.
  home.write_file("xdg/korvi", "a file where the folder belongs");
  save_cached_token("dev", {"t", 5});
  EXPECT_EQ(home.read_file("xdg/korvi"), "a file where the folder belongs");
}

TEST_F(TokenCacheTest, RemovesTheFileAndReportsOneThatStays) {
  save_cached_token("dev", {"t", 5});
  remove_cached_token("dev");
  EXPECT_FALSE(std::filesystem::exists(folder() / "token_cache_dev.json"));
  // Removing a file that is already gone raises nothing.
  remove_cached_token("dev");

  // A non-empty folder at the file's path cannot be removed, and the error carries the system's
  // message as its cause.
  home.write_file("xdg/korvi/token_cache_stuck.json/inside", "");
  try {
    remove_cached_token("stuck");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "failed to remove token cache file: " +
                                   (folder() / "token_cache_stuck.json").string());
    EXPECT_EQ(error.causes(), std::vector<std::string>{"Directory not empty"});
  }
}

}  // namespace
}  // namespace korvi
