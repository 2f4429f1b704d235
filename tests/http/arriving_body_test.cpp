/*
 * Checks that ArrivingBody collects a body that arrives in pieces of any size, with or without an
 * announced length. The body gives back exactly the bytes it received and stays within its limit.
 * take() hands over the whole body and leaves it empty, and clear() drops whatever arrived before
 * another head.
 */
#include "http/arriving_body.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/numbered_text.hpp"

namespace korvi {
namespace {

TEST(ArrivingBody, GivesTheBodyBackWholeHoweverItArrives) {
  struct Case {
    std::size_t size;
    std::size_t piece;
    std::optional<std::size_t> announced;
  };
  // The announced sizes are none (nullopt or {}), exact, smaller, zero or larger than the body, so
  // an announcement that turns out wrong still has to give the whole body back.
  const std::vector<Case> cases = {
      {0, 1, std::nullopt},
      {1, 1, std::nullopt},
      {16 << 10, 1000, std::nullopt},
      {(16 << 10) + 1, 7, {}},
      {(3 << 20) + 5, 16384, {}},
      {5000, 5000, 5000},
      {5000, 333, 10},
      {5000, 333, 0},
      {5000, 333, 1 << 20},
      {(1 << 20) + 9, 4096, 100},
      {(1 << 20) + 9, 65536, 1 << 20},
  };
  for (const auto& [size, piece, announced] : cases) {
    const std::string expected = test::numbered_text(size);
    // The limit is 1 GiB, well above every case, so only the joining of pieces is tested here.
    ArrivingBody body(std::size_t{1} << 30);
    if (announced) body.announce(*announced);
    for (std::size_t at = 0; at < size; at += piece) {
      body.append(std::string_view(expected).substr(at, piece));
    }
    EXPECT_EQ(body.size(), size);
    const std::string taken = body.take();
    EXPECT_TRUE(taken == expected) << size << " in pieces of " << piece;
    // After take() the body is empty, and a second take() gives an empty string.
    EXPECT_EQ(body.size(), 0u);
    EXPECT_EQ(body.take(), "");
  }
}

// Blocks are never larger than what the limit leaves room for, and a body in several blocks is
// joined into one buffer of exactly its size.
TEST(ArrivingBody, NeverMakesRoomPastItsLimit) {
  const std::string expected = test::numbered_text(100'000);
  // The limit is exactly the body's size, so no block may reserve room beyond it.
  ArrivingBody body(expected.size());
  for (std::size_t at = 0; at < expected.size(); at += 1000) {
    body.append(std::string_view(expected).substr(at, 1000));
  }
  const std::string taken = body.take();
  EXPECT_TRUE(taken == expected);
  // A capacity equal to the size shows the joined buffer got no spare room.
  EXPECT_EQ(taken.capacity(), expected.size());
}

TEST(ArrivingBody, ForgetsWhatArrivedBeforeAnotherHead) {
  ArrivingBody body(1000);
  body.announce(10);
  body.append("interim");
  // clear() drops "interim", so the next take() holds only what arrived after it.
  body.clear();
  body.append("final");
  EXPECT_EQ(body.take(), "final");
}

}  // namespace
}  // namespace korvi
