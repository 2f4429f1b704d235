#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvi {

// Hands `text` to `take` in pieces of at most `piece_size` bytes, in order, and gives the memory
// of each piece back to the system once `take` has returned, so that a large text and what is
// made of it are never both held whole. Cannot fail but for what `take` throws.
void hand_over_in_pieces(std::string text, std::size_t piece_size,
                         const std::function<void(std::string_view)>& take);

}  // namespace korvi
