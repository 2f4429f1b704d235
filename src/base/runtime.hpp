#pragma once

namespace korvi {

// The process-wide set-up of the HTTP stack, held for the life of the process.
class Runtime {
 public:
  // Throws Error when the HTTP stack cannot be initialised.
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
};

}  // namespace korvi
