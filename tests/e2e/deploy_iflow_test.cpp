/*
 * Runs 'deploy iflow <id> <version>' end to end against a canned tenant and checks stdout, stderr,
 * exit status and the requests the tenant records. Each test sets up a DeployHome, whose tenant
 * answers the CSRF fetch, and registers a reply for the deploy POST. It then runs the command,
 * compares the result with expect_result and checks the recorded fetch and POST. The cases pin how
 * the reply body is echoed and how the token is taken from the CSRF reply. They also cover how
 * refused or dropped requests are reported, how id, version and the base URL shape the targets,
 * and which failures stop before the tenant hears anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/deploy_fixture.hpp"

namespace korvi {
namespace {

using test::accepted;
using test::CannedReply;
using test::csrf_reply;
using test::deploy_target;
using test::DeployHome;
using test::expect_result;

// The 202 body "req-7" becomes the request name in the confirmation line. The tenant must then
// hold exactly one CSRF fetch followed by one POST carrying the default token csrf-1.
TEST(DeployIflow, DeploysAfterTheCsrfFetchAndPrintsTheConfirmation) {
  DeployHome session;
  session.reply_to_deploy("Orders", "1.0.3", {202, {}, "req-7", {}});
  const auto result = session.run({"deploy", "iflow", "Orders", "1.0.3"});
  expect_result(result, accepted("req-7", "Orders", "1.0.3"), "", 0);
  session.expect_deploys({deploy_target("Orders", "1.0.3")});
}

TEST(DeployIflow, PrintsNothingForABlankReplyAndTheBodyAsReceivedOtherwise) {
  // Each pair is a deploy reply body and the stdout it must give. An empty body, or one of blank
  // characters only, prints nothing. Any other body is echoed as received, its trailing newline
  // and inner spaces included, except that the control byte 0x1b comes out as the bytes of a
  // replacement character.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {" \r\n\t\xE3\x80\x80", ""},
      {"req-7\n", accepted("req-7\n", "A", "1")},
      {" req 7 ", accepted(" req 7 ", "A", "1")},
      {"req\x1b[2J", accepted("req\xEF\xBF\xBD[2J", "A", "1")},
  };
  for (const auto& [body, out] : cases) {
    // A new session per case, since expect_deploys counts every recorded request and would fail on
    // the requests of earlier runs.
    DeployHome session;
    session.reply_to_deploy("A", "1", {200, {}, body, {}});
    expect_result(session.run({"deploy", "iflow", "A", "1"}), out, "", 0);
    session.expect_deploys({deploy_target("A", "1")});
  }
}

TEST(DeployIflow, SendsTheFirstCsrfTokenWithoutTheBlanksAroundIt) {
  // The token is the value of the first x-csrf-token header with its outer spaces and tabs
  // trimmed. The later X-CSRF-Token value is not used, and the blank inside "tok en" stays. The
  // Set-Cookie of the reply is not sent back, which expect_deploys enforces by comparing the full
  // header list.
  const std::vector<std::pair<CannedReply, std::string>> cases = {
      {{200, {{"x-csrf-token", "first"}, {"X-CSRF-Token", "second"}}, "", {}}, "first"},
      {csrf_reply(" \t tok en\t "), "tok en"},
      {{200, {{"Set-Cookie", "SESSION=s1; Path=/"}, {"x-csrf-token", "c"}}, "", {}}, "c"},
  };
  for (const auto& [reply, token] : cases) {
    DeployHome session(reply);
    session.reply_to_deploy("A", "1", {202, {}, "", {}});
    expect_result(session.run({"deploy", "iflow", "A", "1"}), "", "", 0);
    session.expect_deploys({deploy_target("A", "1")}, token);
  }
}

TEST(DeployIflow, FailsWithoutDeployingWhenTheCsrfReplyHasNoUsableToken) {
  // Each reply lacks a usable token: it has no header, an empty or blank value, a value with a
  // byte above 0x7F, a vertical tab or a DEL. The last reply shows that only the first
  // x-csrf-token header is read: its bad value fails the run although a valid "ok" follows.
  const std::vector<CannedReply> replies = {
      {200, {}, "", {}},
      csrf_reply(""),
      csrf_reply(" \t "),
      csrf_reply("tok\xC3\xA9"),
      csrf_reply("\xC2\xA0tok"),
      csrf_reply("tok\x0B"),
      {200, {{"X-Other", "tok"}, {"x-csrf-token", "to\x7Fk"}, {"x-csrf-token", "ok"}}, "", {}},
  };
  for (const CannedReply& reply : replies) {
    DeployHome session(reply);
    expect_result(session.run({"deploy", "iflow", "A", "1"}), "",
                  "Error: CSRF token header was missing from the response\n", 1);
    session.expect_fetch_only();
  }
}

TEST(DeployIflow, ReportsARefusedCsrfFetchWithItsBody) {
  // A refused fetch names its status with the reason phrase and appends the body verbatim, line
  // break and all. The second reply sends only 2 of its 6 body bytes, so the body part stays
  // empty, and the token header it also carries is not used.
  const std::vector<std::pair<CannedReply, std::string>> cases = {
      {{403, {}, "no access\nfor you", {}},
       "Error: CSRF token request failed with status 403 Forbidden: no access\nfor you\n"},
      {{401, {{"x-csrf-token", "tok"}}, "abcdef", 2},
       "Error: CSRF token request failed with status 401 Unauthorized: \n"},
  };
  for (const auto& [reply, err] : cases) {
    DeployHome session(reply);
    expect_result(session.run({"deploy", "iflow", "A", "1"}), "", err, 1);
    session.expect_fetch_only();
  }
}

TEST(DeployIflow, ReportsARefusedDeployWithItsBody) {
  // Status 599 has no reason phrase, so the message shows "<unknown status code>". The 404 that
  // sends 1 of its 4 body bytes before closing shows an empty body. A JSON body is printed raw.
  const std::vector<std::pair<CannedReply, std::string>> cases = {
      {{500, {}, "boom", {}},
       "Error: Deployment request failed with status 500 Internal Server Error: boom\n"},
      {{599, {}, "", {}},
       "Error: Deployment request failed with status 599 <unknown status code>: \n"},
      {{404, {}, "gone", 1}, "Error: Deployment request failed with status 404 Not Found: \n"},
      // The profile's secret is "s": too short to be hidden but as a client_secret value.
      {{404,
        {{"Content-Type", "application/json"}},
        R"({"error":{"message":"Artifact not found"}})",
        {}},
       "Error: Deployment request failed with status 404 Not Found: "
       "{\"error\":{\"message\":\"Artifact not found\"}}\n"},
      {{400, {}, "bad-bytes in client_secret=s&x=1", {}},
       "Error: Deployment request failed with status 400 Bad Request: "
       "bad-bytes in client_secret=***&x=1\n"},
  };
  for (const auto& [reply, err] : cases) {
    DeployHome session;
    session.reply_to_deploy("A", "1", reply);
    expect_result(session.run({"deploy", "iflow", "A", "1"}), "", err, 1);
    session.expect_deploys({deploy_target("A", "1")});
  }
}

// The tenant takes the deploy request and loses the connection before replying: the flow may be
// deploying, so the request is not sent again, as curl would on the kept-alive connection of the
// CSRF fetch.
TEST(DeployIflow, SendsTheDeployRequestOnceWhenTheTenantClosesWithoutAReply) {
  DeployHome session;
  session.tenant.close_unanswered("POST", deploy_target("A", "1"));
  // If the POST were sent again, the tenant would record a third request, and expect_deploys,
  // which requires exactly one fetch and one POST, would fail on the count.
  session.reply_to_deploy("A", "1", {202, {}, "again", {}});
  expect_result(session.run({"deploy", "iflow", "A", "1"}), "",
                "Error: failed to send deploy request\n\nCaused by:\n    Empty reply from server\n",
                1);
  session.expect_deploys({deploy_target("A", "1")});
}

TEST(DeployIflow, SendsTheIdAndVersionAsTypedLeavingTheEncodingToTheUrl) {
  DeployHome session;
  // The target carries id and version percent-encoded: spaces become %20, the non-ASCII bytes
  // become hex escapes, and each quote inside the id becomes %27, like the quotes deploy_target
  // puts around it. The confirmation line prints both values as typed.
  const std::string target = deploy_target("%20My%20Flow%20%C3%A9%27s%27", "1.0%20");
  session.tenant.reply("POST", target, {202, {}, "r", {}});
  const auto result = session.run({"deploy", "iflow", " My Flow \xC3\xA9's'", "1.0 "});
  expect_result(result, accepted("r", " My Flow \xC3\xA9's'", "1.0 "), "", 0);
  session.expect_deploys({target});
}

TEST(DeployIflow, SendsAnEmptyIdBetweenItsQuotes) {
  DeployHome session;
  // With both values empty, the query is Id=%27%27&Version=%27%27, and the empty 202 body prints
  // nothing.
  session.reply_to_deploy("", "", {202, {}, "", {}});
  expect_result(session.run({"deploy", "iflow", "", ""}), "", "", 0);
  session.expect_deploys({deploy_target("", "")});
}

TEST(DeployIflow, KeepsThePathOfTheUrlAndDropsItsTrailingSlashes) {
  DeployHome session;
  // The store's URL ends in "/tenant///". The trailing slashes are dropped and the path "/tenant"
  // is kept, so the fetch goes to "/tenant/api/v1/" and the POST to "/tenant" followed by the
  // usual deploy target.
  session.write_store(session.tenant.url() + "/tenant///");
  session.tenant.reply("GET", "/tenant/api/v1/", csrf_reply("c"));
  session.tenant.reply("POST", "/tenant" + deploy_target("A", "1"), {202, {}, "", {}});
  expect_result(session.run({"deploy", "iflow", "A", "1"}), "", "", 0);
  const auto requests = session.tenant_requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/tenant/api/v1/");
  EXPECT_EQ(requests[1].target, "/tenant" + deploy_target("A", "1"));
}

TEST(DeployIflow, SendsNothingToTheTenantForAUrlOfSlashesOnly) {
  DeployHome session;
  // "/" is a relative URL, so building the CSRF fetch fails with the URL parser's message under
  // "Caused by", and the tenant records nothing.
  session.write_store("/");
  expect_result(session.run({"deploy", "iflow", "A", "1"}), "",
                "Error: failed to fetch iflow metadata for CSRF token\n\nCaused by:\n"
                "    invalid URL: relative URL without a base\n",
                1);
  EXPECT_TRUE(session.tenant_requests().empty());
}

TEST(DeployIflow, SendsNothingToTheTenantWhenTheTokenFails) {
  // A plain TenantHome whose argument answers the token request, as the error shows. The 401 stops
  // the run there, so the tenant records neither fetch nor deploy.
  const test::TenantHome session({401, {}, "bad client", {}});
  expect_result(session.run({"deploy", "iflow", "A", "1"}), "",
                "Error: token request failed with status 401 Unauthorized: bad client\n", 1);
  EXPECT_TRUE(session.tenant_requests().empty());
}

TEST(DeployIflow, DeploysOnlyTheFlowWhenAPositionalFileStandsBeside) {
  DeployHome session;
  session.reply_to_deploy("A", "1", {202, {}, "r", {}});
  // "missing.csv" is never written in this home, yet the run succeeds and deploys only A 1, so the
  // positional path beside the iflow subcommand does not make it fail.
  const auto result = session.run({"deploy", "missing.csv", "iflow", "A", "1"});
  expect_result(result, accepted("r", "A", "1"), "", 0);
  session.expect_deploys({deploy_target("A", "1")});
}

}  // namespace
}  // namespace korvi
