#pragma once

// A home whose profile `dev` points at a test tenant that also serves its token endpoint.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "loopback/test_tenant.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {

class TenantHome {
 public:
  static constexpr const char* token_path = "/oauth/token";

  // A tenant whose token endpoint gives `token_reply`; by default the token "tok-1".
  explicit TenantHome(CannedReply token_reply = {200,
                                                 {{"Content-Type", "application/json"}},
                                                 R"({"access_token":"tok-1","token_type":"bearer",)"
                                                 R"("expires_in":3600})",
                                                 {}}) {
    write_store(tenant.url() + "/");
    tenant.reply("POST", token_path, std::move(token_reply));
  }

  // A store with the single profile `dev`, the default, whose API base URL is `url` and whose
  // token endpoint is the tenant's.
  void write_store(const std::string& url) const {
    home.write_file(std::filesystem::relative(home.config_dir() / "config.json", home.root()),
                    R"({"default_profile":"dev","profiles":{"dev":{"createdate":"2024-05-01",)"
                    R"("clientid":"c","clientsecret":"s","tokenurl":")" +
                        tenant.url() + token_path + R"(","url":")" + url + R"("}}})");
  }

  [[nodiscard]] ProcessResult run(const std::vector<std::string>& args) const {
    return home.run(args);
  }

  // As run, with standard error on a terminal.
  [[nodiscard]] ProcessResult run_on_terminal(const std::vector<std::string>& args) const {
    return home.run_with_stderr_on_terminal(args);
  }

  // The requests that reached the tenant after the token request.
  [[nodiscard]] std::vector<RecordedRequest> tenant_requests() const {
    std::vector<RecordedRequest> requests = tenant.requests();
    EXPECT_FALSE(requests.empty());
    if (requests.empty()) return requests;
    EXPECT_EQ(requests.front().method, "POST");
    EXPECT_EQ(requests.front().target, token_path);
    requests.erase(requests.begin());
    return requests;
  }

  // Checks that the one request after the token request was GET `target` with Host, then
  // `Accept: {accept}`, then the bearer token.
  void expect_one_get(const std::string& target, const std::string& accept) const {
    const std::vector<RecordedRequest> requests = tenant_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, target);
    EXPECT_EQ(requests[0].headers,
              (HeaderList{{"Host", "127.0.0.1:" + std::to_string(tenant.port())},
                          {"Accept", accept},
                          {"Authorization", "Bearer tok-1"}}));
  }

  TestTenant tenant;
  KorviHome home;
};

// Checks both streams and the exit status of a run.
inline void expect_result(const ProcessResult& result, const std::string& out,
                          const std::string& err, int status) {
  EXPECT_EQ(result.out, out);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(result.status, status) << result.err;
}

// A refused command line and its usage error on standard error.
using RefusedCommandLine = std::pair<std::vector<std::string>, std::string>;

// Checks that each command line is refused with its usage error and status 2 before any request,
// the token request among them.
inline void expect_refused_before_any_request(const std::vector<RefusedCommandLine>& cases) {
  for (const auto& [args, err] : cases) {
    const TenantHome session;
    expect_result(session.run(args), "", err, 2);
    EXPECT_TRUE(session.tenant.requests().empty()) << testing::PrintToString(args);
  }
}

// One failing reply of the tenant and the report it must give on standard error.
struct FailureCase {
  CannedReply reply;
  std::string err;
};

}  // namespace korvi::test
