// The one run path when SDL or the window cannot be had: one line on stderr
// says why, nothing goes to stdout (the end-to-end tests read the game's
// lines there), and the save is left alone.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/run_game.h"
#include "app/load_assets.h"
#include "persist/save.h"
#include "persist/save_lock.h"

namespace {

TEST(RunGameTest, AFailedStartSaysWhyOnStderrAndLeavesTheSave)
{
    const struct {
        const char* videoDriver;
        const char* line;
    } cases[] = {
        {"no-such-driver", "Quarv: cannot start SDL: "},
        // SDL's dummy driver has no OpenGL.
        {"dummy", "Quarv: cannot open the window with an OpenGL context: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.videoDriver);
        char pattern[] = "/tmp/quarv-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string dir = pattern;

        ::setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = runGame(GameFolders{"", dir + "/"});
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        ::unsetenv("SDL_VIDEODRIVER");
        unlockSave();
        setSaveDirectory("");
        setDataDirectory("");

        EXPECT_EQ(status, 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/hiscore.dat"));
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

}  // namespace
