/*
 * Tests cli_from_arg_matches, which turns a tree of ArgMatches into a Cli value or throws
 * CliParseError, and format_cli_parse_error, which wraps a message for stderr. The helper level
 * builds one ArgMatches node by hand, so cases can describe trees that name unknown subcommands or
 * lack values.
 */
#include "cli/command_values.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "cli/parse_command_line.hpp"

namespace korvi {
namespace {

// Builds one level of matches. A given child is moved into a unique_ptr, which is how ArgMatches
// holds its subcommand.
ArgMatches level(std::map<std::string, ArgValue, std::less<>> values,
                 std::string subcommand_name = {}, std::optional<ArgMatches> subcommand = {}) {
  ArgMatches matches;
  matches.values = std::move(values);
  matches.subcommand_name = std::move(subcommand_name);
  if (subcommand) matches.subcommand = std::make_unique<ArgMatches>(std::move(*subcommand));
  return matches;
}

// Returns the CliParseError message, or "no error" when conversion succeeds, so a missing throw
// appears as a mismatch in EXPECT_EQ.
std::string conversion_error(ArgMatches matches) {
  try {
    // The Cli result is discarded; only whether the conversion throws matters.
    static_cast<void>(cli_from_arg_matches(std::move(matches)));
  } catch (const CliParseError& error) {
    return error.message;
  }
  return "no error";
}

// Names are matched exactly, so "Packages" is unknown. Values are checked in reading order:
// profile before file, and id before version. Follow must be present in the matches for logs even
// though it is a flag.
TEST(CliFromArgMatches, ReportsTheFirstMissingValueInReadingOrder) {
  EXPECT_EQ(conversion_error(level({})), "a subcommand is required but one was not provided");
  EXPECT_EQ(conversion_error(level({}, "status", level({}))),
            "the subcommand 'status' wasn't recognized");
  EXPECT_EQ(conversion_error(level({}, "list", level({}, "Packages", level({})))),
            "the subcommand 'Packages' wasn't recognized");
  EXPECT_EQ(conversion_error(level({}, "config", level({}, "set", level({})))),
            "the following required argument was not provided: profile");
  EXPECT_EQ(conversion_error(
                level({}, "config", level({}, "set", level({{"profile", std::string("dev")}})))),
            "the following required argument was not provided: file");
  EXPECT_EQ(conversion_error(
                level({}, "get", level({}, "iflow", level({{"version", std::string("1")}})))),
            "the following required argument was not provided: id");
  EXPECT_EQ(conversion_error(level({}, "logs", level({{"tail", std::uint64_t{3}}}))),
            "the following required argument was not provided: follow");
  EXPECT_EQ(conversion_error(level({}, "get", level({}))),
            "a subcommand is required but one was not provided");
}

// A deploy subcommand named "help" gives no error: the command stays nullopt and the file is still
// read.
TEST(CliFromArgMatches, ADeploySubcommandOtherThanIflowOrBulkLeavesTheCommandAbsent) {
  const Cli cli = cli_from_arg_matches(
      level({{"profile", std::string("dev")}}, "deploy",
            level({{"file", std::filesystem::path("a.csv")}}, "help", level({}))));
  EXPECT_TRUE(cli == (Cli{"dev", commands::Deploy{std::nullopt, "a.csv"}}));
}

// The usage line is the root's whatever the message names, and the result ends with the pointer to
// --help.
TEST(FormatCliParseError, UsesTheRootUsageLine) {
  EXPECT_EQ(format_cli_parse_error({"the subcommand 'x' wasn't recognized"}),
            "error: the subcommand 'x' wasn't recognized\n"
            "Usage: korvi [OPTIONS] <COMMAND>\n"
            "Run with --help for more information.\n");
}

}  // namespace
}  // namespace korvi
