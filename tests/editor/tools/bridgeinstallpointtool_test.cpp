// The editor's install-point list: points read from a map enter it while the tool
// exists, and the current point's marker ring goes whenever the list or the current
// point changes.

#include "editor/tools/bridgeinstallpointtool.h"

#include "Game/scene/scene.h"
#include "Game/world/bridgeinstallpoint.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Turns the editor flag on for a scope and off at its end, also when an ASSERT returns early. It
// does not restore an earlier value, so an inner guard would switch the flag off for the outer
// one.
struct EditorOn {
    EditorOn() { EScene::SetEditorRunning(true); }
    ~EditorOn() { EScene::SetEditorRunning(false); }
};

// A point's map chunk written and read back through a file, as the map reader does.
bool ReadBack(EBridgeInstallPoint& from, EBridgeInstallPoint& to) {
    // The process id keeps test processes running side by side apart. Within one process the name
    // repeats, so calls must not overlap.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q4bip_" + std::to_string(::getpid()) + ".chunk"))
            .string();
    const BLWString name(path.c_str());
    BLFile* out = BLFileSystem::Open(name, BLFM_WRITE);
    if (!out) return false;
    const bool written = from.WriteMapChunk(out);
    // Closed before the file is opened again, so the reader sees all that was written.
    BLFileSystem::Close(&out);
    BLFile* in = BLFileSystem::Open(name, BLFM_READ);
    const bool read = written && in && to.ReadMapChunk(in);
    BLFileSystem::Close(&in);
    std::remove(path.c_str());
    return read;
}

TEST(BridgeInstallPointTool, PointsReadWhileTheToolExistsAreListed) {
    EditorOn editor;
    EBridgeInstallPoint source;
    source.SetName(u"Ford \u00e9ast");
    EBridgeInstallPoint before;
    ASSERT_TRUE(ReadBack(source, before));
    // Declared outside the tool's block because the tool's rows keep the addresses of these
    // points, which must outlive it.
    EBridgeInstallPoint first, second;
    {
        EBridgeInstallPointTool tool;
        ASSERT_TRUE(ReadBack(source, first));
        ASSERT_TRUE(ReadBack(source, second));
        ASSERT_EQ(tool.GetRowCount(), 2) << "only points read while the tool exists";
        EXPECT_EQ(tool.GetRow(0).point, &first);
        EXPECT_EQ(tool.GetRow(1).point, &second);
        // The literal is split because a hex escape takes every hex digit that follows: unsplit,
        // the "a" of "ast" would join \xe9.
        EXPECT_STREQ(tool.GetRow(0).name.GetText(), "Ford \xe9"
                                                    "ast");
        tool.Reset();
        EXPECT_EQ(tool.GetRowCount(), 0);
        EXPECT_EQ(tool.GetSelectedRow(), -1);
    }
    EBridgeInstallPoint after;
    ASSERT_TRUE(ReadBack(source, after)) << "a gone tool lists nothing and breaks nothing";
}

// Rows are added by direct calls here, so no map chunk is read.
TEST(BridgeInstallPointTool, ChangesHideTheCurrentPointsRing) {
    EBridgeInstallPointTool tool;
    EBridgeInstallPoint a, b, unlisted;
    EXPECT_EQ(tool.AddPoint(&a), 0);
    EXPECT_EQ(tool.AddPoint(&b), 1);
    tool.Select(&a);
    EXPECT_EQ(tool.GetCurrent(), &a);
    EXPECT_EQ(tool.GetSelectedRow(), 0);
    a.ShowMarkers(true, true);
    tool.Select(&b);
    EXPECT_FALSE(a.mMarkersShown);
    EXPECT_EQ(tool.GetSelectedRow(), 1);
    b.ShowMarkers(true, false);
    tool.Select(&unlisted);
    EXPECT_FALSE(b.mMarkersShown) << "the other variant goes as well";
    // Rows 0 and 1 hold a and b, so row 1 stays selected although b is no longer current. The
    // selected row alone does not tell which point is current.
    EXPECT_EQ(tool.GetSelectedRow(), 1) << "the last row for a point without one";
    unlisted.ShowMarkers(true, true);
    // The same point added twice gets a second row, and adding any row hides the current point's
    // ring.
    EXPECT_EQ(tool.AddPoint(&a), 2);
    EXPECT_FALSE(unlisted.mMarkersShown);
    unlisted.ShowMarkers(true, true);
    tool.Reset();
    EXPECT_FALSE(unlisted.mMarkersShown);
    EXPECT_EQ(tool.GetCurrent(), nullptr);
}

} // namespace
