// Argument parsing shared by the command groups: each parser answers the value or throws
// CLI::ValidationError naming the argument.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "cards/Hand.h"

namespace tp::cli {

// "regular", "joker", "muflis", "hukam" -> game mode 1, 2, 4, 5.
int ParseMode(const std::string& name, const std::string& text);
Hand ParseHandArg(const std::string& name, const std::string& text);
int ParseRankArg(const std::string& name, const std::string& text);
// A finite number; with nonNegative, below zero is refused too.
double ParseNumberArg(const std::string& name, const std::string& text, bool nonNegative);
int64_t ParseCountArg(const std::string& name, const std::string& text);
uint64_t ParseSeedArg(const std::string& name, const std::string& text);

// A chip figure as a plain number: whole numbers without decimals ("200000000").
std::string NumberText(double value);

// Adds --mode with its help text to a subcommand.
void AddModeOption(CLI::App& cmd, std::string& mode, const std::string& extraHelp = "");

}  // namespace tp::cli
