/*
 * Supplies the waiter used outside tests: one function-local SleepingWaiter, built on first call
 * and shared by every caller.
 */
#include "base/waiter.hpp"

#include <thread>

namespace korvi {
namespace {

class SleepingWaiter final : public Waiter {
 public:
  void wait(std::chrono::seconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

Waiter& system_waiter() {
  static SleepingWaiter waiter;
  return waiter;
}

}  // namespace korvi
