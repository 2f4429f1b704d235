/*
 * Runs fetch_iflow_adapters against a local test tenant serving canned replies. This exercises the
 * whole chain: the archive download, the .iflw lookup inside it and the adapter extraction, with
 * the error of the first failing step passed up unchanged.
 */
#include "adapters/fetch_iflow_adapters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_listing.hpp"
#include "loopback/test_tenant.hpp"
#include "loopback/zip_writer.hpp"
#include "support/fixtures.hpp"
#include "support/flow_archive.hpp"
#include "support/thrown_error.hpp"
#include "support/without_proxies.hpp"

namespace korvi {
namespace {

const std::string kTarget =
    "/api/v1/IntegrationDesigntimeArtifacts(Id='Order_Replication',Version='1.0.3')/$value";
class FetchIflowAdaptersTest : public ::testing::Test {
 protected:
  // The adapters as "Sender:HTTPS Receiver:N/A", or the error with its causes.
  std::string fetch() {
    std::string listed;
    const std::string error = test::thrown_error([&] {
      // The last argument lists values that the download hides in its messages.
      listed = test::adapter_listing(fetch_iflow_adapters(
          client_, tenant_.url(), "tok", "Order_Replication", "1.0.3", {"s3cret", "tok"}));
    });
    return error == "no error" ? listed : error;
  }

  // Declared first, so it is constructed before the tenant and the client and destroyed after
  // them.
  test::WithoutProxies without_proxies_;
  test::TestTenant tenant_;
  HttpClient client_;
};

TEST_F(FetchIflowAdaptersTest, ReadsTheAdaptersOfTheDownloadedArchive) {
  tenant_.reply("GET", kTarget,
                {200,
                 {},
                 test::make_flow_archive(test::read_fixture("iflw/order_replication.iflw"),
                                         "Order Replication.iflw"),
                 {}});
  EXPECT_EQ(fetch(),
            "Sender:HTTPS Receiver:IDOC Receiver:Mail Sender:PollingSFTP Receiver:HCIOData "
            "Receiver:HCIOData Sender:AMQP");
  // One request only: the chain makes no second call.
  ASSERT_EQ(tenant_.requests().size(), 1u);
}

TEST_F(FetchIflowAdaptersTest, ReturnsTheFirstErrorOfTheChain) {
  const std::vector<std::pair<test::CannedReply, std::string>> cases = {
      {{404, {}, "no such flow", {}},
       "iflow zip download failed for 'Order_Replication': 404 Not Found no such flow"},
      {{200, {}, "<html>Sign in</html>", {}},
       "failed to open zip archive\ncaused by: not a ZIP archive: no end of central directory "
       "record"},
      {{200, {}, test::make_test_zip({}), {}},
       "no .iflw file found under path: " + test::flow_document_folder},
      {{200, {}, test::make_flow_archive("<bpmn2:definitions>"), {}},
       "failed to parse .iflw XML\ncaused by: unbound prefix at line 1 column 1"},
      {{200, {}, test::make_flow_archive("<definitions/>"), {}}, ""},
  };
  // All replies are queued first and each fetch takes the next one, so the cases run in order. The
  // last case shows that a document without the BPMN namespace gives no adapters and no error.
  for (const auto& item : cases) tenant_.reply("GET", kTarget, item.first);
  for (const auto& item : cases) EXPECT_EQ(fetch(), item.second);
}

}  // namespace
}  // namespace korvi
