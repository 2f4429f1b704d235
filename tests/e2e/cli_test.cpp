/*
 * End-to-end tests that run the korvi executable in an isolated home and check its exit status,
 * standard output and standard error. Requested help prints to standard output with status 0.
 * Parser refusals exit with status 2 and write only to standard error, as "error: ...", a usage
 * line and a hint to run --help. Cases run against a TestTenant also check that no request reaches
 * it when the command line fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tenant_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// A value with a byte that is not valid UTF-8. It is fed through environment variables to see how
// each option read from the environment treats it.
const std::string not_utf8 =
    "d\xff"
    "ev";

// One help case: its arguments, extra environment variables, expected status, whether help appears
// on standard output rather than standard error, and substrings the help must contain.
struct HelpCase {
  std::vector<std::string> args;
  Environment environment;
  int status;
  bool on_stdout;
  std::vector<std::string> contents;
};

// Help asked for goes to standard output with status 0; help shown because a command was bare
// goes to standard error with status 2. No help names the hidden sandbox key.
TEST(CommandLine, PrintsHelpOnTheRightStream) {
  const KorviHome home;
  // A bare command's help goes to standard error with status 2. A KORVI_PROFILE that is not UTF-8
  // still lets "logs --help" succeed.
  const std::vector<HelpCase> cases = {
      {{},
       {},
       2,
       false,
       {"Usage: korvi [OPTIONS] <COMMAND>", "config", "list", "get", "deploy", "logs", "help",
        "--profile <PROFILE>", "Profile to use. Can also be set via KORVI_PROFILE env var"}},
      {{"-h"},
       {},
       0,
       true,
       {"KORVI CLI for OAuth config and package listing", "Usage: korvi [OPTIONS] <COMMAND>"}},
      {{"--help"}, {}, 0, true, {"KORVI CLI for OAuth config and package listing"}},
      {{"help"}, {}, 0, true, {"KORVI CLI for OAuth config and package listing"}},
      {{"config"},
       {},
       2,
       false,
       {"Usage: korvi config [OPTIONS] <COMMAND>", "set", "set-default",
        "Save OAuth credentials as a new profile from a JSON file"}},
      {{"list"},
       {},
       2,
       false,
       {"Usage: korvi list [OPTIONS] <COMMAND>", "service-endpoints",
        "List configurations of all integration flows"}},
      {{"get"}, {}, 2, false, {"Usage: korvi get [OPTIONS] <COMMAND>", "iflow"}},
      {{"help", "list", "iflows"},
       {},
       0,
       true,
       {"Usage: korvi list iflows [OPTIONS] [PACKAGE_ID]", "--all",
        "Fetch iflows from all packages"}},
      {{"config", "set", "--help"},
       {},
       0,
       true,
       {"Usage: korvi config set [OPTIONS] <PROFILE> <FILE>", "Profile name (e.g. dev, qa, prd)",
        "Path to the JSON file containing the OAuth config"}},
      {{"deploy", "--help"},
       {},
       0,
       true,
       {"Usage: korvi deploy [OPTIONS] [FILE] [COMMAND]", "iflow", "bulk", "help", "[FILE]",
        "Path to a CSV file with integration flow deploy entries"}},
      {{"deploy", "bulk", "--help"},
       {},
       0,
       true,
       {"Usage: korvi deploy bulk [OPTIONS] <FILE>",
        "Path to a CSV file with columns for iflow id and version"}},
      {{"get", "iflow", "-h"},
       {},
       0,
       true,
       {"Usage: korvi get iflow [OPTIONS] <ID> <VERSION>", "--configurations",
        "Also display the iflow's resources (scripts, schemas, mappings)"}},
      {{"logs", "--help"},
       {{"KORVI_API_KEY", "secret"}},
       0,
       true,
       {"Usage: korvi logs [OPTIONS] [IFLOW_ID]", "--tail <TAIL>", "--since-time <SINCE_TIME>",
        "-f", "Stream/follow new log entries"}},
      {{"logs", "--help"},
       {{"KORVI_PROFILE", not_utf8}},
       0,
       true,
       {"Show message processing logs for integration flows"}},
  };
  for (const HelpCase& c : cases) {
    const ProcessResult result = home.run(c.args, c.environment);
    EXPECT_EQ(result.status, c.status) << testing::PrintToString(c.args);
    const std::string& shown = c.on_stdout ? result.out : result.err;
    // The stream that does not carry the help must stay empty.
    EXPECT_EQ(c.on_stdout ? result.err : result.out, "") << testing::PrintToString(c.args);
    for (const std::string& text : c.contents) {
      EXPECT_THAT(shown, HasSubstr(text)) << testing::PrintToString(c.args);
    }
    // No help text may mention the api-key option, its variable or the sandbox, even when
    // KORVI_API_KEY is set.
    EXPECT_THAT(shown, AllOf(Not(HasSubstr("api-key")), Not(HasSubstr("API_KEY")),
                             Not(HasSubstr("sandbox"))));
  }
}

// One refusal case: arguments, environment, and the exact standard-error text expected.
struct ErrorCase {
  std::vector<std::string> args;
  Environment environment;
  std::string err;
};

TEST(CommandLine, RefusesAWrongCommandLineOnStandardErrorWithStatusTwo) {
  const KorviHome home;
  // A bare command lists its subcommands even when --profile is given. Surplus positionals are
  // quoted in order, a hex --tail is refused as an invalid digit, and a flag with "=value" is
  // refused. A non-UTF-8 environment value is refused naming the option it feeds. The usage line
  // is that of the command declaring the option: top level for the profile, logs for the key.
  const std::vector<ErrorCase> cases = {
      {{"--profile", "dev"},
       {},
       "error: 'korvi' requires a subcommand but one was not provided\n"
       "  [subcommands: config, list, get, deploy, logs, help]\n"
       "Usage: korvi [OPTIONS] <COMMAND>\n"
       "Run with --help for more information.\n"},
      {{"get"},
       {{"KORVI_PROFILE", "dev"}},
       "error: 'korvi get' requires a subcommand but one was not provided\n"
       "  [subcommands: iflow, help]\n"
       "Usage: korvi get [OPTIONS] <COMMAND>\n"
       "Run with --help for more information.\n"},
      {{"config", "set", "dev", "creds.json", "--profile", "x", "a", "b"},
       {},
       "error: unexpected arguments '--profile', 'x', 'a', 'b'\n"
       "Usage: korvi config set [OPTIONS] <PROFILE> <FILE>\n"
       "Run with --help for more information.\n"},
      {{"config", "set", "dev"},
       {},
       "error: the following required arguments were not provided:\n"
       "  <FILE>\n"
       "Usage: korvi config set [OPTIONS] <PROFILE> <FILE>\n"
       "Run with --help for more information.\n"},
      {{"deploy", "bulk"},
       {},
       "error: the following required arguments were not provided:\n"
       "  <FILE>\n"
       "Usage: korvi deploy bulk [OPTIONS] <FILE>\n"
       "Run with --help for more information.\n"},
      {{"deploy", ""},
       {},
       "error: invalid value '' for '[FILE]': a path cannot be empty\n"
       "Usage: korvi deploy [OPTIONS] [FILE] [COMMAND]\n"
       "Run with --help for more information.\n"},
      {{"logs", "--tail", "0x10"},
       {},
       "error: invalid value '0x10' for '--tail <TAIL>': the value holds an invalid digit\n"
       "Usage: korvi logs [OPTIONS] [IFLOW_ID]\n"
       "Run with --help for more information.\n"},
      {{"list", "configurations", "--csv=yes"},
       {},
       "error: a flag takes no value: '--csv=yes'\n"
       "Usage: korvi list configurations [OPTIONS] [FILTER]\n"
       "Run with --help for more information.\n"},
      {{"logs"},
       {{"KORVI_API_KEY", not_utf8}},
       "error: invalid value for '--api-key <API_KEY>' from the environment variable "
       "KORVI_API_KEY: not valid UTF-8\n"
       "Usage: korvi logs [OPTIONS] [IFLOW_ID]\n"
       "Run with --help for more information.\n"},
      {{"list", "packages"},
       {{"KORVI_PROFILE", not_utf8}},
       "error: invalid value for '--profile <PROFILE>' from the environment variable "
       "KORVI_PROFILE: not valid UTF-8\n"
       "Usage: korvi [OPTIONS] <COMMAND>\n"
       "Run with --help for more information.\n"},
  };
  // Each refusal is matched exactly on standard error, with nothing on standard output.
  for (const ErrorCase& c : cases) {
    const ProcessResult result = home.run(c.args, c.environment);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(c.args);
    EXPECT_EQ(result.err, c.err) << testing::PrintToString(c.args);
  }
}

// After an option of any command, a cluster of that command's short flags is an option word and
// the option lacks its value; nothing is sent. A word with a letter that is no short flag of the
// command at which the option stands, "-f" before the command logs among them, is its value.
TEST(CommandLine, RefusesAClusterOfTheCommandsShortFlagsAsAnOptionsValueAndKeepsOtherDashWords) {
  // Expected refusal for a --profile that got no value, given the usage line of the command where
  // it stands.
  const auto lacking_profile = [](const std::string& usage) {
    return "error: a value is required for '--profile <PROFILE>' but none was supplied\nUsage: " +
           usage + "\nRun with --help for more information.\n";
  };
  // In each case the word after --profile is built only from that command's short flags: -h
  // everywhere, plus -f under logs. So it reads as a cluster of flags, and --profile is left
  // without a value.
  const std::vector<RefusedCommandLine> refused = {
      {{"--profile", "-hh", "list", "packages"}, lacking_profile("korvi [OPTIONS] <COMMAND>")},
      {{"list", "--profile", "-hh", "packages"}, lacking_profile("korvi list [OPTIONS] <COMMAND>")},
      {{"list", "iflows", "--profile", "-hh"},
       lacking_profile("korvi list iflows [OPTIONS] [PACKAGE_ID]")},
      {{"get", "iflow", "MyFlow", "1.0.3", "--profile", "-hh"},
       lacking_profile("korvi get iflow [OPTIONS] <ID> <VERSION>")},
      {{"deploy", "bulk", "flows.csv", "--profile", "-hh"},
       lacking_profile("korvi deploy bulk [OPTIONS] <FILE>")},
      {{"logs", "--profile", "-hf"}, lacking_profile("korvi logs [OPTIONS] [IFLOW_ID]")},
  };
  expect_refused_before_any_request(refused);
  // These words hold a letter that is not a short flag where they stand. -f is not one at the top
  // level or under list iflows, and x is not one anywhere. So each word becomes the profile name,
  // and the run fails with status 1 because that profile does not exist.
  const std::vector<std::pair<std::vector<std::string>, std::string>> kept = {
      {{"--profile", "-fh", "logs"}, "-fh"},
      {{"list", "iflows", "--profile", "-f", "--all"}, "-f"},
      {{"get", "iflow", "MyFlow", "1.0.3", "--profile", "-hx"}, "-hx"},
      {{"logs", "--profile", "-x"}, "-x"},
  };
  for (const auto& [args, profile] : kept) {
    // Each case gets its own TenantHome, so no stored profile can match and the tenant's request
    // log starts empty.
    const TenantHome session;
    expect_result(session.run(args), "",
                  "Error: profile '" + profile + "' not found. Use 'korvi config set " + profile +
                      " <file>' to add it, or run 'korvi config list' to see available profiles.\n",
                  1);
    EXPECT_TRUE(session.tenant.requests().empty()) << testing::PrintToString(args);
  }
}

// Refusals whose wording is not pinned, checked only for their shape. They cover an unknown
// --version, repeated flags, a long --follow that logs lacks, surplus positionals and a --tail
// with no value.
TEST(CommandLine, ParserErrorsGoToStandardErrorWithStatusTwo) {
  const KorviHome home;
  const std::vector<std::vector<std::string>> cases = {
      {"--version"},        {"list", "iflows", "--all", "--all"},
      {"logs", "-f", "-f"}, {"logs", "--follow"},
      {"logs", "a", "b"},   {"get", "iflow", "MyFlow", "1.0.3", "extra"},
      {"logs", "--tail"},   {"config", "list", "extra"},
  };
  for (const auto& args : cases) {
    const ProcessResult result = home.run(args);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(args);
    EXPECT_EQ(result.out, "") << testing::PrintToString(args);
    EXPECT_THAT(result.err, AllOf(StartsWith("error: "), HasSubstr("\nUsage: korvi "),
                                  HasSubstr("Run with --help for more information.\n")))
        << testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace korvi::test
