/*
 * Tests how `list packages` gets an OAuth client-credentials token from a TestTenant that serves
 * both the API and, by default, its token endpoint. The fixture writes a store with profiles `dev`
 * and `team/dev`, whose credentials hold a space and an '@'; each test either registers a token
 * reply or points the store at another endpoint. Tokens are cached per profile in
 * xdg/korvi/token_cache_<name>.json as an access token and an absolute expiry in seconds. The
 * tests cover the form sent, how the cache is written, reused or replaced, how refused, malformed
 * or unsendable replies are reported, unreachable endpoints, profile names with a slash, and
 * unknown profiles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/list_targets.hpp"
#include "loopback/test_tenant.hpp"
#include "support/closed_port.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

using ::testing::MatchesRegex;

// Seconds since the Unix epoch by the system clock, the same unit as the cache's expires_at.
std::uint64_t now_seconds() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

// The exact cache text korvi writes: two-space indentation, the token, then the absolute expiry.
// For example, ("t", 1600) gives {"access_token": "t", "expires_at": 1600} laid out on four lines.
std::string cache_text(const std::string& token, std::uint64_t expires_at) {
  return "{\n  \"access_token\": \"" + token +
         "\",\n  \"expires_at\": " + std::to_string(expires_at) + "\n}";
}

// `list packages` against the test tenant, which is also the profile's token endpoint.
class TokenEndToEnd : public ::testing::Test {
 protected:
  // Only the packages reply is registered here; each test adds its own token reply through
  // reply_token, or rewrites the store to point at another endpoint.
  TokenEndToEnd() {
    write_store(tenant.url() + "/oauth/token");
    tenant.reply("GET", packages_target, {200, {}, R"({"d":{"results":[]}})", {}});
  }

  void write_store(const std::string& token_url) const {
    std::string profiles;
    // Both profiles get the same credentials and URLs; `team/dev` exists to test how a slash in a
    // profile name maps to the cache file name.
    for (const std::string name : {"dev", "team/dev"}) {
      if (!profiles.empty()) profiles += ",";
      profiles += "\"" + name + R"(":{"createdate":"2024-05-01","clientid":"my client",)" +
                  R"("clientsecret":"p@ss word","tokenurl":")" + token_url + R"(","url":")" +
                  tenant.url() + "/\"}";
    }
    home.write_file("xdg/korvi/config.json",
                    R"({"default_profile":"dev","profiles":{)" + profiles + "}}");
  }

  void reply_token(CannedReply reply) { tenant.reply("POST", "/oauth/token", std::move(reply)); }

  // Extra arguments go after the command, for example {"--profile", "team/dev"} gives `list
  // packages --profile team/dev`.
  [[nodiscard]] ProcessResult list_packages(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> args = {"list", "packages"};
    args.insert(args.end(), more.begin(), more.end());
    return home.run(args);
  }

  // Each request becomes "METHOD target", so a whole exchange can be compared in a single
  // assertion.
  [[nodiscard]] std::vector<std::string> targets() const {
    std::vector<std::string> sent;
    for (const auto& request : tenant.requests())
      sent.push_back(request.method + " " + request.target);
    return sent;
  }

  KorviHome home;
  TestTenant tenant;
};

TEST_F(TokenEndToEnd, RequestsATokenWithTheCredentialsInAFormAndCachesIt) {
  reply_token({200, {}, R"({"access_token":"fresh","token_type":"bearer","expires_in":600})", {}});
  const std::uint64_t before = now_seconds();
  const ProcessResult result = list_packages();
  const std::uint64_t after = now_seconds();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");

  const auto requests = tenant.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Form encoding turns the space in "my client" into '+' and the '@' in the secret into %40, and
  // Content-Length must equal this body's byte count.
  const std::string body =
      "grant_type=client_credentials&client_id=my+client&client_secret=p%40ss+word";
  const std::string host = "127.0.0.1:" + std::to_string(tenant.port());
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/oauth/token");
  // The token request must carry exactly these headers in this order: the credentials travel only
  // in the form body, never in an Authorization header.
  EXPECT_EQ(requests[0].headers, (HeaderList{{"Host", host},
                                             {"Accept", "*/*"},
                                             {"Content-Type", "application/x-www-form-urlencoded"},
                                             {"Content-Length", std::to_string(body.size())}}));
  EXPECT_EQ(requests[0].body, body);
  EXPECT_EQ(requests[1].target, packages_target);
  EXPECT_EQ(requests[1].headers, (HeaderList{{"Host", host},
                                             {"Accept", "application/json"},
                                             {"Authorization", "Bearer fresh"}}));

  const std::optional<std::string> cache = home.read_file("xdg/korvi/token_cache_dev.json");
  ASSERT_TRUE(cache);
  bool within = false;
  // The cached expiry is the time of the request plus expires_in, and that time lies between the
  // two clock readings. For example, if before is 1000 and after is 1001, then 1600 or 1601 is
  // accepted.
  for (std::uint64_t start = before; start <= after; ++start) {
    within = within || *cache == cache_text("fresh", start + 600);
  }
  EXPECT_TRUE(within) << *cache;
}

TEST_F(TokenEndToEnd, UsesALiveCachedTokenAndAsksForNone) {
  // The cached token has an hour left, so korvi must send only the GET and use that token as the
  // bearer token.
  home.write_file("xdg/korvi/token_cache_dev.json", cache_text("cached", now_seconds() + 3600));
  const ProcessResult result = list_packages();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(targets(), std::vector<std::string>{std::string("GET ") + packages_target});
  EXPECT_EQ(tenant.requests().at(0).header("Authorization"), "Bearer cached");
}

TEST_F(TokenEndToEnd, ReplacesACachedTokenWithThirtySecondsLeftOrAnUnusableCache) {
  // Each of these caches must be replaced: a token with only 30 seconds left, JSON that is null,
  // empty or not JSON, a token holding a control character, and a token of 10 MiB (10 << 20
  // bytes).
  for (const std::string& content :
       {cache_text("old", now_seconds() + 30), std::string("null"), std::string("{}"),
        std::string("junk"), cache_text("bad\\u0007", now_seconds() + 3600),
        cache_text(std::string(10 << 20, 'c'), now_seconds() + 3600)}) {
    // A new tenant for each case, so the request count below covers only that case.
    TestTenant endpoint;
    endpoint.reply("GET", packages_target, {200, {}, R"({"d":{"results":[]}})", {}});
    endpoint.reply("POST", "/t", {200, {}, R"({"access_token":"new","token_type":"bearer"})", {}});
    // This store has no default_profile and a single profile named "default", and the run uses the
    // cache file of that name.
    home.write_file("xdg/korvi/config.json",
                    R"({"profiles":{"default":{"createdate":"","clientid":"c","clientsecret":"s",)"
                    R"("tokenurl":")" +
                        endpoint.url() + R"(/t","url":")" + endpoint.url() + "\"}}}");
    home.write_file("xdg/korvi/token_cache_default.json", content);
    const ProcessResult result = home.run({"list", "packages"});
    EXPECT_EQ(result.status, 0) << content;
    // Exactly one token POST and one GET: the bad cache caused a new token request and was not
    // used for the call.
    ASSERT_EQ(endpoint.requests().size(), 2u) << content;
    EXPECT_EQ(endpoint.requests()[1].header("Authorization"), "Bearer new") << content;
    // The token reply has no expires_in, yet the rewritten cache still holds the new token and a
    // numeric expires_at.
    EXPECT_THAT(home.read_file("xdg/korvi/token_cache_default.json").value_or(""),
                MatchesRegex("\\{\n  \"access_token\": \"new\",\n  \"expires_at\": [0-9]+\n\\}"));
  }
}

TEST_F(TokenEndToEnd, EndsTheCommandOnARefusedOrInvalidTokenReply) {
  struct Case {
    CannedReply reply;
    std::string err;
  };
  // The shared prefix of the reports for replies whose JSON cannot be read into a token; the cause
  // chain has two numbered levels.
  const std::string undecodable =
      "Error: failed to deserialise token response\n\nCaused by:\n"
      "    0: error decoding response body\n    1: ";
  // Error bodies are shown after the status line. The secret, both plain and form-encoded, is
  // replaced by ***. A body longer than 64 KiB is cut at that length and the count of remaining
  // bytes is given ("left out" is 8). The remaining cases are refused: a missing token_type, an
  // expires_in that is a string, a fraction or negative, and an access token containing CR LF or
  // NUL, or too long for a header.
  const std::vector<Case> cases = {
      {{401, {{"Content-Type", "application/json"}}, R"({"error":"invalid_client"})", {}},
       "Error: token request failed with status 401 Unauthorized: "
       "{\"error\":\"invalid_client\"}\n"},
      {{401, {}, "refused grant_type=client_credentials&client_secret=p%40ss+word (p@ss word)", {}},
       "Error: token request failed with status 401 Unauthorized: "
       "refused grant_type=client_credentials&client_secret=*** (***)\n"},
      {{500, {}, std::string(64 << 10, 'x') + "left out", {}},
       "Error: token request failed with status 500 Internal Server Error: " +
           std::string(64 << 10, 'x') + "... (8 bytes left out)\n"},
      {{200, {}, R"({"access_token":"t","expires_in":5})", {}},
       undecodable + "missing field `token_type` at line 1 column 35\n"},
      {{200, {}, R"({"access_token":"t","token_type":"b","expires_in":"60"})", {}},
       undecodable + "invalid type: string \"60\", expected u64 at line 1 column 54\n"},
      {{200, {}, R"({"access_token":"t","token_type":"b","expires_in":1.5})", {}},
       undecodable + "invalid type: floating point `1.5`, expected u64 at line 1 column 53\n"},
      {{200, {}, R"({"access_token":"t","token_type":"b","expires_in":-5})", {}},
       undecodable + "invalid value: integer `-5`, expected u64 at line 1 column 52\n"},
      {{200, {}, R"({"access_token":"t\r\nX-Injected: 1","token_type":"b"})", {}},
       "Error: failed to deserialise token response\n\nCaused by:\n"
       "    access_token holds a character that cannot be sent in an HTTP header\n"},
      {{200, {}, R"({"access_token":"t\u0000","token_type":"b"})", {}},
       "Error: failed to deserialise token response\n\nCaused by:\n"
       "    access_token holds a character that cannot be sent in an HTTP header\n"},
      {{200,
        {},
        R"({"access_token":")" + std::string(10 << 20, 't') + R"(","token_type":"b"})",
        {}},
       "Error: failed to deserialise token response\n\nCaused by:\n"
       "    access_token is too long to be sent in an HTTP header\n"},
  };
  for (const auto& [reply, err] : cases) {
    TestTenant endpoint;
    // For each case, the store's token URL points at this endpoint, while the API URL stays at the
    // fixture's tenant.
    write_store(endpoint.url() + "/t");
    endpoint.reply("POST", "/t", reply);
    const ProcessResult result = list_packages();
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
    // Only the token request arrives: after a failure, korvi neither retries nor calls the API.
    EXPECT_EQ(endpoint.requests().size(), 1u) << err;
  }
  // None of the failed replies leaves a cache file for `dev` behind.
  EXPECT_EQ(home.read_file("xdg/korvi/token_cache_dev.json"), std::nullopt);
}

TEST_F(TokenEndToEnd, ReportsATokenEndpointThatCannotBeReached) {
  const ClosedPort closed;
  const std::uint16_t closed_port = closed.port();
  // The report includes the port and the milliseconds spent, which vary, so it is matched with a
  // regex.
  write_store("http://127.0.0.1:" + std::to_string(closed_port) + "/t");
  ProcessResult result = list_packages();
  EXPECT_THAT(result.err, MatchesRegex("Error: failed to reach token endpoint\n\nCaused by:\n"
                                       "    Failed to connect to 127\\.0\\.0\\.1 port " +
                                       std::to_string(closed_port) +
                                       " after [0-9]+ ms: Couldn't connect to server\n"));
  EXPECT_EQ(result.status, 1);

  // A token URL without a scheme fails while the URL is parsed, before any connection is tried.
  write_store("127.0.0.1/oauth/token");
  result = list_packages();
  EXPECT_EQ(result.err,
            "Error: failed to reach token endpoint\n\nCaused by:\n"
            "    invalid URL: relative URL without a base\n");
  EXPECT_EQ(result.status, 1);
  // Neither failed run sent anything to the fixture's tenant.
  EXPECT_TRUE(tenant.requests().empty());
}

TEST_F(TokenEndToEnd, KeepsTheCacheOfAProfileNameWithASlashInsideTheFolder) {
  reply_token({200, {}, R"({"access_token":"t","token_type":"bearer"})", {}});
  EXPECT_EQ(list_packages({"--profile", "team/dev"}).status, 0);
  // The slash is percent-encoded as %2F in the file name, so the cache stays directly in the
  // config folder and no `token_cache_team` folder is made.
  EXPECT_TRUE(home.read_file("xdg/korvi/token_cache_team%2Fdev.json").has_value());
  EXPECT_FALSE(std::filesystem::exists(home.config_dir() / "token_cache_team"));
}

TEST_F(TokenEndToEnd, NeedsAKnownProfileWhenNoTokenIsCached) {
  // The unknown profile is reported before any request is sent, the token request included.
  const ProcessResult result = list_packages({"--profile", "ghost"});
  EXPECT_EQ(result.err,
            "Error: profile 'ghost' not found. Use 'korvi config set ghost <file>' to add it, or "
            "run 'korvi config list' to see available profiles.\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(tenant.requests().empty());
}

}  // namespace
}  // namespace korvi::test
