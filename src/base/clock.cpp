#include "base/clock.hpp"

#include <chrono>

namespace korvi {
namespace {

class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::uint64_t now_seconds() const override {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
  }
};

}  // namespace

const Clock& system_clock() {
  static const SystemClock clock;
  return clock;
}

}  // namespace korvi
