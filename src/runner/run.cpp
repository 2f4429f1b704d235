// runner/: the dispatch, from the command values to the command that carries them out.

#include "runner/run.hpp"

#include <variant>

#include "base/clock.hpp"
#include "base/environment.hpp"
#include "base/error.hpp"
#include "base/waiter.hpp"
#include "cli/parse_command_line.hpp"
#include "commands/config/config_commands.hpp"
#include "commands/config/config_set.hpp"
#include "commands/deploy/run_deploy.hpp"
#include "commands/get/get_iflow.hpp"
#include "commands/list/list_configurations.hpp"
#include "commands/list/list_iflows.hpp"
#include "commands/list/list_packages.hpp"
#include "commands/list/list_service_endpoints.hpp"
#include "commands/logs/logs.hpp"
#include "config/profile_store.hpp"

namespace korvi {
namespace {

// One callable out of several lambdas, for std::visit: every alternative must have its overload,
// so a command value that is not dispatched does not compile.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// The config commands read or write the store themselves; --profile plays no part in them.
void run_config(const ConfigCommands& command) {
  std::visit(Overloaded{
                 [](const config_commands::Set& set) { config_set(set.profile, set.file); },
                 [](const config_commands::List&) { config_list(); },
                 [](const config_commands::SetDefault& set_default) {
                   config_set_default(set_default.profile);
                 },
             },
             command);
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
  std::visit(Overloaded{
                 [&](const list_commands::Packages&) { list_packages(config, profile_name); },
                 [&](const list_commands::Iflows& iflows) {
                   list_iflows(config, profile_name, iflows.package_id, iflows.all);
                 },
                 [&](const list_commands::ServiceEndpoints&) {
                   list_service_endpoints(config, profile_name);
                 },
                 [&](const list_commands::Configurations& configurations) {
                   list_configurations(config, profile_name, configurations.filter,
                                       configurations.csv);
                 },
             },
             command);
}

void run_get(const GetCommands& command, const ConfigFile& config,
             const std::string& profile_name) {
  std::visit(
      Overloaded{
          [&](const get_commands::Iflow& iflow) {
            get_iflow(iflow.id, iflow.version, config, profile_name,
                      {iflow.configurations, iflow.resources});
          },
      },
      command);
}

// The store and the profile of a command that works on a tenant, loaded and chosen before the
// command itself checks anything.
struct ChosenProfile {
  ConfigFile config;
  std::string name;
};

ChosenProfile choose_profile(const Cli& cli) {
  ConfigFile config = load_config();
  std::string name = resolve_profile_name(cli.profile, config);
  return {std::move(config), std::move(name)};
}

void dispatch(const Cli& cli) {
  std::visit(Overloaded{
                 [](const commands::Config& config) { run_config(config.command); },
                 [&](const commands::List& list) {
                   const ChosenProfile profile = choose_profile(cli);
                   run_list(list.command, profile.config, profile.name);
                 },
                 [&](const commands::Get& get) {
                   const ChosenProfile profile = choose_profile(cli);
                   run_get(get.command, profile.config, profile.name);
                 },
                 [&](const commands::Deploy& deploy) {
                   const ChosenProfile profile = choose_profile(cli);
                   run_deploy(chosen_deploy_command(deploy), profile.config, profile.name);
                 },
                 [&](const commands::Logs& logs) {
                   const ChosenProfile profile = choose_profile(cli);
                   run_logs(logs, profile.config, profile.name, system_clock(), system_waiter());
                 },
             },
             cli.command);
}

}  // namespace

std::optional<ParserExit> run(const std::vector<std::string>& args) {
  std::variant<Cli, ParserExit> parsed = parse_command_line(args, read_process_environment());
  if (auto* exit = std::get_if<ParserExit>(&parsed)) return std::move(*exit);
  dispatch(std::get<Cli>(parsed));
  return std::nullopt;
}

}  // namespace korvi
