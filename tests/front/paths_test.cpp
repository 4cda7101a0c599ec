// Where the game looks for its data and keeps its save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "app/paths.h"

namespace {

struct PathCase {
    const char* label;
    std::set<std::string> dataIn;  // directories that hold pictures ("" = working dir)
    const char* xdg;
    const char* home;
    const char* exeDir;
    const char* dataDir;
    const char* saveDir;
    bool found;
};

class ChoosePaths : public testing::TestWithParam<PathCase> {};

TEST_P(ChoosePaths, PicksDataAndSave)
{
    const PathCase& c = GetParam();
    PathInputs in;
    in.exeDir = c.exeDir;
    in.xdgDataHome = c.xdg;
    in.home = c.home;
    in.holdsData = [&](const std::string& dir) { return c.dataIn.count(dir) > 0; };
    const GamePaths p = chooseGamePaths(in);
    EXPECT_EQ(p.dataDir, c.dataDir);
    EXPECT_EQ(p.saveDir, c.saveDir);
    EXPECT_EQ(p.dataFound, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoosePaths,
    testing::Values(
        // Pictures in the working directory: everything stays there, even
        // when a build tree is beside the program too.
        PathCase{"working_dir", {"", "/src/build/data/"}, "/x", "/h", "/src/build", "", "", true},
        PathCase{"build_tree", {"/src/build/data/"}, "", "/h", "/src/build", "/src/build/data/",
                 "/h/.local/share/quarv/", true},
        PathCase{"installed", {"/usr/share/quarv/"}, "/xdg", "/h", "/usr/bin", "/usr/share/quarv/",
                 "/xdg/quarv/", true},
        PathCase{"moved_install", {"/opt/q/share/quarv/"}, "", "/h", "/opt/q/bin",
                 "/opt/q/share/quarv/", "/h/.local/share/quarv/", true},
        // A relative XDG_DATA_HOME is ignored, as the standard says.
        PathCase{"relative_xdg", {"/usr/share/quarv/"}, "rel", "/h", "/usr/bin", "/usr/share/quarv/",
                 "/h/.local/share/quarv/", true},
        // Nothing anywhere: load from the working directory (each picture
        // is then reported missing by its plain name), save privately.
        PathCase{"nowhere", {}, "", "/h/", "/tmp/bin", "", "/h/.local/share/quarv/", false},
        PathCase{"no_home", {}, "", "", "", "", "", false}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

TEST(ChoosePathsSearch, NamesEveryPlaceLookedAt)
{
    PathInputs in;
    in.exeDir = "/opt/q/bin";
    in.home = "/h";
    in.holdsData = [](const std::string&) { return false; };
    const GamePaths p = chooseGamePaths(in);
    ASSERT_EQ(p.searched.size(), 3u);
    EXPECT_EQ(p.searched[1], "/opt/q/bin/data/");
    EXPECT_EQ(p.searched[2], "/opt/q/share/quarv/");
}

TEST(PrivateDirs, MadeWithParentsAndMode0700)
{
    char tmpl[] = "/tmp/quarv-paths-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string base = tmpl;
    ASSERT_TRUE(makePrivateDirs(base + "/a/b/quarv/"));
    struct stat info;
    ASSERT_EQ(stat((base + "/a/b/quarv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A file in the way: no directory, no crash.
    ASSERT_EQ(system(("touch " + base + "/file").c_str()), 0);
    EXPECT_FALSE(makePrivateDirs(base + "/file/quarv/"));
    ASSERT_EQ(system(("rm -rf " + base).c_str()), 0);
}

}  // namespace
