// The bridge editor: its dialog, the box it proposes, the typed limits, the unclamped
// button steps, Ok and Cancel, the box drawn in the preview and the box dragged there.

#include "editor/prototypes/bridgeeditor.h"

#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "platform/engine/ventity.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// Drives the bridge editor with the events its controls would send and checks the box being
// edited, the text of its fields and the lines queued for the preview. Edit opens a prototype,
// shows the dialog and draws the desktop once; ClickOn and Type then hand events straight to the
// editor, while the drag test sends mouse input through the desktop. The editor works on a box of
// its own, so tests read bridges->GetBox() while the dialog is open and the prototype's
// mContainmentVolume after Ok or Cancel. Modifier keys are held through input.keysDown.
constexpr int kBridgeShiftKey = 64, kBridgeAltKey = 68;

class BridgeEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        bridges = editor->GetBridgeEditor();
        ASSERT_NE(bridges, nullptr);
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    }
    void TearDown() override {
        // Runs also after a test that ended at a failed ASSERT, so Shift or Alt isn't left held.
        input.keysDown.clear();
        EditorSceneTest::TearDown();
    }
    void Edit(EPrototype* p) {
        bridges->Open(p);
        bridges->Show(true);
        g_pXDesktop->Draw();
    }
    XElement* C(const char* name) const { return bridges->Control(name); }
    bool Send(const XEvent& e) { return bridges->OnEvent(&e); }
    void ClickOn(const char* name) { EXPECT_TRUE(Send(XEvent::Ints(XN_ACTIVATED, C(name), 0, 0))) << name; }
    // The event carries the control and two zeros but no text, so the text has to be in the box
    // before the event is sent.
    void Type(const char* name, const char* text) {
        C(name)->SetText(text);
        EXPECT_TRUE(Send(XEvent::Ints(XN_CHANGED, C(name), 0, 0))) << name;
    }
    std::string Text(const char* name) const { return C(name)->GetText().GetText(); }
    // The first vector holds half sizes: 100, 50 and 20 show as Width 200, Length 100 and Height
    // 40. The centre is (10, 20, 30) and the turn 30 degrees about x.
    void GiveBox(EPrototype* p) {
        p->mContainmentVolume = std::make_unique<EOrientedBox>(
            VisVector_cl(100, 50, 20), VisVector_cl(10, 20, 30), VisMath_cl::EulerToMatrix(30, 0, 0));
    }

    EBridgeEditor* bridges = nullptr;
    EPrototype* crate = nullptr;
};

TEST_F(BridgeEditorTest, TheDialogHoldsItsControlsAndIsModalWhenShown) {
    std::vector<std::pair<std::string, int>> controls = {{"Ok", XCT_BUTTON}, {"Cancel", XCT_BUTTON}};
    // Makes names such as GXP-, GXP+ and GXPE: P for a coordinate of the centre, R for an angle,
    // then the minus button, the plus button or the edit box.
    for (const std::string axis : {"X", "Y", "Z"})
        for (const std::string kind : {"P", "R"}) {
            controls.push_back({"G" + axis + kind + "-", XCT_BUTTON});
            controls.push_back({"G" + axis + kind + "+", XCT_BUTTON});
            controls.push_back({"G" + axis + kind + "E", XCT_EDITBOX});
        }
    for (const std::string size : {"Width", "Length", "Height"}) {
        controls.push_back({size + "-", XCT_BUTTON});
        controls.push_back({size + "+", XCT_BUTTON});
        controls.push_back({size + "E", XCT_EDITBOX});
        controls.push_back({"Label_" + size, XCT_LABEL});
    }
    const XRect window = bridges->GetHolder()->GetDialog()->GetRect();
    for (const auto& [name, type] : controls) {
        XElement* e = C(name.c_str());
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(XControlTypeOf(e), type) << name;
        EXPECT_LE(e->GetRect().x + e->GetRect().width, window.x + window.width) << name;
        EXPECT_LE(e->GetRect().y + e->GetRect().height, window.y + window.height) << name;
    }
    EXPECT_EQ(bridges->GetHolder()->GetDialog()->GetText(), BLString("Edit Bridge"));
    EXPECT_FALSE(bridges->IsVisible());
    Edit(crate);
    EXPECT_EQ(g_pXDesktop->GetTopModal(), bridges->GetHolder()->GetDialog());
    ClickOn("Cancel");
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
}

TEST_F(BridgeEditorTest, OpeningShowsTheBoxOrProposesTheModelsBoundsWithoutTurn) {
    GiveBox(crate);
    Edit(crate);
    EXPECT_EQ(Text("WidthE"), "200.00");
    EXPECT_EQ(Text("LengthE"), "100.00");
    EXPECT_EQ(Text("HeightE"), "40.00");
    EXPECT_EQ(Text("GXPE"), "10.00");
    EXPECT_EQ(Text("GZPE"), "30.00");
    EXPECT_EQ(Text("GXRE"), "30.00");
    EXPECT_EQ(Text("GYRE"), "0.00");
    EXPECT_NE(bridges->GetBox(), crate->mContainmentVolume.get()) << "a copy is edited";
    ClickOn("Cancel");
    EPrototype* bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    ASSERT_EQ(bench->mContainmentVolume, nullptr);
    Edit(bench);
    ASSERT_NE(bridges->GetBox(), nullptr);
    // The proposal is expected to fit the model's bounds: half of max minus min for the extents,
    // half of max plus min for the centre. Bounds from -10 to 30 would give 20 and 10.
    const VisBoundingBox_cl b = bridges->GetModel().GetBoundingBox();
    const VisVector_cl& half = bridges->GetBox()->GetExtents();
    EXPECT_FLOAT_EQ(half.x, (b.m_vMax.x - b.m_vMin.x) * 0.5f);
    EXPECT_FLOAT_EQ(bridges->GetBox()->GetCenter().z, (b.m_vMax.z + b.m_vMin.z) * 0.5f);
    EXPECT_TRUE(bridges->GetBox()->GetOrientation() == VisMatrix3x3_cl());
    ClickOn("Ok");
    ASSERT_NE(bench->mContainmentVolume, nullptr) << "Ok gives the proposal to the prototype";
}

TEST_F(BridgeEditorTest, TypedValuesAreClampedAndRewrittenAndButtonsStepWithoutLimit) {
    Edit(crate);
    struct Typed {
        const char* box;
        const char* text;
        const char* shown;
    };
    // Positions stop at 16384 either way, sizes at 0 from below, and angles stay within 0 to 360.
    // Text that isn't a number counts as 0, and a value within its range is rewritten with two
    // decimals.
    const Typed typed[] = {{"GXPE", "20000", "16384.00"}, {"GYPE", "-20000", "-16384.00"},
                           {"WidthE", "-5", "0.00"},      {"GXRE", "400", "360.00"},
                           {"GYRE", "-3", "0.00"},        {"HeightE", "abc", "0.00"},
                           {"LengthE", "12.345", "12.35"}};
    for (const Typed& t : typed) {
        Type(t.box, t.text);
        EXPECT_EQ(Text(t.box), t.shown) << t.box << " " << t.text;
    }
    EXPECT_FLOAT_EQ(bridges->GetBox()->GetCenter().x, 16384.0f);
    Type("WidthE", "1");
    // One step is 1 of full width, so two clicks go from 1 over 0 to -1. The box stores half of
    // that, -0.5.
    ClickOn("Width-");
    ClickOn("Width-");
    EXPECT_EQ(Text("WidthE"), "-1.00") << "no clamping on buttons";
    EXPECT_FLOAT_EQ(bridges->GetBox()->GetExtents().x, -0.5f);
    Type("GZPE", "0");
    input.keysDown.insert(kBridgeShiftKey);
    // With Shift held the click adds 5 to the 0 typed before. The three XN_HELD events below come
    // without Shift and add 6 together, so z ends at 11.
    ClickOn("GZP+");
    input.keysDown.clear();
    EXPECT_FLOAT_EQ(bridges->GetBox()->GetCenter().z, 5.0f);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Send(XEvent::Ints(XN_HELD, C("GZP+"), 0, 0)));
    EXPECT_FLOAT_EQ(bridges->GetBox()->GetCenter().z, 11.0f);
    Type("GZRE", "0");
    // An angle button steps by 5 degrees without Shift and passes below the 0 at which a typed
    // angle stops.
    ClickOn("GZR-");
    EXPECT_EQ(Text("GZRE"), "-5.00");
    const VisVector_cl e = VisMath_cl::MatrixToEuler(bridges->GetBox()->GetOrientation());
    EXPECT_NEAR(e.z, -5.0f, 1e-3f);
    // Other changes are not the editor's.
    XEditBox stranger(XRect{0, 0, 10, 10}, "");
    EXPECT_FALSE(Send(XEvent::Ints(XN_CHANGED, &stranger, 0, 0)));
    ClickOn("Cancel");
}

TEST_F(BridgeEditorTest, CancelLeavesThePrototypesBoxAndOkReplacesIt) {
    GiveBox(crate);
    // Kept to compare addresses: Cancel has to leave the same object in place, not an equal copy.
    // It owns nothing and isn't used once Ok has run.
    const EOrientedBox* kept = crate->mContainmentVolume.get();
    Edit(crate);
    Type("GXPE", "500");
    ClickOn("Cancel");
    EXPECT_EQ(crate->mContainmentVolume.get(), kept);
    EXPECT_FLOAT_EQ(crate->mContainmentVolume->GetCenter().x, 10.0f);
    EXPECT_EQ(bridges->GetBox(), nullptr);
    EXPECT_FALSE(bridges->IsVisible());
    Edit(crate);
    Type("GXPE", "500");
    ClickOn("Ok");
    ASSERT_NE(crate->mContainmentVolume, nullptr);
    EXPECT_FLOAT_EQ(crate->mContainmentVolume->GetCenter().x, 500.0f);
    EXPECT_FLOAT_EQ(crate->mContainmentVolume->GetExtents().x, 100.0f);
}

TEST_F(BridgeEditorTest, TheBoxOkGaveIsSavedWithThePrototypeAndReadBack) {
    Edit(crate);
    Type("GXPE", "12.5");
    Type("LengthE", "300");
    Type("GZRE", "90");
    ClickOn("Ok");
    ASSERT_TRUE(crate->Save());
    // A second object made from the file's path, so the values compared come from what Save wrote
    // and not from crate in memory.
    EPrototype back(EPrototype::kObject, u"Misc", u"mod:Prototypes/Objects/Misc/crate.q4p", true);
    ASSERT_NE(back.mContainmentVolume, nullptr);
    EXPECT_FLOAT_EQ(back.mContainmentVolume->GetCenter().x, 12.5f);
    EXPECT_FLOAT_EQ(back.mContainmentVolume->GetExtents().y, 150.0f);
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(back.mContainmentVolume->GetOrientation()).z, 90.0f, 1e-3f);
}

TEST_F(BridgeEditorTest, TheFrameDrawsTheBoxWhiteAndItsEndsAsThickRedSlabs) {
    GiveBox(crate);
    Edit(crate);
    Vision::Game.ClearDebugQueue();
    bridges->UpdatePreview();
    int white = 0, red = 0;
    for (const VisDebugLine_t& l : Vision::Game.GetQueuedLines()) {
        if (l.color == V_RGBA::WHITE && l.width == 1.0f) ++white;
        if (l.color == VColorRef(255, 0, 0, 255) && l.width == 4.0f) ++red;
    }
    // A box has 12 edges, drawn once in white; the two end slabs are boxes as well, which makes 2
    // * 12 = 24 red lines.
    EXPECT_EQ(white, 12);
    EXPECT_EQ(red, 24);
    EXPECT_GT(bridges->GetView()->GetRenderCount(), 0);
    const VisVector_cl o = EBridgeEditor::Origin();
    EXPECT_FLOAT_EQ(o.z, -30000.0f);
    ClickOn("Cancel");
    Vision::Game.ClearDebugQueue();
    bridges->UpdatePreview();
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty()) << "nothing while closed";
}

TEST_F(BridgeEditorTest, TheMouseDragsTheBoxOverTheLevelPlaneAndWithAltUpAndDown) {
    GiveBox(crate);
    Edit(crate);
    bridges->UpdatePreview();
    BridgeEditorView* view = bridges->GetView();
    const XRect r = view->GetRect();
    const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    VisVector_cl a, b;
    ASSERT_TRUE(view->PickAtTargetHeight(float(x) - r.x, float(y) - r.y, a));
    ASSERT_TRUE(view->PickAtTargetHeight(float(x + 30) - r.x, float(y + 20) - r.y, b));
    const VisVector_cl before = bridges->GetBox()->GetCenter();
    // The designer's way: through the desktop's dispatch.
    Frame(x, y);
    Press(x, y);
    Frame(x + 30, y + 20);
    Release(x + 30, y + 20);
    const VisVector_cl moved = bridges->GetBox()->GetCenter() - before;
    // The box moves by the distance between the two picked points divided by 1.66: points 16.6
    // apart in x move it by 10.
    EXPECT_NEAR(moved.x, (b.x - a.x) / 1.66f, 0.01f);
    EXPECT_NEAR(moved.y, (b.y - a.y) / 1.66f, 0.01f);
    EXPECT_FLOAT_EQ(moved.z, 0.0f);
    EXPECT_EQ(Text("GXPE"), protodialog::Format("%.2f", bridges->GetBox()->GetCenter().x).GetText())
        << "the release writes the boxes";
    const VisVector_cl second = bridges->GetBox()->GetCenter();
    input.keysDown.insert(kBridgeAltKey);
    Frame(x, y);
    Press(x, y);
    Frame(x + 30, y + 20);
    Release(x + 30, y + 20);
    input.keysDown.clear();
    const VisVector_cl lifted = bridges->GetBox()->GetCenter() - second;
    // The same pixels give the same distances as before, but with Alt the up and down part goes to
    // z and y stays as it was.
    EXPECT_NEAR(lifted.x, (b.x - a.x) / 1.66f, 0.01f);
    EXPECT_FLOAT_EQ(lifted.y, 0.0f);
    EXPECT_NEAR(lifted.z, (b.y - a.y) / 1.66f, 0.01f);
    ClickOn("Ok");
}

TEST_F(BridgeEditorTest, ARayAlongTheLevelPlaneDoesNotHit) {
    Edit(crate);
    bridges->UpdatePreview();
    BridgeEditorView* view = bridges->GetView();
    // The camera levelled with the point it looks at: every ray through the middle row
    // runs along the plane.
    view->mPitch = 3.14159265f / 2;
    view->UpdateCamera();
    VisVector_cl hit;
    // The float angle is only close to a right angle, so the ray may be off level by a hair; the
    // pick has to refuse it even so.
    EXPECT_FALSE(view->PickAtTargetHeight(view->GetRect().width / 2, view->GetRect().height / 2, hit));
    const VisVector_cl before = bridges->GetBox()->GetCenter();
    const XRect r = view->GetRect();
    const XEvent down = XEvent::Floats(XI_LDOWN, view, r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_TRUE(view->OnInput(&down)) << "consumed also without a hit";
    const XEvent move = XEvent::Floats(XI_MOVE, view, r.x + r.width / 2 + 20, r.y + r.height / 2);
    EXPECT_TRUE(view->OnInput(&move));
    // A press without a hit gives the drag no starting point, so the move is consumed but mustn't
    // shift the box.
    EXPECT_TRUE(bridges->GetBox()->GetCenter() == before);
    ClickOn("Cancel");
}

} // namespace
