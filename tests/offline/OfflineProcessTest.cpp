// The game binary as a child process: the headless offline run prints one line and the same
// seed gives the same game; and a child killed with SIGKILL at random moments never loses or
// doubles a chip: "AiCash" always holds the chips the table held last.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/PlayerPrefs.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

struct Child {
    std::string out;
    int status = -1;  // exit status, or -signal when killed
};

// Runs the game with args; kills it with SIGKILL after killAfterMs when that is >= 0,
// counted from the start, or from its first output when fromFirstOutput is set (so a slow
// start on a busy machine still gets killed in play).
Child RunGame(const std::vector<std::string>& args, int killAfterMs = -1,
              bool fromFirstOutput = false) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    const pid_t pid = tp::test::ForkTiedToParent();
    if (pid == 0) {
        dup2(pipeFd[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        close(pipeFd[0]);
        std::vector<char*> argv;
        std::string bin = TP_TEENPATTI_BIN;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFd[1]);
    Child c;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
    bool armed = !fromFirstOutput;
    bool killed = false;
    char buf[4096];
    for (;;) {
        int timeout = 1000;
        if (!armed && !c.out.empty()) {
            armed = true;
            deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
        }
        if (killAfterMs >= 0 && armed && !killed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) {
                kill(pid, SIGKILL);
                killed = true;
            } else {
                timeout = static_cast<int>(left);
            }
        }
        pollfd p{pipeFd[0], POLLIN, 0};
        if (poll(&p, 1, timeout) <= 0) continue;
        const ssize_t n = read(pipeFd[0], buf, sizeof buf);
        if (n <= 0) break;  // the child is gone and its output drained
        c.out.append(buf, static_cast<size_t>(n));
    }
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return c;
}

fs::path FreshDir(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("tp_offline_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

float StoredCash(const fs::path& dir) {
    tp::engine::SqlitePrefStore store((dir / "prefs.db").string());
    auto v = store.Get("AiCash");
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : -1.0f;
}

std::vector<std::string> BotArgs(const fs::path& dir, int rounds, int seed) {
    return {"--headless", "--offline",          "--bot",
            "--fast",     "--rounds",           std::to_string(rounds),
            "--seed",     std::to_string(seed), "--data-dir",
            dir.string()};
}

TEST(OfflineBinary, PrintsOneLineAndTheSameSeedPlaysTheSameGame) {
    const fs::path a = FreshDir("a"), b = FreshDir("b");
    const Child first = RunGame(BotArgs(a, 12, 21));
    const Child second = RunGame(BotArgs(b, 12, 21));
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(first.out, m, std::regex("rounds=12 wins=(\\d+) aicash=(\\d+)\n")))
        << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_FLOAT_EQ(StoredCash(a), std::stof(m[2].str()));
    // Another seed plays another game (the balances of two games rarely agree).
    const Child other = RunGame(BotArgs(FreshDir("c"), 12, 22));
    EXPECT_NE(first.out, other.out);
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(OfflineBinary, RefusesWhatItCannotRunWithAClearStatus) {
    const fs::path dir = FreshDir("refuse");
    EXPECT_NE(RunGame({"--headless", "--offline", "--data-dir", dir.string()}).status, 0)
        << "no one plays";
    EXPECT_NE(RunGame({"--headless", "--rounds", "x"}).status, 0);
    {
        tp::engine::SqlitePrefStore store((dir / "prefs.db").string());
        store.Set("1stTimeAi", 1);
        store.Set("AiCash", 300.0f);
    }
    const Child poor = RunGame(BotArgs(dir, 3, 1));
    EXPECT_NE(poor.status, 0);
    EXPECT_FLOAT_EQ(StoredCash(dir), 300.0f) << "a refused start leaves the balance alone";
    fs::remove_all(dir);
}

// The chips a trace says the table held: the last stored value, and a pending one when the
// kill came between the announcement of a change and its store.
struct Trace {
    float first = -1, committed = -1, pending = -1;
    int changes = 0;
};

Trace ParseTrace(const std::string& out) {
    Trace t;
    std::istringstream in(out);
    std::string word;
    float value = 0;
    while (in >> word >> value) {
        if (word == "chips") {
            if (t.first < 0) t.first = value;
            t.committed = value;
            t.pending = -1;
            ++t.changes;
        } else if (word == "chips-pending") {
            t.pending = value;
        }
    }
    return t;
}

TEST(OfflineBinary, ChipsSurviveSigkillAtRandomMoments) {
    const fs::path dir = FreshDir("kill");
    ASSERT_EQ(RunGame(BotArgs(dir, 1, 5)).status, 0);
    float expected = StoredCash(dir);
    std::mt19937 gen(20240309);
    std::uniform_int_distribution<int> delay(15, 400);
    int kills = 0, refills = 0, sawChanges = 0;
    for (int run = 0; kills < 24 && run < 60; ++run) {
        if (expected < 500) {
            // The table refuses a balance this small; a grant tops it up, as the menu's would.
            tp::engine::SqlitePrefStore((dir / "prefs.db").string()).Set("AiCash", 100000.0f);
            expected = 100000;
            ++refills;
        }
        // Far more rounds than a run lasts before its kill, yet an end should the kill not come.
        std::vector<std::string> args = BotArgs(dir, 5000, 100 + run);
        args.push_back("--trace-chips");
        // Every other kill counts from the start, so some land while the table is being set up.
        const Child c = RunGame(args, delay(gen), run % 2 == 1);
        ASSERT_EQ(c.status, -SIGKILL) << c.out;
        ++kills;
        const Trace t = ParseTrace(c.out);
        const float stored = StoredCash(dir);
        if (t.first >= 0) {
            EXPECT_FLOAT_EQ(t.first, expected)
                << "run " << run << " did not start from the stored balance";
        }
        if (t.committed < 0) {
            EXPECT_FLOAT_EQ(stored, expected) << "killed before the table sat down";
        } else if (t.pending >= 0) {
            EXPECT_TRUE(stored == t.committed || stored == t.pending)
                << "run " << run << ": stored " << stored << ", table " << t.committed << " -> "
                << t.pending;
        } else {
            EXPECT_FLOAT_EQ(stored, t.committed) << "run " << run;
        }
        sawChanges += t.changes > 1 ? 1 : 0;
        expected = stored;
    }
    EXPECT_GE(kills, 20);
    EXPECT_GE(sawChanges, 8) << "the runs killed in play should have moved chips before the kill";
    RecordProperty("refills", refills);
    fs::remove_all(dir);
}

}  // namespace
