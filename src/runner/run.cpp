#include "runner/run.hpp"

#include <variant>

#include "base/environment.hpp"
#include "base/error.hpp"
#include "cli/parse_command_line.hpp"
#include "config/config_commands.hpp"
#include "config/profile_store.hpp"
#include "runner/config_set.hpp"
#include "runner/list_packages.hpp"
#include "runner/list_service_endpoints.hpp"

namespace korvi {
namespace {

// The config commands read or write the store themselves; --profile plays no part in them.
void run_config(const ConfigCommands& command) {
  if (const auto* set = std::get_if<config_commands::Set>(&command)) {
    config_set(set->profile, set->file);
  } else if (std::holds_alternative<config_commands::List>(command)) {
    config_list();
  } else {
    config_set_default(std::get<config_commands::SetDefault>(command).profile);
  }
}

// The deploy to carry out: the subcommand when given, else the positional FILE as a batch.
DeployCommands chosen_deploy_command(const commands::Deploy& deploy) {
  if (deploy.command) return *deploy.command;
  if (deploy.file) return deploy_commands::Bulk{*deploy.file};
  throw Error(
      "provide either 'iflow <id> <version>', 'bulk <file.csv>', or a CSV file path directly");
}

void run_list(const ListCommands& command, const ConfigFile& config,
              const std::string& profile_name) {
  if (std::holds_alternative<list_commands::Packages>(command)) {
    list_packages(config, profile_name);
  } else if (std::holds_alternative<list_commands::ServiceEndpoints>(command)) {
    list_service_endpoints(config, profile_name);
  } else {
    throw Error("this command is not available yet");
  }
}

// Every other command works on a tenant: the store is loaded and the profile chosen first.
void run_tenant_command(const Cli& cli) {
  const ConfigFile config = load_config();
  const std::string profile_name = resolve_profile_name(cli.profile, config);
  if (const auto* list = std::get_if<commands::List>(&cli.command)) {
    run_list(list->command, config, profile_name);
    return;
  }
  if (const auto* deploy = std::get_if<commands::Deploy>(&cli.command)) {
    static_cast<void>(chosen_deploy_command(*deploy));
  }
  throw Error("this command is not available yet");
}

}  // namespace

std::optional<ParserExit> run(const std::vector<std::string>& args) {
  std::variant<Cli, ParserExit> parsed = parse_command_line(args, read_process_environment());
  if (auto* exit = std::get_if<ParserExit>(&parsed)) return std::move(*exit);
  const Cli& cli = std::get<Cli>(parsed);
  if (const auto* config = std::get_if<commands::Config>(&cli.command)) {
    run_config(config->command);
  } else {
    run_tenant_command(cli);
  }
  return std::nullopt;
}

}  // namespace korvi
