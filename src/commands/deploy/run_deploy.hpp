#pragma once

#include <filesystem>
#include <string>

#include "cli/commands.hpp"
#include "records/config_file.hpp"

namespace korvi {

// Deploys every entry of the batch file at `file` in file order under a spinner on standard
// error, after reading and parsing the whole file; stops at the first failure. The spinner line is
// cleared on both ways out. Throws Error "failed to read CSV file: {}" over the file's error (a
// text that is not UTF-8: "stream did not contain valid UTF-8"), the batch file's errors, "no
// deploy entries were found in {}", or the first failed deployment's error unchanged.
void deploy_bulk(const ConfigFile& store, const std::string& profile_name,
                 const std::filesystem::path& file);

// Carries out `deploy`: one flow with its id and version as typed, or a batch file. Throws the
// error of deploy_iflow or deploy_bulk unchanged.
void run_deploy(const DeployCommands& command, const ConfigFile& store,
                const std::string& profile_name);

}  // namespace korvi
