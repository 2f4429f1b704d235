#pragma once

#include <string>
#include <string_view>

namespace korvi {

// `field` as one CSV field: unchanged unless it holds a comma, a double quote, a line feed or a
// carriage return; then enclosed in double quotes with every double quote doubled.
[[nodiscard]] std::string csv_escape(std::string_view field);

}  // namespace korvi
