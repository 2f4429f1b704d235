#include "base/page_release.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace korvi {
namespace {

std::uintptr_t page_size() { return static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)); }

// Hands the whole pages from `begin` up to `end` back to the system, which reads them as zeros
// after; returns where the next range to hand back starts. A refusal only leaves them in use.
const char* release_pages(const char* begin, const char* end) {
  const std::uintptr_t page = page_size();
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
  const auto first = reinterpret_cast<std::uintptr_t>(begin);
  if (first >= last) return begin;
  static_cast<void>(madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED));
  return reinterpret_cast<const char*>(last);
}

// The first page boundary at or after `at`.
const char* page_start_from(const char* at) {
  const std::uintptr_t page = page_size();
  return reinterpret_cast<const char*>((reinterpret_cast<std::uintptr_t>(at) + page - 1) / page *
                                       page);
}

}  // namespace

void hand_over_in_pieces(std::string text, std::size_t piece_size,
                         const std::function<void(std::string_view)>& take) {
  const std::string_view whole = text;
  const char* unreleased = page_start_from(whole.data());
  for (std::size_t offset = 0; offset < whole.size(); offset += piece_size) {
    const std::string_view piece = whole.substr(offset, piece_size);
    take(piece);
    unreleased = release_pages(unreleased, piece.data() + piece.size());
  }
}

}  // namespace korvi
