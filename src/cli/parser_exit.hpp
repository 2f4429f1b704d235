#pragma once

#include <string>

namespace korvi {

// How the command-line parser ends a run itself: requested help (status 0) or a refused or
// incomplete command line (status 2), with the texts for standard output and standard error.
struct ParserExit {
  int status = 0;
  std::string out;
  std::string err;
};

}  // namespace korvi
