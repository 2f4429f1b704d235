#include "base/clock.hpp"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The time that clock_gettime gives for CLOCK_REALTIME in this test program while it is set.
std::optional<timespec> fake_system_time;

}  // namespace

// Stands in for the C library's clock_gettime in this program, so that the system clock can be
// read at times the machine's clock is not set to; any other clock is the kernel's.
extern "C" int clock_gettime(clockid_t clock, timespec* time) noexcept {
  if (clock == CLOCK_REALTIME && fake_system_time) {
    *time = *fake_system_time;
    return 0;
  }
  return static_cast<int>(syscall(SYS_clock_gettime, clock, time));
}

namespace korvi {
namespace {

struct ClockCase {
  timespec system_time;
  std::uint64_t seconds;
};

// Past the year 2262 a count of nanoseconds since the epoch no longer fits in 64 bits.
TEST(SystemClock, GivesWholeSecondsSinceTheEpochFarPastTheYear2262) {
  constexpr std::int64_t year_9966 = 252'329'385'600;  // 9966-01-01T00:00:00
  const std::vector<ClockCase> cases = {
      {{0, 0}, 0},
      {{1'700'000'000, 999'999'999}, 1'700'000'000},
      {{9'223'372'037, 0}, 9'223'372'037},
      {{year_9966, 500'000'000}, year_9966},
      {{253'402'300'799, 999'999'999}, 253'402'300'799},
      {{std::numeric_limits<time_t>::max(), 999'999'999},
       static_cast<std::uint64_t>(std::numeric_limits<time_t>::max())},
      {{-1, 500'000'000}, 0},
      {{-62'135'596'800, 0}, 0},
  };
  for (const ClockCase& entry : cases) {
    fake_system_time = entry.system_time;
    EXPECT_EQ(system_clock().now_seconds(), entry.seconds) << entry.system_time.tv_sec;
  }
  fake_system_time.reset();
}

}  // namespace
}  // namespace korvi
