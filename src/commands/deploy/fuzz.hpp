#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the deploy batch file: reads `bytes` with parse_deploy_csv. True when it
// was read. Errors are caught; anything else that escapes is a fault.
bool fuzz_deploy_csv(std::string_view bytes) noexcept;

}  // namespace korvi
