/*
 * End-to-end checks of the logs command. It fetches message processing logs newest first from the
 * tenant as an Atom feed and prints them oldest first, one line each. The tests trace how the flow
 * name, --since, --since-time and --tail become the query, and how option words are refused as
 * values before any request. They also check that tenant text is kept to one line, and how token,
 * option, reply and transport failures are reported. The last two tests follow the API key path,
 * which goes through a proxy to the sandbox instead of the profile's tenant.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/tenant_fixture.hpp"
#include "support/atom_feed.hpp"
#include "support/closed_port.hpp"
#include "utils/civil_time.hpp"

namespace korvi {
namespace {

using test::atom_entry;
using test::atom_feed;
using test::CannedReply;
using test::HeaderList;
using test::RecordedRequest;
using test::TenantHome;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// This is the bare target: filters and $top are appended to it with "&".
constexpr const char* newest_first = "/api/v1/MessageProcessingLogs?$orderby=LogStart%20desc";

const HeaderList atom_type = {{"Content-Type", "application/atom+xml;type=feed;charset=utf-8"}};

// A 200 Atom reply whose feed holds the given entries.
CannedReply feed_reply(const std::string& entries) {
  return {200, atom_type, atom_feed(entries), {}};
}

// An entry for the flow Orders whose end equals its start, so its line shows a duration of 0ms.
std::string log_entry(const std::string& guid, const std::string& status,
                      const std::string& start) {
  return atom_entry("<d:MessageGuid>" + guid + "</d:MessageGuid><d:IntegrationFlowName>Orders</d:" +
                    "IntegrationFlowName><d:Status>" + status + "</d:Status><d:LogStart>" + start +
                    "</d:LogStart><d:LogEnd>" + start + "</d:LogEnd>");
}

// The flow cell: "Orders" padded to 30 characters.
const std::string orders_column = "Orders" + std::string(24, ' ');

// --tail 0 still sends $top=0. The flow name and the start share one $filter joined by "and",
// placed before $top. A flow name with spaces is sent untrimmed, with spaces as %20 and quotes as
// %27.
TEST(Logs, BuildsTheTargetFromTheFilterOptions) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"logs"}, newest_first},
      {{"logs", "--tail", "0"}, std::string(newest_first) + "&$top=0"},
      {{"logs", "--tail", "5"}, std::string(newest_first) + "&$top=5"},
      {{"logs", "Orders", "--since-time", "2024-05-01T10:00:00", "--tail", "20"},
       std::string(newest_first) +
           "&$filter=IntegrationFlowName%20eq%20%27Orders%27%20and%20LogStart%20ge%20datetime%"
           "272024-05-01T10:00:00%27&$top=20"},
      {{"logs", " My Flow "},
       std::string(newest_first) + "&$filter=IntegrationFlowName%20eq%20%27%20My%20Flow%20%27"},
  };
  for (const auto& [args, target] : cases) {
    TenantHome session;
    session.tenant.reply("GET", target, feed_reply(""));
    test::expect_result(session.run(args), "No logs found.\n", "", 0);
    const std::vector<RecordedRequest> requests = session.tenant_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, target);
    // The authenticating header goes before Accept.
    EXPECT_EQ(requests[0].headers,
              (HeaderList{{"Host", "127.0.0.1:" + std::to_string(session.tenant.port())},
                          {"Authorization", "Bearer tok-1"},
                          {"Accept", "application/xml"}}));
  }
}

// The service answers newest first; the lines go out oldest first.
TEST(Logs, PrintsTheEntriesOldestFirstAndLeavesOutThoseWithoutGuid) {
  TenantHome session;
  // The starts are a minute apart, in milliseconds since the epoch. The entry without MessageGuid
  // and the one whose guid is a single space are left out, leaving C, B and A.
  session.tenant.reply(
      "GET", newest_first,
      feed_reply(log_entry("A", "COMPLETED", "/Date(1714557720000)/") +
                 atom_entry("<d:Status>FAILED</d:Status><d:LogStart>/Date(0)/</d:LogStart>") +
                 log_entry("B", "FAILED", "/Date(1714557660000)/") +
                 atom_entry("<d:MessageGuid> </d:MessageGuid>") +
                 log_entry("C", "RETRY", "/Date(1714557600000)/")));
  // Statuses are padded to 9 characters and coloured: RETRY yellow (33), FAILED red (31),
  // COMPLETED green (32).
  test::expect_result(
      session.run({"logs"}),
      "2024-05-01 10:00:00 [\x1b[33mRETRY    \x1b[39m] C        0ms " + orders_column + "\n" +
          "2024-05-01 10:01:00 [\x1b[31mFAILED   \x1b[39m] B        0ms " + orders_column + "\n" +
          "2024-05-01 10:02:00 [\x1b[32mCOMPLETED\x1b[39m] A        0ms " + orders_column + "\n",
      "", 0);
}

// A log line is one line: a line feed, a carriage return or a tab of the tenant would break it.
TEST(Logs, ShowsLineFeedsCarriageReturnsAndTabsOfTheTenantAsReplacementCharacters) {
  TenantHome session;
  session.tenant.reply(
      "GET", newest_first,
      feed_reply(atom_entry("<d:MessageGuid>G</d:MessageGuid><d:IntegrationFlowName>two&#10;"
                            "lines&#13;&#9;x</d:IntegrationFlowName><d:Status>COMPLETED</d:Status>"
                            "<d:LogStart>/Date(1714557600000)/</d:LogStart>")));
  test::expect_result(session.run({"logs"}),
                      "2024-05-01 10:00:00 [\x1b[32mCOMPLETED\x1b[39m] G          — "
                      "two\uFFFDlines\uFFFD\uFFFDx" +
                          std::string(18, ' ') + "\n",
                      "", 0);
}

// The run reads the system clock: the start it sends lies two hours before a second between the
// clock before and after the run, and the tenant answers for each second of the half minute that
// a run may take.
TEST(Logs, SendsTheStartOfASinceDurationInWholeSeconds) {
  const auto now = [] {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
  };
  // 7200 seconds is the 2h of the duration given below.
  const auto target_at = [](std::uint64_t second) {
    return std::string(newest_first) + "&$filter=LogStart%20ge%20datetime%27" +
           format_utc_seconds(second - 7200, "%Y-%m-%dT%H:%M:%S").value() + "%27";
  };
  TenantHome session;
  const std::uint64_t before = now();
  // This registers 31 replies, one for each second from before to before + 30, so any second the
  // run reads within that span has an answer.
  for (std::uint64_t second = before; second <= before + 30; ++second) {
    session.tenant.reply("GET", target_at(second), feed_reply(""));
  }
  // The spaces around the duration are accepted.
  const auto result = session.run({"logs", "--since", " 2h "});
  const std::uint64_t after = now();
  test::expect_result(result, "No logs found.\n", "", 0);
  const std::vector<RecordedRequest> requests = session.tenant_requests();
  ASSERT_EQ(requests.size(), 1u);
  std::vector<std::string> targets;
  // The accepted targets are those for the seconds the clock passed through during the run.
  for (std::uint64_t second = before; second <= after; ++second) {
    targets.push_back(target_at(second));
  }
  EXPECT_THAT(targets, ::testing::Contains(requests[0].target));
}

// The options are checked once the token is there, and before any logs request.
TEST(Logs, ChecksTheStartOptionsAfterTheToken) {
  // Neither the conflict of --since with --since-time nor a duration without a unit or with a sign
  // lets a request reach the tenant.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"logs", "--since", "1h", "--since-time", "2024-01-01T00:00:00"},
       "Error: --since and --since-time are mutually exclusive\n"},
      {{"logs", "--since", "2"}, "Error: invalid duration format. Use: 30s, 5m, 2h, 7d\n"},
      {{"logs", "Orders", "--since", "-5m"},
       "Error: invalid duration format. Use: 30s, 5m, 2h, 7d\n"},
  };
  for (const auto& [args, err] : cases) {
    TenantHome session;
    test::expect_result(session.run(args), "", err, 1);
    EXPECT_TRUE(session.tenant_requests().empty());
  }
}

// The usage error of an option of logs whose value is missing.
std::string lacking(const std::string& option) {
  return "error: a value is required for '" + option +
         "' but none was supplied\nUsage: korvi logs [OPTIONS] [IFLOW_ID]\n"
         "Run with --help for more information.\n";
}

// A word that names an option of logs, a cluster of its short flags ("-fh", read as "-f -h") or
// "--" is never an option's value: the option lacks its value, and nothing is sent, not even the
// token request.
TEST(Logs, RefusesAnOptionWordAsAnOptionsValueBeforeAnyRequest) {
  const std::vector<test::RefusedCommandLine> cases = {
      {{"logs", "--since-time", "-f"}, lacking("--since-time <SINCE_TIME>")},
      {{"logs", "--since-time", "--help"}, lacking("--since-time <SINCE_TIME>")},
      {{"logs", "--since", "-f"}, lacking("--since <SINCE>")},
      {{"logs", "--api-key", "--tail", "5"}, lacking("--api-key <API_KEY>")},
      {{"logs", "Orders", "--since-time", "--"}, lacking("--since-time <SINCE_TIME>")},
      {{"logs", "--api-key"}, lacking("--api-key <API_KEY>")},
      {{"logs", "--since", "-fh"}, lacking("--since <SINCE>")},
      {{"logs", "--since", "-hf"}, lacking("--since <SINCE>")},
      {{"logs", "--since", "-ff"}, lacking("--since <SINCE>")},
      {{"logs", "--since-time", "-hh", "Orders"}, lacking("--since-time <SINCE_TIME>")},
      {{"logs", "-f", "--tail", "-fhf"}, lacking("--tail <TAIL>")},
      {{"logs", "--profile", "-fh"}, lacking("--profile <PROFILE>")},
      {{"logs", "--api-key", "-hf"}, lacking("--api-key <API_KEY>")},
  };
  // Each line must print its usage error, and nothing must be sent.
  test::expect_refused_before_any_request(cases);
}

// A dash word with a letter that is no short flag of logs is the option's value and goes out in
// the filter.
TEST(Logs, SendsADashWordWithOtherLettersAsAnOptionsValue) {
  // "-F" is upper case and "-x" names no short flag. Each value is placed inside the quotes as
  // given, unescaped, including the "=" of "-fh=x".
  for (const std::string value : {"-fx", "-x", "-F", "-f-", "-fh=x"}) {
    TenantHome session;
    const std::string target =
        std::string(newest_first) + "&$filter=LogStart%20ge%20datetime%27" + value + "%27";
    session.tenant.reply("GET", target, feed_reply(""));
    test::expect_result(session.run({"logs", "--since-time", value}), "No logs found.\n", "", 0);
    const std::vector<RecordedRequest> requests = session.tenant_requests();
    ASSERT_EQ(requests.size(), 1u) << value;
    EXPECT_EQ(requests[0].target, target);
  }
}

// The token is fetched first, so its failure is what gets reported, even though "banana" is no
// duration.
TEST(Logs, ReportsAFailingTokenBeforeABadDuration) {
  const TenantHome session({401, {}, "bad client", {}});
  test::expect_result(session.run({"logs", "--since", "banana"}), "",
                      "Error: token request failed with status 401 Unauthorized: bad client\n", 1);
  EXPECT_TRUE(session.tenant_requests().empty());
}

// A 4xx reply shows its body after the status, which is empty for the 404. Status 299 counts as
// success, so its empty body fails to parse. Cutting the feed to 10 bytes leaves 214 of its 224
// bytes, reported under a read error.
TEST(Logs, FailsOnTheReplyWithItsOwnMessages) {
  const std::vector<test::FailureCase> cases = {
      {{400, {{"Content-Type", "text/plain"}}, "Invalid filter", {}},
       "Error: logs request failed with status 400 Bad Request: Invalid filter\n"},
      {{404, {}, "", {}}, "Error: logs request failed with status 404 Not Found: \n"},
      {{299, {}, "", {}},
       "Error: failed to parse logs XML\n\nCaused by:\n    no element found at line 1 column 1\n"},
      {{200, atom_type, "<!DOCTYPE feed><feed/>", {}},
       "Error: failed to parse logs XML\n\nCaused by:\n"
       "    document type declarations are not allowed at line 1 column 15\n"},
      {{200, atom_type, atom_feed(""), 10},
       "Error: failed to read logs body\n\nCaused by:\n"
       "    transfer closed with 214 bytes remaining to read\n"},
  };
  for (const auto& [reply, err] : cases) {
    TenantHome session;
    session.tenant.reply("GET", newest_first, reply);
    test::expect_result(session.run({"logs"}), "", err, 1);
  }
}

TEST(Logs, ReportsATransportFailureUnderItsContext) {
  // The store points at a port with no listener, so the connect fails beneath the "failed to fetch
  // logs" context.
  TenantHome session;
  const test::ClosedPort closed;
  session.write_store(closed.url());
  const auto result = session.run({"logs"});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith("Error: failed to fetch logs\n\nCaused by:\n    "));
  EXPECT_THAT(result.err, HasSubstr("Couldn't connect to server\n"));
  EXPECT_EQ(result.status, 1);
}

// The test tenant stands in as the proxy, so nothing leaves the machine: an API key goes to the
// sandbox, whose tunnel the proxy refuses, with no token request and no profile lookup.
TEST(Logs, WithAnApiKeyAsksTheSandboxAndNotTheProfile) {
  TenantHome session;
  const test::ClosedPort closed;
  // The store points at a closed port, so a profile lookup or a tenant request would fail with a
  // different error. The run must fail only at the CONNECT.
  session.write_store(closed.url());
  const test::Environment proxied = {{"https_proxy", session.tenant.url()},
                                     {"KORVI_API_KEY", "k3y"}};
  test::expect_result(session.home.run({"logs", "--profile", "missing"}, proxied), "",
                      "Error: failed to fetch logs\n\nCaused by:\n"
                      "    CONNECT tunnel failed, response 404\n",
                      1);
  // The proxy sees only the CONNECT to the sandbox host. The key would travel inside the tunnel,
  // so neither header appears on the CONNECT.
  const std::vector<RecordedRequest> requests = session.tenant.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "CONNECT");
  EXPECT_EQ(requests[0].target, "sandbox.api.sap.com:443");
  EXPECT_EQ(requests[0].header("APIKey"), std::nullopt);
  EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
}

// The option conflict is checked before the key is used. A key containing a line feed is not a
// valid header value, so the client refuses it. In both cases not even a CONNECT reaches the
// proxy.
TEST(Logs, WithAnApiKeyRefusesBeforeAnyRequest) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"logs", "--api-key", "k", "--since", "1h", "--since-time", "2024-01-01T00:00:00"},
       "Error: --since and --since-time are mutually exclusive\n"},
      {{"logs", "--api-key", "secret\nX-Injected: 1"},
       "Error: failed to fetch logs\n\nCaused by:\n    invalid value for HTTP header `APIKey`\n"},
  };
  for (const auto& [args, err] : cases) {
    TenantHome session;
    test::expect_result(session.home.run(args, {{"https_proxy", session.tenant.url()}}), "", err,
                        1);
    EXPECT_TRUE(session.tenant.requests().empty());
  }
}

}  // namespace
}  // namespace korvi
