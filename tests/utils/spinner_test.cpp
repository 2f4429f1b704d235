#include "utils/spinner.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace korvi {
namespace {

constexpr std::string_view erase = "\r\x1b[2K";
constexpr std::array<std::string_view, 9> cycle{"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇"};

// Everything that can be read from the non-blocking `reader` now.
std::string drain(int reader) {
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t count; (count = ::read(reader, buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return text;
}

// A pseudo-terminal in raw mode, so that what the spinner writes arrives unchanged.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&controller_, &terminal_, nullptr, &raw, nullptr) != 0) {
      ADD_FAILURE() << "openpty failed";
    }
    ::fcntl(controller_, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() {
    ::close(controller_);
    ::close(terminal_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  [[nodiscard]] int terminal() const { return terminal_; }
  [[nodiscard]] std::string output() const { return drain(controller_); }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

std::string drawn(std::string_view glyph, std::string_view message) {
  return std::string(erase).append("\x1b[36m").append(glyph).append("\x1b[0m ").append(message);
}

// Checks that `output` is a series of draws ending in `ending`, each with the glyph of the draw
// before it or the next one of the running cycle, so that the spinner turned in order.
void expect_turning_draws(std::string_view output, std::string_view ending) {
  ASSERT_TRUE(output.ends_with(ending)) << output;
  output.remove_suffix(ending.size());
  std::size_t glyph = 0;
  std::size_t draws = 0;
  for (std::size_t at = 0; at < output.size(); ++draws) {
    const std::size_t next = output.find(erase, at + 1);
    const std::string_view draw =
        output.substr(at, next == std::string_view::npos ? next : next - at);
    const bool stays = draw.starts_with(drawn(cycle[glyph], ""));
    const bool steps = draw.starts_with(drawn(cycle[(glyph + 1) % cycle.size()], ""));
    ASSERT_TRUE(stays || steps) << "draw " << draws << ": " << draw;
    if (steps) glyph = (glyph + 1) % cycle.size();
    at = next == std::string_view::npos ? output.size() : next;
  }
  EXPECT_GE(draws, 3u) << "the spinner did not turn: " << output;
}

TEST(Spinner, TurnsOnATerminalAndClearsItsLine) {
  const PseudoTerminal terminal;
  {
    Spinner spinner("Fetching packages...", terminal.terminal());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    spinner.set_message("Fetching flows...");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    spinner.finish_and_clear();
  }
  const std::string output = terminal.output();
  EXPECT_TRUE(output.starts_with(drawn("⠋", "Fetching packages..."))) << output;
  EXPECT_NE(output.find("\x1b[0m Fetching flows..."), std::string::npos) << output;
  EXPECT_EQ(output.find("⠏"), std::string::npos) << output;
  expect_turning_draws(output, erase);
}

TEST(Spinner, ReleasedUnfinishedKeepsItsLineWithTheFinishedGlyph) {
  const PseudoTerminal terminal;
  {
    Spinner spinner("Deploying...", terminal.terminal());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  expect_turning_draws(terminal.output(), drawn("⠏", "Deploying...") + "\n");
}

TEST(Spinner, WritesLinesAboveItsLine) {
  const PseudoTerminal terminal;
  {
    Spinner spinner("Fetching...", terminal.terminal());
    spinner.write_line("warning: skipping package p");
    spinner.finish_and_clear();
  }
  EXPECT_EQ(terminal.output(), drawn("⠋", "Fetching...") + std::string(erase) +
                                   "warning: skipping package p\n" + drawn("⠋", "Fetching...") +
                                   std::string(erase));
}

TEST(Spinner, WritesNothingButItsLinesWhenNotOnATerminal) {
  std::array<int, 2> pipe_ends{};
  ASSERT_EQ(::pipe(pipe_ends.data()), 0);
  ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
  {
    Spinner spinner("Fetching...", pipe_ends[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    spinner.set_message("Still fetching...");
    spinner.write_line("warning: could not fetch adapters");
  }
  EXPECT_EQ(drain(pipe_ends[0]), "warning: could not fetch adapters\n");
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

}  // namespace
}  // namespace korvi
