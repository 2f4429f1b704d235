#include "base/clock.hpp"

#include <time.h>

namespace korvi {
namespace {

// Reads the system time as the system keeps it, whole seconds and a fraction, so that no count of
// nanoseconds overflows past the year 2262.
class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::uint64_t now_seconds() const override {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
    return now.tv_sec > 0 ? static_cast<std::uint64_t>(now.tv_sec) : 0;
  }
};

}  // namespace

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace korvi
