/*
 * Checks how the os functions find the user data folder, the running executable and the current
 * directory. Environment and current directory belong to the whole process, so variables are set
 * through ScopedEnv and the directory is saved first and put back last. Paths are built below a
 * TempDir, and results are compared with what is really on disk.
 */
#include "platform/os/files.h"
#include "platform/os/folders.h"

#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ostest::ScopedEnv;
using ostest::TempDir;

// An absolute XDG_DATA_HOME is the base; an unset or relative one gives way to .local/share below
// HOME. Missing levels are made on the way: "xdg/deeper" needs four new folders. An empty maker
// drops its level instead of leaving a double slash. "afile" is a regular file, so nothing can be
// made below it and the result is empty.
TEST(Folders, UserDataFolderIsMadeBelowTheXdgDataHome) {
    TempDir dir;
    dir.Folder("home");
    std::string file = dir / "afile";
    dir.Write("afile");
    struct Case {
        const char* xdg; // relative to the temp folder, "" unset, "rel:" a relative value
        const char* maker;
        const char* product;
        std::string expected; // relative to the temp folder, "" when it must fail
    } cases[] = {
        {"xdg", "Maker", "Product", "xdg/Maker/Product"},
        {"xdg/deeper", "Maker", "Product", "xdg/deeper/Maker/Product"},
        {"", "Maker", "Product", "home/.local/share/Maker/Product"},
        {"rel:", "Maker", "Product", "home/.local/share/Maker/Product"},
        {"xdg2", "", "Product", "xdg2/Product"},
        {"afile", "Maker", "Product", ""},
    };
    // HOME points into the temporary folder, so the rows that fall back to it do not write to the
    // real home.
    ScopedEnv home("HOME", (dir / "home").c_str());
    for (const auto& c : cases) {
        std::string xdgValue = std::string(c.xdg) == "rel:" ? "relative/share" : dir / c.xdg;
        // An empty table value becomes a null pointer, which unsets the variable.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg[0] ? xdgValue.c_str() : nullptr);
        std::string folder = os::GetUserDataFolder(c.maker, c.product);
        if (c.expected.empty()) {
            EXPECT_EQ(folder, "") << c.xdg;
            continue;
        }
        EXPECT_EQ(folder, dir / c.expected) << c.xdg;
        EXPECT_TRUE(std::filesystem::is_directory(dir / c.expected)) << c.xdg;
        // Asking again finds the folder that is there.
        EXPECT_EQ(os::GetUserDataFolder(c.maker, c.product), folder);
    }
    // A relative base would have left its folder in the current directory, which is where this
    // looks.
    EXPECT_FALSE(std::filesystem::exists("relative")) << "a relative XDG_DATA_HOME was used";
}

// The expected name is that of the test program, so renaming the build target means changing it
// here. The folder comes without a trailing slash, since joining it and the name with one slash
// must give back the path.
TEST(Folders, ExecutableNameAndFolder) {
    std::string path = os::GetExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(os::GetExecutableName(), "platform_os_tests");
    EXPECT_EQ(os::GetExecutableFolder() + "/" + os::GetExecutableName(), path);
    EXPECT_TRUE(std::filesystem::is_directory(os::GetExecutableFolder()));
}

TEST(Folders, CurrentDirectoryIsFoundRegardlessOfCase) {
    TempDir dir;
    dir.Write("Work/Inner/x.TXT");
    dir.Write("Work/other.txt");
    // The current directory is reported with symbolic links resolved, while the temporary path may
    // contain some, so the expected values start from the canonical form.
    std::string canonical = std::filesystem::canonical(dir.Path()).string();
    std::string before = os::GetCurrentDirectory();
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(os::SetCurrentDirectory(dir / "WORK\\inner"));
    EXPECT_EQ(os::GetCurrentDirectory(), canonical + "/Work/Inner");
    std::string out;
    ASSERT_TRUE(os::ResolvePath("X.txt", out));
    // A relative question gets a relative answer, with only the case corrected.
    EXPECT_EQ(out, "x.TXT");

    // Relative lookups follow the new directory, not a listing of the old one.
    ASSERT_TRUE(os::SetCurrentDirectory(".."));
    EXPECT_EQ(os::GetCurrentDirectory(), canonical + "/Work");
    EXPECT_FALSE(os::ResolvePath("X.txt", out));
    ASSERT_TRUE(os::ResolvePath("OTHER.txt", out));
    EXPECT_EQ(out, "other.txt");

    // A failed change leaves the process where it was.
    EXPECT_FALSE(os::SetCurrentDirectory(dir / "nowhere"));
    EXPECT_EQ(os::GetCurrentDirectory(), canonical + "/Work");
    ASSERT_TRUE(os::SetCurrentDirectory(before));
    EXPECT_EQ(os::GetCurrentDirectory(), before);
}

} // namespace
