// Push invitations between two headless game processes logged in to the server process's
// social network as two friends (Asha and Ravi of the default accounts): Asha opens a
// private table and invites Ravi from her friend row; Ravi's popup shows her name and the
// table's figures, he accepts and sits at her table at her position; then the same at a
// public Joker table. Each bot's chips are what its rounds say, and the two balances together
// are what they were before (the pots went from one to the other).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ProcessFixture.h"
#include "support/TestPorts.h"

namespace tp::test {
namespace {

namespace fs = std::filesystem;

std::string Match(const std::string& out, const std::string& pattern, int group = 1) {
    std::smatch m;
    return std::regex_search(out, m, std::regex(pattern)) ? m[group].str() : std::string();
}

// The run's result line and its last round line.
struct Chips {
    int rounds = -1;
    long end = -1;        // "chips=" of the result line
    long lastRound = -1;  // "chips=" of the last round line
};

Chips ChipsOf(const std::string& out) {
    Chips c;
    std::smatch m;
    if (std::regex_search(out, m, std::regex("rounds=(\\d+) wins=\\d+ chips=(\\d+)"))) {
        c.rounds = std::stoi(m[1]);
        c.end = std::stol(m[2]);
    }
    const std::regex round("round n=\\d+ .* chips=(\\d+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), round);
         it != std::sregex_iterator(); ++it)
        c.lastRound = std::stol((*it)[1]);
    return c;
}

class InviteBots : public testsupport::ProcessFixture {
protected:
    InviteBots() : ProcessFixture("tp-invitebots") {}

    std::string Both(const std::string& a, const std::string& b) const {
        return a + ":\n" + Out(a) + Err(a) + b + ":\n" + Out(b) + Err(b);
    }

    void StartServer() {
        relayPort_ = FreePort();
        socialPort_ = FreePort();
        pushPort_ = FreePort();
        Spawn("server", {TP_SERVER_BIN, "--relay-port", std::to_string(relayPort_), "--web-port",
                         std::to_string(FreePort()), "--social-port", std::to_string(socialPort_),
                         "--push-port", std::to_string(pushPort_), "--host", "127.0.0.1",
                         "--data-dir", (root_ / "server").string()});
        ASSERT_TRUE(WaitPort(relayPort_, 10) && WaitPort(socialPort_, 10) &&
                    WaitPort(pushPort_, 10))
            << Err("server");
    }

    // A bot logged in as account (its data directory kept from run to run).
    pid_t Bot(const std::string& run, const std::string& account, const std::string& password,
              int seed, int rounds, std::vector<std::string> extra) {
        const fs::path data = root_ / account;
        fs::create_directories(data);
        std::ofstream(data / "settings.json")
            << R"({"headless.timeScale": 4, "social.port": )" << socialPort_ << R"(, "push.port": )"
            << pushPort_ << "}";
        std::ofstream(root_ / (account + "-password")) << password << "\n";
        std::vector<std::string> args = {TP_GAME_BIN,
                                         "--headless",
                                         "--bot",
                                         "--seed",
                                         std::to_string(seed),
                                         "--rounds",
                                         std::to_string(rounds),
                                         "--trace-chips",
                                         "--data-dir",
                                         data.string(),
                                         "--server",
                                         "127.0.0.1:" + std::to_string(relayPort_),
                                         "--login",
                                         account,
                                         "--password-file",
                                         (root_ / (account + "-password")).string(),
                                         "--join-deadline",
                                         "120"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Spawn(run, args);
    }

    // One sitting: Ravi waits in the lobby for an invitation; Asha goes to a table as her
    // options say and invites him from her friend row; both play their rounds and end.
    struct Sitting {
        std::string room;        // Asha's, as she invited from it
        std::string asha, ravi;  // their output
        Chips ashaChips, raviChips;
    };
    Sitting Sit(int n, int rounds, std::vector<std::string> ashaTable) {
        Sitting s;
        const std::string a = "asha" + std::to_string(n), r = "ravi" + std::to_string(n);
        const pid_t ravi = Bot(r, "Ravi", "ravi-plays-local", 2 * n, rounds, {"--accept-invites"});
        ashaTable.insert(ashaTable.end(), {"--invite", "Ravi"});
        const pid_t asha = Bot(a, "Asha", "asha-plays-local", 2 * n + 1, rounds, ashaTable);
        EXPECT_TRUE(testsupport::Within(120, [&] {
            s.room = Match(Out(a), "invite sent to Ravi room=(\\S+)\n");
            return !s.room.empty() && Out(r).find("followed room=") != std::string::npos;
        })) << Both(a, r);
        EXPECT_EQ(Ended(asha, 240), 0) << Both(a, r);
        EXPECT_EQ(Ended(ravi, 60), 0) << Both(a, r);
        s.asha = Out(a);
        s.ravi = Out(r);
        s.ashaChips = ChipsOf(s.asha);
        s.raviChips = ChipsOf(s.ravi);
        // Each one's chips are what his rounds say; the pots went from one to the other.
        for (const Chips* c : {&s.ashaChips, &s.raviChips}) {
            EXPECT_EQ(c->rounds, rounds) << Both(a, r);
            EXPECT_EQ(c->end, c->lastRound) << Both(a, r);
        }
        return s;
    }

    int relayPort_ = 0, socialPort_ = 0, pushPort_ = 0;
};

TEST_F(InviteBots, AFriendInvitedToAPrivateThenAPublicTableSitsThereAndTheChipsAddUp) {
    StartServer();
    // A private table at position 7 (boot 200).
    const Sitting first = Sit(1, 2, {"--private", "7"});
    // Her balance as she entered: the start's 100,000 (the first-login bonus came after).
    EXPECT_NE(first.ravi.find("invitation name=Asha chips=$ 1.00L game=Regular "
                              "table=Private table position=Position 7\ninvitation accepted\n"),
              std::string::npos)
        << first.ravi;
    EXPECT_NE(first.ravi.find("followed room=" + first.room + " private=1 boot=200\n"),
              std::string::npos)
        << first.ravi;
    // Both started with 100,000 and the first-login 50,000.
    EXPECT_EQ(first.ashaChips.end + first.raviChips.end, 300000);

    // A public Joker table at Asha's level by her balance now.
    const Sitting second = Sit(2, 1, {"--mode", "joker"});
    const long cash = first.ashaChips.end;
    const std::string level = cash >= 1000000  ? "5"
                              : cash >= 100000 ? "4"
                              : cash >= 53000  ? "3"
                                               : "2";
    EXPECT_NE(second.ravi.find("game=Joker table=Public, level " + level + " position=-\n"),
              std::string::npos)
        << second.ravi;
    EXPECT_NE(second.ravi.find("followed room=" + second.room + " private=0"), std::string::npos)
        << second.ravi;
    EXPECT_EQ(second.ashaChips.end + second.raviChips.end, 300000);
}

}  // namespace
}  // namespace tp::test
