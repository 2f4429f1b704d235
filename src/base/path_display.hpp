#pragma once

#include <filesystem>
#include <string>

namespace korvi {

// The path as messages show it: its name as the system gives it, each part that is not valid
// UTF-8 shown as U+FFFD.
[[nodiscard]] std::string display_form(const std::filesystem::path& path);

}  // namespace korvi
