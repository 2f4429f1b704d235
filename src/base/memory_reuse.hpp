#pragma once

namespace korvi {

// Lets the allocator keep freed memory for later allocations instead of handing it back to the
// system at once, so that a command reading one archive or reply after another does not take
// fresh pages, and a page fault for each, for every one. Cannot fail; a no-op where the
// allocator offers no such setting.
void keep_freed_memory_for_reuse() noexcept;

}  // namespace korvi
