/*
 * Checks that hand_over_in_pieces passes a string to a callback in consecutive, non-empty pieces
 * no longer than the given size.
 */
#include "base/page_release.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/numbered_text.hpp"

namespace korvi {
namespace {

TEST(HandOverInPieces, GivesEveryByteOnceInOrderInPiecesOfAtMostTheSize) {
  const std::string text = test::numbered_text(3 * 4096 + 5);
  for (const std::size_t piece_size :
       {std::size_t{1}, std::size_t{4096}, std::size_t{5000}, text.size(), text.size() + 1}) {
    std::string joined;
    std::size_t pieces = 0;
    hand_over_in_pieces(text, piece_size, [&](std::string_view piece) {
      EXPECT_LE(piece.size(), piece_size);
      EXPECT_FALSE(piece.empty());
      joined.append(piece);
      ++pieces;
    });
    EXPECT_EQ(joined, text) << piece_size;
    // The piece count is the size divided by the piece size, rounded up. The text is 12293 bytes,
    // so 4096 gives 4 pieces (three full and one of 5) and 5000 gives 3.
    EXPECT_EQ(pieces, (text.size() + piece_size - 1) / piece_size) << piece_size;
  }
}

TEST(HandOverInPieces, GivesNothingOfAnEmptyText) {
  std::vector<std::string> pieces;
  // An empty text leads to no call at all.
  hand_over_in_pieces({}, 4096, [&](std::string_view piece) { pieces.emplace_back(piece); });
  EXPECT_TRUE(pieces.empty());
}

}  // namespace
}  // namespace korvi
