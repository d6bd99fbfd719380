// The real game binary renders the menu and the offline table off-screen: each PNG is
// 1280x720, more than one colour, and the balance label's region shows text.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SdlTestUtil.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestHost.h"
#include "scenes/OfflineScene.h"
#include "scenes/OnlineGameScene.h"
#include "scenes/SceneRegistry.h"
#include "support/ChildProcess.h"

namespace tp::sdl::test {
namespace {

namespace fs = std::filesystem;

// Where the scene puts an object, found among all its objects (shown or not).
engine::RectTransform PlaceOf(const std::string& scene, const std::string& object) {
    // The game runs as a separate process that only leaves a PNG behind, so the label's place is
    // read from the same scene loaded here. Scenes are registered first so that the host can load
    // one by name.
    engine::TestHost host;
    RegisterGameScenes();
    host.LoadScene(scene);
    for (engine::GameObject* o : engine::SceneManager::GetActiveScene().AllObjects())
        if (o->name() == object) return o->WorldRect();
    // ADD_FAILURE records the failure without leaving the function, so a rectangle still has to be
    // returned; the caller asserts on its width before reading pixels.
    ADD_FAILURE() << object << " not in " << scene;
    return {};
}

// The arguments are appended as one string, shell redirections included. The tests read 0 as
// success and anything else as failure.
int RunGame(const std::string& args) {
    return tp::test::RunTied(std::string(TP_GAME_BINARY) + " " + args);
}

class ScreenshotTest : public ::testing::Test {
protected:
    // The process id and test name in the path keep tests that run at the same time out of each
    // other's files.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tp_shot_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // This makes both levels at once and has to come before the settings are written, since
        // ofstream does not create directories.
        fs::create_directories(dir / "data");
        // A check address nobody answers: the menu's way in is the same on every machine.
        std::ofstream(dir / "data" / "settings.json")
            << R"({"internet.checkUrl": "http://127.0.0.1:1/"})";
    }
    // GoogleTest runs this after a failed ASSERT too, so the pictures of a failing run are removed
    // as well.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ScreenshotTest, MenuAndOfflineTable) {
    struct Shot {
        const char* what;
        std::string args;
        const char* scene;
        const char* balanceLabel;
    };
    const Shot shots[] = {
        {"menu", "--after 9 --press ConnectionErrorBtn --press ConnectionErrorBtn",
         kOnlineGameSceneName, "MenuChipTxt"},
        {"offline", "--offline --bot --after 14", kOfflineSceneName, "ChipsText"},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.what);
        const fs::path png = dir / (std::string(shot.what) + ".png");
        const std::string args = "--data-dir " + (dir / "data").string() +
                                 " --seed 1 --screenshot " + png.string() + " " + shot.args;
        // An ASSERT leaves the whole test, so a failed menu shot means the offline shot is not
        // tried.
        ASSERT_EQ(RunGame(args), 0) << args;
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(png.c_str()),
                                                                    SDL_FreeSurface);
        ASSERT_TRUE(loaded) << IMG_GetError();
        // PixelAt reads 32-bit words with red in bits 16 to 23, so the PNG's own pixel layout is
        // converted first. The conversion makes a second surface, hence two owners.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
            SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, 1280);
        EXPECT_EQ(s->h, 720);
        // The cap of 500 must stay above the 200 compared with, or the check could not pass.
        EXPECT_GT(DistinctColours(s.get(), 0, 0, 1280, 720, 500), 200)
            << "a drawn screen, not one colour";
        const engine::RectTransform r = PlaceOf(shot.scene, shot.balanceLabel);
        ASSERT_GT(r.w, 0);
        // The label's panels are dark gradients; the amount is bright ink on them.
        int ink = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                // PixelAt does no clipping, so the label's rectangle has to lie inside the picture
                // and share its 1280x720 coordinates.
                const Px p = PixelAt(s.get(), x, y);
                // The strongest channel decides, so coloured ink counts too: (200,160,40) is ink,
                // (90,60,70) is not.
                if (std::max({p.r, p.g, p.b}) > 180) ++ink;
            }
        EXPECT_GT(ink, 60) << "the balance label at " << r.x << "," << r.y << " shows its amount";
    }
}

// One request names a directory that does not exist, the other a negative delay. Standard error is
// discarded, so the exit code carries the verdict.
TEST_F(ScreenshotTest, BadRequestsFailWithAMessage) {
    const std::string data = "--data-dir " + (dir / "data").string();
    EXPECT_NE(RunGame(data + " --screenshot " + (dir / "no" / "such" / "dir.png").string() +
                      " --after 0.1 2>/dev/null"),
              0);
    EXPECT_NE(
        RunGame(data + " --screenshot " + (dir / "x.png").string() + " --after -1 2>/dev/null"), 0);
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
}  // namespace tp::sdl::test
