#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace korvi {

// What turns a spinner: its own thread every 80 ms, or only calls of Spinner::tick.
enum class SpinnerTicks { every_80_ms, on_call };

// A progress spinner on one line of a terminal: a cyan tick glyph, a blank and a message, turned
// every 80 ms by its own thread. On a stream that is not a terminal it writes nothing at all.
// Released unfinished, it is drawn a last time with its finished glyph and the line stays.
class Spinner {
 public:
  // Starts the spinner on `descriptor` with `message`.
  Spinner(std::string message, int descriptor, SpinnerTicks ticks = SpinnerTicks::every_80_ms);
  ~Spinner();
  Spinner(const Spinner&) = delete;
  Spinner& operator=(const Spinner&) = delete;

  // Replaces the message and redraws.
  void set_message(std::string message);

  // Writes `line` and a line feed to the spinner's stream (also when it is not a terminal), above
  // the spinner line, which is drawn again beneath it.
  void write_line(std::string_view line);

  // Turns the spinner to its next glyph and redraws it; nothing once it finished.
  void tick();

  // Stops the spinner and erases its line.
  void finish_and_clear();

 private:
  enum class Ending { clear_line, keep_line };

  void tick_until_finished();
  // tick() with the lock held.
  void turn();
  // The spinner line with `glyph`, preceded by the codes that erase the current line.
  [[nodiscard]] std::string line(std::size_t glyph) const;
  void draw(std::size_t glyph) const;
  // Marks the spinner finished, erases or keeps its line and waits for the tick thread to end.
  void finish(Ending ending);

  const int descriptor_;
  const bool is_terminal_;
  std::mutex mutex_;
  std::condition_variable finished_changed_;
  std::string message_;
  std::size_t glyph_ = 0;
  bool finished_ = false;
  std::thread ticker_;
};

// A running spinner with `message` on standard error.
[[nodiscard]] std::unique_ptr<Spinner> create_spinner(std::string message);

}  // namespace korvi
