/*
 * Runs the korvi program in a throwaway home and checks its exit status and both output streams
 * when standard output misbehaves: a failed command, a reader that went away, a full device, and
 * closed standard streams. Each test builds its own KorviHome, or a TenantHome when a command must
 * reach a tenant, so nothing is shared between runs. The last test checks the loopback TestTenant
 * itself with libcurl: a canned reply is served for a method and target, and every request is
 * recorded with its method, target, body and headers in the order they were sent.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/list_targets.hpp"
#include "e2e/store_fixture.hpp"
#include "e2e/tenant_fixture.hpp"
#include "loopback/test_tenant.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

// With no store in the home, the report names the expected store path and ends with a "Caused by"
// chain holding the system's error, while nothing reaches standard output.
TEST(Process, AFailedCommandEndsWithTheReportOnStandardErrorAndStatusOne) {
  const KorviHome home;
  const ProcessResult result = home.run({"deploy"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: config file not found at " +
                            (home.config_dir() / "config.json").string() +
                            ". Run 'korvi config set <profile> <file>' first.\n\nCaused by:\n"
                            "    No such file or directory\n");
}

// A packages reply whose results list is empty, so `list packages` has nothing to list and needs
// only the token request and one GET.
const std::string no_packages = R"({"d":{"results":[]}})";

// Losing the reader is not reported: standard error stays empty, but the status is still 1, both
// for a local command and for one that talks to a tenant.
TEST(Process, AReaderThatWentAwayEndsTheCommandQuietlyWithStatusOne) {
  const KorviHome home;
  home.write_file(store_file(home), dev_store);
  const ProcessResult listed = home.run_with_stdout(StdoutEnd::reader_gone, {"config", "list"});
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.status, 1);

  // TenantHome writes a store whose profile `dev` points at its own tenant and already answers the
  // token request, so only the packages reply is added here.
  TenantHome session;
  session.tenant.reply("GET", packages_target, {200, {}, no_packages, {}});
  const ProcessResult packages =
      session.home.run_with_stdout(StdoutEnd::reader_gone, {"list", "packages"});
  EXPECT_EQ(packages.err, "");
  EXPECT_EQ(packages.status, 1);
}

// Unlike a reader that went away, a write that fails because the device is full is reported, with
// the system's error as the cause.
TEST(Process, AStandardOutputThatCannotBeWrittenIsAnErrorWithTheReport) {
  const KorviHome home;
  home.write_file(store_file(home), dev_store);
  const ProcessResult result = home.run_with_stdout(StdoutEnd::full_device, {"config", "list"});
  EXPECT_EQ(result.err,
            "Error: failed to write to standard output\n\nCaused by:\n"
            "    No space left on device\n");
  EXPECT_EQ(result.status, 1);
}

// A closed standard stream is opened on /dev/null: what korvi prints goes nowhere, and no file or
// socket opened later takes the stream's number.
TEST(Process, ACommandRunsWithClosedStandardStreamsAsWithDevNull) {
  // The same checks run once with only standard output closed and once with all three standard
  // streams closed.
  for (const StdoutEnd end : {StdoutEnd::closed, StdoutEnd::all_streams_closed}) {
    const KorviHome home;
    // These credentials hold the same fields as `dev_store`, so the store written by `config set`
    // can be compared with it byte for byte.
    home.write_file("creds.json", R"({"createdate":"2024-05-01","clientid":"dev-client",)"
                                  R"("clientsecret":"dev-secret",)"
                                  R"("tokenurl":"http://127.0.0.1:9/oauth/token",)"
                                  R"("url":"http://127.0.0.1:9/api"})");
    const ProcessResult saved = home.run_with_stdout(end, {"config", "set", "dev", "creds.json"});
    EXPECT_EQ(saved.err, "");
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(home.read_file(store_file(home)), dev_store);

    TenantHome session;
    session.tenant.reply("GET", packages_target, {200, {}, no_packages, {}});
    const ProcessResult packages = session.home.run_with_stdout(end, {"list", "packages"});
    EXPECT_EQ(packages.err, "");
    EXPECT_EQ(packages.status, 0);
    // The GET still reaches the tenant after the token request, with the usual headers and bearer
    // token, while the streams are closed.
    session.expect_one_get(packages_target, "application/json");

    // The store holds no profile `prod`, so `set-default` fails with status 1 even though its
    // report has nowhere to go.
    EXPECT_EQ(home.run_with_stdout(end, {"config", "set-default", "prod"}).status, 1);
  }
}

// Help output that nobody reads does not turn into a failure: the status stays 0 and nothing is
// written to standard error.
TEST(Process, RequestedHelpKeepsStatusZeroWhenNobodyReadsIt) {
  const KorviHome home;
  const ProcessResult result = home.run_with_stdout_closed({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

// libcurl write callback: it appends the size * count bytes of each piece to the std::string given
// as CURLOPT_WRITEDATA and returns that same count, since libcurl stops the transfer when any
// other number is returned.
size_t collect_body(char* data, size_t size, size_t count, void* sink) {
  static_cast<std::string*>(sink)->append(data, size * count);
  return size * count;
}

TEST(TestTenant, ServesCannedRepliesAndRecordsRequests) {
  TestTenant tenant;
  // The reply is keyed on the method and the whole target, query string included, and carries
  // status 201, a header and a body.
  tenant.reply("POST", "/token?x=1", {201, {{"Content-Type", "text/plain"}}, "canned", {}});

  CURL* curl = curl_easy_init();
  std::string body;
  // Two custom headers, so that the check at the end can confirm the recorded order matches the
  // sending order.
  curl_slist* headers = curl_slist_append(nullptr, "X-First: 1");
  headers = curl_slist_append(headers, "X-Second: 2");
  const std::string url = tenant.url() + "/token?x=1";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Setting POSTFIELDS makes libcurl send a POST with body "a=b", which is what lets it match the
  // canned POST reply.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "a=b");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  long status = 0;
  // The status is read before the handle is cleaned up, because curl_easy_cleanup frees the
  // handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  EXPECT_EQ(status, 201);
  EXPECT_EQ(body, "canned");
  const auto requests = tenant.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/token?x=1");
  EXPECT_EQ(requests[0].body, "a=b");
  // header() finds "X-First" from the lowercase name, so a lookup by name ignores case.
  EXPECT_EQ(requests[0].header("x-first"), "1");
  const auto& sent = requests[0].headers;
  // The raw header list keeps names in the case they were sent and in their order, so X-Second
  // must follow X-First directly.
  const auto first =
      std::find_if(sent.begin(), sent.end(), [](auto& h) { return h.first == "X-First"; });
  ASSERT_NE(first, sent.end());
  ASSERT_NE(first + 1, sent.end());
  EXPECT_EQ((first + 1)->first, "X-Second");
}

}  // namespace
}  // namespace korvi::test
