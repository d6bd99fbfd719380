// Bot processes of the real game binary at one table against a real relay; one is killed with
// SIGKILL in the middle of a round (once the master, once another player). The others finish
// that round or start the next within 30 s of game time, and the chips of the table, read from
// every player's preference store afterwards, changed only by the rules.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/PlayerPrefs.h"
#include "server/relay/RelayServer.h"
#include "support/ChildProcess.h"
#include "support/LocalServices.h"
#include "support/ProcessTests.h"

namespace tp::rounds {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Game seconds per wall second of the bots.
constexpr double kTimeScale = 4.0;

struct RoundLine {
    int n = 0;
    double time = 0;
    double pot = 0;
    int extra = 0;
    bool master = false;
    double chips = 0;
};

struct Bot {
    pid_t pid = -1;
    fs::path dir;
    bool alive = false;

    std::vector<RoundLine> Rounds() const {
        std::vector<RoundLine> out;
        std::ifstream in(dir / "out.txt");
        static const std::regex re(
            R"(round n=(\d+) t=([\d.]+) pot=(\d+) extra=(\d+) won=\d master=(\d) chips=(\d+))");
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, re))
                out.push_back({std::stoi(m[1]), std::stod(m[2]), std::stod(m[3]), std::stoi(m[4]),
                               m[5] == "1", std::stod(m[6])});
        return out;
    }
    float StoredChips() const {
        engine::SqlitePrefStore store((dir / "prefs.db").string());
        auto v = store.Get("GuestChips");
        return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
    }
};

class BotFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // The bots are whole game processes: the relay keeps its usual lobby push.
        services_.Start(server::RelayConfig{}.lobbyPushInterval);
        webPort_ = services_.webPort();
        root_ = testsupport::FreshTestDir("tp-faults");
    }
    void TearDown() override {
        for (auto& b : bots_) Kill(b);
        services_.Stop();
        fs::remove_all(root_);
    }

    Bot& Start(int seed) {
        Bot b;
        b.dir = root_ / ("bot" + std::to_string(seed));
        fs::create_directories(b.dir);
        std::ofstream(b.dir / "settings.json")
            << "{\"internet.checkUrl\": \"http://127.0.0.1:" << webPort_
            << "/\", \"headless.timeScale\": " << kTimeScale << "}";
        const std::string out = (b.dir / "out.txt").string();
        const std::string seedText = std::to_string(seed), dirText = b.dir.string();
        const std::string server = "127.0.0.1:" + std::to_string(services_.relayPort());
        const std::vector<std::string> args = {
            TP_GAME_BIN, "--headless", "--bot", "--trace-chips", "--seed",
            seedText,    "--data-dir", dirText, "--server",      server};
        b.pid = test::SpawnTied(args, out, (b.dir / "err.txt").string());
        EXPECT_GT(b.pid, 0);
        b.alive = true;
        bots_.push_back(b);
        return bots_.back();
    }
    // Asks the bot to stop; it leaves once none of its chips are in a pot.
    static void Stop(Bot& b) {
        if (!b.alive) return;
        ::kill(b.pid, SIGTERM);
        const auto end = Clock::now() + std::chrono::duration<double>(120.0 / kTimeScale);
        int status = 0;
        while (Clock::now() < end)
            if (::waitpid(b.pid, &status, WNOHANG) == b.pid) {
                b.alive = false;
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
                return;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        ADD_FAILURE() << b.dir << " did not stop";
        Kill(b);
    }
    static void Kill(Bot& b) {
        if (!b.alive) return;
        ::kill(b.pid, SIGKILL);
        int status = 0;
        ::waitpid(b.pid, &status, 0);
        b.alive = false;
    }

    // Three bots at one table until one of them is killed mid-round; the rest go on.
    void KillMidRound(bool master) {
        for (int seed : {21, 22, 23}) Start(seed);
        // The table runs: a round was decided with all three at the table.
        ASSERT_TRUE(testsupport::Within(90.0, [&] {
            for (auto& b : bots_)
                if (b.Rounds().empty()) return false;
            return true;
        })) << "the bots never played a round together";
        Bot* victim = nullptr;
        for (auto& b : bots_) {
            const auto r = b.Rounds();
            if (r.back().master == master && (!victim || master)) victim = &b;
        }
        ASSERT_NE(victim, nullptr);
        // Into the next round: the victim's stored balance falls below what it held after its
        // last result (paid), so its boot, and maybe a bet, is in the pot when it dies.
        size_t seen = victim->Rounds().size();
        float high = victim->StoredChips();
        ASSERT_TRUE(testsupport::Within(90.0, [&] {
            const size_t n = victim->Rounds().size();
            const float now = victim->StoredChips();
            if (n != seen) {
                seen = n;
                high = now;
                return false;
            }
            high = std::max(high, now);
            return now < high;
        })) << "the victim never staked in a round after its last result";
        std::vector<size_t> before;
        for (auto& b : bots_) before.push_back(b.Rounds().size());
        Kill(*victim);
        EXPECT_EQ(victim->Rounds().size(), seen) << "the round was decided before the kill";
        EXPECT_LT(victim->StoredChips(), high) << "the victim had no chips in the pot";
        const auto killedAt = Clock::now();
        // Each survivor decides a round within 30 game seconds.
        for (size_t i = 0; i < bots_.size(); ++i) {
            if (&bots_[i] == victim) continue;
            EXPECT_TRUE(testsupport::Within(30.0 / kTimeScale + 3.0,
                                            [&] { return bots_[i].Rounds().size() > before[i]; }))
                << "bot " << i << " decided no round after the kill";
        }
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - killedAt).count(),
                  30.0 / kTimeScale + 3.0);
        for (auto& b : bots_) Stop(b);

        // Chips: all three stores together hold what the table started with (the killed
        // player's stakes went to the winner of that round), but for the share a tied asker
        // leaves unpaid.
        double total = 0, tiedPots = 0;
        for (auto& b : bots_) {
            total += b.StoredChips();
            for (auto& r : b.Rounds())
                if (r.extra > 0) tiedPots += r.pot;
        }
        EXPECT_LE(total, 300000.0 + 1.0);
        EXPECT_GE(total, 300000.0 - tiedPots - 1.0);
        for (auto& b : bots_)
            for (auto& r : b.Rounds()) EXPECT_GT(r.chips, 0.0);
    }

    testsupport::LocalServices services_;
    int webPort_ = 0;
    fs::path root_;
    std::vector<Bot> bots_;
};

TEST_F(BotFaults, TheTableGoesOnWhenTheMasterIsKilledMidRound) {
    KillMidRound(true);
}

TEST_F(BotFaults, TheTableGoesOnWhenAnotherPlayerIsKilledMidRound) {
    KillMidRound(false);
}

}  // namespace
}  // namespace tp::rounds
