// Preference store (memory and SQLite, including a crash mid-run) and the settings file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestHost.h"
#include "support/ChildProcess.h"

namespace tp::engine::test {
namespace {

namespace fs = std::filesystem;

// A fresh directory, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "tp-engine-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(PlayerPrefsTest, MissingAndMismatchedKeysReadZero) {
    TestHost host;
    PlayerPrefs::SetInt("chips", 500);
    PlayerPrefs::SetFloat("ratio", 0.25f);
    PlayerPrefs::SetString("name", "Guest");
    EXPECT_EQ(PlayerPrefs::GetInt("chips"), 500);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("ratio"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Guest");

    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    // Another type under the key reads as nothing, even with a default.
    EXPECT_EQ(PlayerPrefs::GetInt("ratio", 9), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("chips", 9.0f), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("chips", "x"), "");

    PlayerPrefs::DeleteKey("chips");
    EXPECT_FALSE(PlayerPrefs::HasKey("chips"));
    EXPECT_TRUE(host.prefs().Get("name").has_value());
}

TEST(PlayerPrefsTest, SqliteStoreRoundTripsAcrossReopen) {
    TempDir dir;
    const std::string path = (dir.path() / "prefs.db").string();
    {
        SqlitePrefStore store(path);
        store.Set("Tchips", 1500);
        store.Set("SoundVal", 1);
        store.Set("SoundVal", 0);  // overwritten in place
        store.Set("volume", 0.7f);
        store.Set("name", std::string("रवि 'quoted'"));
        store.Set("gone", 3);
        store.Delete("gone");
        store.Set("kind", 4);
        store.Set("kind", std::string("text now"));  // a key may change type
    }
    SqlitePrefStore reopened(path);
    EXPECT_EQ(reopened.Get("Tchips"), PrefValue(1500));
    EXPECT_EQ(reopened.Get("SoundVal"), PrefValue(0));
    EXPECT_EQ(reopened.Get("volume"), PrefValue(0.7f));
    EXPECT_EQ(reopened.Get("name"), PrefValue(std::string("रवि 'quoted'")));
    EXPECT_EQ(reopened.Get("kind"), PrefValue(std::string("text now")));
    EXPECT_FALSE(reopened.Get("gone").has_value());
}

// Pausing the engine (the app minimised or sent away) moves the store's log into its file:
// the file alone, copied without its log, holds every value, and the log is empty.
TEST(PlayerPrefsTest, PausingFlushesTheStoreIntoItsFile) {
    TempDir dir;
    const fs::path db = dir.path() / "prefs.db", wal = dir.path() / "prefs.db-wal";
    TestHost host;
    PlayerPrefs::Use(std::make_shared<SqlitePrefStore>(db.string()));
    PlayerPrefs::SetFloat("GuestChips", 123456.0f);
    PlayerPrefs::SetString("name", "Ravi");
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u) << "the sets sit in the log until a flush";
    host.engine().SetPaused(false);  // coming back flushes nothing
    EXPECT_GT(fs::file_size(wal), 0u);
    host.engine().SetPaused(true);
    EXPECT_EQ(fs::file_size(wal), 0u);
    const fs::path copy = dir.path() / "copy.db";
    fs::copy_file(db, copy);
    SqlitePrefStore alone(copy.string());
    EXPECT_EQ(alone.Get("GuestChips"), PrefValue(123456.0f));
    EXPECT_EQ(alone.Get("name"), PrefValue(std::string("Ravi")));
    PlayerPrefs::Use(nullptr);
}

TEST(PlayerPrefsTest, UnusableFilesAreRefusedWithAnError) {
    TempDir dir;
    const auto garbage = dir.path() / "garbage.db";
    std::ofstream(garbage) << std::string(4096, 'x');
    EXPECT_THROW(SqlitePrefStore(garbage.string()), std::runtime_error);
    EXPECT_THROW(SqlitePrefStore((dir.path() / "no" / "such" / "dir.db").string()),
                 std::runtime_error);
}

// The child sets a value, tells the parent, and keeps writing until it is killed; the value
// whose set returned must be there after the kill.
TEST(PlayerPrefsTest, ValueSurvivesAKilledProcess) {
    TempDir dir;
    const std::string path = (dir.path() / "prefs.db").string();
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = tp::test::ForkTiedToParent();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            try {
                SqlitePrefStore store(path);
                store.Set("Tchips", round * 1000);
                store.Set("name", "player" + std::to_string(round));
                const char byte = 'k';
                if (write(fds[1], &byte, 1) != 1) _exit(2);
                for (int i = 0;; ++i) store.Set("noise", i);
            } catch (...) {
                _exit(3);
            }
        }
        close(fds[1]);
        char byte = 0;
        const ssize_t got = read(fds[0], &byte, 1);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_EQ(got, 1) << "the child failed before its write";
        EXPECT_TRUE(WIFSIGNALED(status));

        SqlitePrefStore reopened(path);
        EXPECT_EQ(reopened.Get("Tchips"), PrefValue(round * 1000));
        EXPECT_EQ(reopened.Get("name"), PrefValue("player" + std::to_string(round)));
    }
}

// A killed process leaves its writes in the page cache, so the test above passes even when
// the store never syncs; what it cannot see is read back from the store's own connection: a
// write-ahead log, and a sync at every commit (synchronous FULL is 2), so that a chip balance
// survives a power cut as well as a crash.
TEST(PlayerPrefsTest, TheStoreSyncsEveryCommitToItsLog) {
    TempDir dir;
    const std::string path = (dir.path() / "prefs.db").string();
    for (int open = 0; open < 2; ++open) {  // a new file, then one that exists
        SCOPED_TRACE(open);
        SqlitePrefStore store(path);
        store.Set("Tchips", 1500);
        EXPECT_EQ(store.Setting("journal_mode"), "wal");
        EXPECT_EQ(store.Setting("synchronous"), "2");
    }
    SqlitePrefStore store(path);
    EXPECT_EQ(store.Setting("no such; DROP TABLE prefs"), "") << "a setting's name only";
    EXPECT_EQ(store.Get("Tchips"), PrefValue(1500));
}

TEST(SettingsTest, MalformedFileFallsBackToDefaults) {
    TempDir dir;
    std::ofstream(dir.path() / "settings.json") << "{ \"relay.host\": \"10.0.0.1\", broken";
    Settings s;
    ::testing::internal::CaptureStderr();
    s.Load(dir.path().string());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("malformed"), std::string::npos);
    EXPECT_EQ(s.GetString("relay.host", "127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(s.GetInt("relay.port", 7070), 7070);
}

TEST(SettingsTest, FileValuesOverridesAndTypes) {
    TempDir dir;
    std::ofstream(dir.path() / "settings.json")
        << R"({"relay.host": "10.0.0.1", "relay.port": 9000, "ads.delay": 1.5, "push.on": false,
              "port.text": "8080", "huge": 1e300, "junk": "abc"})";
    Settings s;
    s.Load(dir.path().string());
    EXPECT_EQ(s.GetString("relay.host", ""), "10.0.0.1");
    EXPECT_EQ(s.GetInt("relay.port", 0), 9000);
    EXPECT_EQ(s.GetString("relay.port", ""), "9000");
    EXPECT_DOUBLE_EQ(s.GetDouble("ads.delay", 0), 1.5);
    EXPECT_FALSE(s.GetBool("push.on", true));
    EXPECT_EQ(s.GetInt("port.text", 0), 8080);
    EXPECT_EQ(s.GetInt("huge", 5), 5);  // out of range: the default
    EXPECT_EQ(s.GetInt("junk", 5), 5);
    s.Override("relay.port", "9100");
    s.Override("push.on", "yes");
    EXPECT_EQ(s.GetInt("relay.port", 0), 9100);
    EXPECT_TRUE(s.GetBool("push.on", false));

    s.Set("added", "1");
    ASSERT_TRUE(s.Save());
    Settings again;
    again.Load(dir.path().string());
    EXPECT_EQ(again.GetString("added", ""), "1");
    EXPECT_EQ(again.GetInt("relay.port", 0), 9000);  // overrides are for one run only
}

TEST(RandomTest, SeededDrawsRepeatAndScriptedDrawsComeFirst) {
    SeededRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        const int v = a.Range(0, 52);
        EXPECT_EQ(v, b.Range(0, 52));
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 52);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);

    ScriptedRandom s(1);
    s.Push({3, 99, 0});
    EXPECT_EQ(s.Range(0, 13), 3);
    const int fallback = s.Range(0, 13);  // 99 does not fit: counted, and drawn instead
    EXPECT_GE(fallback, 0);
    EXPECT_LT(fallback, 13);
    EXPECT_EQ(s.mismatches(), 1);
    EXPECT_EQ(s.Range(0, 13), 0);
    EXPECT_EQ(s.pending(), 0u);
}

// A transaction is what keeps a grant and the marker that it was paid together: killed
// inside one, the process leaves none of its writes; once it has ended, all of them are there.
TEST(PlayerPrefsTest, TransactionLandsWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = (dir.path() / "prefs.db").string();
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed, then killed" : "killed inside");
        {
            SqlitePrefStore seed(path);
            seed.Set("Tchips", 100.0f);
            seed.Set("pending", 1);
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = tp::test::ForkTiedToParent();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            try {
                PlayerPrefs::Use(std::make_shared<SqlitePrefStore>(path));
                {
                    PlayerPrefs::Transaction outer;
                    PlayerPrefs::SetFloat("Tchips", 30100.0f);
                    {
                        PlayerPrefs::Transaction inner;  // joins the outer one
                        PlayerPrefs::SetInt("pending", 0);
                    }
                    if (!commit) {
                        const char byte = 'k';
                        if (write(fds[1], &byte, 1) != 1) _exit(2);
                        for (;;) pause();
                    }
                }
                const char byte = 'k';
                if (write(fds[1], &byte, 1) != 1) _exit(2);
                for (;;) pause();
            } catch (...) {
                _exit(3);
            }
        }
        close(fds[1]);
        char byte = 0;
        const ssize_t got = read(fds[0], &byte, 1);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_EQ(got, 1) << "the child failed before its writes";

        SqlitePrefStore reopened(path);
        EXPECT_EQ(reopened.Get("Tchips"), PrefValue(commit ? 30100.0f : 100.0f));
        EXPECT_EQ(reopened.Get("pending"), PrefValue(commit ? 0 : 1));
    }
}

}  // namespace
}  // namespace tp::engine::test
