// The editor's liquid list: liquids read from a map enter it while the tool exists and the
// editor runs; clearing forgets the current liquid.

#include "editor/tools/liquidtool.h"

#include "Game/scene/scene.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Keeps the editor flag on for one scope, so a failed ASSERT that leaves the test early still
// switches it off. The flag is shared by the whole process and goes to false, not to its former
// value, so these guards must not be nested.
struct LiquidtoolEditorOn {
    LiquidtoolEditorOn() { EScene::SetEditorRunning(true); }
    ~LiquidtoolEditorOn() { EScene::SetEditorRunning(false); }
};

// A liquid's map chunk written and read back through a file, as the map reader does.
bool ReadBack(ELiquid& from, ELiquid& to) {
    // The process id keeps test runs side by side from sharing a file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q4liquid_" + std::to_string(::getpid()) + ".chunk"))
            .string();
    const BLWString name(path.c_str());
    BLFile* out = BLFileSystem::Open(name, BLFM_WRITE);
    if (!out) return false;
    const bool written = from.WriteMapChunk(out);
    // The file is closed before it is opened again, so the reader gets everything written.
    BLFileSystem::Close(&out);
    BLFile* in = BLFileSystem::Open(name, BLFM_READ);
    const bool read = written && in && to.ReadMapChunk(in);
    BLFileSystem::Close(&in);
    std::remove(path.c_str());
    return read;
}

TEST(LiquidTool, LiquidsReadWhileTheToolExistsInTheEditorAreListed) {
    ELiquid source;
    source.SetName(u"Lake \u00e9ast");
    ELiquid first, second, inGame, before, after;
    ASSERT_TRUE(ReadBack(source, before));
    {
        ELiquidTool tool;
        ASSERT_TRUE(ReadBack(source, inGame));
        EXPECT_EQ(tool.GetRowCount(), 0) << "a game's map read lists nothing";
        // Declared after the tool, so the flag goes off before the tool is destroyed.
        LiquidtoolEditorOn editor;
        ASSERT_TRUE(ReadBack(source, first));
        // Two liquids with the same name still get a row each, in the order read.
        ASSERT_TRUE(ReadBack(source, second));
        ASSERT_EQ(tool.GetRowCount(), 2);
        EXPECT_EQ(tool.GetRow(0).liquid, &first);
        EXPECT_EQ(tool.GetRow(1).liquid, &second);
        // The name is narrowed to one byte per letter. The literal is split because the "a" would
        // otherwise count as part of the hex escape.
        EXPECT_STREQ(tool.GetRow(0).name.GetText(), "Lake \xe9"
                                                    "ast");
    }
    LiquidtoolEditorOn editor;
    ASSERT_TRUE(ReadBack(source, after)) << "a gone tool lists nothing and breaks nothing";
}

TEST(LiquidTool, SelectingAndClearing) {
    ELiquidTool tool;
    ELiquid a, b, unlisted;
    EXPECT_EQ(tool.AddToList(&a), 0);
    EXPECT_EQ(tool.AddToList(&b), 1);
    EXPECT_EQ(tool.GetSelectedRow(), -1);
    tool.SelectLiquid(&b);
    EXPECT_EQ(tool.GetCurrent(), &b);
    EXPECT_EQ(tool.GetSelectedRow(), 1);
    // A liquid without a row can still be current; only the row number becomes -1.
    tool.SelectLiquid(&unlisted);
    EXPECT_EQ(tool.GetCurrent(), &unlisted);
    EXPECT_EQ(tool.GetSelectedRow(), -1) << "no row holds it";
    tool.ClearList();
    EXPECT_EQ(tool.GetCurrent(), nullptr);
    EXPECT_EQ(tool.GetRowCount(), 0);
    EXPECT_EQ(tool.GetSelectedRow(), -1);
}

} // namespace
