/*
 * Builds the CLI11 App tree from the command definition of cli_command, pairing each ArgSpec with
 * its CLI::Option in a ParserCommand. It recurses through the subcommands. A global argument
 * defined at a level is added again to every level below it, unless that level defines the same
 * id. Each level with subcommands also gets a "help" subcommand. The remaining functions read the
 * parsed tree: the chosen subcommand, tidied help texts and the usage line.
 */
#include "cli/parser_tree.hpp"

#include <algorithm>

#include "cli/help_formatter.hpp"

namespace korvi {
namespace {

std::string bracketed_value_name(const ArgSpec& arg) {
  // A required argument shows as <NAME>, any other as [NAME].
  return arg.required ? "<" + arg.value_name + ">" : "[" + arg.value_name + "]";
}

CLI::Option* add_arg(CLI::App& app, const ArgSpec& arg) {
  CLI::Option* option = nullptr;
  switch (arg.form) {
    case ArgForm::positional:
      option = app.add_option(arg.id, arg.help)->option_text(bracketed_value_name(arg));
      break;
    case ArgForm::option:
      option = app.add_option(arg.name, arg.help)->type_name("<" + arg.value_name + ">");
      break;
    case ArgForm::flag:
      option = app.add_flag(arg.name)->description(arg.help)->disable_flag_override();
      break;
  }
  // Throw makes a repeated argument a parse error; parse_error_message reports it as used more
  // than once.
  option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  // An empty group keeps the option out of the generated help.
  if (arg.hidden) option->group("");
  return option;
}

bool defines_id(const CommandSpec& definition, const std::string& id) {
  return std::any_of(definition.args.begin(), definition.args.end(),
                     [&id](const ArgSpec& arg) { return arg.id == id; });
}

void add_help_command(ParserCommand& command) {
  command.help_command = command.app->add_subcommand(
      "help", "Print this message or the help of the given subcommand(s)");
  command.help_command->formatter(std::make_shared<HelpFormatter>(false));
  // TakeAll with extra args lets help take any number of words; "help list iflows" keeps both, in
  // order, in help_path.
  command.help_path =
      command.help_command->add_option("command", "The subcommand whose help to print")
          ->option_text("[COMMAND]...")
          ->allow_extra_args()
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void build_command(ParserCommand& command, const CommandSpec& definition, std::string path,
                   std::vector<const ArgSpec*> globals) {
  command.definition = &definition;
  command.path = std::move(path);
  CLI::App& app = *command.app;
  app.formatter(std::make_shared<HelpFormatter>(definition.subcommand_required));
  for (const ArgSpec& arg : definition.args) {
    command.args.emplace_back(&arg, add_arg(app, arg));
  }
  // Inherited globals are added after this level's own arguments and skipped where this level
  // defines the same id.
  for (const ArgSpec* global : globals) {
    if (!defines_id(definition, global->id)) command.args.emplace_back(global, add_arg(app, *global));
  }
  // A level's own globals join the list only after the inherited ones are added, so they reach
  // subcommands without being added twice here. globals is a copy, so siblings never see each
  // other's.
  for (const ArgSpec& arg : definition.args) {
    if (arg.global) globals.push_back(&arg);
  }
  if (definition.subcommands.empty()) return;
  // Zero to one subcommand per level. A missing subcommand is not a parse error, so level_values
  // can report it with its own message.
  app.require_subcommand(0, 1);
  command.subcommands.resize(definition.subcommands.size());
  for (std::size_t i = 0; i < definition.subcommands.size(); ++i) {
    const CommandSpec& sub = definition.subcommands[i];
    command.subcommands[i].app = app.add_subcommand(sub.name, sub.about);
    build_command(command.subcommands[i], sub, command.path + " " + sub.name, globals);
  }
  // The help command is not stored in subcommands, so chosen_subcommand never returns it and
  // callers test help_command separately.
  add_help_command(command);
}

}  // namespace

std::unique_ptr<ParserTree> build_parser_tree() {
  auto tree = std::make_unique<ParserTree>();
  // The definition lives in the heap-held tree, so the CommandSpec and ArgSpec pointers kept in
  // each ParserCommand stay valid for the tree's lifetime.
  tree->definition = cli_command();
  tree->app = std::make_unique<CLI::App>(tree->definition.about, tree->definition.name);
  tree->root.app = tree->app.get();
  build_command(tree->root, tree->definition, tree->definition.name, {});
  return tree;
}

namespace {

// The generated help of `app`, without the blanks that pad lines to the help column and with one
// final line break.
std::string tidy_help(const CLI::App& app, const std::string& path) {
  const std::string text = app.get_formatter()->make_help(&app, path, CLI::AppFormatMode::Normal);
  std::string tidy;
  std::size_t start = 0;
  while (start < text.size()) {
    // find gives npos for a last line without a break; min clamps it to the text's end.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line(text.data() + start, end - start);
    while (line.ends_with(' ')) line.remove_suffix(1);
    tidy.append(line);
    tidy += '\n';
    start = end + 1;
  }
  while (tidy.ends_with("\n\n")) tidy.pop_back();
  return tidy;
}

}  // namespace

std::string help_text(const ParserCommand& command) {
  return tidy_help(*command.app, command.path);
}

std::string help_command_text(const ParserCommand& command) {
  return tidy_help(*command.help_command, command.path + " help");
}

const ParserCommand* chosen_subcommand(const ParserCommand& command) {
  for (const ParserCommand& sub : command.subcommands) {
    // The parser allows one subcommand per level, so the first parsed one is the chosen one.
    if (sub.app->parsed()) return &sub;
  }
  return nullptr;
}

std::string usage_text(const ParserCommand& command) {
  return usage_line(*command.app, command.path, command.definition->subcommand_required);
}

}  // namespace korvi
