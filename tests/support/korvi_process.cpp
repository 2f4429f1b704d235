/*
 * Runs the built korvi binary in a throwaway folder and captures what it writes. Every run method
 * goes through spawn, which builds argv and the environment and makes close-on-exec pipes, or a
 * raw pseudo-terminal for standard error. It then forks, wires descriptors 0 to 2 in the child and
 * execs. The parent hands its pipe ends to exchange, which feeds input and drains both outputs
 * until they close or the deadline passes; spawn then kills the child if needed and reaps it.
 */
#include "support/korvi_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvi::test {
namespace {

std::filesystem::path make_temporary_folder() {
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a mutable buffer;
  // canonical then resolves symbolic links, so root_ is spelled as a process inside it reads back
  // its working directory.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvi-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return std::filesystem::canonical(pattern);
}

// Both ends are close-on-exec, so the child keeps only the copies that dup2 puts on descriptors 0
// to 2 (dup2 does not carry the flag), and no other pipe end leaks into it.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read = fds[0];
    write = fds[1];
  }
};

// A pseudo-terminal in raw mode: the child writes to `terminal`, the test reads `controller`.
struct PseudoTerminal {
  int controller = -1;
  int terminal = -1;
  PseudoTerminal() {
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&controller, &terminal, nullptr, &raw, nullptr) != 0) {
      throw std::runtime_error("openpty failed");
    }
    fcntl(controller, F_SETFD, FD_CLOEXEC);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
  }
};

std::vector<std::string> environment_entries(const std::filesystem::path& root,
                                             const Environment& environment) {
  // The home's two variables come first and the caller's entries override them; a nullopt value
  // drops the variable, so HOME mapped to nullopt runs with no HOME at all.
  Environment merged = {{"XDG_CONFIG_HOME", (root / "xdg").string()},
                        {"HOME", (root / "home").string()}};
  for (const auto& [name, value] : environment) merged[name] = value;
  std::vector<std::string> entries;
  for (const auto& [name, value] : merged) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

// The pointers alias the strings' buffers and end with the null that execve needs, so texts must
// stay alive and unresized until execve.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Pumps standard input, output and error of the child until both outputs close or time runs out,
// then closes all three; false when time ran out.
bool exchange(int input_fd, int out_fd, int err_fd, const std::string& input, ProcessResult& result,
              int timeout_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  std::size_t input_written = 0;
  // With no input the child sees end of file at once instead of a pipe that never closes.
  if (input.empty()) {
    close(input_fd);
    input_fd = -1;
  }
  bool in_time = true;
  while (in_time && (out_fd >= 0 || err_fd >= 0)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    in_time = left.count() > 0;
    if (!in_time) break;
    // poll ignores entries with a negative descriptor, so closed streams stay in the array as -1
    // and report no events.
    std::array<pollfd, 3> fds = {pollfd{out_fd, POLLIN, 0}, pollfd{err_fd, POLLIN, 0},
                                 pollfd{input_fd, POLLOUT, 0}};
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) continue;
    std::array<char, 65536> buffer{};
    for (int index = 0; index < 2; ++index) {
      // Any event, hang-up included, leads to a read; a read of zero, or an error as a
      // pseudo-terminal controller gives once the child's side is gone, ends that stream.
      if (fds[index].fd < 0 || fds[index].revents == 0) continue;
      const ssize_t count = read(fds[index].fd, buffer.data(), buffer.size());
      std::string& sink = index == 0 ? result.out : result.err;
      int& fd = index == 0 ? out_fd : err_fd;
      if (count > 0) {
        sink.append(buffer.data(), static_cast<std::size_t>(count));
      } else {
        close(fd);
        fd = -1;
      }
    }
    // Input goes out in pieces as the pipe has room; with SIGPIPE ignored, a child that stopped
    // reading makes write fail, which closes the input.
    if (input_fd >= 0 && fds[2].revents != 0) {
      const ssize_t count =
          write(input_fd, input.data() + input_written, input.size() - input_written);
      if (count > 0) input_written += static_cast<std::size_t>(count);
      if (count <= 0 || input_written == input.size()) {
        close(input_fd);
        input_fd = -1;
      }
    }
  }
  for (int fd : {input_fd, out_fd, err_fd}) {
    if (fd >= 0) close(fd);
  }
  return in_time;
}

// In the forked child: puts the pipe ends (or /dev/full, or nothing) on descriptors 0, 1 and 2.
void connect_child_streams(StdoutEnd end, int input_fd, int out_fd, int err_fd) {
  // With every stream closed the child starts with descriptors 0 to 2 free, and its close-on-exec
  // pipe ends vanish at execve, so the parent sees end of file at once.
  if (end == StdoutEnd::all_streams_closed) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) close(fd);
    return;
  }
  dup2(input_fd, STDIN_FILENO);
  dup2(err_fd, STDERR_FILENO);
  if (end == StdoutEnd::closed) {
    close(STDOUT_FILENO);
  } else if (end == StdoutEnd::full_device) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(127);
  } else {
    dup2(out_fd, STDOUT_FILENO);
  }
}

}  // namespace

KorviHome::KorviHome() : root_(make_temporary_folder()) {
  // A child that exits before reading its input must not end the test process.
  signal(SIGPIPE, SIG_IGN);
  std::filesystem::create_directories(root_ / "xdg");
  std::filesystem::create_directories(root_ / "home");
}

// The iterator visits a directory before descending into it, so adding owner permissions first
// lets it read and remove what lies inside; errors are swallowed so the destructor never throws.
KorviHome::~KorviHome() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable again so they can be removed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ignored)) {
    if (entry.is_directory(ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path KorviHome::config_dir() const { return root_ / "xdg" / "korvi"; }

void KorviHome::write_file(const std::filesystem::path& path, const std::string& content) const {
  const auto full = root_ / path;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream file(full, std::ios::binary | std::ios::trunc);
  file << content;
  if (!file) throw std::runtime_error("cannot write " + full.string());
}

std::optional<std::string> KorviHome::read_file(const std::filesystem::path& path) const {
  std::ifstream file(root_ / path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

ProcessResult KorviHome::run(const std::vector<std::string>& args, const Environment& environment,
                             const std::string& input, int timeout_seconds) const {
  return spawn(args, environment, input, timeout_seconds, StdoutEnd::pipe);
}

ProcessResult KorviHome::run_with_stdout_closed(const std::vector<std::string>& args,
                                                const Environment& environment) const {
  // This goes to reader_gone: the parent closes its read end before the child can write.
  return run_with_stdout(StdoutEnd::reader_gone, args, environment);
}

ProcessResult KorviHome::run_with_stdout(StdoutEnd end, const std::vector<std::string>& args,
                                         const Environment& environment) const {
  return spawn(args, environment, {}, 30, end);
}

ProcessResult KorviHome::run_with_stderr_on_terminal(const std::vector<std::string>& args,
                                                     const Environment& environment) const {
  return spawn(args, environment, {}, 30, StdoutEnd::pipe, StderrEnd::terminal);
}

ProcessResult KorviHome::run_through(const std::vector<std::string>& launcher,
                                     const std::vector<std::string>& args,
                                     const Environment& environment) const {
  return spawn(args, environment, {}, 30, StdoutEnd::pipe, StderrEnd::pipe, launcher);
}

ProcessResult KorviHome::spawn(const std::vector<std::string>& args, const Environment& environment,
                               const std::string& input, int timeout_seconds, StdoutEnd end,
                               StderrEnd err_end, const std::vector<std::string>& launcher) const {
  // A launcher's arguments come first, so execve runs the launcher's first element, which must be
  // a path since execve does not search PATH.
  std::vector<std::string> argv_texts = launcher;
  argv_texts.push_back(KORVI_BINARY);
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = environment_entries(root_, environment);
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<char*> envp = pointers_to(env_texts);
  const std::string working_directory = root_.string();

  Pipe input_pipe;
  Pipe out_pipe;
  Pipe err_pipe;
  // The pseudo-terminal replaces the standard error pipe: its controller is read like a read end
  // and its terminal side goes to the child.
  if (err_end == StderrEnd::terminal) {
    close(err_pipe.read);
    close(err_pipe.write);
    const PseudoTerminal terminal;
    err_pipe.read = terminal.controller;
    err_pipe.write = terminal.terminal;
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(working_directory.c_str()) != 0) _exit(127);
    connect_child_streams(end, input_pipe.read, out_pipe.write, err_pipe.write);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent drops the child's ends, so end of file on an output arrives only once the child
  // side has closed it.
  close(input_pipe.read);
  close(out_pipe.write);
  close(err_pipe.write);
  if (end == StdoutEnd::reader_gone) {
    close(out_pipe.read);
    out_pipe.read = -1;
  }

  ProcessResult result;
  const bool finished =
      exchange(input_pipe.write, out_pipe.read, err_pipe.read, input, result, timeout_seconds);
  // A timed-out child is killed first, since waitpid blocks until it exits; status stays -1 after
  // a kill and after any exit by signal.
  if (!finished) kill(pid, SIGKILL);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (finished && WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  return result;
}

}  // namespace korvi::test
