#pragma once

#include <filesystem>

namespace korvi {

// An exclusive lock on a lock file, held by one process at a time for as long as the object lives.
class FileLock {
 public:
  // Waits until the lock on `path` is free and takes it, creating the file readable by the
  // current user only; a symbolic link there is not followed. Throws Error with the system's
  // message.
  explicit FileLock(std::filesystem::path path);
  // Removes the lock file and lets the next waiter in.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;

 private:
  std::filesystem::path path_;
  int fd_;
};

}  // namespace korvi
