/*
 * Reads a fixture whole, in binary mode, from the folder that KORVI_TEST_FIXTURES names. A file
 * that cannot be opened gives an empty string.
 */
#include "support/fixtures.hpp"

#include <fstream>
#include <iterator>

namespace korvi::test {

std::string read_fixture(const std::filesystem::path& relative_path) {
  std::ifstream file(std::filesystem::path(KORVI_TEST_FIXTURES) / relative_path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace korvi::test
