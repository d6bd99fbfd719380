// tpcli: referee a showdown, look up table levels, show amounts, audit the deal.
// A registry: each command group lives in its own file and adds its subcommands here.
#include <iostream>

#include "Commands.h"
#include "NrbfCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"tpcli: Teen Patti support and QA tool"};
    app.require_subcommand(1);
    tp::cli::AddCardCommands(app);
    tp::cli::AddLevelCommands(app);
    tp::AddNrbfCommands(app);
    // An unknown first word would otherwise read as a missing subcommand.
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const auto* sub : app.get_subcommands({})) known = known || sub->check_name(argv[1]);
        if (!known) {
            std::cerr << "tpcli: unknown subcommand '" << argv[1] << "' (see tpcli --help)\n";
            return 2;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Bad input: one line naming the argument.
        std::cerr << "tpcli: " << e.what() << "\n";
        return 2;
    } catch (const CLI::Error& e) {
        // A command that already reported its fault and chose the status.
        return e.get_exit_code();
    }
    return 0;
}
