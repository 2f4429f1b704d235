/*
 * Exercises parse_command_line end to end: an argument vector and an environment map go in, and
 * out comes either a Cli value or a ParserExit carrying an exit status and stdout and stderr text.
 * Parse cases compare whole Cli values, so a stray field set by the parser fails them. Exit cases
 * check the status, which stream holds the text and either its first line or its full text.
 * Together they fix where options may stand, how environment variables fill in and are checked,
 * how a word after an option is read as its value or as flags, where help is routed and how each
 * usage error is worded.
 */
#include "cli/parse_command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

// A command line expected to parse. The environment is passed in explicitly, so KORVI_PROFILE and
// KORVI_API_KEY fallbacks are tested without touching the real process environment.
struct ValueCase {
  std::vector<std::string> args;
  EnvironmentVariables environment;
  Cli expected;
};

// Builds the expected Cli. Profile defaults to absent, which is what a line with no --profile and
// no KORVI_PROFILE must yield.
Cli cli(Commands command, std::optional<std::string> profile = std::nullopt) {
  return Cli{std::move(profile), std::move(command)};
}

// Starts from a default Logs and lets the lambda set only the fields a case names; every other
// field must stay at its default in the parsed value. The auto&& parameter makes this a function
// template.
commands::Logs logs_with(auto&& set) {
  commands::Logs logs;
  set(logs);
  return logs;
}

const EnvironmentVariables profile_dev = {{"KORVI_PROFILE", "dev"}};

// Fails on the first line that does not parse: ASSERT_NE returns from this helper, skipping the
// remaining cases, and the message shows the args and the parser's stderr.
void expect_command_values(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    const auto parsed = parse_command_line(c.args, c.environment);
    const Cli* value = std::get_if<Cli>(&parsed);
    ASSERT_NE(value, nullptr) << testing::PrintToString(c.args) << "\n"
                              << std::get<ParserExit>(parsed).err;
    // Compares the whole Cli with operator== rather than field by field, so any field the parser
    // sets unexpectedly also fails.
    EXPECT_TRUE(*value == c.expected) << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, GivesTheCommandValues) {
  // --profile may stand before or after a subcommand. A typed value beats KORVI_PROFILE, and of
  // several typed ones the last wins ("a", then "b", gives "b"). "--profile=" yields an empty
  // string, not an absent profile. Empty strings are accepted for text values but refused for
  // paths. For deploy, a single word is the file, even "list"; only "bulk" and "iflow" select
  // subcommands, and "deploy other.csv bulk flows.csv" keeps both the file and the subcommand.
  const std::vector<ValueCase> cases = {
      {{"list", "packages"}, {}, cli(commands::List{list_commands::Packages{}})},
      {{"list", "packages", "--profile", "dev"},
       {},
       cli(commands::List{list_commands::Packages{}}, "dev")},
      {{"--profile", "dev", "list", "packages"},
       {},
       cli(commands::List{list_commands::Packages{}}, "dev")},
      {{"list", "packages"}, profile_dev, cli(commands::List{list_commands::Packages{}}, "dev")},
      {{"list", "packages", "--profile", "qa"},
       profile_dev,
       cli(commands::List{list_commands::Packages{}}, "qa")},
      {{"--profile", "a", "list", "--profile", "b", "packages"},
       {},
       cli(commands::List{list_commands::Packages{}}, "b")},
      {{"--profile=", "list", "packages"}, {}, cli(commands::List{list_commands::Packages{}}, "")},
      {{"logs", "--profile", "dev"}, {}, cli(commands::Logs{}, "dev")},
      {{"--profile", "dev", "logs"}, {}, cli(commands::Logs{}, "dev")},
      {{"config", "set", "dev", "creds.json"},
       {},
       cli(commands::Config{config_commands::Set{"dev", "creds.json"}})},
      {{"--profile", "x", "config", "set", "dev", "creds.json"},
       {},
       cli(commands::Config{config_commands::Set{"dev", "creds.json"}}, "x")},
      {{"config", "set", "", "creds.json"},
       {},
       cli(commands::Config{config_commands::Set{"", "creds.json"}})},
      {{"config", "list"}, {}, cli(commands::Config{config_commands::List{}})},
      {{"config", "set-default", "qa"},
       {},
       cli(commands::Config{config_commands::SetDefault{"qa"}})},
      {{"list", "iflows"}, {}, cli(commands::List{list_commands::Iflows{}})},
      {{"list", "iflows", "--all"},
       {},
       cli(commands::List{list_commands::Iflows{std::nullopt, true}})},
      {{"list", "iflows", ""}, {}, cli(commands::List{list_commands::Iflows{"", false}})},
      {{"list", "iflows", "Pkg", "--all"},
       {},
       cli(commands::List{list_commands::Iflows{"Pkg", true}})},
      {{"list", "service-endpoints"}, {}, cli(commands::List{list_commands::ServiceEndpoints{}})},
      {{"list", "configurations"}, {}, cli(commands::List{list_commands::Configurations{}})},
      {{"list", "configurations", "--csv", "Flow"},
       {},
       cli(commands::List{list_commands::Configurations{"Flow", true}})},
      {{"get", "iflow", "MyFlow", "1.0.3"},
       {},
       cli(commands::Get{get_commands::Iflow{"MyFlow", "1.0.3", false, false}})},
      {{"get", "iflow", "MyFlow", "1.0.3", "--resources"},
       {},
       cli(commands::Get{get_commands::Iflow{"MyFlow", "1.0.3", false, true}})},
      {{"get", "iflow", "MyFlow", "1.0.3", "--configurations", "--resources"},
       {},
       cli(commands::Get{get_commands::Iflow{"MyFlow", "1.0.3", true, true}})},
      {{"get", "iflow", "--resources", "MyFlow", "1.0.3", "--configurations"},
       {},
       cli(commands::Get{get_commands::Iflow{"MyFlow", "1.0.3", true, true}})},
      {{"get", "iflow", "", ""}, {}, cli(commands::Get{get_commands::Iflow{"", "", false, false}})},
      {{"deploy"}, {}, cli(commands::Deploy{})},
      {{"deploy", "flows.csv"}, {}, cli(commands::Deploy{std::nullopt, "flows.csv"})},
      {{"deploy", "list"}, {}, cli(commands::Deploy{std::nullopt, "list"})},
      {{"deploy", "bulk", "flows.csv"},
       {},
       cli(commands::Deploy{deploy_commands::Bulk{"flows.csv"}, std::nullopt})},
      {{"deploy", "iflow", "MyFlow", "1.0.3"},
       {},
       cli(commands::Deploy{deploy_commands::Iflow{"MyFlow", "1.0.3"}, std::nullopt})},
      {{"deploy", "other.csv", "bulk", "flows.csv"},
       {},
       cli(commands::Deploy{deploy_commands::Bulk{"flows.csv"}, "other.csv"})},
      {{"deploy", "iflow", "MyFlow", "1.0.3", "--profile", "dev"},
       {},
       cli(commands::Deploy{deploy_commands::Iflow{"MyFlow", "1.0.3"}, std::nullopt}, "dev")},
      {{"--profile", "dev", "deploy", "iflow", "MyFlow", "1.0.3"},
       {},
       cli(commands::Deploy{deploy_commands::Iflow{"MyFlow", "1.0.3"}, std::nullopt}, "dev")},
      {{"logs"}, {}, cli(commands::Logs{})},
      {{"logs"}, {{"KORVI_API_KEY", "k1"}}, cli(logs_with([](auto& l) { l.api_key = "k1"; }))},
      {{"logs", "--api-key", "k2"}, {{"KORVI_API_KEY", "k1"}}, cli(logs_with([](auto& l) {
         // A typed --api-key wins over KORVI_API_KEY.
         l.api_key = "k2";
       }))},
      {{"logs", "--tail", "0"}, {}, cli(logs_with([](auto& l) { l.tail = 0; }))},
      {{"logs", "--tail=0"}, {}, cli(logs_with([](auto& l) { l.tail = 0; }))},
      {{"logs", "--tail", "+5"}, {}, cli(logs_with([](auto& l) { l.tail = 5; }))},
      {{"logs", "--tail", "010"}, {}, cli(logs_with([](auto& l) { l.tail = 10; }))},
      {{"logs", "--tail", "18446744073709551615"}, {}, cli(logs_with([](auto& l) {
         // Tail is a 64-bit unsigned value, so its largest value is accepted; "+5" and "010" above
         // read as decimal 5 and 10.
         l.tail = 18446744073709551615u;
       }))},
      {{"logs", "MyFlow", "--tail", "20", "-f"}, {}, cli(logs_with([](auto& l) {
         // The positional iflow id, --tail and -f may come in any order, as the next case shows.
         l.iflow_id = "MyFlow";
         l.tail = 20;
         l.follow = true;
       }))},
      {{"logs", "-f", "--tail", "20", "MyFlow"}, {}, cli(logs_with([](auto& l) {
         l.iflow_id = "MyFlow";
         l.tail = 20;
         l.follow = true;
       }))},
      {{"logs", "--since", "1h", "--since-time", "2024-01-01T00:00:00"},
       {},
       cli(logs_with([](auto& l) {
         // Since and since_time are kept as raw text with no time parsing, so "banana" and an
         // empty value are accepted as well.
         l.since = "1h";
         l.since_time = "2024-01-01T00:00:00";
       }))},
      {{"logs", "--since", "banana"}, {}, cli(logs_with([](auto& l) { l.since = "banana"; }))},
      {{"logs", "--since="}, {}, cli(logs_with([](auto& l) { l.since = ""; }))},
      {{"logs", "--since", "--csv=x"}, {}, cli(logs_with([](auto& l) { l.since = "--csv=x"; }))},
      {{"logs", "--since", "-5m"}, {}, cli(logs_with([](auto& l) { l.since = "-5m"; }))},
      {{"logs", "--since=-f"}, {}, cli(logs_with([](auto& l) { l.since = "-f"; }))},
      {{"logs", "--api-key", "-", "--since-time", "--follow"}, {}, cli(logs_with([](auto& l) {
         // An option that needs a value takes the next word even when it begins with a dash: "-"
         // and "--follow" become values. Likewise "--profile --all" gives the profile "--all", and
         // a word after "--" is always positional.
         l.api_key = "-";
         l.since_time = "--follow";
       }))},
      {{"--profile", "--all", "list", "packages"},
       {},
       cli(commands::List{list_commands::Packages{}}, "--all")},
      {{"logs", "--", "--csv=x"}, {}, cli(logs_with([](auto& l) { l.iflow_id = "--csv=x"; }))},
  };
  expect_command_values(cases);
}

// A word that the command at which the option stands would read as a cluster of its own short
// flags is an option word; a word with any other letter, or standing before another command,
// is the option's value.
TEST(ParseCommandLine, TellsAClusterOfTheCommandsShortFlagsFromAnOptionsValue) {
  // Builds the full expected stderr: the message, the usage line of the command at which the
  // option stands, and the pointer to --help.
  const auto lacking = [](const std::string& option, const std::string& usage) {
    return "error: a value is required for '" + option +
           "' but none was supplied\nUsage: " + usage + "\nRun with --help for more information.\n";
  };
  const std::string logs_usage = "korvi logs [OPTIONS] [IFLOW_ID]";
  // Each refused word uses only the letters of short flags of the command at that point: logs has
  // -f and -h, and the root has only -h. "-ff" is refused as a missing value rather than as a
  // repeated flag, so the value check comes first.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"logs", "--since", "-fh"}, lacking("--since <SINCE>", logs_usage)},
      {{"logs", "--since", "-hf"}, lacking("--since <SINCE>", logs_usage)},
      {{"logs", "--since", "-ff"}, lacking("--since <SINCE>", logs_usage)},
      {{"logs", "--since-time", "-fhf", "Orders"},
       lacking("--since-time <SINCE_TIME>", logs_usage)},
      {{"logs", "--tail", "-hh"}, lacking("--tail <TAIL>", logs_usage)},
      {{"logs", "--profile", "-fh"}, lacking("--profile <PROFILE>", logs_usage)},
      {{"--profile", "-hh", "list", "packages"},
       lacking("--profile <PROFILE>", "korvi [OPTIONS] <COMMAND>")},
      {{"list", "iflows", "--profile", "-hh"},
       lacking("--profile <PROFILE>", "korvi list iflows [OPTIONS] [PACKAGE_ID]")},
  };
  // Each refusal must exit with status 2, write nothing to stdout and produce exactly the expected
  // stderr.
  for (const auto& [args, err] : refused) {
    const auto parsed = parse_command_line(args, {});
    const ParserExit* exit = std::get_if<ParserExit>(&parsed);
    ASSERT_NE(exit, nullptr) << testing::PrintToString(args);
    EXPECT_EQ(exit->status, 2) << testing::PrintToString(args);
    EXPECT_EQ(exit->out, "") << testing::PrintToString(args);
    EXPECT_EQ(exit->err, err) << testing::PrintToString(args);
  }
  // Any other letter ("-fx", "-x", or the uppercase "-F"), a non-letter ("-f-"), an "=" in the
  // word, or a value attached with "=" makes the word a value. At the root and at list iflows, 'f'
  // is not a short flag, so "-fh" and "-f" are values there.
  expect_command_values({
      {{"logs", "--since", "-fx"}, {}, cli(logs_with([](auto& l) { l.since = "-fx"; }))},
      {{"logs", "--since", "-x"}, {}, cli(logs_with([](auto& l) { l.since = "-x"; }))},
      {{"logs", "--since", "-F"}, {}, cli(logs_with([](auto& l) { l.since = "-F"; }))},
      {{"logs", "--since", "-f-"}, {}, cli(logs_with([](auto& l) { l.since = "-f-"; }))},
      {{"logs", "--since", "-fh=x"}, {}, cli(logs_with([](auto& l) { l.since = "-fh=x"; }))},
      {{"logs", "--since=-fh"}, {}, cli(logs_with([](auto& l) { l.since = "-fh"; }))},
      {{"--profile", "-fh", "logs"}, {}, cli(commands::Logs{}, "-fh")},
      {{"list", "iflows", "--profile", "-f"},
       {},
       cli(commands::List{list_commands::Iflows{}}, "-f")},
  });
}

// on_stdout selects which stream must hold first_line; the other stream must then be empty.
struct ExitCase {
  std::vector<std::string> args;
  EnvironmentVariables environment;
  int status;
  bool on_stdout;
  std::string first_line;
};

// The literal is split because a hex escape consumes every hex digit that follows it, and 'e' is a
// hex digit: written as one literal, "\xffev" would read \xffe as a single escape.
const std::string not_utf8 =
    "d\xff"
    "ev";

// With nothing to act on, a command that lacks its subcommand prints its help to stderr with
// status 2. Once any value is present, from KORVI_PROFILE or a typed --profile, the same line
// gives the "requires a subcommand" error instead.
TEST(ParseCommandLine, EndsTheRunOnHelpAndUsageErrors) {
  // -h, --help and the help subcommand exit 0 on stdout. "help X Y" and "X help Y" show Y's help,
  // while "list --help iflows" shows list's help because --help acts where it stands. Help ignores
  // an invalid KORVI_PROFILE. There is no --version or -V, follow exists only as -f, and --tail
  // refuses signs other than '+', hex, empty and overflowing values. Invalid UTF-8 errors name the
  // environment variable when the value came from one.
  const std::vector<ExitCase> cases = {
      {{}, {}, 2, false, "KORVI CLI for OAuth config and package listing"},
      {{"config"}, {}, 2, false, "Manage OAuth profiles"},
      {{"list"}, {}, 2, false, "List packages using the saved OAuth configuration"},
      {{"get"}, {}, 2, false, "Get details of a single integration flow"},
      {{"--profile", "dev", "config"}, {}, 2, false, "Manage OAuth profiles"},
      {{}, profile_dev, 2, false, "error: 'korvi' requires a subcommand but one was not provided"},
      {{"config"},
       profile_dev,
       2,
       false,
       "error: 'korvi config' requires a subcommand but one was not provided"},
      {{"--profile", "dev"},
       {},
       2,
       false,
       "error: 'korvi' requires a subcommand but one was not provided"},
      {{"-h"}, {}, 0, true, "KORVI CLI for OAuth config and package listing"},
      {{"--help"}, {}, 0, true, "KORVI CLI for OAuth config and package listing"},
      {{"help"}, {}, 0, true, "KORVI CLI for OAuth config and package listing"},
      {{"help", "list", "iflows"},
       {},
       0,
       true,
       "List integration flows. Provide a package_id or use --all"},
      {{"list", "help", "iflows"},
       {},
       0,
       true,
       "List integration flows. Provide a package_id or use --all"},
      {{"list", "--help", "iflows"},
       {},
       0,
       true,
       "List packages using the saved OAuth configuration"},
      {{"deploy", "help", "bulk"},
       {},
       0,
       true,
       "Deploy multiple integration flows from a CSV file"},
      {{"list", "packages", "--help"},
       {{"KORVI_PROFILE", not_utf8}},
       0,
       true,
       "List integration packages"},
      {{"help", "logs"},
       {{"KORVI_PROFILE", not_utf8}},
       0,
       true,
       "Show message processing logs for integration flows"},
      {{"help", "help"}, {}, 0, true, "Print this message or the help of the given subcommand(s)"},
      {{"list", "help", "-h"},
       {},
       0,
       true,
       "Print this message or the help of the given subcommand(s)"},
      {{"help", "bogus"}, {}, 2, false, "error: unrecognized subcommand 'bogus'"},
      {{"--version"}, {}, 2, false, "error: unexpected argument '--version'"},
      {{"-V"}, {}, 2, false, "error: unexpected argument '-V'"},
      {{"bogus"}, {}, 2, false, "error: unrecognized subcommand 'bogus'"},
      {{"list", "bogus"}, {}, 2, false, "error: unrecognized subcommand 'bogus'"},
      {{"deploy", "a", "b"}, {}, 2, false, "error: unexpected argument 'b'"},
      {{"config", "set", "dev"},
       {},
       2,
       false,
       "error: the following required arguments were not provided:"},
      {{"config", "set", "dev", ""},
       {},
       2,
       false,
       "error: invalid value '' for '<FILE>': a path cannot be empty"},
      {{"config", "set-default"},
       {},
       2,
       false,
       "error: the following required arguments were not provided:"},
      {{"config", "list", "extra"}, {}, 2, false, "error: unexpected argument 'extra'"},
      {{"list", "iflows", "--all", "--all"},
       {},
       2,
       false,
       "error: the argument \'--all\' cannot be used more than once"},
      {{"list", "configurations", "--csv=yes"},
       {},
       2,
       false,
       "error: a flag takes no value: '--csv=yes'"},
      {{"list", "configurations", "--csv=true"},
       {},
       2,
       false,
       "error: a flag takes no value: '--csv=true'"},
      {{"list", "configurations", "--csv="},
       {},
       2,
       false,
       "error: a flag takes no value: '--csv='"},
      {{"get", "iflow", "MyFlow", "1.0.3", "--configurations=true"},
       {},
       2,
       false,
       "error: a flag takes no value: '--configurations=true'"},
      {{"get", "iflow", "MyFlow", "1.0.3", "extra"},
       {},
       2,
       false,
       "error: unexpected argument 'extra'"},
      {{"get", "iflow", "MyFlow", "1.0.3", "--resources", "--resources"},
       {},
       2,
       false,
       "error: the argument \'--resources\' cannot be used more than once"},
      {{"deploy", ""},
       {},
       2,
       false,
       "error: invalid value '' for '[FILE]': a path cannot be empty"},
      {{"deploy", "bulk", ""},
       {},
       2,
       false,
       "error: invalid value '' for '<FILE>': a path cannot be empty"},
      {{"logs", "a", "b"}, {}, 2, false, "error: unexpected argument 'b'"},
      {{"config", "list", "--bogus", "a", "-z"},
       {},
       2,
       false,
       "error: unexpected arguments '--bogus', 'a', '-z'"},
      {{"list", "packages", "a", "b", "--profile", "x", "c"},
       {},
       2,
       false,
       "error: unexpected arguments 'a', 'b', 'c'"},
      {{"--profile", "a", "--profile", "b", "config", "list"},
       {},
       2,
       false,
       "error: the argument '--profile' cannot be used more than once"},
      {{"logs", "--tail", "5", "--tail", "6"},
       {},
       2,
       false,
       "error: the argument '--tail' cannot be used more than once"},
      {{"logs", "--follow"}, {}, 2, false, "error: unexpected argument '--follow'"},
      {{"logs", "-f", "-f"},
       {},
       2,
       false,
       "error: the argument \'-f\' cannot be used more than once"},
      {{"logs", "-f=x"}, {}, 2, false, "error: a flag takes no value: '-f=x'"},
      {{"logs", "--tail"},
       {},
       2,
       false,
       "error: a value is required for '--tail <TAIL>' but none was supplied"},
      {{"logs", "--since", "--tail="},
       {},
       2,
       false,
       "error: a value is required for '--since <SINCE>' but none was supplied"},
      {{"--profile"},
       {},
       2,
       false,
       "error: a value is required for '--profile <PROFILE>' but none was supplied"},
      {{"logs", "--tail=-5"},
       {},
       2,
       false,
       "error: invalid value '-5' for '--tail <TAIL>': the value holds an invalid digit"},
      {{"logs", "--tail", "5x"},
       {},
       2,
       false,
       "error: invalid value '5x' for '--tail <TAIL>': the value holds an invalid digit"},
      {{"logs", "--tail", "0x10"},
       {},
       2,
       false,
       "error: invalid value '0x10' for '--tail <TAIL>': the value holds an invalid digit"},
      {{"logs", "--tail="},
       {},
       2,
       false,
       "error: invalid value '' for '--tail <TAIL>': the value is empty"},
      {{"logs", "--tail", "18446744073709551616"},
       {},
       2,
       false,
       "error: invalid value '18446744073709551616' for '--tail <TAIL>': the value is too large "
       "(at most 18446744073709551615)"},
      {{"logs", "--since", not_utf8},
       {},
       2,
       false,
       "error: invalid value for '--since <SINCE>': not valid UTF-8"},
      {{"config", "set", not_utf8, "creds.json"},
       {},
       2,
       false,
       "error: invalid value for '<PROFILE>': not valid UTF-8"},
      {{"logs"},
       {{"KORVI_API_KEY", not_utf8}},
       2,
       false,
       "error: invalid value for '--api-key <API_KEY>' from the environment variable "
       "KORVI_API_KEY: not valid UTF-8"},
      {{"--profile", "dev", "list", "packages"},
       {{"KORVI_PROFILE", not_utf8}},
       2,
       false,
       "error: invalid value for '--profile <PROFILE>' from the environment variable "
       "KORVI_PROFILE: not valid UTF-8"},
  };
  for (const ExitCase& c : cases) {
    const auto parsed = parse_command_line(c.args, c.environment);
    const ParserExit* exit = std::get_if<ParserExit>(&parsed);
    ASSERT_NE(exit, nullptr) << testing::PrintToString(c.args);
    EXPECT_EQ(exit->status, c.status) << testing::PrintToString(c.args);
    const std::string& shown = c.on_stdout ? exit->out : exit->err;
    // When the text has no newline, find returns npos and substr keeps the whole string.
    EXPECT_EQ(shown.substr(0, shown.find('\n')), c.first_line) << testing::PrintToString(c.args);
    // The stream not under test must be empty, so no case may write to both.
    EXPECT_EQ(c.on_stdout ? exit->err : exit->out, "") << testing::PrintToString(c.args);
  }
}

TEST(ParseCommandLine, AUsageErrorShowsTheMessageTheUsageLineAndThePointerToHelp) {
  const auto parsed = parse_command_line({"get", "iflow"}, {});
  // Missing positionals are listed in declaration order, one per line in angle brackets, followed
  // by the usage line of the innermost command.
  EXPECT_EQ(std::get<ParserExit>(parsed).err,
            "error: the following required arguments were not provided:\n"
            "  <ID>\n"
            "  <VERSION>\n"
            "Usage: korvi get iflow [OPTIONS] <ID> <VERSION>\n"
            "Run with --help for more information.\n");
  const auto one_missing = parse_command_line({"deploy", "iflow", "MyFlow"}, {});
  // Only the positional still lacking is listed; the given id is not.
  EXPECT_EQ(std::get<ParserExit>(one_missing).err,
            "error: the following required arguments were not provided:\n"
            "  <VERSION>\n"
            "Usage: korvi deploy iflow [OPTIONS] <ID> <VERSION>\n"
            "Run with --help for more information.\n");
}

TEST(ParseCommandLine, AMissingSubcommandListsTheAvailableOnes) {
  // KORVI_PROFILE is set so the result is the error with its subcommand list (help included)
  // rather than list's help text.
  const auto parsed = parse_command_line({"list"}, profile_dev);
  EXPECT_EQ(std::get<ParserExit>(parsed).err,
            "error: 'korvi list' requires a subcommand but one was not provided\n"
            "  [subcommands: packages, iflows, service-endpoints, configurations, help]\n"
            "Usage: korvi list [OPTIONS] <COMMAND>\n"
            "Run with --help for more information.\n");
}

// The variable is checked at each level where --profile can stand and was not typed. Typing it at
// the root and at list still leaves packages to read the variable, so these lines are refused.
TEST(ParseCommandLine, AnInvalidProfileVariableIsRefusedAtEveryLevelThatTakesIt) {
  const EnvironmentVariables environment = {{"KORVI_PROFILE", not_utf8}};
  const std::vector<std::vector<std::string>> refused = {
      {"list", "packages"},
      {"--profile", "dev", "list", "packages"},
      {"--profile", "dev", "list", "--profile", "dev", "packages"},
      {"--profile", "dev", "config", "set", "dev", "creds.json"},
  };
  for (const auto& args : refused) {
    const auto parsed = parse_command_line(args, environment);
    ASSERT_TRUE(std::holds_alternative<ParserExit>(parsed)) << testing::PrintToString(args);
    EXPECT_EQ(std::get<ParserExit>(parsed).status, 2) << testing::PrintToString(args);
  }
  // With --profile typed at every level the variable is never read; the innermost value "c" is the
  // one kept.
  const auto typed_everywhere = parse_command_line(
      {"--profile", "a", "list", "--profile", "b", "packages", "--profile", "c"}, environment);
  ASSERT_TRUE(std::holds_alternative<Cli>(typed_everywhere));
  EXPECT_EQ(std::get<Cli>(typed_everywhere).profile, "c");
}

}  // namespace
}  // namespace korvi
