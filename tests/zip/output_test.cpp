#include "zip/output.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "support/thrown_error.hpp"
#include "zip/decoder.hpp"

namespace korvi {
namespace {

struct RoomCase {
  std::uint64_t size;
  std::size_t compressed_size;
  std::optional<std::size_t> largest_ratio;
  std::size_t room;
};

// A truthful entry gets its whole output at once; a declared size that lies gets no more than
// the data could decode to, nor more than the entry size limit.
TEST(FirstOutputRoom, ReservesTheDeclaredSizeOnlyAsFarAsTheDataCanReach) {
  constexpr std::size_t kLimitAndOne = zip_entry_size_limit + 1;
  const std::vector<RoomCase> cases = {
      {.size = 1'240'000, .compressed_size = 120'000, .largest_ratio = 1032, .room = 1'240'001},
      {.size = 10, .compressed_size = 5, .largest_ratio = 1032, .room = 11},
      {.size = zip_entry_size_limit,
       .compressed_size = 100,
       .largest_ratio = 1032,
       .room = 103'200},
      {.size = zip_entry_size_limit, .compressed_size = 10, .largest_ratio = 1032, .room = 65'536},
      {.size = zip_entry_size_limit,
       .compressed_size = 1 << 20,
       .largest_ratio = std::nullopt,
       .room = 4 << 20},
      {.size = 1'240'000,
       .compressed_size = 120'000,
       .largest_ratio = std::nullopt,
       .room = 480'000},
      {.size = std::uint64_t{8} << 30,
       .compressed_size = 1 << 30,
       .largest_ratio = 1032,
       .room = kLimitAndOne},
      {.size = std::numeric_limits<std::uint64_t>::max(),
       .compressed_size = std::numeric_limits<std::size_t>::max(),
       .largest_ratio = 29128,
       .room = kLimitAndOne},
  };
  for (const RoomCase& entry : cases) {
    EXPECT_EQ(first_output_room(entry.size, entry.compressed_size, entry.largest_ratio), entry.room)
        << entry.size << " bytes from " << entry.compressed_size;
  }
}

// With no known ratio the output starts at 64 KiB, doubles as it fills and ends one byte past the
// declared size, the byte that shows an entry decoding to more than it declares.
TEST(BoundedOutput, GrowsByDoublingToOneBytePastTheDeclaredSize) {
  BoundedOutput output(200'000, 10'000, std::nullopt);
  std::vector<std::size_t> rooms;
  for (int step = 0; step < 3; ++step) {
    rooms.push_back(output.room().size());
    output.advance(rooms.back() - (step == 2 ? 1 : 0));
  }
  EXPECT_EQ(rooms, (std::vector<std::size_t>{65'536, 65'536, 68'929}));
  EXPECT_EQ(output.room().size(), 1u);
  EXPECT_EQ(test::thrown_error([&] { output.advance(1); }),
            "data decodes to more than the declared 200000 bytes");
}

}  // namespace
}  // namespace korvi
