#pragma once

#include <functional>
#include <string>

namespace korvi::test {

// The korvi::Error that `action` throws, as its message followed by one line "caused by: {}" per
// cause, nearest first; "no error" when it throws none.
[[nodiscard]] std::string thrown_error(const std::function<void()>& action);

}  // namespace korvi::test
