// cli/: the command tree and the command values read from the command line, over CLI11.

#include "cli/command_tree.hpp"

#include <utility>

namespace korvi {
namespace {

// Builds a positional spec; its name stays empty, so display_name shows it by value_name alone, in
// angle brackets when required and square brackets when not.
ArgSpec positional(std::string id, std::string value_name, bool required, ValueType type,
                   std::string help) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.form = ArgForm::positional;
  arg.value_name = std::move(value_name);
  arg.required = required;
  arg.type = type;
  arg.help = std::move(help);
  return arg;
}

// Options built here are never required: the ArgSpec default of false is left as it is.
ArgSpec option(std::string id, std::string name, std::string value_name, ValueType type,
               std::string help) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.form = ArgForm::option;
  arg.name = std::move(name);
  arg.value_name = std::move(value_name);
  arg.type = type;
  arg.help = std::move(help);
  return arg;
}

// A flag takes no value, so value_name stays empty and display_name shows just its name, such as
// --all.
ArgSpec flag(std::string id, std::string name, std::string help) {
  ArgSpec arg;
  arg.id = std::move(id);
  arg.form = ArgForm::flag;
  arg.name = std::move(name);
  arg.type = ValueType::flag;
  arg.help = std::move(help);
  return arg;
}

// Takes the spec by value and returns it changed, so it can wrap an option() call inline, as for
// --profile and --api-key.
ArgSpec with_environment_fallback(ArgSpec arg, std::string variable) {
  arg.environment_variable = std::move(variable);
  return arg;
}

// The args default to none, which is how config list and list packages are built.
CommandSpec command(std::string name, std::string about, std::vector<ArgSpec> args = {}) {
  CommandSpec definition;
  definition.name = std::move(name);
  definition.about = std::move(about);
  definition.args = std::move(args);
  return definition;
}

// A command that only groups subcommands: it requires one and shows its help when bare.
CommandSpec group_command(std::string name, std::string about,
                          std::vector<CommandSpec> subcommands) {
  // The group settings are set after command() fills name and about, so a group differs from a
  // plain command only in these two fields and its subcommands.
  CommandSpec definition = command(std::move(name), std::move(about));
  definition.subcommand_required = true;
  definition.help_when_bare = true;
  definition.subcommands = std::move(subcommands);
  return definition;
}

// config holds set, list and set-default; both positionals of set are required, and set-default
// takes one required profile.
CommandSpec config_command() {
  return group_command("config", "Manage OAuth profiles",
                       {command("set", "Save OAuth credentials as a new profile from a JSON file",
                                {positional("profile", "PROFILE", true, ValueType::text,
                                            "Profile name (e.g. dev, qa, prd)"),
                                 positional("file", "FILE", true, ValueType::path,
                                            "Path to the JSON file containing the OAuth config")}),
                        command("list", "List all configured profiles"),
                        command("set-default", "Set the default profile",
                                {positional("profile", "PROFILE", true, ValueType::text,
                                            "Profile name to set as default")})});
}

// list iflows takes an optional PACKAGE_ID with an empty help next to the flag --all; nothing here
// makes the two exclusive or requires either.
CommandSpec list_command() {
  return group_command(
      "list", "List packages using the saved OAuth configuration",
      {command("packages", "List integration packages"),
       command("iflows", "List integration flows. Provide a package_id or use --all",
               {positional("package_id", "PACKAGE_ID", false, ValueType::text, ""),
                flag("all", "--all", "Fetch iflows from all packages")}),
       command("service-endpoints", "List service endpoints"),
       command("configurations", "List configurations of all integration flows",
               {positional("filter", "FILTER", false, ValueType::text,
                           "Filter by package ID or iflow name (exact match)"),
                flag("csv", "--csv", "Output in CSV format")})});
}

// Shared by get iflow and deploy iflow, so both take the same two required positionals in the
// order ID then VERSION.
std::vector<ArgSpec> iflow_id_and_version() {
  return {positional("id", "ID", true, ValueType::text, "The ID of the integration flow"),
          positional("version", "VERSION", true, ValueType::text,
                     "The version of the integration flow")};
}

// Starts from an empty group, so the only subcommand of get is the iflow that
// get_commands_augment_subcommands appends.
CommandSpec get_command() {
  return get_commands_augment_subcommands(
      group_command("get", "Get details of a single integration flow", {}));
}

// deploy is a plain command rather than a group: its subcommand is optional and it takes its own
// optional FILE, so both `deploy FILE` and `deploy bulk FILE` parse, and commands::Deploy keeps
// either.
CommandSpec deploy_command() {
  CommandSpec deploy = deploy_commands_augment_subcommands(
      command("deploy", "Deploy an integration flow or a CSV batch of integration flows"));
  deploy.args.push_back(positional("file", "FILE", false, ValueType::path,
                                   "Path to a CSV file with integration flow deploy entries"));
  return deploy;
}

// The API key may come from KORVI_API_KEY when --api-key is not given, and is kept out of every
// help.
CommandSpec logs_command() {
  ArgSpec api_key =
      with_environment_fallback(option("api_key", "--api-key", "API_KEY", ValueType::text,
                                       "API key for sandbox testing (bypasses OAuth)"),
                                "KORVI_API_KEY");
  api_key.hidden = true;
  return command("logs", "Show message processing logs for integration flows",
                 {positional("iflow_id", "IFLOW_ID", false, ValueType::text,
                             "Integration flow name (shows all flows if omitted)"),
                  option("tail", "--tail", "TAIL", ValueType::unsigned_integer,
                         "Number of recent log entries to show"),
                  option("since", "--since", "SINCE", ValueType::text,
                         "Show logs since relative duration (e.g. 1h, 30m, 7d)"),
                  option("since_time", "--since-time", "SINCE_TIME", ValueType::text,
                         "Show logs since absolute timestamp (ISO 8601)"),
                  flag("follow", "-f", "Stream/follow new log entries"), std::move(api_key)});
}

}  // namespace

// For a required positional with value_name FILE this gives "<FILE>", for an optional one
// "[FILE]", and for --tail with TAIL it gives "--tail <TAIL>"; the flag case leaves the switch to
// reach the final return of the bare name.
std::string display_name(const ArgSpec& arg) {
  switch (arg.form) {
    case ArgForm::positional:
      return arg.required ? "<" + arg.value_name + ">" : "[" + arg.value_name + "]";
    case ArgForm::option:
      return arg.name + " <" + arg.value_name + ">";
    case ArgForm::flag:
      break;
  }
  return arg.name;
}

// Takes get by value and returns it, so it chains onto a fresh group; iflow gets ID and VERSION,
// then the flags --configurations and --resources.
CommandSpec get_commands_augment_subcommands(CommandSpec get) {
  CommandSpec iflow =
      command("iflow", "Get details of a single integration flow", iflow_id_and_version());
  iflow.args.push_back(flag("configurations", "--configurations",
                            "Also display the iflow's externalised configuration parameters"));
  iflow.args.push_back(flag("resources", "--resources",
                            "Also display the iflow's resources (scripts, schemas, mappings)"));
  get.subcommands.push_back(std::move(iflow));
  return get;
}

// iflow is appended before bulk; the FILE of bulk is required, unlike the optional FILE of deploy
// itself.
CommandSpec deploy_commands_augment_subcommands(CommandSpec deploy) {
  deploy.subcommands.push_back(
      command("iflow", "Deploy a single integration flow", iflow_id_and_version()));
  deploy.subcommands.push_back(
      command("bulk", "Deploy multiple integration flows from a CSV file",
              {positional("file", "FILE", true, ValueType::path,
                          "Path to a CSV file with columns for iflow id and version")}));
  return deploy;
}

CommandSpec commands_augment_subcommands(CommandSpec root) {
  root.subcommands.push_back(config_command());
  root.subcommands.push_back(list_command());
  root.subcommands.push_back(get_command());
  root.subcommands.push_back(deploy_command());
  root.subcommands.push_back(logs_command());
  return root;
}

// --profile is global, so it is accepted after any subcommand, as in `korvi list packages
// --profile dev`, and KORVI_PROFILE fills it when absent; as the root is a group, a bare `korvi`
// prints help.
CommandSpec cli_command() {
  ArgSpec profile =
      with_environment_fallback(option("profile", "--profile", "PROFILE", ValueType::text,
                                       "Profile to use. Can also be set via KORVI_PROFILE env var"),
                                "KORVI_PROFILE");
  profile.global = true;
  CommandSpec root = group_command("korvi", "KORVI CLI for OAuth config and package listing", {});
  root.args.push_back(std::move(profile));
  return commands_augment_subcommands(std::move(root));
}

}  // namespace korvi
