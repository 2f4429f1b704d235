/*
 * Runs `config list` against a store written into an isolated home. The listing shows the profile
 * count, then each profile's name, URL and client ID, marking the default. The global profile
 * option and KORVI_PROFILE do not change which profile is marked. A missing, undecodable or
 * profile-less store is refused with status 1 and the text store_refusal builds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

// Expected listing for dev_store: one profile, marked default, with its URL and client ID. Each
// block ends in a blank line.
const std::string dev_listing =
    "1 profile(s) configured:\n\n"
    "  dev (default)\n"
    "    URL: http://127.0.0.1:9/api\n"
    "    Client ID: dev-client\n\n";

TEST(ConfigList, ShowsEachProfileAndMarksTheDefault) {
  const KorviHome home;
  home.write_file(store_file(home), dev_store);
  // Both runs set KORVI_PROFILE to "qa", and one also passes --profile other; the output stays
  // identical.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"config", "list"}, {"--profile", "other", "config", "list"}}) {
    const ProcessResult result = home.run(args, {{"KORVI_PROFILE", "qa"}});
    EXPECT_EQ(result.out, dev_listing);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
}

// No default field is stored, so no profile is marked. Values print with their spaces kept, and an
// empty URL prints as nothing. A profile may also be a five-element array in the object's field
// order. Profile order is not fixed, so both orders are accepted.
TEST(ConfigList, MarksNoProfileWhenTheDefaultNamesNone) {
  const KorviHome home;
  home.write_file(store_file(home),
                  R"({"profiles":{"Dev":{"createdate":"","clientid":" id ","clientsecret":"s",)"
                  R"("tokenurl":"t","url":""},"x":["","i","s","t","u"]}})");
  const ProcessResult result = home.run({"config", "list"});
  const std::string dev = "  Dev\n    URL: \n    Client ID:  id \n\n";
  const std::string x = "  x\n    URL: u\n    Client ID: i\n\n";
  const std::string heading = "2 profile(s) configured:\n\n";
  EXPECT_TRUE(result.out == heading + dev + x || result.out == heading + x + dev) << result.out;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST(ConfigList, RefusesAMissingUnreadableOrEmptyStore) {
  struct Case {
    std::optional<std::string> store;
    std::optional<std::string> cause;
  };
  // A missing file and invalid UTF-8 name their cause. An empty object, empty profiles, a leading
  // byte-order mark, text after the JSON, and a profile lacking fields are all refused without a
  // cause.
  const std::vector<Case> cases = {
      {std::nullopt, "No such file or directory"},
      {"{\"default_profile\":\"\xFF\"}", "file is not valid UTF-8 text"},
      {"{}", std::nullopt},
      {R"({"profiles":{}})", std::nullopt},
      {"\xEF\xBB\xBF" + dev_store, std::nullopt},
      {dev_store + " {}", std::nullopt},
      {R"({"profiles":{"dev":{"url":"u"}}})", std::nullopt},
  };
  for (const auto& [store, cause] : cases) {
    const KorviHome home;
    // With no store given, nothing is written, so the missing-file cause applies.
    if (store) home.write_file(store_file(home), *store);
    const ProcessResult result = home.run({"config", "list"});
    EXPECT_EQ(result.err, store_refusal(home, cause)) << store.value_or("no store");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
}  // namespace korvi::test
