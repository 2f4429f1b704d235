#pragma once

#include <filesystem>
#include <string>

namespace korvi::test {

// The whole content of a file below tests/fixtures, as bytes; empty when it cannot be read.
[[nodiscard]] std::string read_fixture(const std::filesystem::path& relative_path);

}  // namespace korvi::test
