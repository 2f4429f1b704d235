#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

// The five fields a profile needs, in flat form; dev_store is compared against the store written
// from exactly these values.
const std::string flat_credentials = R"({
  "createdate": "2024-05-01",
  "clientid": "dev-client",
  "clientsecret": "dev-secret",
  "tokenurl": "http://127.0.0.1:9/oauth/token",
  "url": "http://127.0.0.1:9/api"
})";

// Expected stdout of a successful set: the profile name as given, then the store path as
// store_path(home) renders it.
std::string saved_line(const KorviHome& home, const std::string& profile) {
  return "Profile '" + profile + "' saved to " + store_path(home).string() + "\n";
}

// A first run with no store creates the folder at 0700 and the store at 0600, and the new profile
// becomes the default.
TEST(ConfigSet, FirstUseCreatesThePrivateFolderAndStore) {
  const KorviHome home;
  home.write_file("creds.json", flat_credentials);
  const ProcessResult result = home.run({"config", "set", "dev", "creds.json"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, saved_line(home, "dev"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(home.read_file(store_file(home)), dev_store);
  EXPECT_EQ(mode_of(store_path(home)), 0600u);
  EXPECT_EQ(mode_of(home.config_dir()), 0700u);
}

TEST(ConfigSet, AcceptsTheWrappedFormAndPrefersAFlatObject) {
  // The first file wraps the credentials under oauth beside an extra member. The second drops the
  // leading brace of flat_credentials, so its five flat members follow an incomplete oauth object
  // inside one root. Both must store the same values, so the flat members win over the incomplete
  // wrapped object.
  const std::vector<std::string> files = {
      R"({"oauth": )" + flat_credentials + R"(, "expires": 3})",
      R"({"oauth": {"createdate": "x"}, )" + flat_credentials.substr(1),
  };
  for (const std::string& credentials : files) {
    const KorviHome home;
    home.write_file("creds.json", credentials);
    const ProcessResult result = home.run({"config", "set", "dev", "creds.json"});
    EXPECT_EQ(result.out, saved_line(home, "dev")) << credentials;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(home.read_file(store_file(home)), dev_store) << credentials;
  }
}

TEST(ConfigSet, StoresValuesUntrimmedAndAcceptsAnEmptyCreationDate) {
  const KorviHome home;
  // An empty createdate, a clientid padded with spaces, a secret holding a quote and a backslash,
  // a url ending in a space, and an unknown member holding an array.
  home.write_file("creds.json",
                  R"({"createdate":"","clientid":" c ","clientsecret":"s\"\\","tokenurl":"t",)"
                  R"("url":"http://127.0.0.1:9/api/ ","unknown":[1,{}]})");
  const ProcessResult result = home.run({"config", "set", " Odd Name ", "creds.json"});
  EXPECT_EQ(result.out, saved_line(home, " Odd Name "));
  EXPECT_EQ(result.status, 0);
  // The values and the profile name keep their spaces, the secret is escaped back to the same JSON
  // text, and the unknown member is not carried into the store.
  EXPECT_EQ(home.read_file(store_file(home)),
            "{\n"
            "  \"default_profile\": \" Odd Name \",\n"
            "  \"profiles\": {\n"
            "    \" Odd Name \": {\n"
            "      \"createdate\": \"\",\n"
            "      \"clientid\": \" c \",\n"
            "      \"clientsecret\": \"s\\\"\\\\\",\n"
            "      \"tokenurl\": \"t\",\n"
            "      \"url\": \"http://127.0.0.1:9/api/ \"\n"
            "    }\n"
            "  }\n"
            "}");
}

// The store holds two profiles afterwards; their order follows the map and may be either.
void expect_store_with_two_profiles(const KorviHome& home, const std::string& default_profile,
                                    const std::string& first, const std::string& second) {
  // Builds the whole expected store around two member texts a and b, so that both orders can be
  // tried.
  const auto store = [&](const std::string& a, const std::string& b) {
    return "{\n  \"default_profile\": \"" + default_profile + "\",\n  \"profiles\": {\n" + a +
           ",\n" + b + "\n  }\n}";
  };
  // An absent store becomes an empty string here; it matches neither order and the assertion
  // prints it.
  const std::string written = home.read_file(store_file(home)).value_or("");
  EXPECT_TRUE(written == store(first, second) || written == store(second, first)) << written;
}

// The member text korvi writes for flat_credentials, indented as it is inside profiles, with only
// clientid varying.
std::string profile_member(const std::string& name, const std::string& client) {
  return "    \"" + name + "\": {\n      \"createdate\": \"2024-05-01\",\n      \"clientid\": \"" +
         client +
         "\",\n      \"clientsecret\": \"dev-secret\",\n      \"tokenurl\": "
         "\"http://127.0.0.1:9/oauth/token\",\n      \"url\": \"http://127.0.0.1:9/api\"\n    }";
}

TEST(ConfigSet, ReplacesAProfileWholeAndKeepsTheOthersAndTheDefault) {
  const KorviHome home;
  // The old store has a root member extra, qa in array form, and dev with an additional member
  // more.
  home.write_file(store_file(home),
                  R"({"default_profile":"qa","extra":true,"profiles":{)"
                  R"("qa":["1","qa-client","s","t","u"],)"
                  R"("dev":{"createdate":"old","clientid":"old","clientsecret":"old",)"
                  R"("tokenurl":"old","url":"old","more":"x"}}})");
  home.write_file("creds.json", flat_credentials);
  const ProcessResult result = home.run({"config", "set", "dev", "creds.json"});
  EXPECT_EQ(result.out, saved_line(home, "dev"));
  EXPECT_EQ(result.status, 0);
  // qa is rewritten as named fields and dev holds only the five new values. extra and more are
  // gone, and qa stays the default.
  const std::string qa =
      "    \"qa\": {\n      \"createdate\": \"1\",\n      \"clientid\": \"qa-client\",\n"
      "      \"clientsecret\": \"s\",\n      \"tokenurl\": \"t\",\n      \"url\": \"u\"\n    }";
  expect_store_with_two_profiles(home, "qa", qa, profile_member("dev", "dev-client"));
}

// With no default in the old store, the default becomes the name default rather than the profile
// being set; a default that names a missing profile is kept as it is.
TEST(ConfigSet, KeepsTheDefaultOfAnExistingStoreEvenWhenItNamesNoProfile) {
  for (const std::string& existing :
       {std::string("{}"), std::string(R"({"default_profile":"gone"})")}) {
    const KorviHome home;
    home.write_file(store_file(home), existing);
    home.write_file("creds.json", flat_credentials);
    const ProcessResult result = home.run({"config", "set", "dev", "creds.json"});
    EXPECT_EQ(result.status, 0);
    const std::string default_profile = existing == "{}" ? "default" : "gone";
    std::string expected = dev_store;
    // Replaces the six characters "dev", with the expected default. In the written layout only the
    // default_profile value is followed by a comma, because the member key is followed by a colon.
    expected.replace(expected.find("\"dev\","), 6, "\"" + default_profile + "\",");
    EXPECT_EQ(home.read_file(store_file(home)), expected);
  }
}

TEST(ConfigSet, WithoutAnyUserFolderUsesTheCurrentFolder) {
  const KorviHome home;
  home.write_file("creds.json", flat_credentials);
  // Mapping both variables to nullopt runs korvi without them. The store then lands in
  // korvi/config.json under the current folder, and the message shows that relative path.
  const ProcessResult result =
      home.run({"config", "set", "dev", "creds.json"},
               {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}});
  EXPECT_EQ(result.out, "Profile 'dev' saved to ./korvi/config.json\n");
  EXPECT_EQ(home.read_file("korvi/config.json"), dev_store);
}

// One credentials text for the refusal test and the complete stderr it must produce.
struct FailureCase {
  std::string credentials;
  std::string err;
};

TEST(ConfigSet, RefusesBadCredentialsAndLeavesTheStoreUntouched) {
  // Parse errors carry a three-level cause chain; the last level is the parser's own message,
  // which each case appends.
  const std::string three_levels =
      "Error: expected JSON with 'oauth' key at root, or a flat OAuth object\n\nCaused by:\n"
      "    0: invalid JSON config format\n    1: ";
  const std::string missing_fields = "Error: config is missing required OAuth fields\n";
  const std::vector<FailureCase> cases = {
      {R"({"createdate":"","clientid":"c","clientsecret":"s","tokenurl":"t"})",
       three_levels + "missing field `oauth` at line 1 column 66\n"},
      {R"({"oauth":{"createdate":"","clientid":"c","clientsecret":"s","tokenurl":"t"}})",
       three_levels + "missing field `url` at line 1 column 75\n"},
      {"\xEF\xBB\xBF" + flat_credentials, three_levels + "expected value at line 1 column 1\n"},
      {"", three_levels + "EOF while parsing a value at line 1 column 0\n"},
      {"[]", three_levels +
                 "invalid length 0, expected struct OauthFile with 1 element at line 1 column 2\n"},
      {R"({"oauth":null})",
       three_levels + "invalid type: null, expected struct OauthConfig at line 1 column 13\n"},
      {R"({"createdate":"","clientid":"  ","clientsecret":"s","tokenurl":"t","url":"u"})",
       missing_fields},
      {R"({"createdate":"","clientid":"c","clientsecret":"","tokenurl":"t","url":"u"})",
       missing_fields},
      {R"({"createdate":"","clientid":"c","clientsecret":"s","tokenurl":"\t\n","url":"u"})",
       missing_fields},
      {"{\"createdate\":\"\",\"clientid\":\"c\",\"clientsecret\":\"s\",\"tokenurl\":\"t\","
       "\"url\":\"\xC2\xA0\xE3\x80\x80\"}",
       missing_fields},
  };
  // Every case starts from dev_store and tries to add qa, so an unchanged store shows that nothing
  // was merged.
  for (const auto& [credentials, err] : cases) {
    const KorviHome home;
    home.write_file(store_file(home), dev_store);
    home.write_file("creds.json", credentials);
    const ProcessResult result = home.run({"config", "set", "qa", "creds.json"});
    EXPECT_EQ(result.err, err) << credentials;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(home.read_file(store_file(home)), dev_store);
  }
}

TEST(ConfigSet, ReportsAnUnreadableCredentialsFileByThePathAsTyped) {
  const KorviHome home;
  home.write_file("bad.json", "{\"clientid\":\"\xFF\"}");
  // The message repeats the path exactly as typed, ./ included; the file with an invalid byte is
  // refused as not UTF-8.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"./missing.json", "No such file or directory"},
      {"bad.json", "file is not valid UTF-8 text"},
  };
  for (const auto& [file, cause] : cases) {
    const ProcessResult result = home.run({"config", "set", "dev", file});
    EXPECT_EQ(result.err,
              "Error: failed to read config file: " + file + "\n\nCaused by:\n    " + cause + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
  }
  // A failed read stops korvi before the config folder is created.
  EXPECT_FALSE(std::filesystem::exists(home.config_dir()));
}

TEST(ConfigSet, RefusesCredentialsAndStoresThatAreNoRegularFiles) {
  const KorviHome home;
  home.write_file("creds.json", flat_credentials);
  ASSERT_EQ(::mkfifo((home.root() / "fifo.json").c_str(), 0600), 0);
  // /dev/zero is a character device and fifo.json a named pipe; both are refused by type with the
  // file name as typed.
  for (const std::string file : {"/dev/zero", "fifo.json"}) {
    const ProcessResult result = home.run({"config", "set", "dev", file}, {}, {}, 10);
    EXPECT_EQ(result.err, "Error: failed to read config file: " + file + "\n\nCaused by:\n    " +
                              file + " is not a regular file\n");
    EXPECT_EQ(result.status, 1);
  }
  std::filesystem::create_directories(home.config_dir());
  // A named pipe in place of the store gets the store refusal, which asks for repair or removal
  // and gives the not-a-regular-file cause.
  ASSERT_EQ(::mkfifo(store_path(home).c_str(), 0600), 0);
  const ProcessResult result = home.run({"config", "set", "dev", "creds.json"}, {}, {}, 10);
  EXPECT_EQ(result.err, "Error: config file " + store_path(home).string() +
                            " cannot be read as a profile store and was left as it is. Repair "
                            "or remove it, then run 'korvi config set <profile> <file>' "
                            "again.\n\nCaused by:\n    " +
                            store_path(home).string() + " is not a regular file\n");
  EXPECT_EQ(result.status, 1);
}

// A store kept elsewhere, as dotfile managers do, stays a link and its target gets the profiles.
TEST(ConfigSet, WritesAStoreThatIsASymbolicLinkThroughTheLink) {
  const KorviHome home;
  home.write_file("dotfiles/korvi.json", dev_store);
  std::filesystem::create_directories(home.config_dir());
  // The relative target resolves from the config folder up two levels to the dotfiles folder at
  // the home root.
  std::filesystem::create_symlink("../../dotfiles/korvi.json", store_path(home));
  home.write_file("creds.json", flat_credentials);
  const ProcessResult result = home.run({"config", "set", "qa", "creds.json"});
  EXPECT_EQ(result.out, saved_line(home, "qa"));
  EXPECT_EQ(result.status, 0);
  // After the write the link itself remains, the target holds both profiles at mode 0600, and the
  // dotfiles folder has no leftover file beside the target.
  EXPECT_TRUE(std::filesystem::is_symlink(store_path(home)));
  const std::optional<std::string> written = home.read_file("dotfiles/korvi.json");
  ASSERT_TRUE(written);
  EXPECT_NE(written->find("\"qa\": {"), std::string::npos) << *written;
  EXPECT_NE(written->find("\"dev\": {"), std::string::npos) << *written;
  EXPECT_EQ(mode_of(home.root() / "dotfiles" / "korvi.json"), 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.root() / "dotfiles"), {}), 1);
}

// A write killed before its rename leaves its temporary file, which holds the secrets.
TEST(ConfigSet, RemovesTheTemporaryFilesOfAnInterruptedWrite) {
  const KorviHome home;
  home.write_file(store_file(home), dev_store);
  // A hidden file holding the first 100 bytes of dev_store sits beside the store; after a
  // successful set only config.json remains in the folder.
  home.write_file("xdg/korvi/.config.json.k1LL3d", dev_store.substr(0, 100));
  home.write_file("creds.json", flat_credentials);
  const ProcessResult result = home.run({"config", "set", "dev", "creds.json"});
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(home.config_dir())) {
    names.push_back(entry.path().filename());
  }
  EXPECT_EQ(names, std::vector<std::string>{"config.json"});
}

// Its token cache name is too long to exist, so there is no cache to remove.
TEST(ConfigSet, SavesAProfileWhoseNameIs300BytesLong) {
  const KorviHome home;
  home.write_file("creds.json", flat_credentials);
  // The name is 300 copies of p, and the store text must contain it as a member key.
  const std::string profile(300, 'p');
  const ProcessResult result = home.run({"config", "set", profile, "creds.json"});
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, saved_line(home, profile));
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(home.read_file(store_file(home)).value_or("").find("\"" + profile + "\": {"),
            std::string::npos);
}

TEST(ConfigSet, RefusesToOverwriteAStoreItCannotRead) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xEF\xBB\xBF" + dev_store, "expected value at line 1 column 1"},
      {dev_store + "\n{}", "trailing characters at line 13 column 1"},
      {"{\"default_profile\":\"\xFF\"}", "file is not valid UTF-8 text"},
  };
  for (const auto& [store, cause] : cases) {
    const KorviHome home;
    home.write_file(store_file(home), store);
    home.write_file("creds.json", flat_credentials);
    const ProcessResult result = home.run({"config", "set", "qa", "creds.json"});
    EXPECT_EQ(result.err, "Error: config file " + store_path(home).string() +
                              " cannot be read as a profile store and was left as it is. Repair "
                              "or remove it, then run 'korvi config set <profile> <file>' "
                              "again.\n\nCaused by:\n    " +
                              cause + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(home.read_file(store_file(home)), store);
  }
}

TEST(ConfigSet, ReportsAFolderThatCannotBeCreated) {
  const KorviHome home;
  // A plain file occupies the path where the config folder belongs, so creating the folder fails
  // with File exists.
  home.write_file("xdg/korvi", "a file where the folder belongs");
  home.write_file("creds.json", flat_credentials);
  const ProcessResult result = home.run({"config", "set", "dev", "creds.json"});
  EXPECT_EQ(result.err, "Error: failed to create config directory: " + home.config_dir().string() +
                            "\n\nCaused by:\n    File exists\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

TEST(ConfigSet, AWriteThatFailsLeavesTheOldStoreIntact) {
  const KorviHome home;
  const std::filesystem::path config_home = config_home_at_path_limit(home);
  const std::filesystem::path store = config_home / "korvi" / "config.json";
  std::ofstream(store, std::ios::binary) << dev_store;
  home.write_file("creds.json", flat_credentials);
  const ProcessResult result =
      home.run({"config", "set", "", "creds.json"}, {{"XDG_CONFIG_HOME", config_home.string()}});
  EXPECT_EQ(result.err, "Error: failed to write config file: " + store.string() +
                            "\n\nCaused by:\n    File name too long\n");
  EXPECT_EQ(result.status, 1);
  std::ifstream written(store, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), dev_store);
  // The folder still holds only config.json, so the failed write left no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(store.parent_path()), {}), 1);
}

}  // namespace
}  // namespace korvi::test
