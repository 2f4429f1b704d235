#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "base/waiter.hpp"
#include "support/fake_clock.hpp"

namespace korvi::test {

// Thrown by FakeWaiter to end a loop that has no end of its own.
struct StopWaiting {};

// A waiter that returns at once and moves its clock on by the time asked for; once it has
// returned `waits` times, the next wait throws StopWaiting.
class FakeWaiter final : public Waiter {
 public:
  FakeWaiter(FakeClock& clock, std::size_t waits) : clock_(clock), waits_(waits) {}

  void wait(std::chrono::seconds duration) override {
    if (durations_.size() == waits_) throw StopWaiting{};
    durations_.push_back(duration);
    clock_.advance(static_cast<std::uint64_t>(duration.count()));
  }

  // The durations of the waits that returned, in order.
  [[nodiscard]] const std::vector<std::chrono::seconds>& durations() const { return durations_; }

 private:
  FakeClock& clock_;
  std::size_t waits_;
  std::vector<std::chrono::seconds> durations_;
};

}  // namespace korvi::test
