#pragma once

#include <filesystem>

namespace korvi {

// Refuses a file that holds secrets when another user could have put it there or changed it,
// checking along the way to it: the folder that holds `path`, each symbolic link of its last part,
// the folder its target lies in, the file itself (a symbolic link followed to its target). Throws
// Error "{} is owned by user {}" when one of them, or a symbolic link standing for a folder,
// belongs to another user, and "{} is writable by others" or "{} is writable by its group" when
// others may change what a folder holds or what a regular file says. A folder or file that does
// not exist passes, as does one that cannot be looked up: reading or writing it then fails on its
// own.
void refuse_foreign_files(const std::filesystem::path& path);

// The file that `path` names once the symbolic links of its last part are followed, so that a
// file kept elsewhere behind a link is replaced where it lies. Throws Error for a loop, and the
// refusal of a link that another user owns.
[[nodiscard]] std::filesystem::path follow_final_links(const std::filesystem::path& path);

}  // namespace korvi
