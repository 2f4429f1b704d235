/*
 * Writes one text as a CSV field, adding quotes only when it holds a character that needs them.
 */
#include "utils/csv_escape.hpp"

namespace korvi {

std::string csv_escape(std::string_view field) {
  if (field.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(field);
  std::string quoted("\"");
  for (const char character : field) {
    // Each quote is written twice, so a"b becomes "a""b".
    if (character == '"') quoted.push_back('"');
    quoted.push_back(character);
  }
  return quoted.append("\"");
}

}  // namespace korvi
