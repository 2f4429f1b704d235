/*
 * Tests how configuration records are read from JSON, written back and looked up by profile name.
 * Each refusal is checked through the exact message json_failure_of gives for a text, including
 * the line and column where reading stopped. Successful reads go through parse_json, and
 * serialize_config_file and get_profile are checked on ConfigFile values built by hand.
 */
#include "records/config_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/profile_store.hpp"
#include "support/json_failure.hpp"

namespace korvi {
namespace {

TEST(ConfigRecords, RefuseWhatIsNotARecord) {
  struct Case {
    std::function<std::string(std::string_view)> parse;
    std::string text;
    std::string message;
  };
  // Each of these maps a text to the message that reading it as that record fails with.
  const auto config = test::json_failure_of<ConfigFile>;
  const auto oauth = test::json_failure_of<OauthConfig>;
  const auto file = test::json_failure_of<OauthFile>;
  // OauthConfig and OauthFile also accept a positional array whose length must match their field
  // count. A repeated struct field is refused, and so is a byte order mark before the value, at
  // column 1.
  const std::vector<Case> cases = {
      {oauth, R"(["d","i","s","t"])",
       "invalid length 4, expected struct OauthConfig with 5 elements at line 1 column 17"},
      {file, "[]", "invalid length 0, expected struct OauthFile with 1 element at line 1 column 2"},
      {oauth, R"({"createdate":"","clientid":"i","clientsecret":"s","tokenurl":"t"})",
       "missing field `url` at line 1 column 66"},
      {file, R"({"clientid":"i"})", "missing field `oauth` at line 1 column 16"},
      {config, "[1]", "invalid type: integer `1`, expected a string at line 1 column 2"},
      {config, "5", "invalid type: integer `5`, expected struct ConfigFile at line 1 column 1"},
      {config, R"({"profiles":null})", "invalid type: null, expected a map at line 1 column 16"},
      {config, R"({"profiles":{"a":[]}})",
       "invalid length 0, expected struct OauthConfig with 5 elements at line 1 column 19"},
      {config, R"({"default_profile":"a","default_profile":"b"})",
       "duplicate field `default_profile` at line 1 column 40"},
      {config, "{} {}", "trailing characters at line 1 column 4"},
      {config, "\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
  };
  // The text is streamed into a failing expectation so the failing case is named.
  for (const auto& [parse, text, message] : cases) EXPECT_EQ(parse(text), message) << text;
}

TEST(ConfigRecords, FillDefaultsAndKeepTheLastOfARepeatedProfile) {
  // An empty object and an empty array both fill the default profile name.
  EXPECT_EQ(parse_json<ConfigFile>("{}").default_profile, "default");
  EXPECT_EQ(parse_json<ConfigFile>("[]").default_profile, "default");
  // Unknown keys are skipped whatever they hold. A profile key given twice keeps only its last
  // value, while a repeated struct field is refused.
  const ConfigFile config = parse_json<ConfigFile>(
      R"({"x":{"y":[]},"profiles":{"p":["1","a","b","c","d"],"p":["2","e","f","g","h"]}})");
  ASSERT_EQ(config.profiles.size(), 1u);
  EXPECT_EQ(config.profiles.at("p").createdate, "2");
  EXPECT_EQ(config.profiles.at("p").url, "h");
}

TEST(SerializeConfigFile, WritesTheStoreLayout) {
  ConfigFile config;
  config.default_profile = "dev";
  config.profiles["dev"] =
      OauthConfig{"2024", "id\x7F", "s\"\\", "https://t/o", "https://u \xE2\x80\x94"};
  // Fields come in record order with two-space indents. Only the quote and the backslash are
  // escaped, while the DEL byte and UTF-8 text are written as they are.
  EXPECT_EQ(serialize_config_file(config),
            "{\n"
            "  \"default_profile\": \"dev\",\n"
            "  \"profiles\": {\n"
            "    \"dev\": {\n"
            "      \"createdate\": \"2024\",\n"
            "      \"clientid\": \"id\x7F\",\n"
            "      \"clientsecret\": \"s\\\"\\\\\",\n"
            "      \"tokenurl\": \"https://t/o\",\n"
            "      \"url\": \"https://u \xE2\x80\x94\"\n"
            "    }\n"
            "  }\n"
            "}");
  // An empty profile map is written as {} on the same line as its key.
  EXPECT_EQ(serialize_config_file(ConfigFile{}),
            "{\n  \"default_profile\": \"default\",\n  \"profiles\": {}\n}");
}

TEST(GetProfile, FindsProfilesByExactName) {
  ConfigFile config;
  config.profiles["Dev"].url = "u";
  EXPECT_EQ(get_profile(config, "Dev").url, "u");
  try {
    // Names are compared with case, so "dev" does not find "Dev", and the error names the profile
    // that was asked for.
    static_cast<void>(get_profile(config, "dev"));
    ADD_FAILURE() << "a profile of another case was found";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(),
              "profile 'dev' not found. Use 'korvi config set dev <file>' to add it, or run "
              "'korvi config list' to see available profiles.");
  }
}

}  // namespace
}  // namespace korvi
