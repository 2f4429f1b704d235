#include "adapters/fetch_iflow_adapters.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adapter_listing.hpp"
#include "support/test_tenant.hpp"
#include "support/thrown_error.hpp"
#include "support/without_proxies.hpp"
#include "support/zip_writer.hpp"

namespace korvi {
namespace {

using test::TestZipEntry;

const std::string kTarget =
    "/api/v1/IntegrationDesigntimeArtifacts(Id='Order_Replication',Version='1.0.3')/$value";
const std::string kFolder = "src/main/resources/scenarioflows/integrationflow/";

std::string read_fixture(const std::string& name) {
  std::ifstream file(std::filesystem::path(KORVI_TEST_FIXTURES) / "iflw" / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// An archive as the service sends it, with `document` as its flow document.
std::string flow_archive(const std::string& document) {
  const auto entry = [](const std::string& name, const std::string& content) {
    return TestZipEntry{
        .name = name, .content = content, .method = 8, .flags = 0x0800, .data_descriptor = true};
  };
  return test::make_test_zip({entry("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"),
                              entry("src/main/resources/parameters.prop", "#\n"),
                              entry(kFolder + "Order Replication.iflw", document)});
}

class FetchIflowAdaptersTest : public ::testing::Test {
 protected:
  // The adapters as "Sender:HTTPS Receiver:N/A", or the error with its causes.
  std::string fetch() {
    std::string listed;
    const std::string error = test::thrown_error([&] {
      listed = test::adapter_listing(
          fetch_iflow_adapters(client_, tenant_.url(), "tok", "Order_Replication", "1.0.3"));
    });
    return error == "no error" ? listed : error;
  }

  test::WithoutProxies without_proxies_;
  test::TestTenant tenant_;
  HttpClient client_;
};

TEST_F(FetchIflowAdaptersTest, ReadsTheAdaptersOfTheDownloadedArchive) {
  tenant_.reply("GET", kTarget,
                {200, {}, flow_archive(read_fixture("order_replication.iflw")), {}});
  EXPECT_EQ(fetch(),
            "Sender:HTTPS Receiver:IDOC Receiver:Mail Sender:PollingSFTP Receiver:HCIOData "
            "Receiver:HCIOData Sender:AMQP");
  ASSERT_EQ(tenant_.requests().size(), 1u);
}

TEST_F(FetchIflowAdaptersTest, ReturnsTheFirstErrorOfTheChain) {
  const std::vector<std::pair<test::CannedReply, std::string>> cases = {
      {{404, {}, "no such flow", {}},
       "iflow zip download failed for 'Order_Replication': 404 Not Found no such flow"},
      {{200, {}, "<html>Sign in</html>", {}},
       "failed to open zip archive\ncaused by: not a ZIP archive: no end of central directory "
       "record"},
      {{200, {}, test::make_test_zip({}), {}}, "no .iflw file found under path: " + kFolder},
      {{200, {}, flow_archive("<bpmn2:definitions>"), {}},
       "failed to parse .iflw XML\ncaused by: unbound prefix at line 1 column 1"},
      {{200, {}, flow_archive("<definitions/>"), {}}, ""},
  };
  for (const auto& item : cases) tenant_.reply("GET", kTarget, item.first);
  for (const auto& item : cases) EXPECT_EQ(fetch(), item.second);
}

}  // namespace
}  // namespace korvi
