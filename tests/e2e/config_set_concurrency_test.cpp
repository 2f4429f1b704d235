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

// Writers that run at the same time each read the store, add their profile and write it back: a
// write that lands between another's read and write must not drop that other's profile.
TEST(ConfigSetConcurrency, OneHundredWritersAtOnceKeepEveryProfile) {
  constexpr int writers = 100;
  const KorviHome home;
  home.write_file("oauth.json", credentials);
  std::vector<ProcessResult> results(writers);
  std::latch start(writers);
  std::vector<std::thread> threads;
  for (int index = 0; index < writers; ++index) {
    threads.emplace_back([&, index] {
      start.arrive_and_wait();
      results[index] = home.run({"config", "set", "p" + std::to_string(index), "oauth.json"});
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int index = 0; index < writers; ++index) {
    EXPECT_EQ(results[index].out, "Profile 'p" + std::to_string(index) + "' saved to " +
                                      store_path(home).string() + "\n");
    EXPECT_EQ(results[index].err, "");
    EXPECT_EQ(results[index].status, 0);
  }
  const ProcessResult listing = home.run({"config", "list"});
  EXPECT_EQ(listing.out.substr(0, listing.out.find('\n')), "100 profile(s) configured:");
  for (int index = 0; index < writers; ++index) {
    const std::string name = "\n  p" + std::to_string(index);
    EXPECT_TRUE(listing.out.find(name + "\n") != std::string::npos ||
                listing.out.find(name + " (default)\n") != std::string::npos)
        << name;
  }
  EXPECT_EQ(listing.status, 0);
}

}  // namespace
}  // namespace korvi::test
