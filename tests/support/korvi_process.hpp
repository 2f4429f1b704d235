#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvi::test {

// What one run of the korvi binary left behind.
struct ProcessResult {
  int status = -1;  // the exit status; -1 when the process was killed or timed out
  std::string out;
  std::string err;
};

// Environment variables for a run: a value sets the variable, nothing removes one that the home
// would set (XDG_CONFIG_HOME, HOME).
using Environment = std::map<std::string, std::optional<std::string>>;

// Where the standard output of a run goes.
enum class StdoutEnd {
  pipe,                // read by the test into ProcessResult::out
  reader_gone,         // a pipe whose reader has already gone away
  closed,              // descriptor 1 closed, as by `>&-`
  all_streams_closed,  // descriptors 0, 1 and 2 closed
  full_device,         // /dev/full, where every write fails with "No space left on device"
};

// A fresh temporary per-user folder for runs of the built korvi binary. Each run gets only
// XDG_CONFIG_HOME and HOME (both inside the folder) and the variables it names, and runs with the
// folder as its working directory. The folder is removed with the object.
class KorviHome {
 public:
  KorviHome();
  ~KorviHome();
  KorviHome(const KorviHome&) = delete;
  KorviHome& operator=(const KorviHome&) = delete;

  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  // $XDG_CONFIG_HOME/korvi, where the profile store and the token caches live.
  [[nodiscard]] std::filesystem::path config_dir() const;

  // Writes `content` to `path` (relative to the root), creating its folders.
  void write_file(const std::filesystem::path& path, const std::string& content) const;
  // Reads a whole file (relative to the root); nothing when it does not exist.
  [[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path) const;

  // Runs korvi with `args`, feeding `input` on standard input; kills it after `timeout_seconds`.
  [[nodiscard]] ProcessResult run(const std::vector<std::string>& args,
                                  const Environment& environment = {},
                                  const std::string& input = {}, int timeout_seconds = 30) const;
  // Runs korvi with a standard output whose reader has already gone away.
  [[nodiscard]] ProcessResult run_with_stdout_closed(const std::vector<std::string>& args,
                                                     const Environment& environment = {}) const;
  // Runs korvi with its standard output going to `end` and nothing on standard input.
  [[nodiscard]] ProcessResult run_with_stdout(StdoutEnd end, const std::vector<std::string>& args,
                                              const Environment& environment = {}) const;
  // Runs korvi with a pseudo-terminal in raw mode as its standard error, so that what it draws
  // there (a spinner) arrives in `err` unchanged.
  [[nodiscard]] ProcessResult run_with_stderr_on_terminal(
      const std::vector<std::string>& args, const Environment& environment = {}) const;
  // Runs `launcher` (an absolute path and its own arguments) followed by the korvi binary and
  // `args`: a launcher such as unshare that ends by running the command it is given.
  [[nodiscard]] ProcessResult run_through(const std::vector<std::string>& launcher,
                                          const std::vector<std::string>& args,
                                          const Environment& environment = {}) const;

 private:
  // Where the standard error of a run goes; the test reads it into ProcessResult::err either way.
  enum class StderrEnd { pipe, terminal };

  [[nodiscard]] ProcessResult spawn(const std::vector<std::string>& args,
                                    const Environment& environment, const std::string& input,
                                    int timeout_seconds, StdoutEnd end,
                                    StderrEnd err_end = StderrEnd::pipe,
                                    const std::vector<std::string>& launcher = {}) const;

  std::filesystem::path root_;
};

}  // namespace korvi::test
