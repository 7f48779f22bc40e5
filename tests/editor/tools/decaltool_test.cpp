// The decals tool: the texture tree (colour maps only, one folder level, hidden folders
// skipped), placing copies of a pending decal, sizes in steps of 32 with the aspect kept,
// the paint order's limits, turning one decal or a group (with and without 45-degree
// steps, small turns ignored), the undo entries, deleting by button and key, clones, and
// the rubber band. The view looks straight down, so world points and pixels convert
// through the main view's own projection.

#include "tests/editor/framework/editor_scene_fixture.h"
#include "tests/editor/framework/view_from_above.h"

#include "Game/world/decal.h"
#include "editor/framework/toolbar.h"
#include "editor/framework/undodialog.h"
#include "editor/tools/decaltool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XTreeView.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace editortest;

namespace {

// Converts between degrees and the decals' radians with 3.141, while At below uses a longer pi. At
// 100 degrees the two differ by about 0.02 degrees, inside the 0.05 that the turning tests allow.
constexpr float kToRadians = 3.141f / 180.0f;

// Drives the decals tool in a scene that starts without decals. Tests add decals directly, select
// them through the list as a user would, then send button, key or view events. Those that need the
// mouse to meet the ground also create a ViewFromAbove and install FlatGround.
class DecalToolTest : public EditorSceneTest {
protected:
    // The tool is fetched by its mode, so this works before the mode is entered; the mode is then
    // set because the tool's window is shown only there.
    void SetUp() override {
        EditorSceneTest::SetUp();
        tool = dynamic_cast<EDecalTool*>(editor->GetModeTool(EEditor::kModeDecals));
        ASSERT_NE(tool, nullptr);
        editor->SetEditMode(EEditor::kModeDecals);
    }
    // The ray cast function is set globally and would otherwise stay in force for the tests that
    // follow.
    void TearDown() override {
        SetPhysicsRaycast(nullptr);
        EditorSceneTest::TearDown();
    }
    // A missing control is reported by name but still returned as null, and Text would then
    // dereference it.
    XElement* Control(const char* name) {
        XElement* c = tool->GetHolder()->FindControl(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    std::string Text(const char* name) { return Control(name)->GetText().GetText(); }
    void Click(const char* name) { Activate(tool, Control(name)); }
    // Builds the decal straight in the scene, so it adds nothing to the undo history and needs no
    // pending decal. The row is added last, when the texture name its text comes from has been
    // set.
    EDecal* Add(float x, float y, float width = 64, float height = 32, float degrees = 0) {
        EDecal* decal = S().CreateDecal();
        decal->mTextureName = BLWString(u"base:/Textures/Decals/oil_c.tga");
        decal->SetPosition(VisVector_cl(x, y, 0));
        decal->SetWidth(width);
        decal->SetHeight(height);
        decal->SetRotation(degrees * kToRadians);
        tool->AddToList(decal);
        return decal;
    }
    // The list's rows of the decals selected as by clicks with Ctrl.
    void Select(const std::vector<EDecal*>& decals) {
        XListBox* list = tool->GetList();
        // Clears the earlier selection, since the calls that follow only add rows to it.
        list->Select(-1, 0);
        for (EDecal* d : decals) list->SelectByData(d->GetID(), 1);
        // Selecting rows from code does not inform the tool, so the list's change event is sent by
        // hand.
        const XEvent changed = XEvent::Ints(XN_CHANGED, list, -1, 0);
        tool->OnEvent(&changed);
        // An assertion in a helper ends only the helper; the calling test would go on with the
        // wrong selection.
        ASSERT_EQ(tool->GetSelected().size(), decals.size());
    }
    // The pixel of the view showing a world point.
    static std::pair<float, float> Pixel(const VisVector_cl& p) {
        // Uses the main view's current projection, so the result holds only as long as the camera
        // stays put.
        float x = 0, y = 0;
        Vision::Contexts.GetMainRenderContext()->Project2D(p, x, y);
        return {x, y};
    }
    // Takes a world point and sends its pixel with fractions kept, which lets angles and distances
    // be stated in world units.
    bool View(int type, const VisVector_cl& world) {
        const auto [x, y] = Pixel(world);
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        return tool->OnEvent(&e);
    }
    // Ground at height 0: every ray down meets it.
    static void FlatGround() {
        // Stands in for the physics ray cast: it cuts the segment with the plane z = 0 and fills
        // in the hit point, the normal and the distance. A ray from z = 1000 down to z = -1000 has
        // the factor 1000 / 2000 = 0.5 and meets the ground halfway.
        SetPhysicsRaycast([](const VisVector_cl& start, const VisVector_cl& end, int32_t, VisVector_cl& point,
                             VisVector_cl& normal, float& distance) {
            // Both ends on the same side of the ground, or a level ray, count as a miss. This also
            // keeps the division below from having a zero divisor.
            if (start.z * end.z > 0 || start.z == end.z) return false;
            point = start + (end - start) * (start.z / (start.z - end.z));
            // Removes the rounding error of the interpolation, so the hit lies exactly on the
            // ground.
            point.z = 0;
            normal = VisVector_cl(0, 0, 1);
            distance = (point - start).GetLength();
            return true;
        });
    }
    // A point on a circle around the centre, with 0 degrees along +x and growing towards +y. It
    // gives the mouse positions for the turning tests.
    static VisVector_cl At(float radius, float degrees, const VisVector_cl& centre = VisVector_cl(0, 0, 0)) {
        const float a = degrees * 3.1415927f / 180.0f;
        return VisVector_cl(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0);
    }

    EDecalTool* tool = nullptr;
};

} // namespace

TEST_F(DecalToolTest, SizesStepBy32AndKeepTheirAspectAndThePaintOrderStopsAtItsLimits) {
    auto* keep = dynamic_cast<XCheckBox*>(Control("KeepAspect"));
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->IsChecked()) << "checked at start";
    // A step goes to the next multiple of 32, not by 32: a width of 40 drops to 32, and 32 is the
    // least. With the aspect kept the other side is scaled alike: 64x32 widened to 96 gets a
    // height of 32 x 96 / 64 = 48, and 64x40 lowered to 32 gets a width of 64 x 32 / 40 = 51.2.
    const struct {
        const char* button;
        bool keepAspect;
        float w, h;
        float afterW, afterH;
    } cases[] = {
        {"WM", false, 40, 20, 32, 20},   {"WM", false, 32, 20, 32, 20}, {"WP", true, 64, 32, 96, 48},
        {"WM", true, 96, 48, 64, 32},    {"HP", true, 64, 32, 128, 64}, {"HM", false, 50, 40, 50, 32},
        {"HM", true, 64, 40, 51.2f, 32}, {"WP", false, 64, 32, 96, 32},
    };
    EDecal* decal = Add(0, 0);
    Select({decal});
    for (const auto& c : cases) {
        keep->SetChecked(c.keepAspect);
        // Each case sets its own starting size directly, so it does not depend on the result of
        // the one before.
        decal->SetWidth(c.w);
        decal->SetHeight(c.h);
        Click(c.button);
        const std::string what = std::string(c.button) + " on " + std::to_string(int(c.w)) + "x" +
                                 std::to_string(int(c.h)) + (c.keepAspect ? " keeping the aspect" : "");
        EXPECT_FLOAT_EQ(decal->mWidth, c.afterW) << what;
        EXPECT_FLOAT_EQ(decal->mHeight, c.afterH) << what;
        // The box shows the width rounded to a whole number, so 51.2 appears as "51" while the
        // decal keeps the fraction.
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.f", double(decal->mWidth));
        EXPECT_EQ(Text("Width"), shown) << what;
    }
    // The order runs from -49 to 50, which is not symmetrical. A press at either limit leaves the
    // value alone, and one elsewhere changes it by 1.
    const struct {
        const char* button;
        int before, after;
    } orders[] = {{"POP", 50, 50}, {"POP", 49, 50}, {"POM", -49, -49}, {"POM", 0, -1}};
    for (const auto& c : orders) {
        decal->SetPaintOrder(c.before);
        Click(c.button);
        EXPECT_EQ(decal->mPaintOrder, c.after) << c.button << " from " << c.before;
        EXPECT_EQ(Text("PaintOrder"), std::to_string(c.after));
    }
    // Every button press is one "Edit Decal" step that swaps back.
    const int steps = EUndoDialog::GetPosition();
    // Presses that changed nothing count as well, such as WM at a width of 32 or POP at 50.
    EXPECT_EQ(steps, int(std::size(cases) + std::size(orders)));
    // Set outside the history, so the undo below has to return to 3, the value just before the
    // press, and not to an earlier entry's value.
    decal->SetPaintOrder(3);
    Click("POP");
    EXPECT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(decal->mPaintOrder, 3);
    EXPECT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(decal->mPaintOrder, 4);
}

TEST_F(DecalToolTest, AnEditEntryRecordsEachDecalOnceAndSkipsDecalsDeletedSince) {
    EDecal* a = Add(10, 20, 64, 64);
    EDecal* b = Add(30, 40, 64, 64);
    EDecalUndoEntry entry;
    entry.Record(*a);
    a->SetWidth(100);
    // Recording the same decal again replaces its saved values instead of adding a second record:
    // the undo below returns to a width of 100, not 64.
    entry.Record(*a);
    entry.Record(*b);
    EXPECT_EQ(entry.GetCount(), 2);
    EXPECT_EQ(entry.GetSize(), 64);
    a->SetWidth(200);
    b->SetPosition(VisVector_cl(90, 90, 0));
    // Undo exchanges the saved and the current values, so the entry afterwards holds 200 and 90
    // for Redo to put back.
    entry.Undo();
    EXPECT_FLOAT_EQ(a->mWidth, 100) << "the values recorded last";
    EXPECT_FLOAT_EQ(b->mPosition.x, 30);
    entry.Redo();
    EXPECT_FLOAT_EQ(a->mWidth, 200);
    EXPECT_FLOAT_EQ(b->mPosition.x, 90);
    // A decal deleted with the Delete key: the entry leaves it alone.
    Select({b});
    // Holds the Delete key. The tool looks at the key on a tick, not through a key event.
    input.keysDown.insert(84);
    const XEvent tick = XEvent::Ints(XN_TICK, g_pXDesktop, 0, 0);
    EXPECT_TRUE(tool->OnEvent(&tick));
    input.keysDown.clear();
    EXPECT_EQ(S().mDecals.GetCount(), 1);
    // The entry still has a record for b, which has left the scene. It must pass over that record
    // and still restore a.
    entry.Undo();
    EXPECT_FLOAT_EQ(a->mWidth, 100);
}

TEST_F(DecalToolTest, TurningOneDecalFollowsTheMouseAboutItsCentre) {
    ViewFromAbove view;
    // One decal at the origin is turned from a reference at 0 degrees. Without snapping the turn
    // adds to the start: 10 with -40 gives -30. The turn of 0.3 degrees is about 0.005 radians,
    // too small to count, and a mouse 15 units from the centre is too near to give a steady angle.
    const struct {
        bool snap;
        float startDegrees;
        float toDegrees; // the mouse's second point, seen from the centre
        float radius;    // its distance from the centre
        float expectDegrees;
        // Whether the stored reference follows the mouse. When a turn is ignored it stays, so the
        // next drag is still measured from the old point and small movements can add up.
        bool referenceMoves;
    } cases[] = {
        {true, 0, 100, 200, 45, true}, // accumulator -45 + 100 = 55 → 45
        {true, 0, 30, 200, 0, true},   // -45 + 30 = -15 → 0
        {false, 0, 100, 200, 100, true}, {false, 10, -40, 200, -30, true},
        {false, 0, 0.3f, 200, 0, false}, // under 0.01 radians
        {false, 0, 100, 15, 0, false},   // within 20 units of the centre
    };
    for (const auto& c : cases) {
        EDecal* decal = Add(0, 0, 64, 64, c.startDegrees);
        Select({decal});
        // Snapping is the editor's setting and lasts from row to row, so the box is changed and
        // activated only when a row needs the other state.
        if (editor->IsSnappingAngles() != c.snap) {
            auto* box = dynamic_cast<XCheckBox*>(editor->GetSnapAnglesBox());
            box->SetChecked(c.snap);
            Activate(editor.get(), box);
        }
        const std::string what = std::to_string(c.toDegrees) + " at " + std::to_string(c.radius);
        EXPECT_TRUE(View(XN_RDOWN, At(200, 0)));
        // The first drag, at the place of the press, only sets the reference, so the turn of the
        // second drag is measured from a known angle.
        EXPECT_TRUE(View(XN_RDRAG, At(200, 0)));
        if (c.snap) EXPECT_FLOAT_EQ(tool->GetSnapAccumulator(), -45.0f) << what;
        const VisVector_cl reference = tool->GetRotationReference();
        EXPECT_TRUE(View(XN_RDRAG, At(c.radius, c.toDegrees)));
        EXPECT_NEAR(decal->mRotation / kToRadians, c.expectDegrees, 0.05) << what;
        EXPECT_EQ((tool->GetRotationReference() - reference).GetLength() > 1.0f, c.referenceMoves) << what;
        // A turn is also remembered as the rotation for decals placed later.
        EXPECT_FLOAT_EQ(tool->GetNewDecalRotation(), decal->mRotation) << what;
        EXPECT_FALSE(View(2, At(c.radius, c.toDegrees)));
        // Removes this row's decal, so the next one starts alone at the origin.
        Activate(tool, Control("Delete"));
    }
}

TEST_F(DecalToolTest, AGroupTurnsAboutItsCommonCentre) {
    ViewFromAbove view;
    EDecal* a = Add(300, 100, 64, 64, 10);
    EDecal* b = Add(-100, -100, 64, 64, 0);
    Select({a, b});
    // The mean of the two positions: (300 - 100) / 2 = 100 and (100 - 100) / 2 = 0.
    const VisVector_cl centre(100, 0, 0);
    const float da = (a->mPosition - centre).GetLength(), db = (b->mPosition - centre).GetLength();
    // Press and first drag share one place to set the reference; the quarter turn then comes in
    // two steps of 45 degrees, which shows that turns add up over several drags.
    View(XN_RDOWN, At(300, 0, centre));
    View(XN_RDRAG, At(300, 0, centre));
    View(XN_RDRAG, At(300, 45, centre));
    View(XN_RDRAG, At(300, 90, centre));
    // The distances to the centre must not change, as the group turns as one rigid body.
    EXPECT_NEAR((a->mPosition - centre).GetLength(), da, 0.5f);
    EXPECT_NEAR((b->mPosition - centre).GetLength(), db, 0.5f);
    // Turned a quarter: (200, 100) from the centre becomes (-100, 200).
    EXPECT_NEAR(a->mPosition.x, 0, 1.0f);
    EXPECT_NEAR(a->mPosition.y, 200, 1.0f);
    // Each decal also turns about itself by the same angle, on top of its own start: 10 + 90 =
    // 100.
    EXPECT_NEAR(a->mRotation / kToRadians, 100, 0.05);
    EXPECT_NEAR(b->mRotation / kToRadians, 90, 0.05);
    // One entry for the gesture; its undo puts both back.
    View(2, At(300, 90, centre));
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_NEAR(a->mPosition.x, 300, 0.01f);
    EXPECT_NEAR(b->mRotation, 0, 1e-6);
}

TEST_F(DecalToolTest, TheTextureTreeListsColourMapsAndAFolderItemPlacesNothing) {
    // Only two of these are to be listed. The others each break one rule: a name ending in _n, a
    // text file, a hidden folder, and a folder inside a folder.
    for (const char* file :
         {"Textures/Decals/oil_c.tga", "Textures/Decals/oil_n.tga", "Textures/Decals/notes.txt",
          "Textures/Decals/Road/crack_c.tga", "Textures/Decals/Road/crack_n.tga",
          "Textures/Decals/.svn/hidden_c.tga", "Textures/Decals/Road/Deeper/deep_c.tga"})
        mod.WriteBytes(file, {0});
    tool->ReloadTextures();
    std::vector<std::string> paths;
    for (const BLWString& p : tool->GetTexturePaths()) paths.push_back(p.ToNarrow().GetText());
    // Sorted because the order in which the folder is read is not part of the test.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"base:/Textures/Decals/Road/crack_c.tga",
                                               "base:/Textures/Decals/oil_c.tga"}));
    XTreeView* tree = tool->GetTree();
    // The roots are the Road folder and the one texture beside it.
    ASSERT_EQ(tree->GetRoots().size(), 2u);
    XTreeNode* folder = tree->FindByText("Road");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetValue(), 0) << "a folder has no value";
    ASSERT_EQ(folder->GetChildren().size(), 1u);
    EXPECT_STREQ(folder->GetChildren()[0]->GetText().GetText(), "crack_c.tga");
    XEvent chosen = XEvent::Ints(XN_CHANGED, tree, 0, 0);
    // The event carries the chosen tree node itself, and the tool takes the texture from that
    // node.
    chosen.mData = folder;
    tool->OnEvent(&chosen);
    EXPECT_EQ(tool->GetPendingDecal(), nullptr);
    const int decals = S().mDecals.GetCount();
    chosen.mData = folder->GetChildren()[0];
    tool->OnEvent(&chosen);
    ASSERT_NE(tool->GetPendingDecal(), nullptr);
    EXPECT_EQ(tool->GetPendingDecal()->mTextureName.ToNarrow(),
              BLString("base:/Textures/Decals/Road/crack_c.tga"));
    // The pending decal is a real decal of the scene and so counts there, though it has no row in
    // the list.
    EXPECT_EQ(S().mDecals.GetCount(), decals + 1);
    // A right press removes the pending decal and selects nothing.
    EDecal* other = Add(0, 0);
    Select({other});
    View(XN_RDOWN, VisVector_cl(0, 0, 0));
    EXPECT_EQ(tool->GetPendingDecal(), nullptr);
    // The same total as before for another reason: the pending decal has gone and the added one
    // has come.
    EXPECT_EQ(S().mDecals.GetCount(), decals + 1);
    EXPECT_EQ(tool->GetSelected().size(), 1u) << "the press picks nothing";
    // Leaving the mode with a pending decal removes it too.
    tool->OnEvent(&chosen);
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_EQ(tool->GetPendingDecal(), nullptr);
    EXPECT_EQ(S().mDecals.GetCount(), decals + 1);
}

TEST_F(DecalToolTest, ALeftPressPlacesACopyOfThePendingDecalAndDraggingTurnsIt) {
    ViewFromAbove view;
    FlatGround();
    mod.WriteBytes("Textures/Decals/oil_c.tga", {0});
    tool->ReloadTextures();
    XEvent chosen = XEvent::Ints(XN_CHANGED, tool->GetTree(), 0, 0);
    chosen.mData = tool->GetTree()->FindByText("oil_c.tga");
    ASSERT_NE(chosen.mData, nullptr);
    tool->OnEvent(&chosen);
    EDecal* pending = tool->GetPendingDecal();
    ASSERT_NE(pending, nullptr);
    // The pending decal follows the mouse every frame.
    const auto [px, py] = Pixel(VisVector_cl(500, -300, 0));
    // The mouse position is whole pixels, and the fractions lost here are why the positions below
    // are compared with a tolerance of 6 units.
    input.x = int(px), input.y = int(py);
    // Runs a frame with the mouse there before the tick is sent to the tool.
    Frame(int(px), int(py));
    const XEvent tick = XEvent::Ints(XN_TICK, g_pXDesktop, 0, 0);
    EXPECT_TRUE(tool->OnEvent(&tick));
    EXPECT_NEAR(pending->mPosition.x, 500, 6);
    EXPECT_NEAR(pending->mPosition.y, -300, 6);
    EXPECT_TRUE(View(XN_ACTIVATED, VisVector_cl(500, -300, 0)));
    // Only the placed copy has a row; the pending decal is not listed.
    ASSERT_EQ(tool->GetList()->GetCount(), 1);
    EDecal* placed = dynamic_cast<EDecal*>(S().FindDecal(tool->GetList()->GetItemDataAt(0)));
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(placed, pending);
    EXPECT_STREQ(tool->GetList()->GetItemTextAt(0), "oil_c");
    EXPECT_FLOAT_EQ(placed->mPosition.x, pending->mPosition.x);
    // The left drag turns the decal just placed; the release hands its turn to the next.
    View(XN_LDRAG, placed->mPosition + VisVector_cl(200, 0, 0));
    // From +x to +y around the decal is a quarter turn. The drag before it only set the reference.
    View(XN_LDRAG, placed->mPosition + VisVector_cl(0, 200, 0));
    View(1, placed->mPosition + VisVector_cl(0, 200, 0));
    EXPECT_NEAR(placed->mRotation / kToRadians, 90, 0.1);
    EXPECT_FLOAT_EQ(tool->GetNewDecalRotation(), placed->mRotation);
    // The pending decal takes over the turn, so the next copy starts out lying the same way.
    EXPECT_FLOAT_EQ(pending->mRotation, placed->mRotation);
    EXPECT_EQ(tool->GetPendingDecal(), pending) << "it stays for further copies";
}

TEST_F(DecalToolTest, DecalsArePickedMovedSelectedByRectangleClonedAndDeleted) {
    ViewFromAbove view;
    FlatGround();
    EDecal* a = Add(0, 0);
    EDecal* b = Add(400, 0);
    EDecal* c = Add(0, 400);
    // A press next to a decal picks it; a drag moves it by the mouse's way on the ground.
    EXPECT_TRUE(View(XN_ACTIVATED, VisVector_cl(4, 3, 0)));
    ASSERT_EQ(tool->GetSelected(), std::vector<EDecal*>{a});
    EXPECT_TRUE(View(XN_LDRAG, VisVector_cl(104, 53, 0)));
    View(1, VisVector_cl(104, 53, 0));
    EXPECT_NEAR(a->mPosition.x, 100, 6);
    EXPECT_NEAR(a->mPosition.y, 50, 6);
    // The whole drag is a single step of the history.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_FLOAT_EQ(a->mPosition.x, 0);
    // A press on empty ground selects nothing and a drag there is the editor's rectangle.
    EXPECT_TRUE(View(XN_ACTIVATED, VisVector_cl(-600, -600, 0)));
    EXPECT_TRUE(tool->GetSelected().empty());
    EXPECT_TRUE(editor->IsRectSelecting());
    // The rectangle reaches from (-600, -600) to (450, 100). It holds b, whose right edge is at
    // 400 + 32 = 432, and leaves out c at y = 400.
    EXPECT_FALSE(View(XN_LDRAG, VisVector_cl(450, 100, 0))) << "left to the editor";
    EXPECT_FALSE(View(1, VisVector_cl(450, 100, 0)));
    std::vector<EDecal*> selected = tool->GetSelected();
    // Both lists are sorted by address, since the order of the selection is not promised.
    std::sort(selected.begin(), selected.end());
    std::vector<EDecal*> expected = {a, b};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected) << "the two wholly inside";
    EXPECT_EQ(tool->GetList()->GetMultiSelection().size(), 2u);
    // Clone: the copies go under the middle of the view (the ground at (0, 0) there).
    Click("Clone");
    EXPECT_EQ(tool->GetList()->GetCount(), 5);
    EXPECT_EQ(S().mDecals.GetCount(), 5);
    // With no ground there the copies go to (0, 0, 0).
    SetPhysicsRaycast(nullptr);
    // Moved away from the origin, so a copy at (0, 0) cannot be there merely because it kept its
    // source's position.
    a->SetPosition(VisVector_cl(700, 700, 0));
    Select({a});
    Click("Clone");
    // The sixth row, as new rows go to the end and five were there before this clone.
    EDecal* copy = dynamic_cast<EDecal*>(S().FindDecal(tool->GetList()->GetItemDataAt(5)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->mPosition.x, 0);
    EXPECT_EQ(copy->mPosition.y, 0);
    // Delete removes every selected row's decal.
    Select({a, b, c});
    Click("Delete");
    // Six decals less the three selected; the clones are separate decals and stay.
    EXPECT_EQ(tool->GetList()->GetCount(), 3);
    EXPECT_EQ(S().mDecals.GetCount(), 3);
    EXPECT_TRUE(tool->GetSelected().empty());
    EXPECT_EQ(S().FindDecal(copy->GetID()), copy);
}

TEST_F(DecalToolTest, HoldingDeleteRemovesTheSelectedDecalsAndTheirRows) {
    EDecal* a = Add(0, 0);
    EDecal* b = Add(100, 0);
    EDecal* c = Add(200, 0);
    EDecal* kept = Add(300, 0);
    Select({a, b, c});
    // Three neighbouring rows go in one tick, so removing one must not make the tool skip or
    // mistake the next.
    input.keysDown.insert(84);
    const XEvent tick = XEvent::Ints(XN_TICK, g_pXDesktop, 0, 0);
    EXPECT_TRUE(tool->OnEvent(&tick));
    input.keysDown.clear();
    EXPECT_TRUE(tool->GetSelected().empty());
    ASSERT_EQ(tool->GetList()->GetCount(), 1);
    EXPECT_EQ(tool->GetList()->GetItemDataAt(0), kept->GetID());
    EXPECT_EQ(S().mDecals.GetCount(), 1);
    // With no key held and no work to do the tool leaves the tick to others.
    EXPECT_FALSE(tool->OnEvent(&tick)) << "nothing selected, nothing pending";
}

TEST_F(DecalToolTest, TheDialogFileHoldsTheControlsOfTheirKinds) {
    const struct {
        const char* name;
        int type;
    } controls[] = {
        {"Delete", XCT_BUTTON}, {"Clone", XCT_BUTTON},    {"WP", XCT_BUTTON},
        {"WM", XCT_BUTTON},     {"HP", XCT_BUTTON},       {"HM", XCT_BUTTON},
        {"POP", XCT_BUTTON},    {"POM", XCT_BUTTON},      {"KeepAspect", XCT_CHECKBOX},
        {"Width", XCT_EDITBOX}, {"Height", XCT_EDITBOX},  {"PaintOrder", XCT_EDITBOX},
        {"List", XCT_LISTBOX},  {"Decals", XCT_TREEVIEW},
    };
    // Both the name and the kind matter, because the tests and the tool reach a control by its
    // name and then use it as a certain class.
    for (const auto& c : controls) EXPECT_EQ(XControlTypeOf(Control(c.name)), c.type) << c.name;
    XDialog* window = tool->GetHolder()->GetDialog();
    EXPECT_EQ(window->GetText(), BLString("Decals"));
    EXPECT_EQ(window->GetFlags(), 19);
    EXPECT_EQ(window->GetRect().x, 2);
    EXPECT_EQ(window->GetRect().y, 20);
    EXPECT_TRUE(window->IsVisible()) << "shown in its mode";
    EXPECT_TRUE(tool->GetList()->IsMultiSelection());
    // Nothing is selected yet, so there is no size or order to show.
    for (const char* box : {"Width", "Height", "PaintOrder"}) EXPECT_EQ(Text(box), "") << box;
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_FALSE(window->IsVisible());
}

// A map read while the editor runs lists its decals, each keeping the mesh the map carries.
TEST_F(DecalToolTest, AMapReadListsItsDecalsWithTheirMeshes) {
    FlatGround();
    EDecal* decal = Add(100, 200, 128, 64);
    // Taken as a copy before loading, since the decal itself is not to be used after the map has
    // been replaced.
    const std::vector<EDecalVertex> before = decal->GetVertices();
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/decals.q4m")));
    SetPhysicsRaycast(nullptr); // a rebuild now would find no ground
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/decals.q4m")));
    ASSERT_EQ(tool->GetList()->GetCount(), 1);
    EXPECT_STREQ(tool->GetList()->GetItemTextAt(0), "oil_c");
    // Found again through the row's ID: the loaded decal is reached by way of the list, which also
    // shows that the row refers to a decal of the new scene.
    auto* read = dynamic_cast<EDecal*>(S().FindDecal(tool->GetList()->GetItemDataAt(0)));
    ASSERT_NE(read, nullptr);
    const std::vector<EDecalVertex> after = read->GetVertices();
    // Asserted before the loop, which indexes both lists together. The coordinates are then
    // compared exactly, since the mesh is to come from the map unchanged and not be built anew.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x) << i;
        EXPECT_EQ(after[i].z, before[i].z) << i;
    }
}
