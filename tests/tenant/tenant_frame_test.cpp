/*
 * Tests the tenant request helpers against a loopback TestTenant. The fixture points a "dev"
 * profile in a ConfigFile at that server and unsets http_proxy for as long as the fixture exists.
 * tenant_target resolves a profile and token into a target, tenant_get sends a GET to it with the
 * given Accept header and wraps transport failures in the caller's message, and require_success
 * and require_success_with_body turn a status outside 200..299 into an Error. message_of runs an
 * action and returns the message of any Error it throws, or "no error", so tables can compare
 * outcomes as plain strings.
 */
#include "tenant/tenant_frame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.hpp"
#include "loopback/test_tenant.hpp"
#include "support/closed_port.hpp"
#include "support/scoped_environment.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::HeaderList;
using test::ScopedVariable;
using test::TestTenant;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

class TenantFrameTest : public ::testing::Test {
 protected:
  TenantFrameTest() {
    // Only the url field (changed by the first test) and the client secret "secret" are checked
    // below.
    store.profiles["dev"] = {"2024-05-01", "id", "secret", tenant.url() + "/t", tenant.url() + "/"};
  }

  [[nodiscard]] static std::string message_of(const std::function<void()>& action) {
    try {
      action();
    } catch (const Error& error) {
      return error.message();
    }
    return "no error";
  }

  // Declared first so http_proxy is unset before the tenant and client exist and is restored only
  // after they are gone.
  ScopedVariable proxy{"http_proxy", std::nullopt};
  TestTenant tenant;
  ConfigFile store;
  HttpClient client;
};

TEST_F(TenantFrameTest, SendsAcceptThenTheBearerTokenToTheBaseUrl) {
  // A trailing "/", none, or "///" all give a base_url equal to the server's URL, so the slashes
  // are stripped before the path is joined.
  for (const std::string url : {"/", "", "///"}) {
    store.profiles["dev"].url = tenant.url() + url;
    tenant.reply("GET", "/api/v1/IntegrationPackages?$format=json", {200, {}, "[]", {}});
    const TenantTarget target = tenant_target(store, "dev", "tok");
    EXPECT_EQ(target.base_url, tenant.url());
    EXPECT_EQ(target.client_secret, "secret");
    const HttpReply reply = tenant_get(client, target, "/api/v1/IntegrationPackages?$format=json",
                                       "application/json", "failed to fetch packages");
    EXPECT_EQ(reply.body_bytes(), "[]");
  }
  const auto requests = tenant.requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v1/IntegrationPackages?$format=json");
    // The header list must match exactly and in this order, so tenant_get adds nothing beyond
    // Host, Accept and the bearer token.
    EXPECT_EQ(request.headers, (HeaderList{{"Host", "127.0.0.1:" + std::to_string(tenant.port())},
                                           {"Accept", "application/json"},
                                           {"Authorization", "Bearer tok"}}));
  }
}

TEST_F(TenantFrameTest, InsertsTextsUnchangedAndLetsTheClientEncodeTheQuery) {
  const std::string path = "/api/v1/MessageProcessingLogs?$filter=IntegrationFlowName eq 'A B'";
  // The reply is registered under the encoded target, so the 200 below shows that the path went
  // out with space as %20 and quote as %27, encoded by the client and not by tenant_get.
  tenant.reply("GET",
               "/api/v1/MessageProcessingLogs?$filter=IntegrationFlowName%20eq%20%27A%20B%27",
               {200, {}, "", {}});
  const HttpReply reply = tenant_get(client, tenant_target(store, "dev", "t"), path,
                                     "application/xml", "failed to fetch logs");
  EXPECT_EQ(reply.status(), 200);
}

TEST_F(TenantFrameTest, LooksTheProfileUp) {
  EXPECT_EQ(message_of([&] { (void)tenant_target(store, "ghost", "t"); }),
            "profile 'ghost' not found. Use 'korvi config set ghost <file>' to add it, or run "
            "'korvi config list' to see available profiles.");
}

TEST_F(TenantFrameTest, PutsTheCommandsContextOverATransportFailure) {
  const test::ClosedPort closed;
  // One URL cannot be parsed and one reaches a closed port; either way the error's message is the
  // command's context and the transport text appears only among its causes.
  for (const std::string& url : {std::string("not a url/"), closed.url()}) {
    try {
      (void)tenant_get(client, {base_url_of(url), "t", "s"}, "/api/v1/x", "application/json",
                       "failed to fetch packages");
      ADD_FAILURE() << url;
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), "failed to fetch packages");
      EXPECT_THAT(error.causes(), ElementsAre(MatchesRegex("invalid URL: relative URL without a "
                                                           "base|.*Couldn't connect to server")));
    }
  }
}

TEST_F(TenantFrameTest, RefusesAStatusOutsideTwoHundreds) {
  struct Case {
    CannedReply reply;
    std::string without_body;
    std::string with_body;
  };
  // Status 299 still passes. The "{}" fields receive the code and reason phrase, with "<unknown
  // status code>" for 599, and the body only in the with-body form. Listed secrets are masked, so
  // "s3cret-key" shows as "***". With the canned reply's last field set to 3, no body text reaches
  // the message.
  const std::vector<Case> cases = {
      {{200, {}, "fine", {}}, "no error", "no error"},
      {{299, {}, "", {}}, "no error", "no error"},
      {{404, {}, "gone", {}},
       "package request failed with status: 404 Not Found",
       "logs request failed with status 404 Not Found: gone"},
      {{599, {}, "odd", {}},
       "package request failed with status: 599 <unknown status code>",
       "logs request failed with status 599 <unknown status code>: odd"},
      {{500, {}, "broken", 3},
       "package request failed with status: 500 Internal Server Error",
       "logs request failed with status 500 Internal Server Error: "},
      {{403, {}, "not for s3cret-key", {}},
       "package request failed with status: 403 Forbidden",
       "logs request failed with status 403 Forbidden: not for ***"},
  };
  for (const auto& [canned, without_body, with_body] : cases) {
    // Each case gets its own server, so one case's canned reply cannot answer another's request.
    TestTenant endpoint;
    endpoint.reply("GET", "/api/v1/x", canned);
    const HttpReply reply = tenant_get(client, {endpoint.url(), "t", "s3cret-key"}, "/api/v1/x",
                                       "application/json", "failed to fetch");
    EXPECT_EQ(message_of([&] { require_success(reply, "package request failed with status: {}"); }),
              without_body);
    EXPECT_EQ(message_of([&] {
                require_success_with_body(reply, "logs request failed with status {}: {}",
                                          {"s3cret-key", "t"});
              }),
              with_body);
  }
}

}  // namespace
}  // namespace korvi
