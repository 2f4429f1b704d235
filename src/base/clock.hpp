#pragma once

#include <cstdint>

namespace korvi {

// The source of the current time, replaced by a fixed one in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  // Whole seconds since the Unix epoch (UTC), the fraction dropped; 0 before the epoch.
  [[nodiscard]] virtual std::uint64_t now_seconds() const = 0;
};

// The system clock.
[[nodiscard]] const Clock& system_clock();

}  // namespace korvi
