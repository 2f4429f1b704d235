/*
 * Tests get_access_token against a local tenant that answers the token request with canned
 * replies, and against a per-profile JSON cache under the XDG config folder. Each test sets up a
 * cache file and a reply through the fixture's helpers, then calls get_access_token for the "dev"
 * profile with a clock built at now. It then checks the returned token, the requests sent and the
 * exact cache text left behind. failure_of turns a thrown Error into a message and cause list, so
 * a whole error chain compares in one expectation. Cache expiries are absolute seconds: now plus
 * the token's lifetime.
 */
#include "auth/token.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "auth/sendable_token.hpp"
#include "base/error.hpp"
#include "loopback/test_tenant.hpp"
#include "support/fake_clock.hpp"
#include "support/korvi_process.hpp"
#include "support/scoped_environment.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::FakeClock;
using test::KorviHome;
using test::ScopedVariable;
using test::TestTenant;

// Every expiry in these tests is computed from this value; for example, a reply with expires_in
// 600 must leave expires_at 1'700'000'600 in the cache.
constexpr std::uint64_t now = 1'700'000'000;

// A failed call flattened to its message and its causes, nearest first, so one EXPECT_EQ checks
// the whole chain.
struct Failure {
  std::string message;
  std::vector<std::string> causes;
  bool operator==(const Failure&) const = default;
};

// Lets gtest print a mismatching Failure on one line, with the causes joined by " / ".
std::ostream& operator<<(std::ostream& out, const Failure& failure) {
  out << failure.message;
  for (const std::string& cause : failure.causes) out << " / " << cause;
  return out;
}

class TokenTest : public ::testing::Test {
 protected:
  // Every test starts with a "dev" profile whose token URL is the fixture tenant's /oauth/token
  // path.
  TokenTest() { store.profiles["dev"] = profile_with_token_url(tenant.url() + "/oauth/token"); }

  [[nodiscard]] OauthConfig profile_with_token_url(const std::string& token_url) const {
    return {"2024-05-01", "client id", "s&cret=/\xC3\xA9", token_url, tenant.url() + "/"};
  }

  // The cache file must match this text byte for byte, including the two-space indentation and the
  // closing brace with no newline after it.
  [[nodiscard]] std::string cache_text(const std::string& token, std::uint64_t expires_at) const {
    return "{\n  \"access_token\": \"" + token +
           "\",\n  \"expires_at\": " + std::to_string(expires_at) + "\n}";
  }

  // The path lies under the folder that the xdg member points XDG_CONFIG_HOME at, which is where
  // get_access_token finds it.
  void write_cache(const std::string& profile, const std::string& text) const {
    home.write_file("xdg/korvi/token_cache_" + profile + ".json", text);
  }

  [[nodiscard]] std::optional<std::string> read_cache(const std::string& file_part) const {
    return home.read_file("xdg/korvi/token_cache_" + file_part + ".json");
  }

  void reply_token(const std::string& body, int status = 200) {
    tenant.reply("POST", "/oauth/token",
                 {status, {{"Content-Type", "application/json"}}, body, {}});
  }

  // On success the token goes into the message, so a call that should have failed shows what it
  // returned in the mismatch.
  [[nodiscard]] Failure failure_of() const {
    try {
      const std::string token = get_access_token(store, "dev", clock);
      return {"no error, token " + token, {}};
    } catch (const Error& error) {
      return {error.message(), error.causes()};
    }
  }

  // Members are initialised in declaration order, so home must come before xdg, which uses its
  // root.
  KorviHome home;
  ScopedVariable xdg{"XDG_CONFIG_HOME", (home.root() / "xdg").string()};
  // http_proxy is given no value for as long as the fixture lives.
  ScopedVariable proxy{"http_proxy", std::nullopt};
  TestTenant tenant;
  ConfigFile store;
  FakeClock clock{now};
};

// 31 seconds left is above the 30-second margin. The empty store shows that a valid cached token
// needs no profile at all, and the cache is left unchanged.
TEST_F(TokenTest, UsesACachedTokenWithMoreThanThirtySecondsLeftAndSendsNothing) {
  write_cache("dev", cache_text("cached", now + 31));
  const ConfigFile empty_store;
  EXPECT_EQ(get_access_token(empty_store, "dev", clock), "cached");
  EXPECT_TRUE(tenant.requests().empty());
  EXPECT_EQ(read_cache("dev"), cache_text("cached", now + 31));
}

// Exactly 30 seconds left counts as expired, so a request goes out and the cache is rewritten with
// the new token and now + 600.
TEST_F(TokenTest, RequestsANewTokenWithThirtySecondsLeftAndRewritesTheCache) {
  write_cache("dev", cache_text("cached", now + 30));
  reply_token(R"({"access_token":"fresh","token_type":"bearer","expires_in":600,"scope":"x"})");
  EXPECT_EQ(get_access_token(store, "dev", clock), "fresh");
  EXPECT_EQ(read_cache("dev"), cache_text("fresh", now + 600));
}

// A missing or null expires_in caches for 3600 seconds, and 0 caches until now. The array form
// gives the fields in order, so 7 is the lifetime.
TEST_F(TokenTest, CachesUntilNowPlusTheLifetimeOrAnHour) {
  struct Case {
    std::string reply;
    std::optional<std::uint64_t> expires_at;  // nothing: the token is not cached
  };
  // now plus this value is 2^64, one past what a uint64_t holds, so no expiry can be computed. The
  // token is still returned but not cached, just as for UINT64_MAX.
  const std::string past_the_range = std::to_string(UINT64_MAX - now + 1);
  const std::vector<Case> cases = {
      {R"({"access_token":"a","token_type":"bearer"})", now + 3600},
      {R"({"access_token":"a","token_type":"bearer","expires_in":null})", now + 3600},
      {R"({"access_token":"a","token_type":"bearer","expires_in":0})", now},
      {R"(["a","bearer",7])", now + 7},
      {R"({"access_token":"a","token_type":"bearer","expires_in":18446744073709551615})", {}},
      {R"({"access_token":"a","token_type":"bearer","expires_in":)" + past_the_range + "}", {}},
  };
  for (const auto& [reply, expires_at] : cases) {
    // Without this removal, the previous case's cache would answer and no request would be sent.
    std::filesystem::remove(home.config_dir() / "token_cache_dev.json");
    // A fresh endpoint for each case keeps earlier canned replies from answering.
    TestTenant endpoint;
    store.profiles["dev"] = profile_with_token_url(endpoint.url() + "/t");
    endpoint.reply("POST", "/t", {200, {}, reply, {}});
    EXPECT_EQ(get_access_token(store, "dev", clock), "a") << reply;
    EXPECT_EQ(read_cache("dev"),
              expires_at ? std::optional(cache_text("a", *expires_at)) : std::nullopt)
        << reply;
  }
}

// A token of exactly longest_access_token characters is accepted and cached. One character more
// fails deserialisation and leaves no cache file.
TEST_F(TokenTest, RefusesAndNeverCachesATokenTooLongForAHeader) {
  const std::string longest(longest_access_token, 't');
  reply_token(R"({"access_token":")" + longest + R"(","token_type":"bearer"})");
  EXPECT_EQ(get_access_token(store, "dev", clock), longest);
  EXPECT_EQ(read_cache("dev"), cache_text(longest, now + 3600));

  std::filesystem::remove(home.config_dir() / "token_cache_dev.json");
  reply_token(R"({"access_token":")" + longest + R"(t","token_type":"bearer"})");
  EXPECT_EQ(failure_of(), (Failure{"failed to deserialise token response",
                                   {"access_token is too long to be sent in an HTTP header"}}));
  EXPECT_EQ(read_cache("dev"), std::nullopt);
}

// An over-long cached token is ignored rather than reported, and the fresh token replaces it in
// the cache.
TEST_F(TokenTest, TakesACachedTokenTooLongForAHeaderAsNoCache) {
  write_cache("dev", cache_text(std::string(longest_access_token + 1, 'c'), now + 3600));
  reply_token(R"({"access_token":"fresh","token_type":"bearer"})");
  EXPECT_EQ(get_access_token(store, "dev", clock), "fresh");
  EXPECT_EQ(read_cache("dev"), cache_text("fresh", now + 3600));
}

// A file at the cache folder's path makes the cache unwritable; the token is still returned, and
// the file is left as it was.
TEST_F(TokenTest, ReturnsTheTokenWhenTheCacheCannotBeWritten) {
  home.write_file("xdg/korvi", "a file where the folder belongs");
  reply_token(R"({"access_token":"t","token_type":"bearer"})");
  EXPECT_EQ(get_access_token(store, "dev", clock), "t");
  EXPECT_EQ(home.read_file("xdg/korvi"), "a file where the folder belongs");
}

// Both status failures end at ": " with nothing after it. The last reply's body is 37 bytes, so
// the 27 bytes reported as remaining are those past the first 10.
TEST_F(TokenTest, ReportsARefusedOrUnreadableReply) {
  struct Case {
    CannedReply reply;
    Failure failure;
  };
  const std::string decoding = "error decoding response body";
  const std::vector<Case> cases = {
      {{599, {}, "", {}}, {"token request failed with status 599 <unknown status code>: ", {}}},
      {{500, {}, "partial", 2},
       {"token request failed with status 500 Internal Server Error: ", {}}},
      {{200, {}, R"("t")", {}},
       {"failed to deserialise token response",
        {decoding,
         "invalid type: string \"t\", expected struct TokenResponse at line 1 column 3"}}},
      {{200, {}, R"(["t","bearer"])", {}},
       {"failed to deserialise token response",
        {decoding,
         "invalid length 2, expected struct TokenResponse with 3 elements at line 1 "
         "column 14"}}},
      {{200, {}, R"({"access_token":"t","token_type":"b"})", 10},
       {"failed to deserialise token response",
        {"transfer closed with 27 bytes remaining to read"}}},
  };
  for (const auto& [reply, failure] : cases) {
    TestTenant endpoint;
    store.profiles["dev"] = profile_with_token_url(endpoint.url() + "/t");
    endpoint.reply("POST", "/t", reply);
    EXPECT_EQ(failure_of(), failure) << reply.body;
  }
  // None of the failing replies leaves a cache file.
  EXPECT_EQ(read_cache("dev"), std::nullopt);
}

}  // namespace
}  // namespace korvi
