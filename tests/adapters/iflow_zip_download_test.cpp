/*
 * Tests download_iflow_zip against a local test tenant. It sends one GET for the artifact's $value
 * with a bearer token and a zip Accept header, and returns the body bytes unchanged on 200. Any
 * other status becomes an error naming the flow, the status and the body as text, and transport
 * failures are wrapped with their cause.
 */
#include "adapters/iflow_zip_download.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback/test_tenant.hpp"
#include "support/closed_port.hpp"
#include "support/thrown_error.hpp"
#include "support/without_proxies.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::HeaderList;
using test::TestTenant;

const std::string kTarget =
    "/api/v1/IntegrationDesigntimeArtifacts(Id='Order_Replication',Version='1.0.3')/$value";

class IflowZipDownloadTest : public ::testing::Test {
 protected:
  // The download's content, or its error with the causes.
  std::string download(const std::string& base_url, const std::string& id,
                       const std::string& version) {
    std::string content;
    const std::string error = test::thrown_error([&] {
      content =
          download_iflow_zip(client_, base_url, "tok.en", id, version, {"s3cret-key", "tok.en"});
    });
    return error == "no error" ? content : error;
  }

  test::WithoutProxies without_proxies_;
  TestTenant tenant_;
  HttpClient client_;
};

TEST_F(IflowZipDownloadTest, RequestsTheArchiveWithTokenAndAccept) {
  // Built with an explicit length so the embedded NUL byte is kept; all 13 bytes must come back
  // unchanged.
  const std::string archive("PK\x03\x04\0\xFF binary", 13);
  tenant_.reply("GET", kTarget, {200, {{"Content-Type", "application/zip"}}, archive, {}});
  EXPECT_EQ(download(tenant_.url(), "Order_Replication", "1.0.3"), archive);
  const auto requests = tenant_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, kTarget);
  // Exactly these three headers in this order, with the tenant's port in Host.
  EXPECT_EQ(requests[0].headers,
            (HeaderList{{"Host", "127.0.0.1:" + std::to_string(tenant_.port())},
                        {"Authorization", "Bearer tok.en"},
                        {"Accept", "application/zip"}}));
  EXPECT_EQ(requests[0].body, "");
}

TEST_F(IflowZipDownloadTest, RefusesOtherStatusesWithTheBodyAsText) {
  // The space in the id is percent-encoded in the path, while the message shows the id as given.
  const std::string target =
      "/api/v1/IntegrationDesigntimeArtifacts(Id='My%20Flow',Version='active')/$value";
  // An empty body leaves a trailing space, and a body declared ISO-8859-1 is converted to UTF-8.
  // An unknown status gets a placeholder reason, a body cut off after 4 bytes is dropped, and a
  // configured secret is replaced by three asterisks.
  const std::vector<std::pair<CannedReply, std::string>> cases = {
      {{404, {}, "", {}}, "iflow zip download failed for 'My Flow': 404 Not Found "},
      {{500, {{"Content-Type", "text/plain"}}, "broken", {}},
       "iflow zip download failed for 'My Flow': 500 Internal Server Error broken"},
      {{403, {{"Content-Type", "text/plain; charset=ISO-8859-1"}}, "verboten \xE4", {}},
       "iflow zip download failed for 'My Flow': 403 Forbidden verboten \xC3\xA4"},
      {{599, {}, "{\"error\":1}", {}},
       "iflow zip download failed for 'My Flow': 599 <unknown status code> {\"error\":1}"},
      {{502, {}, "cut off here", 4}, "iflow zip download failed for 'My Flow': 502 Bad Gateway "},
      {{401, {}, "who is s3cret-key?", {}},
       "iflow zip download failed for 'My Flow': 401 Unauthorized who is ***?"},
  };
  for (const auto& item : cases) tenant_.reply("GET", target, item.first);
  for (const auto& item : cases) {
    EXPECT_EQ(download(tenant_.url(), "My Flow", "active"), item.second);
  }
}

TEST_F(IflowZipDownloadTest, ReportsTransportFailuresWithTheirCause) {
  // The fourth field is how many body bytes are sent before the connection closes. Here the body
  // is 13 bytes and 3 are sent, hence 10 remaining.
  tenant_.reply("GET", kTarget, {200, {}, "PK\x05\x06 and more", 3});
  EXPECT_EQ(download(tenant_.url(), "Order_Replication", "1.0.3"),
            "failed to read zip bytes for iflow: Order_Replication\ncaused by: transfer closed "
            "with 10 bytes remaining to read");
  EXPECT_EQ(download("not a url", "X", "1"),
            "failed to download zip for iflow: X\ncaused by: invalid URL: relative URL without a "
            "base");
  // The cause names the time the attempt took.
  const test::ClosedPort closed;
  const std::string refused = download(closed.url(), "Order_Replication", "1.0.3");
  EXPECT_TRUE(refused.starts_with(
      "failed to download zip for iflow: Order_Replication\ncaused by: Failed to connect to "
      "127.0.0.1 port " +
      std::to_string(closed.port()) + " "))
      << refused;
}

}  // namespace
}  // namespace korvi
