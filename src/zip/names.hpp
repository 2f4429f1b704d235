#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The text of a ZIP entry name: UTF-8 as it stands when the entry's language-encoding flag is
// set (nothing when it is not valid UTF-8), else code page 437 converted to UTF-8.
[[nodiscard]] std::optional<std::string> decode_zip_name(std::string_view raw, bool utf8_flag);

}  // namespace korvi
