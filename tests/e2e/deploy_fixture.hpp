#pragma once

// The tenant side of the deploy tests: the CSRF token fetch and the deploy requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tenant_fixture.hpp"

namespace korvi::test {

inline constexpr const char* csrf_target = "/api/v1/";

// The raw target of the deploy request of `id` and `version`, both already percent-encoded.
inline std::string deploy_target(const std::string& id, const std::string& version) {
  return "/api/v1/DeployIntegrationDesigntimeArtifact?Id=%27" + id + "%27&Version=%27" + version +
         "%27";
}

// A CSRF reply 200 that hands out `token`.
inline CannedReply csrf_reply(const std::string& token) {
  return {200, {{"x-csrf-token", token}}, "", {}};
}

// A tenant that answers every CSRF fetch with `csrf`, by default the token "csrf-1".
class DeployHome : public TenantHome {
 public:
  explicit DeployHome(CannedReply csrf = csrf_reply("csrf-1")) {
    tenant.reply("GET", csrf_target, std::move(csrf));
  }

  // Serves `reply` to the deploy request of `id` and `version` (percent-encoded).
  void reply_to_deploy(const std::string& id, const std::string& version, CannedReply reply) {
    tenant.reply("POST", deploy_target(id, version), std::move(reply));
  }

  // Checks that after the one token request the tenant got, for each raw deploy target in turn,
  // the CSRF fetch and then that deploy request carrying `csrf_token`, with their headers in
  // order, without body and without cookie.
  void expect_deploys(const std::vector<std::string>& targets,
                      const std::string& csrf_token = "csrf-1") const {
    const std::vector<RecordedRequest> requests = tenant_requests();
    ASSERT_EQ(requests.size(), 2 * targets.size());
    const std::string host = "127.0.0.1:" + std::to_string(tenant.port());
    for (std::size_t index = 0; index < targets.size(); ++index) {
      const RecordedRequest& fetch = requests[2 * index];
      EXPECT_EQ(fetch.method, "GET");
      EXPECT_EQ(fetch.target, csrf_target);
      EXPECT_EQ(fetch.headers, (HeaderList{{"Host", host},
                                           {"Accept", "application/xml"},
                                           {"x-csrf-token", "Fetch"},
                                           {"Authorization", "Bearer tok-1"}}));
      const RecordedRequest& deploy = requests[2 * index + 1];
      EXPECT_EQ(deploy.method, "POST");
      EXPECT_EQ(deploy.target, targets[index]);
      EXPECT_EQ(deploy.headers, (HeaderList{{"Host", host},
                                            {"Accept", "application/json"},
                                            {"Authorization", "Bearer tok-1"},
                                            {"x-csrf-token", csrf_token},
                                            {"Content-Length", "0"}}));
      EXPECT_EQ(deploy.body, "");
    }
  }

  // Checks that the tenant got the CSRF fetch and no deploy request.
  void expect_fetch_only() const {
    const std::vector<RecordedRequest> requests = tenant_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, csrf_target);
  }
};

// The confirmation line of an accepted deploy request of profile `dev`.
inline std::string accepted(const std::string& request, const std::string& id,
                            const std::string& version) {
  return "\n[dev] Deployment request " + request + " accepted for iflow " + id + " version " +
         version + ".\n";
}

}  // namespace korvi::test
