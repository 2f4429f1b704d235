#pragma once

// The command values of one run: what the operator asked for, as parsed from the command line.
// The rest of the program reads only these values.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace korvi {

namespace config_commands {

struct Set {
  std::string profile;
  std::filesystem::path file;
  bool operator==(const Set&) const = default;
};

struct List {
  bool operator==(const List&) const = default;
};

struct SetDefault {
  std::string profile;
  bool operator==(const SetDefault&) const = default;
};

}  // namespace config_commands

using ConfigCommands =
    std::variant<config_commands::Set, config_commands::List, config_commands::SetDefault>;

namespace list_commands {

struct Packages {
  bool operator==(const Packages&) const = default;
};

struct Iflows {
  std::optional<std::string> package_id;
  bool all = false;
  bool operator==(const Iflows&) const = default;
};

struct ServiceEndpoints {
  bool operator==(const ServiceEndpoints&) const = default;
};

struct Configurations {
  std::optional<std::string> filter;
  bool csv = false;
  bool operator==(const Configurations&) const = default;
};

}  // namespace list_commands

using ListCommands = std::variant<list_commands::Packages, list_commands::Iflows,
                                  list_commands::ServiceEndpoints, list_commands::Configurations>;

namespace get_commands {

struct Iflow {
  std::string id;
  std::string version;
  bool configurations = false;
  bool resources = false;
  bool operator==(const Iflow&) const = default;
};

}  // namespace get_commands

using GetCommands = std::variant<get_commands::Iflow>;

namespace deploy_commands {

struct Iflow {
  std::string id;
  std::string version;
  bool operator==(const Iflow&) const = default;
};

struct Bulk {
  std::filesystem::path file;
  bool operator==(const Bulk&) const = default;
};

}  // namespace deploy_commands

using DeployCommands = std::variant<deploy_commands::Iflow, deploy_commands::Bulk>;

namespace commands {

struct Config {
  ConfigCommands command;
  bool operator==(const Config&) const = default;
};

struct List {
  ListCommands command;
  bool operator==(const List&) const = default;
};

struct Get {
  GetCommands command;
  bool operator==(const Get&) const = default;
};

// The only command whose subcommand is optional: it may hold a subcommand, a file, both or
// neither; the dispatch decides what each combination means.
struct Deploy {
  std::optional<DeployCommands> command;
  std::optional<std::filesystem::path> file;
  bool operator==(const Deploy&) const = default;
};

struct Logs {
  std::optional<std::string> iflow_id;
  std::optional<std::uint64_t> tail;
  std::optional<std::string> since;
  std::optional<std::string> since_time;
  bool follow = false;
  std::optional<std::string> api_key;
  bool operator==(const Logs&) const = default;
};

}  // namespace commands

using Commands =
    std::variant<commands::Config, commands::List, commands::Get, commands::Deploy, commands::Logs>;

// The whole command line: the global profile (from --profile or KORVI_PROFILE) and the command.
struct Cli {
  std::optional<std::string> profile;
  Commands command;
  bool operator==(const Cli&) const = default;
};

}  // namespace korvi
