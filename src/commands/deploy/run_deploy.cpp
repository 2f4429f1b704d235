// commands/deploy/: deploy one flow, or every flow of a CSV batch file.

#include "commands/deploy/run_deploy.hpp"

#include <fmt/format.h>

#include <variant>

#include "base/error.hpp"
#include "base/files.hpp"
#include "base/path_display.hpp"
#include "base/text.hpp"
#include "commands/deploy/batch_file.hpp"
#include "commands/deploy/deploy_iflow.hpp"
#include "utils/spinner.hpp"

namespace korvi {
namespace {

// Both the read failure and the UTF-8 check fall under "failed to read CSV file: {path}".
std::string read_batch_file(const std::filesystem::path& file) {
  return with_context(fmt::format("failed to read CSV file: {}", display_form(file)), [&] {
    std::string text = read_file_bytes(file);
    if (!is_valid_utf8(text)) throw Error("stream did not contain valid UTF-8");
    return text;
  });
}

void deploy_entries(const ConfigFile& store, const std::string& profile_name,
                    const std::vector<DeployEntry>& entries, Spinner& spinner) {
  // The counter is set up in the loop's init statement and starts at 1, so three entries show
  // "[1/3]" through "[3/3]".
  for (std::size_t position = 1; const DeployEntry& entry : entries) {
    spinner.set_message(fmt::format("[{}/{}] deploying {} version {}", position++, entries.size(),
                                    entry.id, entry.version));
    // A failed deployment leaves the loop at once, and the later entries are never sent.
    deploy_iflow(store, profile_name, entry.id, entry.version);
  }
}

void carry_out(const deploy_commands::Iflow& iflow, const ConfigFile& store,
               const std::string& profile_name) {
  deploy_iflow(store, profile_name, iflow.id, iflow.version);
}

void carry_out(const deploy_commands::Bulk& bulk, const ConfigFile& store,
               const std::string& profile_name) {
  deploy_bulk(store, profile_name, bulk.file);
}

}  // namespace

// The whole file is read and parsed before any request is sent, so a malformed file deploys
// nothing.
void deploy_bulk(const ConfigFile& store, const std::string& profile_name,
                 const std::filesystem::path& file) {
  const std::vector<DeployEntry> entries = parse_deploy_csv(read_batch_file(file));
  // This is checked before the spinner exists, so an empty batch throws without showing a spinner.
  if (entries.empty()) {
    throw Error(fmt::format("no deploy entries were found in {}", display_form(file)));
  }
  const std::unique_ptr<Spinner> spinner = create_spinner(fmt::format(
      "[{}] deploying {} iflow(s) from {}", profile_name, entries.size(), display_form(file)));
  // The catch takes any exception, clears the spinner and rethrows it unchanged.
  try {
    deploy_entries(store, profile_name, entries, *spinner);
  } catch (...) {
    // Left standing, the spinner line would stay above the error report.
    spinner->finish_and_clear();
    throw;
  }
  // On success the spinner is cleared here as well, so neither way out leaves its line behind.
  spinner->finish_and_clear();
}

void run_deploy(const DeployCommands& command, const ConfigFile& store,
                const std::string& profile_name) {
  // std::visit chooses the carry_out overload from the alternative held by the command: Iflow
  // deploys one flow and Bulk goes to deploy_bulk.
  std::visit([&](const auto& deploy) { carry_out(deploy, store, profile_name); }, command);
}

}  // namespace korvi
