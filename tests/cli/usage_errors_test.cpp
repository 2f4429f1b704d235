#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_tree.hpp"
#include "cli/parse_command_line.hpp"

namespace korvi {
namespace {

// A command of the tree: the words that lead to it, its name as its usage line shows it, and
// the options and flags that it takes (its own, then the inherited --profile).
struct TreeCommand {
  std::vector<std::string> words;
  std::string name;
  std::vector<const ArgSpec*> options;
  bool has_subcommands = false;
};

void collect_commands(const CommandSpec& command, const TreeCommand& parent, const ArgSpec& profile,
                      std::vector<TreeCommand>& found) {
  TreeCommand tree_command = parent;
  tree_command.options.clear();
  bool defines_profile = false;
  for (const ArgSpec& arg : command.args) {
    if (arg.form != ArgForm::positional) tree_command.options.push_back(&arg);
    defines_profile = defines_profile || arg.id == profile.id;
  }
  if (!defines_profile) tree_command.options.push_back(&profile);
  tree_command.has_subcommands = !command.subcommands.empty();
  found.push_back(tree_command);
  for (const CommandSpec& sub : command.subcommands) {
    TreeCommand child = tree_command;
    child.words.push_back(sub.name);
    child.name += " " + sub.name;
    collect_commands(sub, child, profile, found);
  }
}

// A refused command line and the message that must name its problem.
struct UsageCase {
  std::vector<std::string> args;
  std::string message;
  std::string command;  // whose usage line follows the message
};

// The words that name an option or a flag of `command`, each also with "=" and a value.
std::vector<std::string> option_words(const TreeCommand& command) {
  std::vector<std::string> words = {"-h", "--help", "-h=1", "--help=1"};
  for (const ArgSpec* arg : command.options) {
    words.push_back(arg->name);
    words.push_back(arg->name + "=1");
  }
  return words;
}

// The words of two short flags of `command` ("-hh", "-fh"), which the parser reads as a cluster
// of both.
std::vector<std::string> short_flag_clusters(const TreeCommand& command) {
  std::string letters = "h";
  for (const ArgSpec* arg : command.options) {
    if (arg->form == ArgForm::flag && arg->name.size() == 2) letters += arg->name[1];
  }
  std::vector<std::string> clusters;
  for (const char first : letters) {
    for (const char second : letters) clusters.push_back({'-', first, second});
  }
  return clusters;
}

std::string lacks_value_message(const ArgSpec& option) {
  return "a value is required for '" + option.name + " <" + option.value_name +
         ">' but none was supplied";
}

// A case of `command`: its words followed by `tail`.
void add_case(const TreeCommand& command, const std::vector<std::string>& tail, std::string message,
              std::vector<UsageCase>& cases) {
  std::vector<std::string> args = command.words;
  args.insert(args.end(), tail.begin(), tail.end());
  cases.push_back({std::move(args), std::move(message), command.name});
}

void add_cases(const TreeCommand& command, std::vector<UsageCase>& cases) {
  const auto add = [&](std::vector<std::string> tail, std::string message) {
    add_case(command, tail, std::move(message), cases);
  };
  add({"--bogus"}, "unexpected argument '--bogus'");
  if (command.has_subcommands) add({"help", "--bogus"}, "unexpected argument '--bogus'");
  for (const ArgSpec* arg : command.options) {
    const std::string twice = "the argument '" + arg->name + "' cannot be used more than once";
    if (arg->form == ArgForm::flag) {
      add({arg->name, arg->name}, twice);
      add({arg->name + "=x"}, "a flag takes no value: '" + arg->name + "=x'");
      continue;
    }
    add({arg->name, "1", arg->name, "1"}, twice);
    const std::string lacks = lacks_value_message(*arg);
    add({arg->name}, lacks);
    add({arg->name, "--", "1"}, lacks);
    for (const std::string& word : option_words(command)) add({arg->name, word, "1"}, lacks);
  }
}

// A cluster of the command's own short flags after an option is no value of it.
void add_cluster_cases(const TreeCommand& command, std::vector<UsageCase>& cases) {
  for (const ArgSpec* arg : command.options) {
    if (arg->form != ArgForm::option) continue;
    for (const std::string& cluster : short_flag_clusters(command)) {
      add_case(command, {arg->name, cluster, "1"}, lacks_value_message(*arg), cases);
    }
  }
}

// The commands of the tree under `root`, which must outlive them.
std::vector<TreeCommand> tree_commands(const CommandSpec& root) {
  std::vector<TreeCommand> commands;
  collect_commands(root, {{}, root.name, {}}, root.args.front(), commands);
  return commands;
}

void expect_usage_errors(const std::vector<UsageCase>& cases) {
  for (const UsageCase& c : cases) {
    const auto parsed = parse_command_line(c.args, {});
    const ParserExit* exit = std::get_if<ParserExit>(&parsed);
    ASSERT_NE(exit, nullptr) << testing::PrintToString(c.args);
    EXPECT_EQ(exit->status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(exit->out, "") << testing::PrintToString(c.args);
    const std::string expected_start =
        "error: " + c.message + "\nUsage: " + c.command + " [OPTIONS]";
    EXPECT_EQ(exit->err.substr(0, expected_start.size()), expected_start)
        << testing::PrintToString(c.args);
    EXPECT_TRUE(exit->err.ends_with("\nRun with --help for more information.\n"))
        << testing::PrintToString(c.args);
  }
}

// Every usage error of every command names its problem in words of its own, never in the
// parser library's, and is followed by the usage line of the command at which it arose.
TEST(UsageErrors, NameTheProblemAtEveryCommandOfTheTree) {
  const CommandSpec root = cli_command();
  std::vector<UsageCase> cases;
  for (const TreeCommand& command : tree_commands(root)) add_cases(command, cases);
  ASSERT_GT(cases.size(), 200u);
  expect_usage_errors(cases);
}

TEST(UsageErrors, AnOptionLacksItsValueBeforeAClusterOfItsCommandsShortFlags) {
  const CommandSpec root = cli_command();
  std::vector<UsageCase> cases;
  for (const TreeCommand& command : tree_commands(root)) add_cluster_cases(command, cases);
  ASSERT_FALSE(cases.empty());
  expect_usage_errors(cases);
}

}  // namespace
}  // namespace korvi
