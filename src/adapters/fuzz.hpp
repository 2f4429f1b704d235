#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of adapter extraction: reads `bytes` as a flow document and names the
// adapters of both sides. True when it was read. Errors are caught; anything else that escapes
// is a fault.
bool fuzz_adapter_extraction(std::string_view bytes) noexcept;

}  // namespace korvi
