#pragma once

#include <functional>
#include <string>

namespace korvi::test {

// What a piece of this process wrote on its standard streams.
struct CapturedOutput {
  std::string out;
  std::string err;
};

// Runs `action` with standard output and standard error going to temporary files and gives what
// it wrote there. The streams are back in place when it returns or throws what `action` threw.
[[nodiscard]] CapturedOutput capture_output(const std::function<void()>& action);

}  // namespace korvi::test
