// tpcli nrbf: encodes and decodes the list texts of table remote calls.
#pragma once

namespace CLI {
class App;
}

namespace tp {

// Adds "nrbf encode --type string|int|float VALUE..." and "nrbf decode TEXT". Bad input
// throws CLI::ValidationError naming the argument and the fault, which tpcli's main prints
// as one line on stderr with exit status 2.
void AddNrbfCommands(CLI::App& app);

}  // namespace tp
