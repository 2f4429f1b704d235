/*
 * Exercises the list command's package reads against a loopback tenant. fetch_package_list reads
 * the package list under caller-given error messages. fetch_package_flows reads one package's
 * flows, warns through a callback and gives no value when the tenant refuses. Each test registers
 * canned replies on a tenant, calls through the fixture's HttpClient, and compares either the
 * formatted result or the error text with its causes.
 */
#include "commands/list/package_flows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "loopback/test_tenant.hpp"
#include "support/closed_port.hpp"
#include "support/thrown_error.hpp"
#include "support/without_proxies.hpp"

namespace korvi {
namespace {

using test::CannedReply;

// The fetch and parse messages that fetch_package_list puts over transport and decoding failures.
constexpr PackageListMessages kMessages{"failed to fetch the list", "failed to parse the list"};
constexpr const char* kPackagesTarget = "/api/v1/IntegrationPackages?$format=json";

class PackageFlowsTest : public ::testing::Test {
 protected:
  // The token given here is what the flow request sends as its Bearer value.
  [[nodiscard]] TenantTarget target() const { return {tenant.url(), "tok", "secret"}; }

  // The flows of `package_id` as "Id/Name/Version" lines, "refused" with the warnings given, or
  // the error with its causes.
  std::string flows_of(const std::string& package_id) {
    std::string listed;
    const std::string error = test::thrown_error([&] {
      const auto flows =
          fetch_package_flows(client, target(), package_id,
                              [&](std::string_view line) { listed += std::string(line) + "|"; });
      // No value means a refused list; the prefix keeps the warnings gathered so far apart from an
      // empty but accepted list.
      if (!flows) {
        listed = "refused: " + listed;
        return;
      }
      for (const IflowRecord& flow : *flows) {
        // Absent fields show as "-".
        listed += flow.Id.value_or("-") + "/" + flow.Name.value_or("-") + "/" +
                  flow.Version.value_or("-") + "\n";
      }
    });
    return error == "no error" ? listed : error;
  }

  // Declared first, so it is constructed before the tenant and client and destroyed after them.
  test::WithoutProxies without_proxies;
  test::TestTenant tenant;
  HttpClient client;
};

TEST_F(PackageFlowsTest, ReadsThePackageListUnderTheCommandsMessages) {
  // Duplicate Ids are kept and a missing Mode reads as empty. A refusal status is reported as is,
  // not under kMessages, while a body that does not decode is reported under the parse message.
  const std::vector<std::pair<CannedReply, std::string>> cases = {
      {{200,
        {},
        R"({"d":{"results":[{"Id":"P1","Name":"N","Vendor":"V","Mode":"READ_ONLY"},)"
        R"({"Id":"P1","Name":"M","Vendor":"W"}]}})",
        {}},
       "P1:READ_ONLY P1: "},
      {{404, {}, "gone", {}}, "package request failed with status: 404 Not Found"},
      {{200, {}, "[]", {}},
       "failed to parse the list\ncaused by: error decoding response body\ncaused by: invalid "
       "length 0, expected struct PackageApiResponse with 1 element at line 1 column 2"},
  };
  // All three replies go on the same target, and each call takes the next one, so the case order
  // matters.
  for (const auto& item : cases) tenant.reply("GET", kPackagesTarget, item.first);
  for (const auto& [reply, expected] : cases) {
    std::string listed;
    const std::string error = test::thrown_error([&] {
      for (const PackageRecord& record : fetch_package_list(client, target(), kMessages)) {
        listed += record.Id + ":" + record.Mode + " ";
      }
    });
    EXPECT_EQ(error == "no error" ? listed : error, expected);
  }
  // A closed port fails in transport, so the first line of the error is the fetch message.
  const test::ClosedPort closed;
  const std::string error = test::thrown_error([&] {
    (void)fetch_package_list(client, {closed.url(), "t", "s"}, kMessages);
  });
  EXPECT_EQ(error.substr(0, error.find('\n')), "failed to fetch the list");
}

TEST_F(PackageFlowsTest, ReadsTheFlowListOfThePackageAsTyped) {
  // The package id goes into the path untrimmed and percent-encoded: " P1" becomes %20P1.
  tenant.reply("GET",
               "/api/v1/IntegrationPackages('%20P1')/IntegrationDesigntimeArtifacts?$format=json",
               {200,
                {},
                R"({"d":{"results":[{"Id":"F1","Name":"One","Version":"1.0"},)"
                R"({"Name":null},{"Id":"F3","Sender":"S"}]}})",
                {}});
  // A null Name and the fields left out of the last record read as absent; an extra field such as
  // Sender is ignored.
  EXPECT_EQ(flows_of(" P1"), "F1/One/1.0\n-/-/-\nF3/-/-\n");
  const auto request = tenant.requests().at(0);
  EXPECT_EQ(request.header("Accept"), "application/json");
  EXPECT_EQ(request.header("Authorization"), "Bearer tok");
}

TEST_F(PackageFlowsTest, WarnsAndGivesNoneForARefusedList) {
  // No reply is registered for P9, so the tenant answers 404 and exactly one warning line reaches
  // the callback.
  EXPECT_EQ(flows_of("P9"), "refused: warning: skipping package 'P9' — status 404 Not Found|");
}

TEST_F(PackageFlowsTest, FailsOnABodyThatIsNoFlowList) {
  const std::string target =
      "/api/v1/IntegrationPackages('P1')/IntegrationDesigntimeArtifacts?"
      "$format=json";
  // A body without results decodes as no flows and raises nothing. A non-JSON body and a truncated
  // one fail under the parse message. The last body is 20 bytes and the error counts 15 left, so
  // the reply breaks off after 5.
  const std::vector<std::pair<CannedReply, std::string>> cases = {
      {{200, {}, "{}", {}}, ""},
      {{200, {}, R"({"d":{}})", {}}, ""},
      {{200, {}, "<html/>", {}},
       "failed to parse iflows for package: P1\ncaused by: error decoding response body\n"
       "caused by: expected value at line 1 column 1"},
      {{200, {}, R"({"d":{"results":[]}})", 5},
       "failed to parse iflows for package: P1\ncaused by: transfer closed with 15 bytes remaining "
       "to read"},
  };
  for (const auto& [reply, expected] : cases) {
    // A fresh tenant per case makes each case's reply the only one for the target.
    test::TestTenant endpoint;
    endpoint.reply("GET", target, reply);
    std::string error = test::thrown_error([&] {
      (void)fetch_package_flows(client, {endpoint.url(), "t", "s"}, "P1", [](std::string_view) {});
    });
    EXPECT_EQ(error == "no error" ? "" : error, expected);
  }
}

// The id appears in the message exactly as given, space included, and the transport error is among
// the causes.
TEST_F(PackageFlowsTest, NamesThePackageOverATransportFailure) {
  const test::ClosedPort closed;
  const std::string error = test::thrown_error([&] {
    (void)fetch_package_flows(client, {closed.url(), "t", "s"}, "P 1", [](std::string_view) {});
  });
  EXPECT_EQ(error.substr(0, error.find('\n')), "failed to fetch iflows for package: P 1");
  EXPECT_NE(error.find("Couldn't connect to server"), std::string::npos);
}

}  // namespace
}  // namespace korvi
