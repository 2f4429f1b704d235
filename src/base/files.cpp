// base/: what every layer uses: errors, text, console, terminal, files, user folder, clock.

#include "base/files.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/error.hpp"
#include "base/foreign_files.hpp"
#include "base/text.hpp"

namespace korvi {
namespace {

Error system_error(int error_number) { return Error(std::strerror(error_number)); }

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  // Closes now, reporting a failure to write back what was buffered.
  void close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw system_error(errno);
  }

 private:
  int fd_;
};

std::string read_all(int fd) {
  std::string content;
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return content;
    if (count < 0) {
      if (errno == EINTR) continue;
      throw system_error(errno);
    }
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

void write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t count = ::write(fd, content.data(), content.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      throw system_error(errno);
    }
    content.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Opening does not wait for a writer of a FIFO; what is not a regular file (a FIFO, a device
// that never ends, a folder) is refused before anything is read.
std::optional<std::string> read_bytes(const std::filesystem::path& path, bool missing_is_none) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    if (missing_is_none && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    throw system_error(errno);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw system_error(errno);
  if (S_ISDIR(status.st_mode)) throw system_error(EISDIR);
  if (!S_ISREG(status.st_mode)) throw Error(fmt::format("{} is not a regular file", path.string()));
  return read_all(file.get());
}

// The name pattern of the temporary files that a write of `file_name` makes.
std::string temporary_template(const std::string& file_name) { return "." + file_name + ".XXXXXX"; }

// True when `name` is a temporary of `file_name`: the template with six letters or digits.
bool is_temporary_name(std::string_view name, const std::string& file_name) {
  const std::string pattern = temporary_template(file_name);
  if (name.size() != pattern.size() || !name.starts_with(pattern.substr(0, pattern.size() - 6))) {
    return false;
  }
  return std::all_of(name.end() - 6, name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Removes the temporaries of `file_name` in `folder` that earlier writes left when they ended
// before their rename. One that a running write holds locked, or that is not a regular file of the
// current user, stays.
void remove_leftover_temporaries(const std::filesystem::path& folder,
                                 const std::string& file_name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!is_temporary_name(name, file_name)) continue;
    FileDescriptor file(
        ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    ::unlink(entry.path().c_str());
  }
}

// A new temporary file for `file_name` in `folder`, private and locked for as long as it is
// open; its name is stored in `name`.
FileDescriptor create_locked_temporary(const std::filesystem::path& folder,
                                       const std::string& file_name, std::string& name) {
  while (true) {
    name = (folder / temporary_template(file_name)).string();
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    if (file.get() < 0) throw system_error(errno);
    struct stat status {};
    if (::flock(file.get(), LOCK_EX) != 0 || ::fstat(file.get(), &status) != 0) {
      const int error_number = errno;
      ::unlink(name.c_str());
      throw system_error(error_number);
    }
    // Removed by another write's clean-up before the lock was taken: make another.
    if (status.st_nlink > 0) return file;
  }
}

// A device or FIFO that `path` leads to stays as it is: the rename would put a file in its place,
// and a link to /dev/null that keeps a file from being saved would turn the device into that file.
// A folder is left to the rename, which refuses it.
void refuse_replacing_special_file(const std::filesystem::path& path,
                                   const std::filesystem::path& named) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    throw Error(fmt::format("{} is not a regular file", named.string()));
  }
}

std::optional<std::string> read_text(const std::filesystem::path& path, bool missing_is_none) {
  std::optional<std::string> content = read_bytes(path, missing_is_none);
  if (content && !is_valid_utf8(*content)) throw Error("file is not valid UTF-8 text");
  return content;
}

}  // namespace

std::string read_file_bytes(const std::filesystem::path& path) { return *read_bytes(path, false); }

std::string read_text_file(const std::filesystem::path& path) { return *read_text(path, false); }

std::optional<std::string> read_text_file_if_present(const std::filesystem::path& path) {
  return read_text(path, true);
}

void create_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path current;
  for (const auto& part : folder) {
    current /= part;
    if (::mkdir(current.c_str(), 0700) == 0) continue;
    const int error_number = errno;
    struct stat status {};
    if (error_number == EEXIST && ::stat(current.c_str(), &status) == 0 &&
        S_ISDIR(status.st_mode)) {
      continue;
    }
    throw system_error(error_number);
  }
}

void write_private_file(const std::filesystem::path& link_or_file, std::string_view content) {
  refuse_foreign_files(link_or_file);
  const std::filesystem::path path = follow_final_links(link_or_file);
  refuse_replacing_special_file(path, link_or_file);
  // A file the current user may not write stays as it is, as it would with writing in place.
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) throw system_error(errno);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string file_name = path.filename().string();
  remove_leftover_temporaries(folder, file_name);
  std::string temporary;
  FileDescriptor file = create_locked_temporary(folder, file_name, temporary);
  try {
    if (::fchmod(file.get(), 0600) != 0) throw system_error(errno);
    write_all(file.get(), content);
    if (::fsync(file.get()) != 0) throw system_error(errno);
    // Renamed while still locked, so that no other write's clean-up takes it first.
    if (::rename(temporary.c_str(), path.c_str()) != 0) throw system_error(errno);
    file.close();
  } catch (const Error&) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace korvi
