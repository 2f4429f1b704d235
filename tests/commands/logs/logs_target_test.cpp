/*
 * Tests how the logs command chooses where to send requests and how to authenticate. An API key
 * goes to sandbox_base_url with an APIKey header, and no profile lookup or token request happens.
 * Without a key, the named profile's URL, with trailing slashes dropped, becomes the base, and an
 * OAuth token is fetched from the loopback TestTenant.
 */
#include "commands/logs/logs_target.hpp"

#include <gtest/gtest.h>

#include "loopback/test_tenant.hpp"
#include "support/fake_clock.hpp"
#include "support/korvi_process.hpp"
#include "support/scoped_environment.hpp"
#include "support/thrown_error.hpp"

namespace korvi {
namespace {

using test::FakeClock;
using test::KorviHome;
using test::ScopedVariable;
using test::TestTenant;

TEST(ApiKeyTarget, SendsTheKeyUnchangedToTheSandbox) {
  EXPECT_EQ(sandbox_base_url, "https://sandbox.api.sap.com/cpi");
  EXPECT_EQ(api_key_target(" k3y/+= "),
            (LogsTarget{"https://sandbox.api.sap.com/cpi", "APIKey", " k3y/+= ", "", " k3y/+= "}));
}

// Isolated home with its own XDG config directory and no http_proxy, so token requests go straight
// to TestTenant. Profile "dev" points both its token URL and its base URL at that tenant.
class LogsTargetTest : public ::testing::Test {
 protected:
  LogsTargetTest() {
    store.profiles["dev"] = {"2024-05-01", "id", "secret", tenant.url() + "/oauth/token",
                             tenant.url() + "/tenant//"};
  }

  KorviHome home;
  ScopedVariable xdg{"XDG_CONFIG_HOME", (home.root() / "xdg").string()};
  ScopedVariable proxy{"http_proxy", std::nullopt};
  TestTenant tenant;
  ConfigFile store;
  FakeClock clock{1714564800};
};

// A missing profile name does not matter once a key is given.
TEST_F(LogsTargetTest, AnApiKeyNeedsNeitherTokenNorProfile) {
  EXPECT_EQ(logs_target("key", store, "missing", clock), api_key_target("key"));
  EXPECT_TRUE(tenant.requests().empty());
}

TEST_F(LogsTargetTest, WithoutKeyTakesTheProfileAndItsToken) {
  tenant.reply("POST", "/oauth/token",
               {200,
                {{"Content-Type", "application/json"}},
                R"({"access_token":"tok-1","token_type":"bearer","expires_in":3600})",
                {}});
  EXPECT_EQ(
      logs_target(std::nullopt, store, "dev", clock),
      (LogsTarget{tenant.url() + "/tenant", "Authorization", "Bearer tok-1", "secret", "tok-1"}));
  EXPECT_EQ(test::thrown_error(
                [&] { static_cast<void>(logs_target(std::nullopt, store, "other", clock)); }),
            "profile 'other' not found. Use 'korvi config set other <file>' to add it, or run "
            "'korvi config list' to see available profiles.");
}

}  // namespace
}  // namespace korvi
