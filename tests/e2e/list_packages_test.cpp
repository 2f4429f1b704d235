/*
 * End-to-end checks of the "list packages" command. Each test gives the test tenant of a
 * TenantHome a canned reply for the package target, runs the command, and compares standard
 * output, standard error and the exit status. On success the command prints a count line and then
 * a rounded table in the order of the reply. Each failure tested here leaves standard output empty
 * and exits with 1. Escape bytes in tenant text, including the body of a failed token reply, are
 * shown replaced. On a terminal, the spinner's trace shows when it is erased.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "e2e/list_targets.hpp"
#include "e2e/spinner_trace.hpp"
#include "e2e/tenant_fixture.hpp"
#include "support/closed_port.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::HeaderList;
using test::json_type;
using test::packages_target;
using test::TenantHome;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The parser ignores extra fields such as __metadata, Description and ShortText. An empty Vendor
// and a missing Mode both give blank cells, and both rows named "Orders" stay in reply order. Each
// column is as wide as its longest cell: Name is 7 wide from "Billing" and Mode is 12 wide from
// "EDIT_ALLOWED". Headers are green (92) and reset with 39.
TEST(ListPackages, PrintsTheCountLineAndTheTableInReplyOrder) {
  TenantHome session;
  session.tenant.reply(
      "GET", packages_target,
      {200,
       json_type,
       R"({"d":{"results":[)"
       R"({"__metadata":{"id":"x","type":"com.sap.hci.api.IntegrationPackage"},"Id":"P1",)"
       R"("Name":"Orders","Description":"d","Vendor":"Acme","Mode":"EDIT_ALLOWED","Version":"1"},)"
       R"({"Id":"P2","Name":"Billing","Vendor":"","Mode":"READ_ONLY","ShortText":"s"},)"
       R"({"Id":"P3","Name":"Orders","Vendor":"Acme"}]}})",
       {}});
  const auto result = session.run({"list", "packages"});
  test::expect_result(
      result,
      "[dev] 3 package(s) found.\n"
      "╭─────────┬────────┬──────────────╮\n"
      "│ \x1b[92mName\x1b[39m    │ \x1b[92mVendor\x1b[39m │ \x1b[92mMode\x1b[39m         │\n"
      "├─────────┼────────┼──────────────┤\n"
      "│ Orders  │ Acme   │ EDIT_ALLOWED │\n"
      "│ Billing │        │ READ_ONLY    │\n"
      "│ Orders  │ Acme   │              │\n"
      "╰─────────┴────────┴──────────────╯\n",
      "", 0);
  // Exactly one GET reached the tenant, and it asked for application/json.
  session.expect_one_get(packages_target, "application/json");
}

TEST(ListPackages, ShowsEscapeSequencesOfTheTenantAsReplacementCharacters) {
  TenantHome session;
  session.tenant.reply("GET", packages_target,
                       {200,
                        json_type,
                        R"({"d":{"results":[{"Id":"P1","Name":"\u001b]0;owned\u0007Orders",)"
                        R"("Vendor":"\u001b[2J","Mode":"\u009b1m"}]}})",
                        {}});
  const auto result = session.run({"list", "packages"});
  test::expect_result(
      result,
      "[dev] 1 package(s) found.\n"
      "╭──────────────────┬────────┬──────╮\n"
      "│ \x1b[92mName\x1b[39m             │ \x1b[92mVendor\x1b[39m │ \x1b[92mMode\x1b[39m │\n"
      "├──────────────────┼────────┼──────┤\n"
      "│ \uFFFD]0;owned\uFFFDOrders │ \uFFFD[2J   │ \uFFFD1m  │\n"
      "╰──────────────────┴────────┴──────╯\n",
      "", 0);
}

TEST(ListPackages, ShowsEscapeSequencesInTheErrorReportAsReplacementCharacters) {
  // The reply given to the constructor answers the token request. Its body carries raw escape
  // bytes, and the error message shows them replaced, just as on standard output.
  const TenantHome session({401,
                            {},
                            "\x1b]0;owned\x07"
                            "bad\x1b[2J",
                            {}});
  const auto result = session.run({"list", "packages"});
  test::expect_result(result, "",
                      "Error: token request failed with status 401 Unauthorized: "
                      "\uFFFD]0;owned\uFFFDbad\uFFFD[2J\n",
                      1);
}

// With an empty result list the header row and its rule are printed, but no bottom border. Each
// column is then as wide as its header.
TEST(ListPackages, PrintsTheCountAndTheHeaderRowWithoutPackages) {
  TenantHome session;
  session.tenant.reply("GET", packages_target, {200, json_type, R"({"d":{"results":[]}})", {}});
  const auto result = session.run({"list", "packages"});
  test::expect_result(result,
                      "[dev] 0 package(s) found.\n"
                      "╭──────┬────────┬──────╮\n"
                      "│ \x1b[92mName\x1b[39m │ \x1b[92mVendor\x1b[39m │ \x1b[92mMode\x1b[39m │\n"
                      "├──────┼────────┼──────┤\n",
                      "", 0);
}

// The cases are a refused status, an empty 500, a body that is not JSON, JSON without the "d"
// wrapper, and a truncated body. For the missing wrapper the decoder stops at column 14, the end
// of the 14-character body. In the last case only 20 bytes of the 63-byte body are sent, leaving
// 43.
TEST(ListPackages, FailsWithNothingOnStandardOutput) {
  const std::vector<test::FailureCase> cases = {
      {{404, json_type, R"({"error":"no"})", {}},
       "Error: package request failed with status: 404 Not Found\n"},
      {{500, {}, "", {}}, "Error: package request failed with status: 500 Internal Server Error\n"},
      {{200, json_type, "<html>maintenance</html>", {}},
       "Error: failed to parse package response\n\nCaused by:\n"
       "    0: error decoding response body\n"
       "    1: expected value at line 1 column 1\n"},
      {{200, json_type, R"({"results":[]})", {}},
       "Error: failed to parse package response\n\nCaused by:\n"
       "    0: error decoding response body\n"
       "    1: missing field `d` at line 1 column 14\n"},
      {{200, json_type, R"({"d":{"results":[{"Id":"P1","Name":"Orders","Vendor":"Acme"}]}})", 20},
       "Error: failed to parse package response\n\nCaused by:\n"
       "    transfer closed with 43 bytes remaining to read\n"},
  };
  for (const auto& [reply, err] : cases) {
    TenantHome session;
    session.tenant.reply("GET", packages_target, reply);
    const auto result = session.run({"list", "packages"});
    test::expect_result(result, "", err, 1);
  }
}

// The address space of a korvi run that has room for its own needs but not for a reservation of
// the gigabyte that a lying Content-Length announces.
constexpr const char* address_space_cap = "--as=805306368";

// The lying reply announces 1 << 30 bytes but sends only the 20-byte body, so the error counts
// 1073741824 - 20 = 1073741804 bytes remaining. Under the prlimit cap, the run must still end with
// this transfer error.
TEST(ListPackages, AContentLengthThatLiesReservesNoMemoryForIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the cap leaves";
#endif
  TenantHome session;
  CannedReply lying{200, json_type, R"({"d":{"results":[]}})", {}};
  lying.announced_length = std::size_t{1} << 30;
  session.tenant.reply("GET", packages_target, lying);
  const auto result =
      session.home.run_through({"/usr/bin/prlimit", address_space_cap, "--"}, {"list", "packages"});
  test::expect_result(result, "",
                      "Error: failed to parse package response\n\nCaused by:\n"
                      "    transfer closed with 1073741804 bytes remaining to read\n",
                      1);
}

// A reply that arrives, here a 404, erases the spinner before the error is printed, so only the
// error follows the last erase. A connection that gets no reply leaves the finished spinner drawn
// above the error.
TEST(ListPackages, ClearsTheSpinnerOnceAReplyArrivesAndLeavesItDrawnWithoutOne) {
  TenantHome refused;
  refused.tenant.reply("GET", packages_target, {404, json_type, "{}", {}});
  const auto result = refused.run_on_terminal({"list", "packages"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  const test::SpinnerTrace trace = test::trace_of(result.err);
  EXPECT_EQ(trace.messages, std::vector<std::string>{"Fetching packages..."});
  EXPECT_EQ(trace.after_last_erase, "Error: package request failed with status: 404 Not Found\n");

  TenantHome unreachable;
  const test::ClosedPort closed;
  unreachable.write_store(closed.url());
  EXPECT_THAT(
      test::trace_of(unreachable.run_on_terminal({"list", "packages"}).err).after_last_erase,
      StartsWith(test::finished_spinner("Fetching packages...") +
                 "Error: failed to fetch packages\n\nCaused by:\n    "));
}

// The store points at a port with no listener, so the connect fails. The transport library's
// message then appears beneath the "failed to fetch packages" context.
TEST(ListPackages, ReportsATransportFailureUnderItsContext) {
  TenantHome session;
  const test::ClosedPort closed;
  session.write_store(closed.url());
  const auto result = session.run({"list", "packages"});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith("Error: failed to fetch packages\n\nCaused by:\n    "));
  EXPECT_THAT(result.err, HasSubstr("Couldn't connect to server\n"));
  EXPECT_EQ(result.status, 1);
}

// A failed token request stops the command before any package request reaches the tenant.
TEST(ListPackages, SendsNothingToTheTenantWhenTheTokenFails) {
  const TenantHome session({401, {}, "bad client", {}});
  const auto result = session.run({"list", "packages"});
  test::expect_result(result, "",
                      "Error: token request failed with status 401 Unauthorized: bad client\n", 1);
  EXPECT_TRUE(session.tenant_requests().empty());
}

}  // namespace
}  // namespace korvi
