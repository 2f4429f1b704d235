/*
 * Runs the batch parser on arbitrary bytes and reports whether it finished without an Error.
 */
#include "commands/deploy/fuzz.hpp"

#include "base/error.hpp"
#include "commands/deploy/batch_file.hpp"

namespace korvi {

bool fuzz_deploy_csv(std::string_view bytes) noexcept {
  try {
    static_cast<void>(parse_deploy_csv(bytes));
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
