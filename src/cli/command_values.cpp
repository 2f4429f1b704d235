/*
 * Turns the parser's nested ArgMatches into the Cli value: each level takes its chosen subcommand
 * out of its matches, compares the name with those of the command tree, and takes each argument
 * value by id and type. Values are moved out and erased as they are taken, so each is read at most
 * once. A missing required value, a missing subcommand or an unknown name throws CliParseError
 * with a message for the operator.
 */
#include "cli/command_values.hpp"

#include <fmt/format.h>

#include <utility>

namespace korvi {
namespace {

// take_value gives nothing both for an absent id and for a value of another type, so a type
// mismatch is also reported as a missing argument.
template <typename T>
T take_required(ArgMatches& matches, std::string_view id) {
  std::optional<T> value = take_value<T>(matches, id);
  if (!value) {
    throw CliParseError{fmt::format("the following required argument was not provided: {}", id)};
  }
  return std::move(*value);
}

std::string take_text(ArgMatches& matches, std::string_view id) {
  return take_required<std::string>(matches, id);
}

std::filesystem::path take_path(ArgMatches& matches, std::string_view id) {
  return take_required<std::filesystem::path>(matches, id);
}

// Flags go through take_required, so a flag id with no bool in the matches throws instead of
// reading as false; this relies on the matches holding a bool for every flag, set or not.
bool take_flag(ArgMatches& matches, std::string_view id) {
  return take_required<bool>(matches, id);
}

// The name and result of the chosen subcommand, taken out of `matches`.
std::pair<std::string, ArgMatches> take_subcommand(ArgMatches& matches) {
  if (!matches.subcommand) {
    throw CliParseError{"a subcommand is required but one was not provided"};
  }
  std::pair<std::string, ArgMatches> chosen{std::move(matches.subcommand_name),
                                            std::move(*matches.subcommand)};
  // Resetting the pointer leaves the matches with no subcommand, so a second take on the same
  // level throws.
  matches.subcommand.reset();
  return chosen;
}

// Being noreturn lets each converter end on this call without a return after its last name test.
[[noreturn]] void unrecognized(std::string_view name) {
  throw CliParseError{fmt::format("the subcommand '{}' wasn't recognized", name)};
}

ConfigCommands config_commands_from_arg_matches(ArgMatches& matches) {
  auto [name, sub] = take_subcommand(matches);
  if (name == "set") {
    // Taking profile first means that when both values are missing, the error names profile.
    std::string profile = take_text(sub, "profile");
    return config_commands::Set{std::move(profile), take_path(sub, "file")};
  }
  if (name == "list") return config_commands::List{};
  if (name == "set-default") return config_commands::SetDefault{take_text(sub, "profile")};
  unrecognized(name);
}

ListCommands list_commands_from_arg_matches(ArgMatches& matches) {
  auto [name, sub] = take_subcommand(matches);
  if (name == "packages") return list_commands::Packages{};
  if (name == "iflows") {
    // package_id is optional, so its absence gives nothing rather than an error, while the flag
    // all must be present.
    std::optional<std::string> package_id = take_value<std::string>(sub, "package_id");
    return list_commands::Iflows{std::move(package_id), take_flag(sub, "all")};
  }
  if (name == "service-endpoints") return list_commands::ServiceEndpoints{};
  if (name == "configurations") {
    std::optional<std::string> filter = take_value<std::string>(sub, "filter");
    return list_commands::Configurations{std::move(filter), take_flag(sub, "csv")};
  }
  unrecognized(name);
}

commands::Deploy deploy_from_arg_matches(ArgMatches& matches) {
  commands::Deploy deploy;
  // Only a chosen iflow or bulk is converted; without a subcommand, command stays empty and only
  // file may be set.
  if (matches.subcommand &&
      (matches.subcommand_name == "iflow" || matches.subcommand_name == "bulk")) {
    deploy.command = deploy_commands_from_arg_matches(matches);
  }
  // The FILE of deploy bulk sits in the subcommand's own matches, so it never mixes with this
  // top-level file.
  deploy.file = take_value<std::filesystem::path>(matches, "file");
  return deploy;
}

commands::Logs logs_from_arg_matches(ArgMatches& matches) {
  commands::Logs logs;
  logs.iflow_id = take_value<std::string>(matches, "iflow_id");
  logs.tail = take_value<std::uint64_t>(matches, "tail");
  logs.since = take_value<std::string>(matches, "since");
  logs.since_time = take_value<std::string>(matches, "since_time");
  logs.follow = take_flag(matches, "follow");
  logs.api_key = take_value<std::string>(matches, "api_key");
  return logs;
}

Commands commands_from_arg_matches(ArgMatches& matches) {
  auto [name, sub] = take_subcommand(matches);
  if (name == "config") return commands::Config{config_commands_from_arg_matches(sub)};
  if (name == "list") return commands::List{list_commands_from_arg_matches(sub)};
  if (name == "get") return commands::Get{get_commands_from_arg_matches(sub)};
  if (name == "deploy") return deploy_from_arg_matches(sub);
  if (name == "logs") return logs_from_arg_matches(sub);
  unrecognized(name);
}

}  // namespace

GetCommands get_commands_from_arg_matches(ArgMatches& matches) {
  auto [name, sub] = take_subcommand(matches);
  // get has iflow as its only subcommand, so any other name is rejected before anything is read.
  if (name != "iflow") unrecognized(name);
  get_commands::Iflow iflow;
  iflow.id = take_text(sub, "id");
  iflow.version = take_text(sub, "version");
  iflow.configurations = take_flag(sub, "configurations");
  iflow.resources = take_flag(sub, "resources");
  return iflow;
}

DeployCommands deploy_commands_from_arg_matches(ArgMatches& matches) {
  auto [name, sub] = take_subcommand(matches);
  if (name == "iflow") {
    std::string id = take_text(sub, "id");
    return deploy_commands::Iflow{std::move(id), take_text(sub, "version")};
  }
  if (name == "bulk") return deploy_commands::Bulk{take_path(sub, "file")};
  unrecognized(name);
}

// The profile is taken from the root level's matches before the command is dispatched.
Cli cli_from_arg_matches(ArgMatches matches) {
  std::optional<std::string> profile = take_value<std::string>(matches, "profile");
  return Cli{std::move(profile), commands_from_arg_matches(matches)};
}

}  // namespace korvi
