#pragma once

#include <memory>
#include <vector>

#include "support/scoped_environment.hpp"

namespace korvi::test {

// Removes the proxy variables of this process while it lives, so that requests reach the test
// tenant directly whatever proxy the shell names.
class WithoutProxies {
 public:
  WithoutProxies() {
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"}) {
      variables_.push_back(std::make_unique<ScopedVariable>(name, std::nullopt));
    }
  }

 private:
  std::vector<std::unique_ptr<ScopedVariable>> variables_;
};

}  // namespace korvi::test
