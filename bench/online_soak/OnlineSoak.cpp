// The online soak (not in CI): teenpatti-server and five bot processes of the game binary for
// 30 minutes (--minutes), then the figures: rounds completed, stalls (no round decided for
// 120 s of game time while a bot is at the table), crashes (a bot that died; one out of chips
// leaves with status 3 and is counted apart), and the chip balance check over every bot's
// preference store.
//   online_soak [--minutes M] [--time-scale S] [--bots N]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/PlayerPrefs.h"

// Runs a whole local table as child processes and judges it from what they leave on disk. main
// starts the server, then the bots, each with its own directory under one temporary root, and
// polls their output files twice a second for new round lines. The bots are stopped before the
// server, and their preference stores are opened only after every bot has been waited for, so the
// chip total is read when no bot is still playing. The root is deleted last, once all figures are
// taken.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Game time, so main divides it by the time scale: at scale 4 a bot may go 30 wall seconds without
// a round.
constexpr double kStallGameSeconds = 120.0;
constexpr double kStartChips = 100000.0;

// Returns the child's pid, or -1 if it could not be started. args[0] must be a path, since
// posix_spawn does not search PATH. Output is appended to the two files, which are created if
// absent.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::vector<char*> argv;
    // argv needs writable char pointers, so they point into this copy, which must stay alive and
    // unchanged until posix_spawn returns.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// What the polls know of one bot. pid is above zero only while the child has not been waited for,
// and every later kill or waitpid on a bot depends on that.
struct Bot {
    pid_t pid = -1;
    fs::path dir;
    // Round lines already counted, not all lines in the output file.
    size_t lines = 0;
    double tiedPots = 0;
    Clock::time_point lastRound;
    bool stalled = false;
};

}  // namespace

int main(int argc, char** argv) {
    double minutes = 30.0, timeScale = 1.0;
    int botCount = 5;
    // Arguments are read in pairs; an unknown name is skipped with its value, and a last name
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--minutes")) minutes = std::stod(argv[i + 1]);
        if (!std::strcmp(argv[i], "--time-scale")) timeScale = std::stod(argv[i + 1]);
        if (!std::strcmp(argv[i], "--bots")) botCount = std::stoi(argv[i + 1]);
    }
    const fs::path bin = fs::path(argv[0]).parent_path();
    const fs::path root =
        fs::temp_directory_path() / ("tp-online-soak-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // The pid spreads parallel runs over different ports: pid 4321 gives relay 25376 and web
    // 26376. The two ranges, 25055 to 26054 and 26055 to 27054, never overlap.
    const int relayPort = 25055 + ::getpid() % 1000, webPort = relayPort + 1000;

    const pid_t server = Spawn({(bin / "teenpatti-server").string(), "--relay-port",
                                std::to_string(relayPort), "--web-port", std::to_string(webPort),
                                "--quiet", "--data-dir", (root / "server").string()},
                               root / "server.out", root / "server.err");
    std::this_thread::sleep_for(std::chrono::seconds(1));

    std::vector<Bot> bots(static_cast<size_t>(botCount));
    const auto start = Clock::now();
    for (int i = 0; i < botCount; ++i) {
        Bot& b = bots[static_cast<size_t>(i)];
        b.dir = root / ("bot" + std::to_string(i));
        fs::create_directories(b.dir);
        // The temporary stream closes at the end of this statement, so the settings are written
        // before the bot starts.
        std::ofstream(b.dir / "settings.json")
            << "{\"internet.checkUrl\": \"http://127.0.0.1:" << webPort
            << "/\", \"headless.timeScale\": " << timeScale << "}";
        b.pid = Spawn({(bin / "teenpatti").string(), "--headless", "--bot", "--trace-chips",
                       "--seed", std::to_string(100 + i), "--data-dir", b.dir.string(), "--server",
                       "127.0.0.1:" + std::to_string(relayPort)},
                      b.dir / "out.txt", b.dir / "err.txt");
        // Idle time counts from the common start, so a bot that never finishes a first round is
        // also reported as stalled.
        b.lastRound = start;
    }

    static const std::regex re(R"(round n=\d+ t=[\d.]+ pot=(\d+) extra=(\d+))");
    int crashes = 0, stalls = 0, broke = 0;
    size_t botRounds = 0;
    std::vector<Clock::time_point> results;  // wall time of every new round line, all bots
    const auto end = start + std::chrono::duration<double>(minutes * 60.0);
    const double stallWall = kStallGameSeconds / timeScale;
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        for (auto& b : bots) {
            if (b.pid > 0) {
                int status = 0;
                // WNOHANG makes this return 0 at once while the bot runs, so one live bot never
                // holds up the polling of the others.
                if (::waitpid(b.pid, &status, WNOHANG) == b.pid) {
                    // Status 3: the bot ran out of chips and left; anything else is a crash.
                    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
                        ++broke;
                    } else {
                        ++crashes;
                        std::fprintf(stderr, "soak: %s exited (status %d)\n", b.dir.c_str(),
                                     status);
                    }
                    b.pid = -1;
                }
            }
            // The file is read from the top on each poll, also for a bot that has exited, so its
            // last rounds still count. With 12 lines counted before and 14 now present, only the
            // 13th and 14th pass the check on b.lines.
            std::ifstream in(b.dir / "out.txt");
            std::string line;
            size_t n = 0;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, re)) continue;
                if (++n <= b.lines) continue;
                b.lines = n;
                ++botRounds;
                b.lastRound = Clock::now();
                b.stalled = false;
                results.push_back(b.lastRound);
                // The second group is the extra field; only rounds where it is above zero add
                // their pot to the tolerance of the chip check.
                if (std::stoi(m[2]) > 0) b.tiedPots += std::stod(m[1]);
            }
            const double idle = std::chrono::duration<double>(Clock::now() - b.lastRound).count();
            // The flag counts one long silence once; a new round line clears it, so a later
            // silence counts again.
            if (b.pid > 0 && !b.stalled && idle > stallWall) {
                b.stalled = true;
                ++stalls;
                std::fprintf(stderr, "soak: %s decided no round for %.0f s\n", b.dir.c_str(), idle);
            }
        }
    }

    // Each bot leaves at the next point where none of its chips are in a pot.
    for (auto& b : bots)
        if (b.pid > 0) ::kill(b.pid, SIGTERM);
    // One deadline shared by all bots, not one each: at scale 4 they have 60 wall seconds
    // together.
    const auto stopBy = Clock::now() + std::chrono::duration<double>(240.0 / timeScale);
    for (auto& b : bots) {
        while (b.pid > 0 && ::waitpid(b.pid, nullptr, WNOHANG) != b.pid) {
            if (Clock::now() > stopBy) {
                std::fprintf(stderr, "soak: %s did not stop\n", b.dir.c_str());
                ::kill(b.pid, SIGKILL);
                ::waitpid(b.pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        b.pid = -1;
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);

    // Table rounds: the round lines of one result arrive within a second of each other.
    std::sort(results.begin(), results.end());
    size_t tableRounds = 0;
    // The gap is measured to the previous line, not to the first of the group: lines at 0, 0.4,
    // 0.8 and 10 seconds make two table rounds.
    for (size_t i = 0; i < results.size(); ++i)
        if (i == 0 || results[i] - results[i - 1] > std::chrono::seconds(1)) ++tableRounds;
    double total = 0, tied = 0;
    for (auto& b : bots) {
        tp::engine::SqlitePrefStore store((b.dir / "prefs.db").string());
        auto v = store.Get("GuestChips");
        // A store without the key, or with a value that is not a float, adds nothing to the total.
        total += v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
        tied += b.tiedPots;
    }
    const double expected = kStartChips * botCount;
    // Chips may be missing up to the tied pots but may not appear from nowhere. With five bots and
    // 3000 tied, totals from 496999 to 500001 pass.
    const bool chipsOk = total <= expected + 1.0 && total >= expected - tied - 1.0;
    std::printf(
        "minutes=%.1f time_scale=%.1f bots=%d table_rounds=%zu bot_rounds=%zu stalls=%d crashes=%d "
        "broke=%d chips=%.0f expected=%.0f tied_pots=%.0f chips_ok=%d\n",
        minutes, timeScale, botCount, tableRounds, botRounds, stalls, crashes, broke, total,
        expected, tied, chipsOk ? 1 : 0);
    fs::remove_all(root);
    // Bots that ran out of chips are printed but do not fail the run.
    return stalls == 0 && crashes == 0 && chipsOk ? 0 : 1;
}
