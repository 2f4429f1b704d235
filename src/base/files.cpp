#include "base/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error.hpp"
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

std::optional<std::string> read_bytes(const std::filesystem::path& path, bool missing_is_none) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (missing_is_none && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    throw system_error(errno);
  }
  return read_all(file.get());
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

void write_private_file(const std::filesystem::path& path, std::string_view content) {
  // A file the current user may not write stays as it is, as it would with writing in place.
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) throw system_error(errno);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) throw system_error(errno);
  try {
    if (::fchmod(file.get(), 0600) != 0) throw system_error(errno);
    write_all(file.get(), content);
    if (::fsync(file.get()) != 0) throw system_error(errno);
    file.close();
    if (::rename(temporary.c_str(), path.c_str()) != 0) throw system_error(errno);
  } catch (const Error&) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace korvi
