#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the JSON records: reads `bytes` as each record type that korvi reads from
// a tenant or a file (token reply and cache, profile store, credentials, package and flow lists).
// True when any of them read it. Errors of the reader are caught; anything else that escapes is
// a fault.
bool fuzz_json_records(std::string_view bytes) noexcept;

}  // namespace korvi
