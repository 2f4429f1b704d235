/*
 * Turns a path's native bytes into displayable UTF-8, replacing invalid sequences.
 */
#include "base/path_display.hpp"

#include "base/text.hpp"

namespace korvi {

std::string display_form(const std::filesystem::path& path) {
  return replace_invalid_utf8(path.native());
}

}  // namespace korvi
