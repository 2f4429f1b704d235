#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvi {

// A reply body as it arrives. It is kept in blocks, so that it is never copied to make room for
// more, and becomes one text of its exact size once complete: each block's memory goes back to
// the system as it is copied, so that a large body is never held twice, whether or not its
// length was announced.
class ArrivingBody {
 public:
  // A body of at most `limit` bytes; the caller refuses what would go past it.
  explicit ArrivingBody(std::size_t limit) : limit_(limit) {}

  // Takes the length that the reply announces: room is made for it ahead, up to a reservation
  // that a lying length cannot make costly, and a body that outgrows that room gets the rest of
  // the announced length in one more block.
  void announce(std::size_t length);
  // Forgets the announced length and what arrived, for the head of another reply.
  void clear();
  // Adds `data`, which must fit within the limit.
  void append(std::string_view data);
  [[nodiscard]] std::size_t size() const { return size_; }
  // The whole body, leaving this one empty.
  [[nodiscard]] std::string take();

 private:
  [[nodiscard]] std::size_t next_block_capacity() const;
  void add_block(std::size_t capacity);

  std::size_t limit_;
  std::vector<std::string> blocks_;
  std::size_t size_ = 0;
  std::optional<std::size_t> announced_;
};

}  // namespace korvi
