/*
 * Checks how an Error chain becomes report text through format_error_report and
 * format_current_exception_report, and how Error and with_context build the chain of causes. The
 * report tests build chains with error_with_causes and compare whole reports byte for byte.
 */
#include "base/error_report.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvi {
namespace {

// Builds an error whose causes are `causes`, nearest first.
Error error_with_causes(const std::string& message, const std::vector<std::string>& causes) {
  // Builds the chain from the farthest cause inward; for example, {"first", "second"} gives
  // Error("top", Error("first", Error("second"))).
  if (causes.empty()) return Error(message);
  Error chain(causes.back());
  for (auto cause = causes.rbegin() + 1; cause != causes.rend(); ++cause) {
    chain = Error(*cause, chain);
  }
  return Error(message, chain);
}

struct ReportCase {
  std::string name;
  std::vector<std::string> causes;
  std::string expected;
};

TEST(FormatErrorReport, MatchesTheReportByteForByte) {
  // A single cause is unnumbered. Two or more are numbered, with the index right-aligned to five
  // columns, and the later lines of a cause are indented to start under its text.
  const std::vector<ReportCase> cases = {
      {"no cause", {}, "Error: top\n"},
      {"one cause", {"inner"}, "Error: top\n\nCaused by:\n    inner\n"},
      {"two causes",
       {"first", "second"},
       "Error: top\n\nCaused by:\n    0: first\n    1: second\n"},
      {"eleven causes",
       {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"},
       "Error: top\n\nCaused by:\n    0: c0\n    1: c1\n    2: c2\n    3: c3\n    4: c4\n"
       "    5: c5\n    6: c6\n    7: c7\n    8: c8\n    9: c9\n   10: c10\n"},
      {"one cause of several lines",
       {"line one\nline two"},
       "Error: top\n\nCaused by:\n    line one\n    line two\n"},
      {"several causes, one of several lines",
       {"a\nb\nc", "d"},
       "Error: top\n\nCaused by:\n    0: a\n       b\n       c\n    1: d\n"},
  };
  for (const auto& test_case : cases) {
    EXPECT_EQ(format_error_report(error_with_causes("top", test_case.causes)), test_case.expected)
        << test_case.name;
  }
}

TEST(FormatErrorReport, ShowsControlsInTheMessageAndTheCausesAsReplacementCharacters) {
  // The escape, bell and tab characters and the two-byte control at the end each become U+FFFD.
  // The newline is kept and splits the cause into two indented lines.
  const Error error("bad \x1b]0;pwned\x07", Error("cause \x1b[2J\nnext\tline \xC2\x9B"));
  EXPECT_EQ(format_error_report(error),
            "Error: bad \uFFFD]0;pwned\uFFFD\n\nCaused by:\n    cause \uFFFD[2J\n    next\uFFFDline "
            "\uFFFD\n");
}

TEST(FormatCurrentExceptionReport, ReportsEveryKindOfException) {
  // The out-of-range text is what libstdc++ gives as what(). Thrown values that are neither Error
  // nor std::exception get "unknown exception".
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[] { throw Error("top", Error("inner")); }, "Error: top\n\nCaused by:\n    inner\n"},
      {[] { throw std::bad_alloc(); }, "Error: out of memory\n"},
      {[] { static_cast<void>(std::vector<char>().at(3)); },
       "Error: vector::_M_range_check: __n (which is 3) >= this->size() (which is 0)\n"},
      {[] { throw std::runtime_error("bad \x1b[2J"); }, "Error: bad \uFFFD[2J\n"},
      {[] { throw 42; }, "Error: unknown exception\n"},
  };
  for (const auto& [action, report] : cases) {
    try {
      action();
      ADD_FAILURE() << "nothing was thrown for " << report;
    } catch (...) {
      // This is called inside the catch, so there is a current exception to report.
      EXPECT_EQ(format_current_exception_report(), report);
    }
  }
}

TEST(Error, WrappingKeepsTheWholeChainNearestFirst) {
  const Error inner("deepest");
  const Error middle("middle", inner);
  const Error outer("outer", middle);
  EXPECT_EQ(outer.message(), "outer");
  EXPECT_EQ(outer.causes(), (std::vector<std::string>{"middle", "deepest"}));
}

TEST(Error, WithContextWrapsAThrownError) {
  try {
    // The lambda is declared to return int only so that with_context has a result type; it always
    // throws.
    with_context("failed to fetch packages", []() -> int { throw Error("connection refused"); });
    FAIL() << "no error was thrown";
  } catch (const Error& error) {
    EXPECT_EQ(error.message(), "failed to fetch packages");
    EXPECT_EQ(error.causes(), std::vector<std::string>{"connection refused"});
  }
}

}  // namespace
}  // namespace korvi
