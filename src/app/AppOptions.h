// The command line of teenpatti, parsed into one struct; main() then picks a runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tp {

struct AppOptions {
    bool headless = false;    // no window: bots, soak and load runs
    bool offline = false;     // start at the offline table instead of the menu
    bool bot = false;         // a seeded policy presses the user's buttons
    bool fast = false;        // step the game clock without waiting for real time
    bool traceChips = false;  // print each change of the user's chips on stdout
    int rounds = 0;           // with --bot: stop after this many rounds (0 = play on)
    std::optional<uint64_t> seed;
    std::string dataDir;         // prefs.db and settings.json
    std::string mode;            // online bot: simple, joker, muflis or hukam (default simple)
    std::string server;          // online: HOST:PORT of the relay (default the settings')
    double joinDeadline = 60.0;  // headless online: wall seconds to reach a table, else fail
    std::string screenshot;      // render off-screen after `after` seconds, write this PNG, exit
    double after = 3.0;
    std::vector<std::string> press;  // screenshot runs: objects to tap by name
    // Headless online: log in to the social network as this account instead of a guest; the
    // password comes from passwordFile or $TP_SOCIAL_PASSWORD, never the command line.
    std::string login;
    std::string passwordFile;
    bool traceTable = false;  // print what the table shows: seats, pictures, friend rows
    // Headless online, push invitations: invite the friend of this name to the bot's table;
    // follow invitations instead of looking for a table; open a private table at this
    // slider position instead of quick play.
    std::string invite;
    bool acceptInvites = false;
    int privatePosition = 0;
};

// $XDG_DATA_HOME/teenpatti, else ~/.local/share/teenpatti, else ./teenpatti-data.
std::string DefaultDataDir();

// Parses the command line. Answers an exit status when the program should stop now (help
// printed, or an error reported on stderr), or nullopt to go on with out filled in.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out);

}  // namespace tp
