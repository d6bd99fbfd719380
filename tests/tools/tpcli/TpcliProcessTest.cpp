// Runs the built tpcli as a separate process: answers on stdout, bad input as one line on
// stderr with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/ChildProcess.h"

namespace {

// The exit status of one tpcli process with the one stream that was asked for.
struct Run {
    int status;
    std::string out;
};

// stdout of the command, or its stderr when errOnly.
Run Tpcli(const std::string& args, bool errOnly = false) {
    // The order of the redirections matters: 2>&1 first points stderr at the captured pipe, then
    // stdout is discarded. The other way round both would be discarded.
    const std::string cmd =
        std::string(TPCLI_PATH) + " " + args + (errOnly ? " 2>&1 1>/dev/null" : " 2>/dev/null");
    std::string out;
    const int rc = tp::test::RunTied(cmd, &out);
    // A process that did not exit normally, say one killed by a signal, gives -1, which matches
    // neither expected status.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

TEST(TpcliProcessTest, Answers) {
    // The same pair of hands gives 0 by default and 1 under muflis, and hands of equal ranks give
    // 200. An amount of 250000 prints as 2.50L, while 99999 stays in plain digits.
    const struct {
        const char* args;
        const char* out;
    } cases[] = {
        {"compare AS,KH,QD 2S,2C,3H", "0\n"},
        {"compare --mode muflis AS,KH,QD 2S,2C,3H", "1\n"},
        {"compare 2S,7C,9D 2H,7D,9S", "200\n"},
        {"showdown AS,KC,9H AD,KH,9C AC,KS,9D", "1 2 0\n"},
        {"showdown --mode muflis 2S,3C,5H 2C,3H,5D AS,AC,AH", "1\n"},
        {"showdown QS,KS,AS", "300\n"},
        {"hukam 7 7S,9H,9D", "9S,9H,9D\n"},
        {"hukam J JS,JH,JD", "AC,AH,AD\n"},
        {"level 1080", "1 10 160 2000\n"},
        {"level 499", "none\n"},
        {"level 100000000", "9 160000 2560000 200000000\n"},
        {"private-max 3000", "5\n"},
        {"private 8", "300 38400 6014000\n"},
        {"amount 250000", "2.50L\n"},
        {"amount 99999", "99999\n"},
    };
    for (const auto& c : cases) {
        const auto r = Tpcli(c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

// One seed must give the same deals in two separate processes, with one line per deal, so 50
// newlines. In joker mode no deal may count as a high card.
TEST(TpcliProcessTest, DealIsRepeatableAndCounts) {
    const auto a = Tpcli("deal --seed 7 --count 50");
    const auto b = Tpcli("deal --seed 7 --count 50");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(std::count(a.out.begin(), a.out.end(), '\n'), 50);
    const auto stats = Tpcli("deal --mode joker --seed 7 --count 2000 --stats");
    EXPECT_EQ(stats.status, 0);
    EXPECT_NE(stats.out.find("High card: 0.00%\n"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("Trail: "), std::string::npos);
}

TEST(TpcliProcessTest, BadInputNamesTheArgumentAndExits2) {
    // Each case pairs a command line with the argument name its error must mention, such as HAND_B
    // for a second hand of two cards.
    const struct {
        const char* args;
        const char* names;
    } cases[] = {
        {"compare AS,KH,XD 2S,2C,3H", "HAND_A"},
        {"compare AS,KH,QD 2S,2C", "HAND_B"},
        {"compare AS,KH,AS 2S,2C,3H", "HAND_A"},
        {"level -5", "BALANCE"},
        {"compare --mode joke AS,KH,QD 2S,2C,3H", "--mode"},
        {"private 22", "POSITION"},
        {"deal --seed 1 --count x", "--count"},
    };
    for (const auto& c : cases) {
        const auto r = Tpcli(c.args, true);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.out.find(c.names), std::string::npos) << c.args << ": " << r.out;
        // Exactly one newline: the error is a single line, with no usage text after it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << ": " << r.out;
    }
}

TEST(TpcliProcessTest, HelpListsTheSubcommands) {
    const auto r = Tpcli("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* sub :
         {"compare", "showdown", "hukam", "level", "private-max", "private", "amount", "deal"})
        EXPECT_NE(r.out.find(sub), std::string::npos) << sub;
}

}  // namespace
