#pragma once
// The editor over its test scene, seen from above (5 world units a pixel, the ground at
// height 0), for the tools that edit outlines: view gestures at world points through the
// desktop, clicks on dialog controls at their centres, the undo history's texts.

#include "../framework/editor_scene_fixture.h"
#include "../framework/view_from_above.h"

#include "Game/scene/undo.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace editortest {

constexpr int kOutlineKeyLeftShift = 64, kOutlineKeyRightShift = 65;
constexpr int kOutlineKeyLeftCtrl = 66, kOutlineKeyRightCtrl = 67;
constexpr int kOutlineKeyLeftAlt = 68;
constexpr int kOutlineKeyDelete = 84;

class OutlineToolTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        editor->GetPrototypeBrowser()->GetWindow()->SetVisible(false);
        view = std::make_unique<ViewFromAbove>();
        Frame(0, 0);
    }
    void TearDown() override {
        view.reset();
        EditorSceneTest::TearDown();
    }
    // The pixel of a world point (rounded to whole pixels as the mouse has them).
    static void Pixel(float wx, float wy, float wz, int& x, int& y) {
        float sx = 0, sy = 0;
        EXPECT_TRUE(Vision::Game.Project2D(VisVector_cl(wx, wy, wz), sx, sy));
        x = int(std::lround(sx)), y = int(std::lround(sy));
    }
    static VisVector_cl Ground(int x, int y) {
        VisVector_cl p;
        EXPECT_TRUE(PickGroundPoint(float(x), float(y), p));
        return p;
    }
    // The point under a pixel on the horizontal plane at a height.
    static VisVector_cl Plane(int x, int y, float height) {
        VisVector_cl p;
        EXPECT_TRUE(IntersectRayWithHeight(float(x), float(y), height, p));
        return p;
    }
    // A frame with the mouse over the view itself (no window in the way).
    void ViewFrame(int x, int y) {
        ASSERT_EQ(g_pXDesktop->HitTest(float(x), float(y)), g_pXDesktop) << x << ", " << y;
        Frame(x, y);
    }
    void ViewPress(int x, int y, int button = 0) {
        ViewFrame(x, y);
        Press(x, y, button);
    }
    void ViewRelease(int x, int y, int button = 0) { Release(x, y, button); }
    void ViewClick(int x, int y) {
        ViewPress(x, y);
        ViewRelease(x, y);
    }
    void ViewClickAt(float wx, float wy, float wz = 0) {
        int x = 0, y = 0;
        Pixel(wx, wy, wz, x, y);
        ViewClick(x, y);
    }
    void PressKey(int code) {
        input.KeyDown(code);
        input.KeyUp(code);
        Frame();
        Frame();
    }
    // A click at the control's centre, the way a designer makes it.
    void ClickControl(XElement* control) {
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->IsShown()) << control->GetText().GetText();
        const XRect& r = control->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        ASSERT_EQ(g_pXDesktop->HitTest(float(x), float(y)), control) << control->GetText().GetText();
        Frame(x, y);
        Click(x, y);
    }
    static std::string UndoText(int index) {
        EUndoEntry* entry = EUndoDialog::GetEntry(index);
        return entry ? entry->GetDescription().GetText() : "";
    }

    std::unique_ptr<ViewFromAbove> view;
};

} // namespace editortest
