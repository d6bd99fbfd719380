// Two headless game processes logged in to the server process's social network as two
// accounts who are friends (Asha and Ravi of the default accounts) sit at one online table:
// each table shows the other's name and his social picture, each friend list has the seated
// friend's invite button off, and Asha's comes back on once Ravi has left (while she still
// sits). The bots print what their tables show (--trace-table).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProcessFixture.h"
#include "support/TestPorts.h"

namespace tp::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The social id the bot's own seat shows the picture of.
std::string OwnId(const std::string& out, const std::string& name) {
    std::smatch m;
    const std::regex me("me picture=social:(\\d+) name=" + name + "\n");
    return std::regex_search(out, m, me) ? m[1].str() : std::string();
}

bool Has(const std::string& out, const std::string& pattern) {
    return std::regex_search(out, std::regex(pattern));
}

// Whether, after the friend's row went off, it came on again while the user still sat at
// the table (the last "table" line before it says joined).
bool BackOnWhileSeated(const std::string& out, const std::string& friendId) {
    bool off = false, seated = false;
    for (const std::string& line : LinesOf(out)) {
        if (line.rfind("table ", 0) == 0) seated = line == "table joined";
        if (line.rfind("friend id=" + friendId + " invite=off", 0) == 0) off = true;
        if (off && seated && line.rfind("friend id=" + friendId + " invite=on", 0) == 0)
            return true;
    }
    return false;
}

class SocialBots : public testsupport::ProcessFixture {
protected:
    SocialBots() : ProcessFixture("tp-socialbots") {}

    // A bot logged in as name; its password as the caller set it up.
    pid_t Bot(const std::string& name, int seed, int rounds, std::vector<std::string> extra) {
        const fs::path data = root_ / name;
        fs::create_directories(data);
        std::ofstream(data / "settings.json")
            << R"({"headless.timeScale": 4, "social.port": )" << socialPort_ << "}";
        std::vector<std::string> args = {TP_GAME_BIN,
                                         "--headless",
                                         "--bot",
                                         "--seed",
                                         std::to_string(seed),
                                         "--rounds",
                                         std::to_string(rounds),
                                         "--data-dir",
                                         data.string(),
                                         "--server",
                                         "127.0.0.1:" + std::to_string(relayPort_),
                                         "--login",
                                         name,
                                         "--trace-table",
                                         "--join-deadline",
                                         "90"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Spawn(name, args);
    }

    int relayPort_ = 0, socialPort_ = 0;
};

TEST_F(SocialBots, TwoFriendsAtOneTableSeeEachOtherAndTheSeatedFriendsRowIsOffUntilHeLeaves) {
    relayPort_ = FreePort();
    const int webPort = FreePort();
    socialPort_ = FreePort();
    Spawn("server", {TP_SERVER_BIN, "--relay-port", std::to_string(relayPort_), "--web-port",
                     std::to_string(webPort), "--social-port", std::to_string(socialPort_),
                     "--host", "127.0.0.1", "--data-dir", (root_ / "server").string()});
    ASSERT_TRUE(WaitPort(relayPort_, 10) && WaitPort(socialPort_, 10)) << Err("server");

    // One password from a file, the other from the environment; neither on a command line.
    const fs::path passwordFile = root_ / "asha-password";
    std::ofstream(passwordFile) << "asha-plays-local\n";
    Bot("Asha", 1, 6, {"--password-file", passwordFile.string()});
    ::setenv("TP_SOCIAL_PASSWORD", "ravi-plays-local", 1);
    const pid_t ravi = Bot("Ravi", 2, 1, {});
    ::unsetenv("TP_SOCIAL_PASSWORD");

    std::string ashaId, raviId;
    ASSERT_TRUE(testsupport::Within(
        120,
        [&] {
            ashaId = OwnId(Out("Asha"), "Asha");
            raviId = OwnId(Out("Ravi"), "Ravi");
            return !ashaId.empty() && !raviId.empty() &&
                   Has(Out("Asha"), "seat \\d picture=social:" + raviId + " name=Ravi\n") &&
                   Has(Out("Ravi"), "seat \\d picture=social:" + ashaId + " name=Asha\n");
        }))
        << "Asha:\n"
        << Out("Asha") << Err("Asha") << "Ravi:\n"
        << Out("Ravi") << Err("Ravi");
    EXPECT_NE(ashaId, raviId);
    EXPECT_TRUE(Has(Out("Asha"), "friend id=" + raviId + " invite=off name=Ravi\n"));
    EXPECT_TRUE(Has(Out("Ravi"), "friend id=" + ashaId + " invite=off name=Asha\n"));
    // Asha's other friend is not at the table: her row stays on.
    EXPECT_FALSE(Has(Out("Asha"), "invite=off name=Meera"));

    // Ravi plays his round and leaves; Asha, still seated, may invite him again.
    int status = 0;
    ASSERT_TRUE(testsupport::Within(90, [&] { return ::waitpid(ravi, &status, WNOHANG) == ravi; }))
        << Out("Ravi") << Err("Ravi");
    std::erase(pids_, ravi);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Err("Ravi");
    EXPECT_TRUE(testsupport::Within(30, [&] { return BackOnWhileSeated(Out("Asha"), raviId); }))
        << Out("Asha");
}

TEST_F(SocialBots, AWrongPasswordEndsTheRunWithTheServicesReason) {
    relayPort_ = FreePort();
    socialPort_ = FreePort();
    Spawn("server", {TP_SERVER_BIN, "--relay-port", std::to_string(relayPort_), "--web-port",
                     std::to_string(FreePort()), "--social-port", std::to_string(socialPort_),
                     "--host", "127.0.0.1", "--data-dir", (root_ / "server").string()});
    ASSERT_TRUE(WaitPort(relayPort_, 10) && WaitPort(socialPort_, 10)) << Err("server");
    ::setenv("TP_SOCIAL_PASSWORD", "not-ashas-password", 1);
    const pid_t asha = Bot("Asha", 1, 1, {});
    ::unsetenv("TP_SOCIAL_PASSWORD");
    int status = 0;
    ASSERT_TRUE(testsupport::Within(60, [&] { return ::waitpid(asha, &status, WNOHANG) == asha; }));
    std::erase(pids_, asha);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(Err("Asha").find("social login as Asha: That name and password do not match."),
              std::string::npos)
        << Err("Asha");
}

}  // namespace
}  // namespace tp::test
