#pragma once

// The layout of korvi's generated help: value names in angle brackets for option values and
// required positionals, in square brackets for optional positionals.

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace korvi {

// "Usage: korvi list iflows [OPTIONS] [PACKAGE_ID]" and a line break, for the command at `path`.
[[nodiscard]] std::string usage_line(const CLI::App& app, std::string_view path,
                                     bool subcommand_required);

class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(bool subcommand_required) : subcommand_required_(subcommand_required) {}

  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_option_name(const CLI::Option* option, bool is_positional) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
  std::string make_option_usage(const CLI::Option* option) const override;

 private:
  bool subcommand_required_;
};

}  // namespace korvi
