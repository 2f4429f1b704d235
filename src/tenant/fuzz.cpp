/*
 * Runs the same bytes through the three Atom collectors, each on its own copy, because each
 * collector takes over the text it reads.
 */
#include "tenant/fuzz.hpp"

#include <string>

#include "base/error.hpp"
#include "tenant/configuration_entries.hpp"
#include "tenant/message_log_entries.hpp"
#include "tenant/service_endpoint_entries.hpp"

namespace korvi {

bool fuzz_atom_collectors(std::string_view bytes) noexcept {
  try {
    static_cast<void>(collect_service_endpoint_entries(std::string(bytes)));
    static_cast<void>(collect_configuration_entries(std::string(bytes)));
    static_cast<void>(collect_message_log_entries(std::string(bytes)));
    return true;
  } catch (const Error&) {
    // The first Error ends the run, so the collectors after it do not see this input.
    return false;
  }
}

}  // namespace korvi
