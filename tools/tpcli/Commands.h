// The command groups of tpcli; main.cpp registers each. A group adds its subcommands to the
// app; a subcommand's callback prints its answer to stdout and reports bad input by throwing
// CLI::ValidationError naming the argument (main turns it into one line and status 2).
#pragma once

#include <CLI/CLI.hpp>

namespace tp::cli {

void AddCardCommands(CLI::App& app);
void AddLevelCommands(CLI::App& app);

}  // namespace tp::cli
