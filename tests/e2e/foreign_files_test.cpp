/*
 * Checks that korvi refuses its configuration folder, its store and its token cache whenever
 * someone other than the user could have written them or chosen where they lead. It also checks
 * that korvi keeps using files only the user may write. Each Foreign case pairs a setup, which
 * changes modes, owners or links in a fresh home, with the refusal message it must cause.
 * expect_refused_everywhere runs five store commands for each case and requires that refusal alone
 * on stderr, status 1, unchanged folders and no request to the tenant. Cases that hand files to
 * another user skip unless the suite runs as root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "e2e/list_targets.hpp"
#include "e2e/store_fixture.hpp"
#include "e2e/tenant_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

namespace fs = std::filesystem;

// Credentials written as oauth.json before each command, so the 'config set' commands have a file
// to read.
constexpr const char* credentials =
    R"({"createdate":"c","clientid":"id","clientsecret":"s","tokenurl":"https://a/t","url":"https://b"})";

// The user id the ownership cases hand files to; the refusals quote it as "user 65534".
constexpr unsigned other_user = 65534;

constexpr const char* needs_root =
    "handing a file to user 65534 (nobody) needs root; run the suite as root to play another user";

// What lies in a folder: each name with its content ("<folder>" for a folder, "<link>" for a
// link); nothing for a folder that does not exist.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  // The error_code overload turns a folder that does not exist into an empty map instead of an
  // exception, so the "elsewhere" snapshot also works for cases that never create that folder.
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(folder, missing)) {
    std::string content = "<folder>";
    // Links are tested first because is_regular_file follows a link, so a link to a file would
    // otherwise be read through. Anything that is neither a link nor a regular file keeps
    // "<folder>".
    if (entry.is_symlink()) {
      content = "<link>";
    } else if (entry.is_regular_file()) {
      std::ifstream file(entry.path(), std::ios::binary);
      // The whole file is read in binary, so a change to any byte shows up when the maps are
      // compared.
      content.assign(std::istreambuf_iterator<char>(file), {});
    }
    contents[entry.path().filename().string()] = content;
  }
  return contents;
}

// One way another user gets to control the files: how it is set up and what korvi then says.
struct Foreign {
  std::string name;
  // Runs after the home holds its store and oauth.json, so it can chmod, chown, move or link them.
  std::function<void(const KorviHome&)> set_up;
  // Builds the expected message from the home's paths, which differ in every fresh home.
  std::function<std::string(const KorviHome&)> refusal;
};

// Every command that reads or writes the store fails with the refusal alone, sends nothing to
// the tenant of the store's profile and leaves the folder (and a store kept elsewhere) as it was.
void expect_refused_everywhere(const Foreign& foreign) {
  // One command that reads the store, three that write it (one adding a new profile), and 'list
  // packages', which would reach the tenant. args[1] names each run in failure messages.
  const std::vector<std::vector<std::string>> commands = {
      {"config", "list"},
      {"config", "set", "dev", "oauth.json"},
      {"config", "set", "new", "oauth.json"},
      {"config", "set-default", "dev"},
      {"list", "packages"},
  };
  for (const auto& args : commands) {
    // A new home and tenant per command, so one command's refusal or failed write cannot change
    // what the next one sees.
    const TenantHome session;
    const KorviHome& home = session.home;
    home.write_file("oauth.json", credentials);
    foreign.set_up(home);
    // Snapshots are taken after the setup, so only changes made by the run itself are caught.
    const std::map<std::string, std::string> before = contents_of(home.config_dir());
    const std::map<std::string, std::string> elsewhere_before =
        contents_of(home.root() / "elsewhere");
    const ProcessResult result = home.run(args);
    // The refusal must be the whole of stderr, with no other line before or after it.
    EXPECT_EQ(result.err, "Error: " + foreign.refusal(home) + "\n")
        << foreign.name << ", " << args[1];
    EXPECT_EQ(result.out, "") << foreign.name << ", " << args[1];
    EXPECT_EQ(result.status, 1) << foreign.name << ", " << args[1];
    EXPECT_EQ(contents_of(home.config_dir()), before) << foreign.name << ", " << args[1];
    EXPECT_EQ(contents_of(home.root() / "elsewhere"), elsewhere_before) << foreign.name;
    // tenant.requests() also holds token requests, so an empty list means the refusal came before
    // even the token was asked for.
    EXPECT_TRUE(session.tenant.requests().empty()) << foreign.name << ", " << args[1];
  }
}

// Moves the store to `target` (relative to the root) and leaves a link to it in its place.
void link_store_to(const KorviHome& home, const fs::path& target) {
  // The parent folders are made first because rename needs the destination folder to exist. The
  // link then points to the moved store by its absolute path.
  fs::create_directories((home.root() / target).parent_path());
  fs::rename(store_path(home), home.root() / target);
  fs::create_symlink(home.root() / target, store_path(home));
}

fs::path elsewhere(const KorviHome& home) { return home.root() / "elsewhere"; }

TEST(ForeignFiles, AFolderThatOthersMayWriteIsRefused) {
  // The others check comes before the group check: 0777 is reported as writable by others although
  // its group may write too. 0703 shows that the others write bit alone is enough.
  const std::vector<Foreign> cases = {
      {"writable by all", [](const KorviHome& home) { ::chmod(home.config_dir().c_str(), 0777); },
       [](const KorviHome& home) { return home.config_dir().string() + " is writable by others"; }},
      {"writable by others",
       [](const KorviHome& home) { ::chmod(home.config_dir().c_str(), 0703); },
       [](const KorviHome& home) { return home.config_dir().string() + " is writable by others"; }},
      {"writable by its group",
       [](const KorviHome& home) { ::chmod(home.config_dir().c_str(), 0770); },
       [](const KorviHome& home) {
         return home.config_dir().string() + " is writable by its group";
       }},
  };
  for (const Foreign& foreign : cases) expect_refused_everywhere(foreign);
}

TEST(ForeignFiles, AFolderOrStoreOfAnotherUserIsRefused) {
  // Handing a file to another user needs root, so these cases are skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << needs_root;
  const std::vector<Foreign> cases = {
      {"folder of another user",
       [](const KorviHome& home) { ::chown(home.config_dir().c_str(), other_user, 0); },
       [](const KorviHome& home) {
         return home.config_dir().string() + " is owned by user 65534";
       }},
      {"store of another user",
       [](const KorviHome& home) { ::chown(store_path(home).c_str(), other_user, 0); },
       [](const KorviHome& home) { return store_path(home).string() + " is owned by user 65534"; }},
      {"link to a store of another user",
       [](const KorviHome& home) {
         // The link at the store's path is the user's own, but its target belongs to the other
         // user. The message still names the link's path, the one korvi was given.
         home.write_file("elsewhere/store.json", dev_store);
         ::chown((home.root() / "elsewhere" / "store.json").c_str(), other_user, 0);
         fs::remove(store_path(home));
         fs::create_symlink(home.root() / "elsewhere" / "store.json", store_path(home));
       },
       [](const KorviHome& home) { return store_path(home).string() + " is owned by user 65534"; }},
  };
  for (const Foreign& foreign : cases) expect_refused_everywhere(foreign);
}

TEST(ForeignFiles, AStoreThatOthersMayWriteIsRefused) {
  // 0620 lets only the group write and is reported as such. In the link case the target's mode
  // decides, while the message names the link's path.
  const std::vector<Foreign> cases = {
      {"writable by all", [](const KorviHome& home) { ::chmod(store_path(home).c_str(), 0666); },
       [](const KorviHome& home) { return store_path(home).string() + " is writable by others"; }},
      {"writable by its group",
       [](const KorviHome& home) { ::chmod(store_path(home).c_str(), 0620); },
       [](const KorviHome& home) {
         return store_path(home).string() + " is writable by its group";
       }},
      {"link to a store writable by others",
       [](const KorviHome& home) {
         link_store_to(home, "elsewhere/store.json");
         ::chmod((elsewhere(home) / "store.json").c_str(), 0646);
       },
       [](const KorviHome& home) { return store_path(home).string() + " is writable by others"; }},
  };
  for (const Foreign& foreign : cases) expect_refused_everywhere(foreign);
}

// A store written through a link gets its new file and the rename in the folder of the link's
// target, which is checked like korvi's own folder.
TEST(ForeignFiles, ALinkIntoAFolderThatOthersMayWriteIsRefused) {
  const std::vector<Foreign> cases = {
      {"folder writable by all",
       [](const KorviHome& home) {
         link_store_to(home, "elsewhere/store.json");
         ::chmod(elsewhere(home).c_str(), 0777);
       },
       [](const KorviHome& home) { return elsewhere(home).string() + " is writable by others"; }},
      {"folder writable by its group",
       [](const KorviHome& home) {
         link_store_to(home, "elsewhere/store.json");
         ::chmod(elsewhere(home).c_str(), 0770);
       },
       [](const KorviHome& home) {
         return elsewhere(home).string() + " is writable by its group";
       }},
      {"link to nothing yet in a folder writable by all",
       [](const KorviHome& home) {
         // Removing the target leaves a link to nothing. The folder where a write would create the
         // store is still checked and refused.
         link_store_to(home, "elsewhere/store.json");
         fs::remove(elsewhere(home) / "store.json");
         ::chmod(elsewhere(home).c_str(), 0777);
       },
       [](const KorviHome& home) { return elsewhere(home).string() + " is writable by others"; }},
      {"chain of links ending in a folder writable by all",
       [](const KorviHome& home) {
         // Builds a chain: the store moves into elsewhere/shared behind an absolute link, that
         // link moves to elsewhere/hop.json, and a relative link at the store's path climbs two
         // folders to reach it. Every hop is followed, so the refusal names elsewhere/shared, the
         // folder of the final target, not elsewhere.
         link_store_to(home, "elsewhere/shared/store.json");
         fs::rename(store_path(home), elsewhere(home) / "hop.json");
         fs::create_symlink("../../elsewhere/hop.json", store_path(home));
         ::chmod((elsewhere(home) / "shared").c_str(), 0777);
       },
       [](const KorviHome& home) {
         return (elsewhere(home) / "shared").string() + " is writable by others";
       }},
  };
  for (const Foreign& foreign : cases) expect_refused_everywhere(foreign);
}

// A link that another user made leads where they chose, even from a folder of the user's own: it
// is refused like a file of theirs.
TEST(ForeignFiles, ALinkOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << needs_root;
  const std::vector<Foreign> cases = {
      {"folder that is a link of another user",
       [](const KorviHome& home) {
         fs::create_directories(elsewhere(home));
         // The whole configuration folder moves to elsewhere/korvi and a link takes its place.
         fs::rename(home.config_dir(), elsewhere(home) / "korvi");
         // lchown then hands the link itself to the other user, leaving the moved folder and its
         // files the user's; the link alone causes the refusal.
         fs::create_symlink(elsewhere(home) / "korvi", home.config_dir());
         ::lchown(home.config_dir().c_str(), other_user, 0);
       },
       [](const KorviHome& home) {
         return home.config_dir().string() + " is owned by user 65534";
       }},
      {"store that is a link of another user",
       [](const KorviHome& home) {
         link_store_to(home, "elsewhere/store.json");
         ::lchown(store_path(home).c_str(), other_user, 0);
       },
       [](const KorviHome& home) { return store_path(home).string() + " is owned by user 65534"; }},
      {"link into a folder of another user",
       [](const KorviHome& home) {
         // Only the folder holding the target belongs to the other user; the link and the store
         // itself stay the user's.
         link_store_to(home, "elsewhere/store.json");
         ::chown(elsewhere(home).c_str(), other_user, 0);
       },
       [](const KorviHome& home) { return elsewhere(home).string() + " is owned by user 65534"; }},
  };
  for (const Foreign& foreign : cases) expect_refused_everywhere(foreign);
}

// A token that another user planted is neither sent nor replaced.
TEST(ForeignFiles, ATokenCacheOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << needs_root;
  const KorviHome home;
  home.write_file(store_file(home), dev_store);
  // The cache lies in the configuration folder; the path written below, relative to the home's
  // root, names the same file.
  const fs::path cache = home.config_dir() / "token_cache_dev.json";
  const std::string planted = R"({"access_token":"planted","expires_at":18446744073709551615})";
  home.write_file("xdg/korvi/token_cache_dev.json", planted);
  ::chown(cache.c_str(), other_user, 0);
  const ProcessResult result = home.run({"list", "packages"});
  EXPECT_EQ(result.err, "Error: " + cache.string() + " is owned by user 65534\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  // The message names the cache itself, and reading the file back shows it was not rewritten.
  EXPECT_EQ(home.read_file("xdg/korvi/token_cache_dev.json"), planted);
}

// A token that others could have changed is neither sent nor replaced, nor is a token request made
// in its place.
TEST(ForeignFiles, ATokenCacheThatOthersMayWriteIsRefused) {
  // Like Foreign, but the setup and the message also receive the cache's path.
  struct CacheCase {
    std::string name;
    std::function<void(const KorviHome&, const fs::path& cache)> set_up;
    std::function<std::string(const KorviHome&, const fs::path& cache)> refusal;
  };
  const std::vector<CacheCase> cases = {
      {"writable by others",
       [](const KorviHome&, const fs::path& cache) { ::chmod(cache.c_str(), 0646); },
       [](const KorviHome&, const fs::path& cache) {
         return cache.string() + " is writable by others";
       }},
      {"writable by its group",
       [](const KorviHome&, const fs::path& cache) { ::chmod(cache.c_str(), 0620); },
       [](const KorviHome&, const fs::path& cache) {
         return cache.string() + " is writable by its group";
       }},
      {"link into a folder writable by all",
       [](const KorviHome& home, const fs::path& cache) {
         // The cache itself is left as written, but it now lies behind a link in a folder everyone
         // may write, and that folder is what the refusal names.
         fs::create_directories(elsewhere(home));
         fs::rename(cache, elsewhere(home) / "token.json");
         fs::create_symlink(elsewhere(home) / "token.json", cache);
         ::chmod(elsewhere(home).c_str(), 0777);
       },
       [](const KorviHome& home, const fs::path&) {
         return elsewhere(home).string() + " is writable by others";
       }},
  };
  const std::string planted = R"({"access_token":"planted","expires_at":18446744073709551615})";
  for (const auto& [name, set_up, refusal] : cases) {
    TenantHome session;
    const fs::path cache = session.home.config_dir() / "token_cache_dev.json";
    session.home.write_file("xdg/korvi/token_cache_dev.json", planted);
    // The packages reply is served so that a run which skipped the check would succeed and leave
    // requests behind. The empty record below therefore shows that neither the planted token nor a
    // new token request reached the tenant.
    session.tenant.reply("GET", packages_target, {200, json_type, R"({"d":{"results":[]}})", {}});
    set_up(session.home, cache);
    const ProcessResult result = session.run({"list", "packages"});
    expect_result(result, "", "Error: " + refusal(session.home, cache) + "\n", 1);
    EXPECT_TRUE(session.tenant.requests().empty()) << name;
    EXPECT_EQ(session.home.read_file("xdg/korvi/token_cache_dev.json"), planted) << name;
  }
}

// The files as korvi makes them, and a store kept behind a link in a folder of the user's own, are
// used as before: the token is requested once and cached for the next run.
TEST(ForeignFiles, FilesThatOnlyTheUserMayWriteAreUsed) {
  // Runs once with the store as a plain file that korvi creates, and once with the store's path
  // already a link into a private folder.
  for (const bool linked : {false, true}) {
    TenantHome session;
    const KorviHome& home = session.home;
    // Removing the configuration folder makes korvi create it, so the modes checked below are the
    // ones it picks.
    fs::remove_all(home.config_dir());
    // These credentials point the token and tenant URLs at the session's tenant, since the runs
    // here must succeed.
    home.write_file("oauth.json",
                    R"({"createdate":"c","clientid":"id","clientsecret":"s","tokenurl":")" +
                        session.tenant.url() + TenantHome::token_path + R"(","url":")" +
                        session.tenant.url() + R"("})");
    session.tenant.reply("GET", packages_target, {200, json_type, R"({"d":{"results":[]}})", {}});
    if (linked) {
      // The folder is made 0700 by hand, since a folder others or the group may write is refused.
      // The link to elsewhere/store.json leads to nothing until 'config set' writes through it.
      fs::create_directories(home.config_dir());
      ::chmod(home.config_dir().c_str(), 0700);
      fs::create_directories(elsewhere(home));
      ::chmod(elsewhere(home).c_str(), 0700);
      fs::create_symlink(elsewhere(home) / "store.json", store_path(home));
    }
    // The message names the store's own path, which is the link in the linked run.
    expect_result(session.run({"config", "set", "dev", "oauth.json"}),
                  "Profile 'dev' saved to " + store_path(home).string() + "\n", "", 0);
    // The expected output of an empty package list: the count line and the table's header rows
    // only.
    const std::string listed =
        "[dev] 0 package(s) found.\n"
        "╭──────┬────────┬──────╮\n"
        "│ \x1b[92mName\x1b[39m │ \x1b[92mVendor\x1b[39m │ \x1b[92mMode\x1b[39m │\n"
        "├──────┼────────┼──────┤\n";
    // The second run must reuse the cached token. The record below therefore shows one token POST
    // followed by two package GETs.
    expect_result(session.run({"list", "packages"}), listed, "", 0);
    expect_result(session.run({"list", "packages"}), listed, "", 0);
    std::vector<std::string> sent;
    for (const auto& request : session.tenant.requests()) {
      sent.push_back(request.method + " " + request.target);
    }
    EXPECT_EQ(sent,
              (std::vector<std::string>{"POST /oauth/token", std::string("GET ") + packages_target,
                                        std::string("GET ") + packages_target}))
        << linked;
    // Folder 0700, store and cache 0600, so only the user may read or write them.
    EXPECT_EQ(mode_of(home.config_dir()), 0700u) << linked;
    EXPECT_EQ(mode_of(store_path(home)), 0600u) << linked;
    EXPECT_EQ(mode_of(home.config_dir() / "token_cache_dev.json"), 0600u) << linked;
    // In the linked run the store's path is still a link, so 'config set' wrote through it instead
    // of replacing it.
    EXPECT_EQ(fs::is_symlink(store_path(home)), linked);
  }
}

}  // namespace
}  // namespace korvi::test
