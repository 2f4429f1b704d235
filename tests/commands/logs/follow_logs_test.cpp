/*
 * Runs the logs command in follow mode inside the test process against a loopback tenant, with a
 * fake clock and a waiter that ends the loop after a set number of polls. Each test registers
 * tenant replies in the order the polls use them and runs the command through follow. It then
 * checks the stdout lines, the stderr status lines, and the exact GET targets and headers sent.
 * Together the tests show how the command moves its start filter forward from the newest LogStart
 * it has seen.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "commands/logs/logs.hpp"
#include "loopback/test_tenant.hpp"
#include "support/atom_feed.hpp"
#include "support/captured_output.hpp"
#include "support/fake_clock.hpp"
#include "support/fake_waiter.hpp"
#include "support/korvi_process.hpp"
#include "support/scoped_environment.hpp"
#include "support/without_proxies.hpp"

namespace korvi {
namespace {

using namespace std::chrono_literals;
using test::atom_entry;
using test::atom_feed;
using test::CannedReply;
using test::CapturedOutput;
using test::FakeClock;
using test::FakeWaiter;
using test::HeaderList;
using test::StopWaiting;

constexpr std::uint64_t ten_past_ten = 1714558200;  // 2024-05-01T10:10:00Z
// Common prefix of every log request target; the sort direction and filter are appended per
// request.
constexpr const char* logs_path = "/api/v1/MessageProcessingLogs?$orderby=LogStart%20";

const std::string dash = "\xE2\x80\x94";

CannedReply feed_reply(const std::string& entries) {
  return {200, {{"Content-Type", "application/atom+xml"}}, atom_feed(entries), {}};
}

// An entry with a COMPLETED status and, unless `start` is empty, a LogStart.
std::string log_entry(const std::string& guid, const std::string& start) {
  return atom_entry("<d:MessageGuid>" + guid + "</d:MessageGuid><d:Status>COMPLETED</d:Status>" +
                    (start.empty() ? "" : "<d:LogStart>" + start + "</d:LogStart>"));
}

// The line of an entry made by log_entry.
std::string line(const std::string& time, const std::string& guid) {
  // The status sits between escape sequences and the two empty columns print as dashes; the
  // padding is the command's fixed layout for such an entry.
  return time + " [\x1b[32mCOMPLETED\x1b[39m] " + guid + "          " + dash + " " + dash +
         std::string(29, ' ') + "\n";
}

// Follow mode in this process against the test tenant, its waits on a fake clock.
class FollowLogsTest : public ::testing::Test {
 protected:
  // A dev profile pointing at the tenant, plus a token reply, lets run_logs log in through the
  // profile.
  FollowLogsTest() {
    store.profiles["dev"] = {"2024-05-01", "id", "secret", tenant.url() + "/oauth/token",
                             tenant.url() + "/"};
    tenant.reply("POST", "/oauth/token",
                 {200,
                  {{"Content-Type", "application/json"}},
                  R"({"access_token":"tok-1","token_type":"bearer","expires_in":3600})",
                  {}});
  }

  // Runs `command` until the waiter ends it after `polls` polls.
  CapturedOutput follow(std::size_t polls, const std::function<void(FakeWaiter&)>& command) {
    // The waiter ends the otherwise endless loop by throwing StopWaiting once its polls are used
    // up. Catching it inside capture_output keeps the output.
    FakeWaiter waiter(clock, polls);
    bool stopped = false;
    CapturedOutput output = test::capture_output([&] {
      try {
        command(waiter);
      } catch (const StopWaiting&) {
        stopped = true;
      }
    });
    EXPECT_TRUE(stopped);
    // Every wait between polls is 60 seconds.
    EXPECT_EQ(waiter.durations(), std::vector<std::chrono::seconds>(polls, 60s));
    return output;
  }

  // The raw targets of the GET requests that reached the tenant, each checked for its headers.
  [[nodiscard]] std::vector<std::string> get_targets(const HeaderList& headers) const {
    std::vector<std::string> targets;
    for (const auto& request : tenant.requests()) {
      // The token POST is skipped so that only log polls are compared.
      if (request.method != "GET") continue;
      EXPECT_EQ(request.headers, headers) << request.target;
      targets.push_back(request.target);
    }
    return targets;
  }

  [[nodiscard]] std::string host() const { return "127.0.0.1:" + std::to_string(tenant.port()); }

  test::KorviHome home;
  // Declared after home because it reads home.root(); members are built in declaration order.
  test::ScopedVariable xdg{"XDG_CONFIG_HOME", (home.root() / "xdg").string()};
  test::WithoutProxies without_proxies;
  test::TestTenant tenant;
  ConfigFile store;
  // Starts at ten past ten; the since bound and the poll stamps are measured from here.
  FakeClock clock{ten_past_ten};
};

TEST_F(FollowLogsTest, PrintsEachNewEntryOnceAndPollsFromTheNewestStart) {
  // A since of 1h at 10:10:00 gives the lower bound 09:10:00.
  const std::string filter =
      "&$filter=IntegrationFlowName%20eq%20%27Orders%27%20and%20LogStart%20ge%20datetime%272024-"
      "05-01T09:10:00%27";
  const std::string first = std::string(logs_path) + "desc" + filter;
  // Later polls sort ascending and add a bound at the newest LogStart seen, with its fraction
  // dropped: 10:02:00.500 becomes 10:02:00.
  const std::string from_ten_two = std::string(logs_path) + "asc" + filter +
                                   "%20and%20LogStart%20ge%20datetime%272024-05-01T10:02:00%27";
  const std::string from_ten_three = std::string(logs_path) + "asc" + filter +
                                     "%20and%20LogStart%20ge%20datetime%272024-05-01T10:03:00%27";
  // The first reply comes newest first and is printed oldest first, B before A.
  tenant.reply("GET", first,
               feed_reply(log_entry("A", "2024-05-01T10:02:00.500") +
                          log_entry("B", "2024-05-01T10:01:00")));
  // A repeats and is not printed again. D prints although it is older than the bound, and the
  // bound moves only to C's 10:03:00.
  tenant.reply(
      "GET", from_ten_two,
      feed_reply(log_entry("A", "2024-05-01T10:02:00.500") + log_entry("C", "2024-05-01T10:03:00") +
                 log_entry("D", "2024-05-01T09:00:00")));
  // A failed poll is reported on stderr with the body's escape byte replaced, and the next poll
  // repeats the same target.
  tenant.reply("GET", from_ten_three, {500, {}, "boom\x1b[2J", {}});
  // Only C again, so nothing is new and the stamped no-new-entries line appears.
  tenant.reply("GET", from_ten_three, feed_reply(log_entry("C", "2024-05-01T10:03:00")));

  commands::Logs values;
  values.iflow_id = "Orders";
  values.since = "1h";
  values.follow = true;
  const CapturedOutput output =
      follow(3, [&](FakeWaiter& waiter) { run_logs(values, store, "dev", clock, waiter); });

  EXPECT_EQ(output.out, line("2024-05-01 10:01:00", "B") + line("2024-05-01 10:02:00", "A") +
                            line("2024-05-01 10:03:00", "C") + line("2024-05-01 09:00:00", "D"));
  // The stamp is the fake clock after three 60s waits: 10:10:00 plus 180s gives 10:13:00. The
  // error poll and the polls that printed entries add no stamp line.
  EXPECT_EQ(output.err,
            "--- Following logs for 'Orders' (polling every 60s, Ctrl+C to stop) ---\n"
            "follow request error: logs request failed with status 500 Internal Server Error: "
            "boom\xEF\xBF\xBD[2J\n"
            "[2024-05-01 10:13:00] polled " +
                dash + " no new entries\n");
  EXPECT_EQ(
      get_targets(
          {{"Host", host()}, {"Authorization", "Bearer tok-1"}, {"Accept", "application/xml"}}),
      (std::vector<std::string>{first, from_ten_two, from_ten_three, from_ten_three}));
  // Four GETs plus one token POST: the token is fetched once for all polls.
  EXPECT_EQ(tenant.requests().size(), 5u);
}

// An entry without a start leaves the polls without a start part; the first with one adds it.
TEST_F(FollowLogsTest, PollsWithAnEmptyFilterUntilAStartIsKnown) {
  // Without an iflow or a since, the first request has no filter and later polls carry an empty
  // one.
  const std::string unfiltered = std::string(logs_path) + "asc&$filter=";
  const std::string from_start = unfiltered + "LogStart%20ge%20datetime%272024-05-01T10:11:30%27";
  tenant.reply("GET", std::string(logs_path) + "desc", feed_reply(""));
  tenant.reply("GET", unfiltered, feed_reply(log_entry("E", "")));
  // /Date(1714558290000)/ is in milliseconds: 1714558290 s is ten_past_ten plus 90 s, so 10:11:30
  // becomes the bound.
  tenant.reply("GET", unfiltered, feed_reply(log_entry("F", "/Date(1714558290000)/")));
  tenant.reply("GET", from_start, feed_reply(""));

  commands::Logs values;
  values.follow = true;
  values.api_key = "k3y";
  // With an API key target, the key header replaces Authorization and no token request is made.
  const LogsTarget target{tenant.url(), "APIKey", "k3y", "", "k3y"};
  const CapturedOutput output = follow(3, [&](FakeWaiter& waiter) {
    HttpClient client;
    show_logs(client, target, values, clock, waiter);
  });

  // An empty first feed prints "No logs found.", and the entry without a start shows a dash for
  // its time.
  EXPECT_EQ(output.out, "No logs found.\n" + line(dash, "E") + line("2024-05-01 10:11:30", "F"));
  EXPECT_EQ(output.err,
            "--- Following logs (polling every 60s, Ctrl+C to stop) ---\n"
            "[2024-05-01 10:13:00] polled " +
                dash + " no new entries\n");
  EXPECT_EQ(get_targets({{"Host", host()}, {"APIKey", "k3y"}, {"Accept", "application/xml"}}),
            (std::vector<std::string>{std::string(logs_path) + "desc", unfiltered, unfiltered,
                                      from_start}));
  // All four requests are GETs; none is for a token.
  EXPECT_EQ(tenant.requests().size(), 4u);
}

}  // namespace
}  // namespace korvi
