#pragma once

#include <string_view>

namespace korvi {

// True when `value` can be sent as the value of an HTTP header: no control character but tab,
// so that it cannot end the header line early or be refused by the client.
[[nodiscard]] bool is_valid_header_value(std::string_view value) noexcept;

}  // namespace korvi
