#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The whole content of a file, byte for byte. Throws Error with the system's message when the
// file cannot be read, or before reading anything when it is a folder or "{path} is not a regular
// file" (a FIFO, a device).
[[nodiscard]] std::string read_file_bytes(const std::filesystem::path& path);

// The whole content of a file, which must be valid UTF-8. Throws Error with the system's message
// when the file cannot be read, or "file is not valid UTF-8 text".
[[nodiscard]] std::string read_text_file(const std::filesystem::path& path);

// As read_text_file, but nothing when the file does not exist (nor a folder on its way).
[[nodiscard]] std::optional<std::string> read_text_file_if_present(
    const std::filesystem::path& path);

// Creates `folder` and every missing folder above it, each with access for the current user
// only. Throws Error with the system's message.
void create_private_folder(const std::filesystem::path& folder);

// Replaces the file at `path` with `content` without ever exposing it or losing the old file:
// the content goes to a new file in the same folder, readable by the current user only, is
// flushed to disk and then renamed over the old file. A symbolic link at `path` is followed: the
// file it leads to is replaced and the link stays. Temporary files of earlier writes of the same
// file that ended before their rename are removed. An old file that the current user may not
// write is refused, and so is a file or folder that another user controls (refuse_foreign_files).
// Throws Error with the system's message, or "{path} is not a regular file" for a device or FIFO,
// which is never replaced; the old file is then left as it was.
void write_private_file(const std::filesystem::path& path, std::string_view content);

}  // namespace korvi
