#include "base/memory_reuse.hpp"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace korvi {

#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)

namespace {

// Blocks below this size come from the heap, whose freed memory is reused; 32 MiB is the
// largest threshold glibc accepts on 64-bit systems.
constexpr int kMmapThreshold = 32 * 1024 * 1024;
// Free memory at the top of the heap is handed back only beyond this much.
constexpr int kTrimThreshold = 512 * 1024 * 1024;

}  // namespace

void keep_freed_memory_for_reuse() noexcept {
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

#else

void keep_freed_memory_for_reuse() noexcept {}

#endif

}  // namespace korvi
