/*
 * Runs adapter extraction and both side filters over arbitrary bytes. An Error gives false and a
 * clean read gives true; any other exception leaving this noexcept function ends the process.
 */
#include "adapters/fuzz.hpp"

#include "adapters/adapter_extraction.hpp"
#include "base/error.hpp"

namespace korvi {

bool fuzz_adapter_extraction(std::string_view bytes) noexcept {
  try {
    const std::vector<Adapter> adapters = extract_adapters(bytes);
    static_cast<void>(sender_adapter_names(adapters));
    static_cast<void>(receiver_adapter_names(adapters));
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
