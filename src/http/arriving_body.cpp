#include "http/arriving_body.hpp"

#include <algorithm>
#include <utility>

#include "base/page_release.hpp"

namespace korvi {
namespace {

// The largest block reserved on the word of a Content-Length alone, so that a length that lies
// costs little. A body that fills it has shown the length to be likely.
constexpr std::size_t kLargestReservation = std::size_t{64} << 20;
// The first block of a body of unknown length; each later one is as large as the body so far, so
// that a large body takes few blocks.
constexpr std::size_t kSmallestBlock = std::size_t{16} << 10;
// Blocks are copied into the whole body in pieces of this size, each handed back once copied.
constexpr std::size_t kJoinPieceSize = std::size_t{4} << 20;

// The blocks as one text of `size` bytes, each block freed once copied.
std::string joined(std::vector<std::string> blocks, std::size_t size) {
  std::string whole;
  whole.reserve(size);
  for (std::string& block : blocks) {
    hand_over_in_pieces(std::exchange(block, {}), kJoinPieceSize,
                        [&](std::string_view piece) { whole.append(piece); });
  }
  return whole;
}

}  // namespace

void ArrivingBody::announce(std::size_t length) {
  announced_ = length;
  if (blocks_.empty()) add_block(std::min({length, kLargestReservation, limit_}));
}

void ArrivingBody::clear() {
  blocks_.clear();
  size_ = 0;
  announced_.reset();
}

void ArrivingBody::append(std::string_view data) {
  while (!data.empty()) {
    if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) {
      add_block(next_block_capacity());
    }
    std::string& block = blocks_.back();
    const std::string_view fitting = data.substr(0, block.capacity() - block.size());
    block.append(fitting);
    size_ += fitting.size();
    data.remove_prefix(fitting.size());
  }
}

std::string ArrivingBody::take() {
  std::vector<std::string> blocks = std::exchange(blocks_, {});
  const std::size_t size = std::exchange(size_, 0);
  announced_.reset();
  if (blocks.size() > 1) return joined(std::move(blocks), size);
  return blocks.empty() ? std::string() : std::move(blocks.front());
}

std::size_t ArrivingBody::next_block_capacity() const {
  const std::size_t room = limit_ - size_;
  if (announced_ && *announced_ > size_) return std::min(*announced_ - size_, room);
  return std::min(std::max(size_, kSmallestBlock), room);
}

void ArrivingBody::add_block(std::size_t capacity) { blocks_.emplace_back().reserve(capacity); }

}  // namespace korvi
