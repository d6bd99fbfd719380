/*
 * Turns the command line into an AppOptions and settles the data directory. Options are bound
 * straight to the fields of out, so whatever a field holds on entry is its default. Range checks
 * run inside the parse; whether options fit together is left to the runners, as in
 * RunHeadlessOffline and ReadLoginPassword.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace tp {

// A variable that is set but empty counts as unset; otherwise an empty HOME would give
// "/.local/share/teenpatti" at the file system root. The last resort is relative to the working
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/teenpatti";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/teenpatti";
    return "teenpatti-data";
}

std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out) {
    CLI::App app{"Teen Patti"};
    // Parsed into a local first, because out.seed must stay empty when the option is absent.
    uint64_t seed = 0;
    app.add_flag("--headless", out.headless, "Run with no window");
    app.add_flag("--offline", out.offline, "Start at the offline table against computer players");
    app.add_flag("--bot", out.bot, "A seeded policy plays the user's seat");
    app.add_option("--rounds", out.rounds, "With --bot: rounds to play, then print the result line")
        ->check(CLI::NonNegativeNumber);
    auto* seedOpt =
        app.add_option("--seed", seed, "Seed of the game's random source and of the bot");
    app.add_flag("--fast", out.fast, "Step the game clock without waiting for real time");
    app.add_flag("--trace-chips", out.traceChips, "Print every change of the user's chips");
    // Any text is accepted here and stored as it stands; the parse does not compare it with the
    // four names.
    app.add_option("--mode", out.mode, "Online bot: quick play in simple, joker, muflis or hukam");
    app.add_option("--server", out.server, "Online: the relay at HOST:PORT");
    // Zero is refused here, unlike --rounds, where 0 means to play on, and --after, where it means
    // no wait.
    app.add_option("--join-deadline", out.joinDeadline,
                   "Headless online: seconds to reach the service and sit at a table, else "
                   "exit with the reason")
        ->check(CLI::PositiveNumber);
    app.add_option("--data-dir", out.dataDir, "Directory of prefs.db and settings.json");
    app.add_option("--screenshot", out.screenshot, "Render off-screen, write this PNG and exit");
    app.add_option("--after", out.after, "With --screenshot: seconds of game time to run first")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--press", out.press,
                   "With --screenshot: tap the object of this name once it shows (repeatable)");
    app.add_option("--login", out.login,
                   "Headless online: log in to the social network as NAME (password from "
                   "--password-file or $TP_SOCIAL_PASSWORD)");
    app.add_option("--password-file", out.passwordFile,
                   "With --login: the file holding the password (its first line)");
    app.add_flag("--trace-table", out.traceTable,
                 "Headless online: print a line whenever a seat, picture or friend row changes");
    app.add_option("--invite", out.invite,
                   "Headless online, logged in: invite the friend of this name to the table");
    app.add_flag("--accept-invites", out.acceptInvites,
                 "Headless online: wait for an invitation instead of looking for a table, "
                 "and follow the friend who sent it");
    // The range starts at 1, so the field's default of 0 can only mean that the option was not
    // given.
    app.add_option("--private", out.privatePosition,
                   "Headless online: open a private table at this boot position (1 to 21) "
                   "instead of quick play")
        ->check(CLI::Range(1, 21));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports help as a ParseError as well. exit() prints the text and gives 0 for help
        // and a nonzero status for a real error, so the caller must test for a value, not for
        // nonzero.
        return app.exit(e);
    }
    // Counting occurrences tells "--seed 0", a valid seed, from no seed at all.
    if (seedOpt->count() > 0) out.seed = seed;
    if (out.dataDir.empty()) out.dataDir = DefaultDataDir();
    return std::nullopt;
}

}  // namespace tp
