// tpcli nrbf: encodes and decodes the list texts of table remote calls.
#pragma once

namespace CLI {
class App;
}

namespace tp {

// Adds "nrbf encode --type string|int|float VALUE..." and "nrbf decode TEXT". Bad input
// prints one line naming the fault to stderr and exits with code 2.
void AddNrbfCommands(CLI::App& app);

}  // namespace tp
