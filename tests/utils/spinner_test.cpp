/*
 * Tests the terminal spinner by capturing exactly the bytes it writes. A raw-mode pseudo-terminal
 * plays the console. SpinnerTicks::on_call advances the glyph only on tick(), so the output can be
 * predicted frame by frame. One test lets the spinner's own thread turn it and waits for the
 * second frame. A pipe shows that, off a terminal, only write_line output appears.
 */
#include "utils/spinner.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace korvi {
namespace {

// Every frame starts with this, and finish_and_clear writes it alone to leave the line empty.
constexpr std::string_view erase = "\r\x1b[2K";
// The glyphs in the order tick() shows them; the glyph shown when the spinner is released
// unfinished is not among them.
constexpr std::array<std::string_view, 9> cycle{"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇"};

// Everything that can be read from the non-blocking `reader` now.
std::string drain(int reader) {
  std::string text;
  std::array<char, 4096> buffer{};
  // Stops at the first read that returns 0 or -1. On a non-blocking descriptor a read with nothing
  // left returns -1 and ends the loop, while a blocking one would wait here.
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
    // A failure is recorded, but the test goes on with both descriptors still -1.
    if (::openpty(&controller_, &terminal_, nullptr, &raw, nullptr) != 0) {
      ADD_FAILURE() << "openpty failed";
    }
    ::fcntl(controller_, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() {
    ::close(controller_);
    ::close(terminal_);
  }
  // Copies are deleted because the destructor closes both descriptors.
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  [[nodiscard]] int terminal() const { return terminal_; }
  [[nodiscard]] std::string output() const { return drain(controller_); }
  // What the terminal shows, read until it holds `text`, however long that takes.
  [[nodiscard]] std::string output_until(std::string_view text) const {
    std::string shown;
    while (shown.find(text) == std::string::npos) {
      // A timeout of -1 makes poll wait until output arrives. The whole text read so far is
      // searched, so a frame split across reads is still found.
      pollfd readable{controller_, POLLIN, 0};
      ::poll(&readable, 1, -1);
      shown += drain(controller_);
    }
    return shown;
  }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

std::string drawn(std::string_view glyph, std::string_view message) {
  // One frame: erase, the glyph in colour, a reset, a space, then the message.
  return std::string(erase).append("\x1b[36m").append(glyph).append("\x1b[0m ").append(message);
}

TEST(Spinner, TurnsOnATerminalAndClearsItsLine) {
  const PseudoTerminal terminal;
  {
    // Constructing draws ⠋ at once. Two ticks give ⠙ and ⠹, the new message redraws ⠹, the third
    // tick gives ⠸, then comes the erase. The tick after finish_and_clear and the destructor write
    // nothing.
    Spinner spinner("Fetching packages...", terminal.terminal(), SpinnerTicks::on_call);
    spinner.tick();
    spinner.tick();
    spinner.set_message("Fetching flows...");
    spinner.tick();
    spinner.finish_and_clear();
    spinner.tick();
  }
  EXPECT_EQ(terminal.output(),
            drawn("⠋", "Fetching packages...") + drawn("⠙", "Fetching packages...") +
                drawn("⠹", "Fetching packages...") + drawn("⠹", "Fetching flows...") +
                drawn("⠸", "Fetching flows...") + std::string(erase));
}

TEST(Spinner, RunsThroughItsNineGlyphsAndStartsAgain) {
  const PseudoTerminal terminal;
  std::string expected = drawn(cycle[0], "x");
  {
    Spinner spinner("x", terminal.terminal(), SpinnerTicks::on_call);
    // Ten ticks follow the first frame: turn 9 gives 9 % 9 = 0, back to ⠋, and turn 10 gives ⠙.
    for (std::size_t turn = 1; turn <= cycle.size() + 1; ++turn) {
      spinner.tick();
      expected += drawn(cycle[turn % cycle.size()], "x");
    }
    spinner.finish_and_clear();
  }
  EXPECT_EQ(terminal.output(), expected + std::string(erase));
}

TEST(Spinner, ReleasedUnfinishedKeepsItsLineWithTheFinishedGlyph) {
  const PseudoTerminal terminal;
  {
    Spinner spinner("Deploying...", terminal.terminal(), SpinnerTicks::on_call);
    spinner.tick();
  }
  // Released without finish, the spinner redraws once with ⠏ and ends the line with a line feed,
  // so its last message stays on screen.
  EXPECT_EQ(terminal.output(), drawn("⠋", "Deploying...") + drawn("⠙", "Deploying...") +
                                   drawn("⠏", "Deploying...") + "\n");
}

TEST(Spinner, WritesLinesAboveItsLine) {
  const PseudoTerminal terminal;
  {
    Spinner spinner("Fetching...", terminal.terminal(), SpinnerTicks::on_call);
    // The spinner line is erased, the text is written with a line feed, and the same frame is
    // redrawn under it.
    spinner.write_line("warning: skipping package p");
    spinner.finish_and_clear();
  }
  EXPECT_EQ(terminal.output(), drawn("⠋", "Fetching...") + std::string(erase) +
                                   "warning: skipping package p\n" + drawn("⠋", "Fetching...") +
                                   std::string(erase));
}

// Its own thread turns the spinner: the test waits for the second glyph, however long it takes.
TEST(Spinner, ItsThreadTurnsIt) {
  const PseudoTerminal terminal;
  std::string output;
  {
    Spinner spinner("Fetching...", terminal.terminal());
    // Reading until the second frame shows that the thread ticked at least once.
    output = terminal.output_until(drawn("⠙", "Fetching..."));
    spinner.finish_and_clear();
  }
  output += terminal.output();
  // Later frames depend on timing, so only the first two and the final erase are checked.
  EXPECT_TRUE(output.starts_with(drawn("⠋", "Fetching...") + drawn("⠙", "Fetching..."))) << output;
  EXPECT_TRUE(output.ends_with(erase)) << output;
}

TEST(Spinner, WritesNothingButItsLinesWhenNotOnATerminal) {
  std::array<int, 2> pipe_ends{};
  ASSERT_EQ(::pipe(pipe_ends.data()), 0);
  ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
  // Each spinner is released at the end of its iteration without finish. A pipe end is not a
  // terminal, so in neither tick mode does it draw frames, erase or close its line, and each
  // writes only its one line.
  for (const SpinnerTicks ticks : {SpinnerTicks::every_80_ms, SpinnerTicks::on_call}) {
    Spinner spinner("Fetching...", pipe_ends[1], ticks);
    spinner.tick();
    spinner.set_message("Still fetching...");
    spinner.write_line("warning: could not fetch adapters");
  }
  EXPECT_EQ(drain(pipe_ends[0]),
            "warning: could not fetch adapters\nwarning: could not fetch adapters\n");
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

}  // namespace
}  // namespace korvi
