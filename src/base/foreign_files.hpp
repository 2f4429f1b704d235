#pragma once

#include <filesystem>

namespace korvi {

// Refuses a file that holds secrets when another user could have put it there or changed it:
// throws Error "{} is owned by user {}" when the folder that holds `path`, or the file itself
// (a symbolic link followed to its target), belongs to another user, and "{} is writable by
// others" or "{} is writable by its group" when others may change what the folder holds or what
// a regular file says. A folder or file that does not exist passes, as does one that cannot be
// looked up: reading or writing it then fails on its own.
void refuse_foreign_files(const std::filesystem::path& path);

}  // namespace korvi
