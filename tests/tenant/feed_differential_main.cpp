// feed-differential COUNT [SEED]: compares the streamed feed readers with the tree-based ones over
// COUNT generated feeds, those of the seeds from SEED (0 by default) on, and prints the counts;
// at the first difference it prints the seed, the feed and the difference and ends with status 1.

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "feed_differential.hpp"
#include "feed_generator.hpp"

namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::uint64_t> count = argc >= 2 ? number(argv[1]) : std::nullopt;
  const std::optional<std::uint64_t> first = argc == 3 ? number(argv[2]) : std::uint64_t{0};
  if (argc < 2 || argc > 3 || !count || !first) {
    fmt::print(stderr, "usage: feed-differential COUNT [SEED]\n");
    return 2;
  }
  korvi::test::FeedTally tally;
  for (std::uint64_t seed = *first; seed < *first + *count; ++seed) {
    const std::string feed = korvi::test::generate_feed(seed);
    const korvi::test::FeedComparison comparison = korvi::test::compare_feed_readers(feed);
    tally.add(comparison);
    if (comparison.difference) {
      fmt::print("seed {}\n{}\n{}\n\n{}", seed, feed, *comparison.difference, tally.summary());
      return 1;
    }
  }
  fmt::print("{}", tally.summary());
  return 0;
}
