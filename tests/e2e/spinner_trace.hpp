#pragma once

// Reading what the spinner drew on a terminal during a run of korvi.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace korvi::test {

constexpr std::string_view erase_line = "\r\x1b[2K";
constexpr std::string_view spinner_glyph_start = "\x1b[36m";
constexpr std::string_view spinner_glyph_end = "\x1b[0m ";

// The spinner line as it stays on the terminal when the command ends before clearing it.
inline std::string finished_spinner(std::string_view message) {
  return std::string(spinner_glyph_start) + "⠏" + std::string(spinner_glyph_end) +
         std::string(message) + "\n";
}

// What a spinner left on a terminal: the messages it drew, each once in a row, the lines written
// above it on a line of their own (between an erasure and the next drawing), and what stood after
// the erasure that ended it.
struct SpinnerTrace {
  std::vector<std::string> messages;
  std::vector<std::string> lines;
  std::string after_last_erase;
};

// Splits `err` at each erasure of the line: every piece but the last is a spinner drawing or a
// line written above the spinner.
inline SpinnerTrace trace_of(std::string_view err) {
  std::vector<std::string_view> pieces;
  for (std::size_t at; (at = err.find(erase_line)) != std::string_view::npos;) {
    pieces.push_back(err.substr(0, at));
    err.remove_prefix(at + erase_line.size());
  }
  pieces.push_back(err);
  SpinnerTrace trace{{}, {}, std::string(pieces.back())};
  EXPECT_EQ(pieces.front(), "");
  for (std::size_t index = 1; index + 1 < pieces.size(); ++index) {
    const std::string_view piece = pieces[index];
    const std::size_t end = piece.find(spinner_glyph_end);
    if (!piece.starts_with(spinner_glyph_start) || end == std::string_view::npos) {
      trace.lines.emplace_back(piece);
      continue;
    }
    const std::string message(piece.substr(end + spinner_glyph_end.size()));
    if (trace.messages.empty() || trace.messages.back() != message) {
      trace.messages.push_back(message);
    }
  }
  return trace;
}

}  // namespace korvi::test
