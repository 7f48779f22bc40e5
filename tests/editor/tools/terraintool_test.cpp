// The terrain brushes over the scene's height grid: the square a step covers (clipped at
// the edges with the brush shifted, not cut), raise, lower and set clamped, soften keeping
// the border, the masks' truth table, one undo group per stroke whose undo restores every
// cell, batch runs telling the world once, and strokes whose release was never seen.

#include "terraintool_fixture.h"

#include "Game/world/terrain.h"
#include "editor/framework/undodialog.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "platform/engine/vmeshbuffer.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/editor/framework/view_from_above.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace {

// Adds a closed square outline in world units to the mask and brings its grid copy in step.
void Outline(ETerrainDialog& dialog, ETerrainMask& mask, float x0, float y0, float x1, float y1) {
    mask.outline.Clear();
    mask.outline.AddPoint(x0, y0, 0, false);
    mask.outline.AddPoint(x1, y0, 0, false);
    mask.outline.AddPoint(x1, y1, 0, false);
    mask.outline.AddPoint(x0, y1, 0, false);
    mask.outline.SetClosed(true);
    dialog.UpdateGridOutline(mask);
}

// World x or y of a grid column (row: against y).
float WorldX(int column) {
    return -16384.0f + (float(column) + 0.5f) * 32768.0f / 513.0f;
}
float WorldY(int row) {
    return 16384.0f - (float(row) + 0.5f) * 32768.0f / 513.0f;
}

} // namespace

TEST_F(TerrainToolTest, ABrushStepCoversTheSquareOfItsSizeClippedAtTheEdges) {
    const struct {
        int cx, cy, size;
        int x0, y0, x1, y1; // the rectangle the undo entry keeps and the raise changes
    } cases[] = {
        {100, 100, 10, 95, 95, 105, 105},   {100, 100, 9, 96, 96, 105, 105},
        {100, 100, 1, 100, 100, 101, 101},  {2, 300, 10, 0, 295, 7, 305},
        {510, 511, 10, 505, 506, 512, 512},
    };
    for (const auto& c : cases) {
        Fill(kFlat);
        Use(ETerrainTool::kRaise, kFull, 50, c.size);
        tool->ApplyBrush(c.cx, c.cy);
        const std::string what =
            std::to_string(c.cx) + "," + std::to_string(c.cy) + " size " + std::to_string(c.size);
        auto* entry = dynamic_cast<ETerrainUndoEntry*>(Newest());
        ASSERT_NE(entry, nullptr) << what;
        EXPECT_EQ(entry->GetX(), c.x0) << what;
        EXPECT_EQ(entry->GetY(), c.y0) << what;
        EXPECT_EQ(entry->GetW(), c.x1 - c.x0 + 1) << what;
        EXPECT_EQ(entry->GetH(), c.y1 - c.y0 + 1) << what;
        EXPECT_EQ(entry->GetSize(), 2 * entry->GetW() * entry->GetH() + 44) << what;
        const Box b = Changed();
        EXPECT_EQ(b.x0, c.x0) << what;
        EXPECT_EQ(b.y0, c.y0) << what;
        EXPECT_EQ(b.x1, c.x1) << what;
        EXPECT_EQ(b.y1, c.y1) << what;
        EXPECT_EQ(At(c.cx, c.cy), kFlat + 50) << what;
    }
}

// At the left edge the brush starts at its own first column: the ramp's weight 0 lies on
// grid column 0.
TEST_F(TerrainToolTest, AClippedSquareShiftsTheBrushInsteadOfCuttingIt) {
    Use(ETerrainTool::kRaise, kRamp, 1000, 10);
    tool->ApplyBrush(2, 300);
    EXPECT_EQ(At(0, 300), kFlat) << "brush column 0 weighs 0";
    // Column 1: brush x = 1 * 11 / 11 = 1, weight 0.1 (25 / 255 rounded down by the picture).
    EXPECT_EQ(At(1, 300), kFlat + int(float(25 * 65793) / 16777215.0f * 1000.0f));
    EXPECT_GT(At(7, 300), At(1, 300));
}

TEST_F(TerrainToolTest, RaiseLowerAndSetStayWithinTheHeights) {
    const struct {
        int mode;
        const char* brush;
        uint16_t before;
        int strength;
        int x, y; // a cell of the square
        uint16_t after;
    } cases[] = {
        {ETerrainTool::kRaise, kFull, 60000, 65535, 100, 100, 65535},
        {ETerrainTool::kLower, kFull, 100, 65535, 100, 100, 0},
        {ETerrainTool::kRaise, kFull, 1000, 7, 100, 100, 1007},
        {ETerrainTool::kLower, kFull, 1000, 7, 100, 100, 993},
        // Set writes weight x strength, whatever was there: 0 on the brush's rim.
        {ETerrainTool::kSet, kRim, 1000, 30000, 100, 100, 30000},
        {ETerrainTool::kSet, kRim, 1000, 30000, 93, 100, 0},
        {ETerrainTool::kSet, kRim, 1000, 30000, 100, 93, 0},
    };
    for (const auto& c : cases) {
        Fill(c.before);
        Use(c.mode, c.brush, c.strength, 14);
        tool->ApplyBrush(100, 100);
        EXPECT_EQ(At(c.x, c.y), c.after) << "mode " << c.mode << " from " << c.before;
        EXPECT_EQ(At(120, 120), c.before) << "outside the square";
    }
}

TEST_F(TerrainToolTest, SoftenNeverChangesTheBorderOfTheGrid) {
    // A checkerboard: every softened cell moves toward its neighbours' mean.
    uint16_t* heights = S().mHeights.get();
    for (int i = 0; i < W() * H(); ++i) heights[i] = (i % W() + i / W()) % 2 ? 40000 : 10000;
    const std::vector<uint16_t> before = Grid();
    Use(ETerrainTool::kSoften, kFull, 65535, 20);
    for (const auto& [cx, cy] : std::vector<std::pair<int, int>>{{0, 0}, {512, 512}, {0, 300}, {300, 512}})
        tool->ApplyBrush(cx, cy);
    for (int i = 0; i < W(); ++i) {
        EXPECT_EQ(At(i, 0), before[size_t(i)]) << "row 0, column " << i;
        EXPECT_EQ(At(i, H() - 1), before[size_t((H() - 1) * W() + i)]) << "last row, column " << i;
        EXPECT_EQ(At(0, i), before[size_t(i * W())]) << "column 0, row " << i;
        EXPECT_EQ(At(W() - 1, i), before[size_t(i * W() + W() - 1)]) << "last column, row " << i;
    }
    EXPECT_NE(At(1, 1), before[size_t(W() + 1)]);
    EXPECT_NE(At(511, 511), before[size_t(511 * W() + 511)]);
    // Flat ground stays flat, however often it is softened.
    for (const uint16_t flat : {uint16_t(kFlat), uint16_t(20000), uint16_t(65535)}) {
        Fill(flat);
        for (int step = 0; step < 5; ++step) tool->ApplyBrush(200, 200);
        EXPECT_EQ(At(200, 200), flat);
        EXPECT_EQ(At(195, 205), flat);
    }
}

TEST_F(TerrainToolTest, MasksDecideWhichCellsTheBrushesChange) {
    editor->SetEditMode(EEditor::kModeTerrain);
    // Include mask over columns/rows 100..200, exclude mask over 150..250.
    ETerrainMask* include = dialog->CreateMask();
    ETerrainMask* exclude = dialog->CreateMask();
    ASSERT_NE(include, nullptr);
    ASSERT_NE(exclude, nullptr);
    Outline(*dialog, *include, WorldX(100), WorldY(100), WorldX(200), WorldY(200));
    Outline(*dialog, *exclude, WorldX(150), WorldY(150), WorldX(250), WorldY(250));
    exclude->exclude = true;
    const struct {
        bool includeActive, excludeActive;
        int x, y;
        bool editable;
    } cases[] = {
        // Both active: outside both is editable, inside the include mask always.
        {true, true, 50, 50, true},
        {true, true, 220, 220, false},
        {true, true, 170, 170, true},
        {true, true, 120, 120, true},
        // Only the include mask: its inside alone.
        {true, false, 120, 120, true},
        {true, false, 50, 50, false},
        {true, false, 220, 220, false},
        // Only the exclude mask: everything outside it.
        {false, true, 50, 50, true},
        {false, true, 220, 220, false},
        // Every mask inactive: everything.
        {false, false, 50, 50, true},
        {false, false, 220, 220, true},
    };
    for (const auto& c : cases) {
        include->active = c.includeActive;
        exclude->active = c.excludeActive;
        EXPECT_EQ(tool->IsCellEditable(c.x, c.y), c.editable)
            << c.includeActive << c.excludeActive << " at " << c.x << "," << c.y;
    }
    // The brush obeys: a raise over the exclude mask's corner leaves its inside alone.
    include->active = exclude->active = true;
    Use(ETerrainTool::kRaise, kFull, 10, 40);
    tool->ApplyBrush(250, 250);
    EXPECT_EQ(At(240, 240), kFlat);
    EXPECT_EQ(At(260, 260), kFlat + 10);
}

TEST_F(TerrainToolTest, OneStrokeIsOneGroupWhoseUndoRestoresEveryCell) {
    Use(ETerrainTool::kRaise, kFull, 500, 10);
    const std::vector<uint16_t> before = Grid();
    tool->BeginStroke();
    tool->ApplyBrush(100, 100);
    tool->ApplyBrush(104, 103);
    tool->EndStroke();
    const std::vector<uint16_t> after = Grid();
    ASSERT_EQ(EUndoDialog::History().GetUndoCount(), 1);
    auto* group = dynamic_cast<EUndoGroup*>(Newest());
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->GetDescription().GetText(), "Raise Terrain");
    ASSERT_EQ(group->GetCount(), 2);
    EXPECT_STREQ(group->GetEntry(0)->GetDescription().GetText(), "Edit terrain: 95 95 11 11");
    EXPECT_STREQ(group->GetEntry(1)->GetDescription().GetText(), "Edit terrain: 99 98 11 11");
    EXPECT_EQ(At(109, 108), kFlat + 500) << "the second step's last column and row";
    EXPECT_EQ(At(104, 103), kFlat + 1000);

    EUndoDialogWindow* window = editor->GetUndoDialog();
    ASSERT_NE(window, nullptr);
    const int notified = tool->GetNotifyCount();
    ASSERT_TRUE(Activate(window, window->GetUndoItem()));
    EXPECT_EQ(Grid(), before);
    // Each entry's swap joins the batch; the world hears once, of the union.
    EXPECT_EQ(tool->GetNotifyCount() - notified, 3);
    EXPECT_FALSE(tool->IsBatchMode());
    EXPECT_TRUE(tool->IsRefitPending());
    ASSERT_TRUE(Activate(window, window->GetRedoItem()));
    EXPECT_EQ(Grid(), after);

    for (const char* name : {"Lower Terrain", "Set Terrain", "Soften Terrain"}) {
        dialog->SetMode(std::string(name) == "Lower Terrain" ? 0
                        : std::string(name) == "Set Terrain" ? 2
                                                             : 3);
        tool->BeginStroke();
        tool->EndStroke();
        EXPECT_STREQ(Newest()->GetDescription().GetText(), name);
    }
}

TEST_F(TerrainToolTest, BatchModeSendsTheUnionOfItsChangesOnce) {
    tool->SetBatchMode(true);
    tool->NotifyRegionChanged(10, 20, 5, 5);
    tool->NotifyRegionChanged(30, 12, 4, 2);
    EXPECT_EQ(tool->GetPendingRect().minX, 10);
    EXPECT_EQ(tool->GetPendingRect().minY, 12);
    EXPECT_EQ(tool->GetPendingRect().maxX, 34);
    EXPECT_EQ(tool->GetPendingRect().maxY, 25);
    const int before = tool->GetNotifyCount();
    tool->SetBatchMode(false);
    EXPECT_EQ(tool->GetNotifyCount(), before + 1);
    EXPECT_EQ(tool->GetPendingRect().minX, -1);
    EXPECT_EQ(tool->GetStrokeExtent().w, 24) << "the union's width joins the extent";
    // Switching off again, or a batch without changes, tells nobody.
    tool->SetBatchMode(false);
    tool->SetBatchMode(true);
    tool->SetBatchMode(false);
    EXPECT_EQ(tool->GetNotifyCount(), before + 1);
}

// A release the view never saw (outside the window) leaves no group open for later steps:
// the next press or leaving the mode closes it.
TEST_F(TerrainToolTest, AStrokeWithoutItsReleaseIsClosedByTheNextPressOrByLeavingTheMode) {
    Use(ETerrainTool::kRaise, kFull, 5, 4);
    editor->SetEditMode(EEditor::kModeTerrain);
    tool->BeginStroke();
    tool->ApplyBrush(50, 50);
    tool->BeginStroke();
    tool->ApplyBrush(60, 60);
    EXPECT_EQ(EUndoDialog::History().GetUndoCount(), 2) << "two groups side by side, not nested";
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_FALSE(tool->IsStrokeOpen());
    EXPECT_EQ(EUndoDialog::History().GetOpenGroup(), nullptr);
    EUndoDialog::Push(std::make_unique<EUndoEntry>());
    EXPECT_EQ(EUndoDialog::History().GetUndoCount(), 3) << "a later entry stands on its own";
}

// The view's events in the terrain mode: a release before any stroke does nothing, a press
// and drag on the ground are one stroke, a right press takes the height as the strength.
TEST_F(TerrainToolTest, TheViewsEventsDriveStrokesAndTheHeightPickUp) {
    editor->SetEditMode(EEditor::kModeTerrain);
    const XEvent up = XEvent::Floats(1, g_pXDesktop, 400, 300);
    EXPECT_TRUE(tool->OnEvent(&up));
    EXPECT_EQ(EUndoDialog::History().GetUndoCount(), 0);
    EXPECT_EQ(tool->GetStrokeExtent().x, INT_MAX) << "nothing re-fitted";
    // Not from the view: left to others.
    const XEvent elsewhere = XEvent::Floats(XN_ACTIVATED, nullptr, 400, 300);
    EXPECT_FALSE(tool->OnEvent(&elsewhere));
    // No ground under the mouse (no physics scene answers): nothing, no group.
    const XEvent press = XEvent::Floats(XN_ACTIVATED, g_pXDesktop, 400, 300);
    EXPECT_TRUE(tool->OnEvent(&press));
    EXPECT_EQ(EUndoDialog::History().GetUndoCount(), 0);
    EXPECT_FALSE(tool->IsStrokeOpen());
    // Flat ground at height 40 under a view from above: the middle pixel is world (0, 0),
    // cell (256, 256), five world units a pixel.
    ViewFromAbove view;
    SetPhysicsRaycast([](const VisVector_cl& start, const VisVector_cl& end, int32_t, VisVector_cl& point,
                         VisVector_cl& normal, float& distance) {
        const float ground = 40 * 0.02f;
        if ((start.z - ground) * (end.z - ground) > 0 || start.z == end.z) return false;
        point = start + (end - start) * ((start.z - ground) / (start.z - end.z));
        point.z = ground;
        normal = VisVector_cl(0, 0, 1);
        distance = (point - start).GetLength();
        return true;
    });
    Use(ETerrainTool::kRaise, kFull, 30, 2);
    EXPECT_TRUE(tool->OnEvent(&press));
    const XEvent drag = XEvent::Floats(XN_LDRAG, g_pXDesktop, 438, 300);
    EXPECT_TRUE(tool->OnEvent(&drag));
    EXPECT_TRUE(tool->OnEvent(&up));
    SetPhysicsRaycast(nullptr);
    ASSERT_EQ(EUndoDialog::History().GetUndoCount(), 1);
    auto* group = dynamic_cast<EUndoGroup*>(Newest());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_EQ(EUndoDialog::History().GetOpenGroup(), nullptr);
    EXPECT_EQ(At(256, 256), kFlat + 30);
    // The view's x runs against world y: the drag step lies three rows down the grid.
    EXPECT_EQ(At(256, 256 + 3), kFlat + 30) << "the drag step";
    EXPECT_EQ(At(256, 256 + 6), kFlat);
    // Right press: the height under the mouse becomes the strength.
    At(256, 256) = 4321;
    const XEvent right = XEvent::Floats(XN_RDOWN, g_pXDesktop, 400, 300);
    SetPhysicsRaycast([](const VisVector_cl& start, const VisVector_cl& end, int32_t, VisVector_cl& point,
                         VisVector_cl& normal, float& distance) {
        point = start + (end - start) * 0.5f;
        point.x = point.y = 0;
        normal = VisVector_cl(0, 0, 1);
        distance = 1;
        return true;
    });
    EXPECT_TRUE(tool->OnEvent(&right));
    SetPhysicsRaycast(nullptr);
    EXPECT_EQ(dialog->GetStrength(), 4321);
    EXPECT_EQ(EUndoDialog::History().GetUndoCount(), 1) << "a pick-up is no edit";
    // Masks shown: the brushes are off.
    auto* masks = dynamic_cast<XToggleButton*>(dialog->GetTerrainHolder()->FindControl("Masks"));
    ASSERT_NE(masks, nullptr);
    masks->SetState(1);
    Activate(dialog, masks);
    EXPECT_TRUE(dialog->AreMasksShown());
    EXPECT_FALSE(tool->OnEvent(&press)) << "the polygon tool has it";
    EXPECT_TRUE(dialog->GetMasksHolder()->GetDialog()->IsVisible());
}

// A step rebuilds only the terrain tiles that read the cells it changed, and gives the
// meshes a rebuild of the whole grid would give.
TEST_F(TerrainToolTest, AStepRebuildsTheTilesItTouchesAsTheWholeGridWould) {
    ETerrain* terrain = S().GetTerrain();
    ASSERT_NE(terrain, nullptr);
    S().ApplyHeightsToTerrain();
    auto meshes = [terrain] {
        std::vector<std::vector<uint8_t>> all;
        for (int i = 0; i < 256; ++i) {
            const VisMeshBuffer_cl* mesh = terrain->GetTileMesh(i)->GetMeshBuffer();
            all.emplace_back(mesh->GetVertexData(), mesh->GetVertexData() + mesh->GetVertexCount() * 44);
        }
        return all;
    };
    // In the middle, at the corners, and across tile borders (every 32 cells).
    const struct {
        int cx, cy, size;
    } cases[] = {{100, 100, 10}, {0, 0, 6}, {512, 512, 6}, {32, 300, 4}, {256, 256, 2}, {480, 33, 1}};
    for (const auto& c : cases) {
        Fill(kFlat);
        S().ApplyHeightsToTerrain();
        const auto before = meshes();
        Use(ETerrainTool::kRaise, kFull, 4000, c.size);
        tool->ApplyBrush(c.cx, c.cy);
        const auto stepped = meshes();
        int changed = 0;
        for (int i = 0; i < 256; ++i) changed += stepped[size_t(i)] != before[size_t(i)];
        EXPECT_GE(changed, 1) << c.cx << "," << c.cy;
        EXPECT_LE(changed, 9) << c.cx << "," << c.cy;
        S().ApplyHeightsToTerrain();
        EXPECT_TRUE(meshes() == stepped) << c.cx << "," << c.cy << ": a tile was left behind";
    }
}
