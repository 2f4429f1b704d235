#pragma once

namespace korvi::exit_status {

// The exit statuses of the process.
inline constexpr int success = 0;
inline constexpr int command_failed = 1;
inline constexpr int usage = 2;
inline constexpr int runtime_failed = 101;

}  // namespace korvi::exit_status
