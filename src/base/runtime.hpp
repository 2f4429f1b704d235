#pragma once

namespace korvi {

// The process-wide set-up, held for the life of the process: freed memory kept for reuse, the
// standard streams open, the HTTP stack initialised.
class Runtime {
 public:
  // Throws Error when a closed standard stream cannot be opened or the HTTP stack cannot be
  // initialised.
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
};

}  // namespace korvi
