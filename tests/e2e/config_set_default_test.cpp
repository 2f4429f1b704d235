/*
 * End-to-end checks of `config set-default`, run as a separate korvi process against a per-test
 * home made by KorviHome. A successful switch rewrites the whole store in korvi's own layout with
 * mode 0600. Every refusal exits 1, prints nothing on stdout and leaves the store bytes untouched,
 * and a failed write keeps the old store. Stores are placed with write_file(store_file(home), ...)
 * and compared afterwards through read_file, which yields no value for a file that does not exist.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

// Holds one profile in array form, a root member korvi does not know, and a default naming no
// profile; qa_store shows that the rewrite keeps neither the unknown member nor the old default,
// and that it turns the array into named fields.
const std::string two_profiles =
    R"({"default_profile":"gone","profiles":{"qa":["1","q","s","t","u"]},"unknown":{"k":1}})";

// The exact text expected after setting qa as default, with two-space indentation and no trailing
// newline.
const std::string qa_store =
    "{\n"
    "  \"default_profile\": \"qa\",\n"
    "  \"profiles\": {\n"
    "    \"qa\": {\n"
    "      \"createdate\": \"1\",\n"
    "      \"clientid\": \"q\",\n"
    "      \"clientsecret\": \"s\",\n"
    "      \"tokenurl\": \"t\",\n"
    "      \"url\": \"u\"\n"
    "    }\n"
    "  }\n"
    "}";

TEST(ConfigSetDefault, RewritesTheStorePrivatelyWithTheNewDefault) {
  const KorviHome home;
  // Starting from mode 0644 shows that the rewrite itself sets the 0600 mode checked below.
  home.write_file(store_file(home), two_profiles);
  ::chmod(store_path(home).c_str(), 0644);
  // The global --profile x does not change which profile becomes the default.
  const ProcessResult result = home.run({"--profile", "x", "config", "set-default", "qa"});
  EXPECT_EQ(result.out, "Default profile set to 'qa'\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(home.read_file(store_file(home)), qa_store);
  EXPECT_EQ(mode_of(store_path(home)), 0600u);

  // Setting the default that is already set still succeeds and writes byte-identical text.
  const ProcessResult again = home.run({"config", "set-default", "qa"});
  EXPECT_EQ(again.out, "Default profile set to 'qa'\n");
  EXPECT_EQ(home.read_file(store_file(home)), qa_store);
}

TEST(ConfigSetDefault, RefusesAndLeavesTheStoreAsItWas) {
  struct Case {
    std::optional<std::string> store;
    std::string profile;
    std::string err;
  };
  const std::string absent =
      "Error: profile 'QA' does not exist. Use 'korvi config set QA <file>' first.\n";
  // The last two cases show that names are matched case-sensitively: QA is refused even though qa
  // exists, and an empty object has no profiles at all.
  const std::vector<Case> cases = {
      {std::nullopt, "qa",
       "Error: config file not found\n\nCaused by:\n    No such file or directory\n"},
      {"[\"\xFF\"]", "qa",
       "Error: config file not found\n\nCaused by:\n    file is not valid UTF-8 text\n"},
      {"{} {}", "qa",
       "Error: invalid config JSON\n\nCaused by:\n    trailing characters at line 1 column 4\n"},
      {"\xEF\xBB\xBF{}", "qa",
       "Error: invalid config JSON\n\nCaused by:\n    expected value at line 1 column 1\n"},
      {two_profiles, "QA", absent},
      {"{}", "QA", absent},
  };
  for (const auto& [store, profile, err] : cases) {
    const KorviHome home;
    if (store) home.write_file(store_file(home), *store);
    const ProcessResult result = home.run({"config", "set-default", profile});
    EXPECT_EQ(result.err, err) << store.value_or("no store");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    // In the missing-store case both sides are empty optionals, so this also proves that no store
    // was created.
    EXPECT_EQ(home.read_file(store_file(home)), store);
  }
}

// The store is written directly with ofstream under the returned config home; korvi's own write
// then fails with File name too long, and the old bytes must still be there afterwards.
TEST(ConfigSetDefault, AWriteThatFailsLeavesTheOldStoreIntact) {
  const KorviHome home;
  const std::filesystem::path config_home = config_home_at_path_limit(home);
  const std::filesystem::path store = config_home / "korvi" / "config.json";
  std::ofstream(store, std::ios::binary) << dev_store;
  const ProcessResult result =
      home.run({"config", "set-default", "dev"}, {{"XDG_CONFIG_HOME", config_home.string()}});
  EXPECT_EQ(result.err, "Error: failed to write config\n\nCaused by:\n    File name too long\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  std::ifstream written(store, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), dev_store);
}

}  // namespace
}  // namespace korvi::test
