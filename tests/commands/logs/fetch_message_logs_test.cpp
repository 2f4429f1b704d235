#include "commands/logs/fetch_message_logs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback/test_tenant.hpp"
#include "support/thrown_error.hpp"
#include "support/without_proxies.hpp"

namespace korvi {
namespace {

// A refused log request shows the tenant's text without the secrets that the request sent: the
// API key or the access token in every form an echo takes, and a client_secret field's value.
TEST(FetchMessageProcessingLogs, ShowsARefusalWithoutTheSecretsItSent) {
  struct Case {
    LogsTarget target;
    std::string body;
    std::string error;
  };
  const test::WithoutProxies without_proxies;
  test::TestTenant tenant;
  const std::string refused = "logs request failed with status 401 Unauthorized: ";
  const std::vector<Case> cases = {
      {api_key_target("k3y/with+plus"), R"(unknown key k3y/with+plus ("k3y\/with+plus"))",
       refused + "unknown key *** (\"***\")"},
      {api_key_target("k3y/with+plus"), "key=k3y%2fwith%2bplus", refused + "key=***"},
      {{tenant.url(), "Authorization", "Bearer tok.en-5678", "s", "tok.en-5678"},
       "expired tok.en-5678 of client_secret=s",
       refused + "expired *** of client_secret=***"},
  };
  for (const auto& [target, body, error] : cases) {
    tenant.reply("GET", "/logs", {401, {}, body, {}});
    HttpClient client;
    EXPECT_EQ(test::thrown_error([&] {
                (void)fetch_message_processing_logs(client, tenant.url() + "/logs", target);
              }),
              error);
  }
}

}  // namespace
}  // namespace korvi
