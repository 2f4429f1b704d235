#pragma once

#include <cstdint>

#include "base/clock.hpp"

namespace korvi::test {

// A clock that stands at the time it is given until it is moved on.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint64_t now) : now_(now) {}
  [[nodiscard]] std::uint64_t now_seconds() const override { return now_; }
  void advance(std::uint64_t seconds) { now_ += seconds; }

 private:
  std::uint64_t now_;
};

}  // namespace korvi::test
