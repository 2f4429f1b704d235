#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "demo_catalogue.hpp"
#include "loopback/test_tenant.hpp"

namespace korvi::demo {

// The secrets of one run of the demo tenant.
struct DemoCredentials {
  std::string client_id;
  std::string client_secret;
  std::string access_token;
  std::string csrf_token;
};

// Answers the requests of korvi's commands from a generated tenant, as the service would: the
// token endpoint, the package, flow, configuration, resource and endpoint reads, flow archives,
// message processing logs, the CSRF token fetch and the deploy request. Every API request needs
// the bearer token. Safe to call from several connection threads at once.
class DemoRoutes {
 public:
  DemoRoutes(const DemoCatalogue& catalogue, std::string base, DemoCredentials credentials);

  // The reply to `request`; unknown paths get the service's 404.
  [[nodiscard]] test::CannedReply answer(const test::RecordedRequest& request);

  static constexpr std::string_view token_path = "/oauth/token";

 private:
  [[nodiscard]] test::CannedReply token(const test::RecordedRequest& request) const;
  [[nodiscard]] test::CannedReply api_get(const test::RecordedRequest& request,
                                          std::string_view path, std::string_view query);
  [[nodiscard]] test::CannedReply flow_get(std::string_view rest) const;
  [[nodiscard]] test::CannedReply logs(std::string_view target, std::string_view query);
  [[nodiscard]] test::CannedReply deploy(const test::RecordedRequest& request,
                                         std::string_view query);

  const DemoCatalogue& catalogue_;
  std::string base_;
  DemoCredentials credentials_;
  std::atomic<std::size_t> deploys_{0};
  std::mutex logs_mutex_;
  std::string logs_target_;  // the last log request, whose reply body is kept
  std::string logs_body_;
};

}  // namespace korvi::demo
