// Where a headless bot's social password comes from: the first line of --password-file, else
// $TP_SOCIAL_PASSWORD; options that do not fit together are refused with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/HeadlessLogin.h"

namespace tp {
namespace {

TEST(HeadlessLoginPassword, FromTheFileElseTheEnvironmentAndRefusedWhereItCannotBe) {
    const std::string dir = ::testing::TempDir();
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's files.
    const std::string file = dir + "/tp_pw_" + std::to_string(::getpid());
    const std::string empty = file + "_empty";
    // The first line is blank and the second is not, so a reader that skipped ahead to the first
    // text would be caught below.
    std::ofstream(empty) << "\nsecond line\n";
    struct Case {
        const char* what;
        std::string login;
        bool bot;
        std::string fileText;  // written to the password file when not null-ish
        bool useFile;
        const char* env;
        std::string password;  // wanted; empty when an error is wanted
        const char* errorHas;
    };
    // In the CRLF row "asha pw\r\nnext" must give "asha pw": the carriage return goes, the space
    // inside stays and the second line is ignored.
    const Case cases[] = {
        {"file, CRLF", "Asha", true, "asha pw\r\nnext", true, "from-env", "asha pw", ""},
        {"file wins over env", "Asha", true, "file-pw\n", true, "from-env", "file-pw", ""},
        {"env", "Asha", true, "", false, "from-env", "from-env", ""},
        {"neither", "Asha", true, "", false, nullptr, "", "TP_SOCIAL_PASSWORD"},
        {"empty env", "Asha", true, "", false, "", "", "needs a password"},
        {"not a bot", "Asha", false, "", false, "from-env", "", "headless bots"},
        {"file without login", "", true, "pw\n", true, nullptr, "", "goes with --login"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppOptions o;
        o.headless = true;
        o.bot = c.bot;
        o.login = c.login;
        if (c.useFile) {
            // The temporary stream closes at the end of the statement, so the text is in the file
            // before ReadLoginPassword opens it; truncating drops the previous case's text.
            std::ofstream(file, std::ios::trunc) << c.fileText;
            o.passwordFile = file;
        }
        // The environment outlives a case, so it is set or cleared each time; otherwise "neither"
        // would still find the password left by "env".
        if (c.env)
            ::setenv(kPasswordVariable, c.env, 1);
        else
            ::unsetenv(kPasswordVariable);
        const LoginPassword got = ReadLoginPassword(o);
        EXPECT_EQ(got.password, c.password);
        // An error case must give both an empty password and a message containing errorHas.
        if (c.password.empty())
            EXPECT_NE(got.error.find(c.errorHas), std::string::npos) << got.error;
        else
            EXPECT_EQ(got.error, "");
    }
    // The last case cleared the variable, so these two file errors are checked with no password in
    // the environment.
    AppOptions o;
    o.headless = o.bot = true;
    o.login = "Asha";
    o.passwordFile = empty;
    EXPECT_NE(ReadLoginPassword(o).error.find("no password on its first line"), std::string::npos);
    o.passwordFile = file + "_missing";
    EXPECT_NE(ReadLoginPassword(o).error.find("cannot read"), std::string::npos);
    ::unsetenv(kPasswordVariable);
    std::remove(file.c_str());
    std::remove(empty.c_str());
}

TEST(HeadlessLoginPassword, NoGuestBotNeedsOneAndTheCommandLineTakesNone) {
    std::vector<std::string> words = {"teenpatti", "--headless", "--bot",           "--login",
                                      "Asha",      "--password", "asha-plays-local"};
    // The pointers lead into the strings of words, which must stay alive and unchanged until
    // parsing is done.
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    AppOptions parsed;
    // A value returned by ParseAppOptions means the options were refused.
    EXPECT_TRUE(ParseAppOptions(static_cast<int>(argv.size()), argv.data(), parsed).has_value())
        << "a password on the command line is refused";

    // With no login name set, a missing password is not an error.
    AppOptions o;
    o.headless = o.bot = true;
    const LoginPassword got = ReadLoginPassword(o);
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.password, "");
}

}  // namespace
}  // namespace tp
