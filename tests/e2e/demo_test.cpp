#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// What one run of scripts/demo printed (both streams), and its exit status.
struct DemoRun {
  std::string output;
  int status = -1;
};

// Runs a shell command, reading what it prints on standard output.
DemoRun run_shell(const std::string& command) {
  DemoRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> chunk{};
  std::size_t count = 0;
  while ((count = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    run.output.append(chunk.data(), count);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs scripts/demo with the built binaries and `temporary` as its TMPDIR.
DemoRun run_demo(const std::filesystem::path& temporary) {
  return run_shell("TMPDIR='" + temporary.string() +
                   "' KORVI_BIN='" KORVI_BINARY "' KORVI_DEMO_TENANT='" KORVI_DEMO_TENANT
                   "' '" KORVI_DEMO_SCRIPT "' 2>&1 </dev/null");
}

// A refused command line of the demo tenant ends with status 2, as korvi's do; help with 0.
TEST(DemoTenant, EndsARefusedCommandLineWithStatusTwo) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"--bogus", 2},    {"--packages x", 2}, {"--archive-size 0", 2},
      {"--packages", 2}, {"--help", 0},
  };
  for (const auto& [args, status] : cases) {
    const DemoRun run = run_shell("'" KORVI_DEMO_TENANT "' " + args + " 2>&1 </dev/null");
    EXPECT_EQ(run.status, status) << args << "\n" << run.output;
    EXPECT_THAT(run.output, HasSubstr(status == 0 ? "Usage:" : "Run with --help")) << args;
  }
}

// `text` without its ANSI escape sequences.
std::string without_escapes(const std::string& text) {
  std::string plain;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] != '\x1b') {
      plain += text[index];
      continue;
    }
    while (index < text.size() && text[index] != 'm') ++index;
  }
  return plain;
}

// The output of each command, keyed by its heading without the "$ korvi " in front.
std::map<std::string, std::string> sections(const std::string& output) {
  constexpr std::string_view heading = "$ korvi ";
  std::map<std::string, std::string> found;
  std::string* current = nullptr;
  std::size_t start = 0;
  const std::string plain = without_escapes(output);
  while (start < plain.size()) {
    const std::size_t end = plain.find('\n', start);
    const std::string line = plain.substr(start, end - start);
    if (line.starts_with(heading)) {
      current = &found[line.substr(heading.size())];
    } else if (current != nullptr) {
      *current += line + "\n";
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return found;
}

// Each command of the demo succeeds and prints its count line first; the tenant is stopped and the
// temporary folder removed afterwards.
TEST(Demo, EveryCommandSucceedsAgainstTheDemoTenant) {
  const KorviHome home;
  const std::filesystem::path temporary = home.root() / "tmp";
  std::filesystem::create_directories(temporary);
  const DemoRun run = run_demo(temporary);
  const std::map<std::string, std::string> output = sections(run.output);

  const std::vector<std::pair<std::string, std::string>> first_lines = {
      {"config set demo key.json", "Profile 'demo' saved to "},
      {"config list", "1 profile(s) configured:\n"},
      {"list packages", "[demo] 3 package(s) found.\n"},
      {"list iflows --all", "[demo] 12 integration flow(s) found.\n"},
      {"list service-endpoints", "[demo] 5 service endpoint(s) found.\n"},
      {"list configurations", "[demo] 61 configuration(s) found across 12 iflow(s).\n"},
      {"get iflow Orders_Send_01_01 1.0.2 --configurations --resources", "[demo]\n"},
  };
  for (const auto& [command, first_line] : first_lines) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(output.contains(command)) << run.output;
    const std::string& printed = output.at(command);
    EXPECT_THAT(printed.substr(0, printed.find('\n') + 1), StartsWith(first_line));
    EXPECT_THAT(output.at(command), Not(HasSubstr("(korvi exited with status")));
  }
  const std::string& flow =
      output.at("get iflow Orders_Send_01_01 1.0.2 --configurations --resources");
  EXPECT_THAT(flow, HasSubstr("│ Receiver Adapter │ HCIOData, SuccessFactors "));
  EXPECT_THAT(flow, HasSubstr("── Configurations (5) "));
  EXPECT_THAT(flow, HasSubstr("── Resources (3) "));
  // The five newest log entries, one line each.
  ASSERT_TRUE(output.contains("logs --tail 5"));
  const std::string& logs = output.at("logs --tail 5");
  EXPECT_EQ(std::count(logs.begin(), logs.end(), '\n'), 6) << logs;
  EXPECT_THAT(logs, EndsWith("\n\n"));
  EXPECT_THAT(logs, Not(HasSubstr("(korvi exited with status")));
  // The batch deploys its three flows, each confirmed.
  ASSERT_TRUE(output.contains("deploy deploy.csv"));
  const std::string& deploy = output.at("deploy deploy.csv");
  EXPECT_THAT(deploy, HasSubstr(" accepted for iflow Orders_Send_01_01 version 1.0.2.\n"));
  EXPECT_THAT(deploy, HasSubstr(" accepted for iflow Orders_Receive_01_02 version 1.0.3.\n"));
  EXPECT_THAT(deploy, HasSubstr(" accepted for iflow Invoices_Receive_02_01 version 1.0.3.\n"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

}  // namespace
}  // namespace korvi::test
