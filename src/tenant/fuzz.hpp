#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the Atom readers: parses `bytes` as XML and collects the service
// endpoints, configuration parameters and message processing logs of its entries. True when it
// parsed. Errors are caught; anything else that escapes is a fault.
bool fuzz_atom_collectors(std::string_view bytes) noexcept;

}  // namespace korvi
