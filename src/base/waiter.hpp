#pragma once

#include <chrono>

namespace korvi {

// The source of waiting, replaced in tests by one that returns at once.
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Returns once `duration` has passed.
  virtual void wait(std::chrono::seconds duration) = 0;
};

// The waiter that sleeps on the calling thread.
[[nodiscard]] Waiter& system_waiter();

}  // namespace korvi
