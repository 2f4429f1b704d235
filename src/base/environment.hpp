#pragma once

#include <functional>
#include <map>
#include <string>

namespace korvi {

// Environment variables by name, as the process received them (values need not be UTF-8).
using EnvironmentVariables = std::map<std::string, std::string, std::less<>>;

// The environment of this process.
[[nodiscard]] EnvironmentVariables read_process_environment();

}  // namespace korvi
