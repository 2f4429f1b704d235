/*
 * Draws a one-line terminal spinner that repaints its line in place, using a carriage return and
 * an erase-line code. All drawing and state changes happen under mutex_, whether they come from
 * set_message, write_line, tick or the ticker thread. finish sets finished_ under the lock, then
 * wakes and joins the ticker outside the lock. When the descriptor is not a terminal, only
 * write_line ever writes.
 */
#include "utils/spinner.hpp"

#include <array>
#include <chrono>

#include "base/terminal.hpp"

namespace korvi {
namespace {

// The nine glyphs of the running cycle, then the finished glyph.
constexpr std::array<std::string_view, 10> tick_glyphs{"⠋", "⠙", "⠹", "⠸", "⠼",
                                                       "⠴", "⠦", "⠧", "⠇", "⠏"};
// The finished glyph is left out of the cycle, so glyph_ only runs from 0 to 8. Index 9 is drawn
// only by finish.
constexpr std::size_t running_glyphs = tick_glyphs.size() - 1;
constexpr std::size_t finished_glyph = tick_glyphs.size() - 1;
constexpr auto tick_interval = std::chrono::milliseconds(80);

// Returns the cursor to the start of the line and erases the line.
constexpr std::string_view erase_line = "\r\x1b[2K";

}  // namespace

Spinner::Spinner(std::string message, int descriptor, SpinnerTicks ticks)
    : descriptor_(descriptor), is_terminal_(is_terminal(descriptor)), message_(std::move(message)) {
  if (!is_terminal_) return;
  draw(glyph_);
  // The thread starts last, once every member it reads is set, and only on a terminal. Otherwise
  // ticker_ stays unjoinable and finish does not join it.
  if (ticks == SpinnerTicks::every_80_ms) ticker_ = std::thread([this] { tick_until_finished(); });
}

Spinner::~Spinner() { finish(Ending::keep_line); }

void Spinner::set_message(std::string message) {
  const std::lock_guard lock(mutex_);
  message_ = std::move(message);
  if (is_terminal_ && !finished_) draw(glyph_);
}

void Spinner::write_line(std::string_view line) {
  const std::lock_guard lock(mutex_);
  const bool drawn = is_terminal_ && !finished_;
  // On a terminal, the spinner line is erased before the text and then repainted beneath it.
  // Otherwise only the text and its line feed go out.
  write_to_descriptor(descriptor_, std::string(drawn ? erase_line : "").append(line).append("\n"));
  if (drawn) draw(glyph_);
}

void Spinner::finish_and_clear() { finish(Ending::clear_line); }

void Spinner::tick() {
  const std::lock_guard lock(mutex_);
  turn();
}

void Spinner::tick_until_finished() {
  std::unique_lock lock(mutex_);
  while (!finished_changed_.wait_for(lock, tick_interval, [this] { return finished_; })) turn();
}

void Spinner::turn() {
  if (!is_terminal_ || finished_) return;
  // For example, from glyph 8 the next is (8 + 1) % 9 = 0, back to the first glyph.
  glyph_ = (glyph_ + 1) % running_glyphs;
  draw(glyph_);
}

std::string Spinner::line(std::size_t glyph) const {
  return std::string(erase_line)
      .append("\x1b[36m")
      .append(tick_glyphs[glyph])
      .append("\x1b[0m ")
      .append(message_);
}

void Spinner::draw(std::size_t glyph) const { write_to_descriptor(descriptor_, line(glyph)); }

void Spinner::finish(Ending ending) {
  {
    const std::lock_guard lock(mutex_);
    if (finished_) return;
    finished_ = true;
    if (is_terminal_) {
      write_to_descriptor(descriptor_, ending == Ending::clear_line
                                           ? std::string(erase_line)
                                           : line(finished_glyph).append("\n"));
    }
  }
  // The notify and join happen after the lock is released. The ticker must reacquire mutex_ to
  // return from wait_for, so joining while holding it would deadlock.
  finished_changed_.notify_all();
  if (ticker_.joinable()) ticker_.join();
}

std::unique_ptr<Spinner> create_spinner(std::string message) {
  return std::make_unique<Spinner>(std::move(message), standard_error_descriptor);
}

}  // namespace korvi
