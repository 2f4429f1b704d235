/*
 * Captures what code writes on standard output and standard error by pointing their file
 * descriptors at temporary files. capture_output holds one Redirection per stream while the action
 * runs. finish then puts each descriptor back and reads the file, and if the action throws, the
 * destructors put them back instead.
 */
#include "support/captured_output.hpp"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace korvi::test {
namespace {

// Sends one standard stream to a temporary file while it lives.
class Redirection {
 public:
  Redirection(std::FILE* stream, int fd) : stream_(stream), fd_(fd), file_(std::tmpfile()) {
    // Flushing first sends text that is already buffered to the real stream, not into the capture.
    std::fflush(stream_);
    saved_ = dup(fd_);
    if (file_ == nullptr || saved_ < 0 || dup2(fileno(file_), fd_) < 0) {
      throw std::runtime_error("a standard stream cannot be redirected");
    }
  }
  ~Redirection() {
    restore();
    std::fclose(file_);
  }
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;

  // Puts the stream back and gives what was written to it.
  [[nodiscard]] std::string finish() {
    restore();
    std::string text;
    // The redirected descriptor wrote into this same file, so reading starts again from its
    // beginning.
    std::rewind(file_);
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      text.push_back(static_cast<char>(c));
    }
    return text;
  }

 private:
  void restore() {
    // saved_ is -1 once restored, so finish followed by the destructor restores only once.
    if (saved_ < 0) return;
    std::fflush(stream_);
    dup2(saved_, fd_);
    close(saved_);
    saved_ = -1;
  }

  std::FILE* stream_;
  int fd_;
  std::FILE* file_;
  int saved_ = -1;
};

}  // namespace

CapturedOutput capture_output(const std::function<void()>& action) {
  Redirection out(stdout, STDOUT_FILENO);
  Redirection err(stderr, STDERR_FILENO);
  action();
  CapturedOutput captured;
  captured.out = out.finish();
  captured.err = err.finish();
  return captured;
}

}  // namespace korvi::test
