#include "runner/run.hpp"

#include "base/error.hpp"

namespace korvi {

std::optional<ParserExit> run(const std::vector<std::string>&) {
  throw Error("this command is not available yet");
}

}  // namespace korvi
