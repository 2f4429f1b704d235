#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvi::demo {

// A small deterministic random source (splitmix64), so that every run of the demo tenant with the
// same options serves the same tenant.
class RandomText {
 public:
  explicit RandomText(std::uint64_t seed) : state_(seed) {}

  // The next 64 random bits.
  [[nodiscard]] std::uint64_t next();
  // A number from 0 to `bound` - 1; `bound` must not be 0.
  [[nodiscard]] std::uint64_t below(std::uint64_t bound) { return next() % bound; }
  // One word of a fixed list of business words.
  [[nodiscard]] std::string_view word();
  // `length` characters of upper-case letters and digits, as the service's ids and guids are.
  [[nodiscard]] std::string token(std::size_t length);

 private:
  std::uint64_t state_;
};

}  // namespace korvi::demo
