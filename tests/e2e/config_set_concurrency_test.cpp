#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

constexpr const char* credentials =
    R"({"createdate":"c","clientid":"id","clientsecret":"s","tokenurl":"https://a/t","url":"https://b"})";

// Each run may wait for all the others to finish first: its guard against a hang leaves room
// for that on a slow or busy machine.
constexpr int waiting_run_timeout_seconds = 600;

// Runs korvi once for each of `commands`, all started together, and returns their results in the
// same order.
std::vector<ProcessResult> run_at_once(const KorviHome& home,
                                       const std::vector<std::vector<std::string>>& commands) {
  std::vector<ProcessResult> results(commands.size());
  std::latch start(static_cast<std::ptrdiff_t>(commands.size()));
  std::vector<std::thread> threads;
  for (std::size_t index = 0; index < commands.size(); ++index) {
    threads.emplace_back([&, index] {
      start.arrive_and_wait();
      results[index] = home.run(commands[index], {}, {}, waiting_run_timeout_seconds);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return results;
}

// Expects `config list` to show `count` profiles, among them p{first} to p{count + first - 1}.
void expect_profiles(const KorviHome& home, int count, int first) {
  const ProcessResult listing = home.run({"config", "list"});
  EXPECT_EQ(listing.out.substr(0, listing.out.find('\n')),
            std::to_string(count) + " profile(s) configured:");
  for (int index = first; index < first + count; ++index) {
    const std::string name = "\n  p" + std::to_string(index);
    EXPECT_TRUE(listing.out.find(name + "\n") != std::string::npos ||
                listing.out.find(name + " (default)\n") != std::string::npos)
        << name;
  }
  EXPECT_EQ(listing.status, 0);
}

// Writers that run at the same time each read the store, add their profile and write it back: a
// write that lands between another's read and write must not drop that other's profile.
TEST(ConfigSetConcurrency, OneHundredWritersAtOnceKeepEveryProfile) {
  constexpr int writers = 100;
  const KorviHome home;
  home.write_file("oauth.json", credentials);
  std::vector<std::vector<std::string>> commands;
  for (int index = 0; index < writers; ++index) {
    commands.push_back({"config", "set", "p" + std::to_string(index), "oauth.json"});
  }
  const std::vector<ProcessResult> results = run_at_once(home, commands);
  for (int index = 0; index < writers; ++index) {
    EXPECT_EQ(results[index].out, "Profile 'p" + std::to_string(index) + "' saved to " +
                                      store_path(home).string() + "\n");
    EXPECT_EQ(results[index].err, "");
    EXPECT_EQ(results[index].status, 0);
  }
  expect_profiles(home, writers, 0);
}

// config set-default rewrites the whole store too: one that read it before a config set wrote it
// must not write the older store back.
TEST(ConfigSetConcurrency, SetDefaultAtTheSameTimeKeepsEveryProfile) {
  constexpr int writers = 50;
  const KorviHome home;
  home.write_file("oauth.json", credentials);
  ASSERT_EQ(home.run({"config", "set", "p0", "oauth.json"}).status, 0);
  std::vector<std::vector<std::string>> commands;
  for (int index = 1; index <= writers; ++index) {
    commands.push_back({"config", "set", "p" + std::to_string(index), "oauth.json"});
    commands.push_back({"config", "set-default", "p0"});
  }
  for (const ProcessResult& result : run_at_once(home, commands)) {
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
  }
  expect_profiles(home, writers + 1, 0);
}

}  // namespace
}  // namespace korvi::test
