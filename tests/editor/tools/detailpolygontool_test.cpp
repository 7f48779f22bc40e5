// The detail polygons mode driven through its dialog and the view: the limits and steps of
// its buttons (clicks and held repeats), typed values, the blending shown for a mode the
// dialog does not offer, the kind's effect on the outline, Shift-click selection of areas
// and strips, cloning, the texture list and a saved map's polygons read back.

#include "outline_fixture.h"

#include "Game/world/detailpolygon.h"
#include "editor/tools/detailpolygontool.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// The tests build polygons straight in the scene, list them in the tool and then act on the dialog
// through events handed to the tool's OnEvent or through real mouse clicks in the view. What a
// step did is read from two places that must agree: the polygon's own fields and the text or
// chosen button in the dialog. Changing a control does not tell the tool anything here, so a
// change made in code is followed by the matching event. Selecting a polygon also hands its
// outline to the separate polygon tool, whose dialog and current outline are checked alongside.
class DetailPolygonToolTest : public OutlineToolTest {
protected:
    // The base set-up comes first because the mod folder and the editor used below come from it.
    // The texture files have to exist before ReloadTextures reads the folder, and the mode is
    // switched on last.
    void SetUp() override {
        OutlineToolTest::SetUp();
        // Two names end in _c and two do not, so the list has something to leave out. The content
        // is no image at all, which shows that a file is listed by its name without being decoded.
        for (const char* name : {"grass_c.tga", "Asphalt_c.tga", "grass_n.tga", "gravel.tga"})
            mod.WriteXml(std::string("Textures/Detailpoly/") + name, "not a picture");
        // A folder whose name looks like a colour picture; the texture list must pass it over.
        mod.MakeDir("Textures/Detailpoly/folder_c.tga");
        dtool = editor->GetDetailPolygonTool();
        ASSERT_NE(dtool, nullptr);
        dtool->ReloadTextures();
        editor->SetEditMode(EEditor::kModeDetailPolygons);
        // Both windows at the right, clear of the view's left part the gestures use.
        dtool->GetDialog()->MoveTo(498, 40);
        editor->GetPolygonTool()->GetDialog()->MoveTo(240, 2);
    }
    // Keys are released and the mode is left while the editor is still whole, before the base
    // takes the scene down. A Shift left in keysDown would turn later plain clicks into picks.
    void TearDown() override {
        input.keysDown.clear();
        editor->SetEditMode(EEditor::kModeScene);
        OutlineToolTest::TearDown();
    }
    XElement* C(const char* name) { return dtool->GetControl(name); }
    // Hands the event to the tool directly, without the mouse or the desktop. The number a is what
    // the event type needs: the milliseconds held for XN_HELD, the item's id for a list change.
    // The result tells whether the tool took the event.
    bool Send(int type, XElement* sender, int a = 0) {
        const XEvent event = XEvent::Ints(type, sender, a, 0);
        return dtool->OnEvent(&event);
    }
    std::string Text(const char* box) { return C(box)->GetText().GetText(); }
    // Replaces the whole text in one go and then announces it, so the tool sees one finished value
    // rather than the half-typed ones.
    void SetTyped(const char* box, const char* text) {
        C(box)->SetText(text);
        Send(XN_CHANGED, C(box));
    }
    // A closed area or an open strip through the pixels' ground points, listed.
    EDetailPolygon* Make(int mode, std::vector<std::pair<int, int>> pixels) {
        // The polygon is created in the scene, so it belongs to the map and is saved with it. Undo
        // recording is off while the points go in; otherwise the preparation itself would leave
        // undo steps and spoil the check that the count stays 0.
        EDetailPolygon* polygon = S().CreateDetailPolygon();
        polygon->mOutline.mRecordUndo = false;
        for (auto [x, y] : pixels) {
            const VisVector_cl g = Ground(x, y);
            polygon->mOutline.AddPoint(g.x, g.y, 0.0f, false);
        }
        polygon->mOutline.mRecordUndo = true;
        // The kind also decides the outline's shape: 0 closes it into an area, 1 leaves it open as
        // a strip.
        polygon->SetMode(mode);
        // The polygon was made behind the dialog's back, so its row has to be added by hand.
        dtool->AddToList(polygon);
        return polygon;
    }
    // The index is the button's place in its group. Selecting the button only changes what is
    // shown; the event after it makes the tool read the choice and store it.
    void Choose(const char* group, int index) {
        auto* radio = dynamic_cast<XRadioGroup*>(C(group));
        ASSERT_NE(radio, nullptr);
        radio->Select(radio->GetButtons()[size_t(index)]);
        Send(XN_ACTIVATED, radio);
    }
    // The control must be a radio group, as the cast's result is used at once. The button is
    // compared by address with the one from Button.
    XRadioButton* Shown(const char* group) { return dynamic_cast<XRadioGroup*>(C(group))->GetSelected(); }
    XRadioButton* Button(const char* group, int index) {
        return dynamic_cast<XRadioGroup*>(C(group))->GetButtons()[size_t(index)];
    }

    EDetailPolygonTool* dtool = nullptr;
};

TEST_F(DetailPolygonToolTest, ButtonsStepWithinTheirLimitsByClickAndByHeldRepeat) {
    EDetailPolygon* p = Make(0, {{300, 300}, {400, 300}, {400, 200}});
    dtool->Select(p);
    // One row per button press: start puts the polygon into its first state, then the event is
    // sent and both the field and the text box are compared.
    struct Case {
        const char* what;
        std::function<void()> start;
        const char* control;
        int event, heldMs;
        std::function<float()> value;
        float expected;
        const char* field;
        const char* shown;
    };
    auto width = [p] { return p->mWidth; };
    auto rotation = [p] { return p->mRotation; };
    // The paint order is a whole number; turning it into a float lets it share the table's value
    // column.
    auto order = [p] { return float(p->mPaintOrder); };
    // Holding changes the width by 4 a second: 500 ms take 10 to 12, 375 ms take it to 11.5, which
    // the box rounds to 12. Rotation wraps at a full turn: 358 + 5 = 363 becomes 3, and -360 - 1
    // becomes -1. The scale falls by a single step of 0.1 even after 4000 ms. A held paint order
    // button is taken but changes nothing; its row selects the polygon again because the box would
    // still show the previous row's -49.
    const Case cases[] = {
        {"WidthMinus at 1", [p] { p->mWidth = 1; }, "WidthMinus", XN_ACTIVATED, 0, width, 1, "WidthEdit",
         "1"},
        {"WidthPlus held 500 ms", [p] { p->mWidth = 10; }, "WidthPlus", XN_HELD, 500, width, 12, "WidthEdit",
         "12"},
        {"WidthPlus held 375 ms", [p] { p->mWidth = 10; }, "WidthPlus", XN_HELD, 375, width, 11.5f,
         "WidthEdit", "12"},
        {"BorderWidthMinus at 0", [p] { p->mBorderWidth = 0; }, "BorderWidthMinus", XN_ACTIVATED, 0,
         [p] { return p->mBorderWidth; }, 0, "BorderWidthEdit", "0"},
        {"Scale- at 0.15", [p] { p->mTextureScale = 0.15f; }, "Scale-", XN_ACTIVATED, 0,
         [p] { return p->mTextureScale; }, 0.1f, "ScaleEdit", "0.1"},
        {"Scale- held at 0.5", [p] { p->mTextureScale = 0.5f; }, "Scale-", XN_HELD, 4000,
         [p] { return p->mTextureScale; }, 0.4f, "ScaleEdit", "0.4"},
        {"Rot+ held at 358", [p] { p->mRotation = 358; }, "Rot+", XN_HELD, 300, rotation, 3, "RotEdit",
         "3.0"},
        {"Rot- at -360", [p] { p->mRotation = -360; }, "Rot-", XN_ACTIVATED, 0, rotation, -1, "RotEdit",
         "-1.0"},
        {"XOfs+ held", [p] { p->mTextureOffsetX = 0; }, "XOfs+", XN_HELD, 900,
         [p] { return p->mTextureOffsetX; }, 5, "XOfsEdit", "5"},
        {"YOfs- click", [p] { p->mTextureOffsetY = 0; }, "YOfs-", XN_ACTIVATED, 0,
         [p] { return p->mTextureOffsetY; }, -1, "YOfsEdit", "-1"},
        {"PaintOrderPlus at 50", [p] { p->mPaintOrder = 50; }, "PaintOrderPlus", XN_ACTIVATED, 0, order, 50,
         "PaintOrder", "50"},
        {"PaintOrderMinus at -49", [p] { p->mPaintOrder = -49; }, "PaintOrderMinus", XN_ACTIVATED, 0, order,
         -49, "PaintOrder", "-49"},
        {"PaintOrderPlus held", [this, p] { p->mPaintOrder = 3, dtool->Select(p); }, "PaintOrderPlus",
         XN_HELD, 900, order, 3, "PaintOrder", "3"},
    };
    for (const Case& c : cases) {
        c.start();
        EXPECT_TRUE(Send(c.event, C(c.control), c.heldMs)) << c.what;
        // The tolerance is for the scale rows, since steps of 0.1 are not exact in a float.
        EXPECT_NEAR(c.value(), c.expected, 1e-4f) << c.what;
        EXPECT_EQ(Text(c.field), c.shown) << c.what;
    }
    // Nothing is recorded for undo.
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

TEST_F(DetailPolygonToolTest, TypedValuesAreLimitedWrappedAndRewrittenOnlyWhenChanged) {
    EDetailPolygon* p = Make(1, {{300, 300}, {500, 300}});
    dtool->Select(p);
    // Two full turns are taken off and the sign stays: -725 + 720 = -5.
    SetTyped("RotEdit", "-725");
    EXPECT_FLOAT_EQ(p->mRotation, -5.0f);
    EXPECT_EQ(Text("RotEdit"), "-5.0");
    // At this size adding or subtracting 360 does not change a float, so a loop that takes off one
    // turn at a time would never finish.
    SetTyped("RotEdit", "1e30");
    EXPECT_TRUE(std::abs(p->mRotation) <= 360.0f) << "no endless unwinding";
    SetTyped("ScaleEdit", "0");
    EXPECT_FLOAT_EQ(p->mTextureScale, 0.1f);
    EXPECT_EQ(Text("ScaleEdit"), "0.1");
    SetTyped("WidthEdit", "1e9");
    EXPECT_FLOAT_EQ(p->mWidth, EDetailPolygonTool::kMaxWidth);
    // Text without a number counts as 0, which is an allowed border width.
    SetTyped("BorderWidthEdit", "wide");
    EXPECT_FLOAT_EQ(p->mBorderWidth, 0.0f);
    // A sign and digits typed one by one are kept as typed.
    C("XOfsEdit")->SetText("");
    // The click puts the keyboard focus into the box; without it the characters below would go
    // elsewhere.
    ClickControl(C("XOfsEdit"));
    // The frame after each character lets the tool react to "-", "-1", "-12" and "-12." in turn.
    // If it rewrote the box at "-" or "-12." as a tidy number, the next character would land in a
    // different text and -12.5 could not be typed.
    for (char c : std::string("-12.5")) {
        input.Char(c);
        Frame();
    }
    EXPECT_EQ(Text("XOfsEdit"), "-12.5");
    EXPECT_FLOAT_EQ(p->mTextureOffsetX, -12.5f);
}

TEST_F(DetailPolygonToolTest, BlendModeTwoShowsAlphaBlendAndTheKindOpensOrClosesTheOutline) {
    EDetailPolygon* p = Make(0, {{300, 300}, {400, 300}, {400, 200}});
    p->SetBlendMode(2);
    dtool->Select(p);
    // Mode 2 has no button of its own, so the first one is shown. Showing it must not write to the
    // polygon; the mode changes only with the event that follows.
    EXPECT_EQ(Shown("Blendmode"), Button("Blendmode", 0));
    EXPECT_STREQ(Button("Blendmode", 0)->GetText().GetText(), "AlphaBlend");
    // No other button is chosen before this event, so it confirms the one shown and the stored 2
    // becomes 0.
    Send(XN_ACTIVATED, C("Blendmode"));
    EXPECT_EQ(p->mBlendMode, 0);
    Choose("Blendmode", 1);
    EXPECT_EQ(p->mBlendMode, 1);
    EXPECT_TRUE(p->mOutline.IsClosed());
    Choose("TypeGroup", 1);
    EXPECT_EQ(p->mMode, 1);
    EXPECT_FALSE(p->mOutline.IsClosed());
    Choose("TypeGroup", 0);
    EXPECT_TRUE(p->mOutline.IsClosed());
    ClickControl(C("IgnoreSpec"));
    EXPECT_TRUE(p->mIgnoreSpecular);
    ClickControl(C("OfsGlobal"));
    // Compared with the box itself, so the check holds whichever state the box had before the
    // click.
    EXPECT_EQ(p->mGlobalOffset, dynamic_cast<XCheckBox*>(C("OfsGlobal"))->IsChecked());
}

TEST_F(DetailPolygonToolTest, ShiftClickPicksInsideAreasAndNearStripPointsButNotMidSegment) {
    EDetailPolygon* area = Make(0, {{100, 100}, {250, 100}, {250, 250}, {100, 250}});
    // A long strip, 20 wide with a border of 30: picked within 50 of a point.
    EDetailPolygon* strip = Make(1, {{60, 450}, {460, 450}});
    strip->SetWidth(20);
    strip->SetBorderWidth(30);
    EDetailPolygon* other = Make(0, {{300, 100}, {400, 100}, {400, 200}});
    // Another polygon is chosen first, so a pick that did nothing cannot pass for a hit on the
    // area.
    dtool->Select(other);
    // Shift is held for the click alone; left in the set it would also count for whatever follows.
    auto shiftClick = [&](int x, int y) {
        input.keysDown.insert(kOutlineKeyLeftShift);
        ViewClick(x, y);
        input.keysDown.clear();
    };
    shiftClick(200, 200);
    EXPECT_EQ(dtool->GetSelected(), area) << "inside, with another selected";
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), &area->mOutline);
    shiftClick(65, 455);
    EXPECT_EQ(dtool->GetSelected(), strip) << "5 pixels (25 units) from a point";
    // The strip was just picked, so the choice goes back to the area; only then does a wrong hit
    // on the strip show up.
    dtool->Select(area);
    // Both ends are 200 pixels off, which at 5 units a pixel is 1000 units against a reach of 20 +
    // 30 = 50.
    shiftClick(260, 450);
    EXPECT_EQ(dtool->GetSelected(), area) << "the middle of the segment is far from its points";
    // Just outside the reach: 12 pixels below the first point are 12 * 5 = 60 units.
    shiftClick(60, 462);
    EXPECT_EQ(dtool->GetSelected(), area) << "60 units from the point";
}

// A Shift-click on open ground picks no strip, wherever the strips lie: a strip is tried
// along the view's ray under the pixel, not along a line to some other place of the map.
TEST_F(DetailPolygonToolTest, AShiftClickOnOpenGroundPicksNoStripBetweenItAndTheMapsMiddle) {
    EDetailPolygon* area = Make(0, {{100, 100}, {250, 100}, {250, 250}, {100, 250}});
    // The strip's first point lies halfway between the clicked ground and the map's middle
    // (the view looks down on the origin, at its centre pixel 400, 300).
    EDetailPolygon* strip = Make(1, {{250, 375}, {250, 500}});
    strip->SetWidth(20);
    strip->SetBorderWidth(30);
    dtool->Select(area);
    input.keysDown.insert(kOutlineKeyLeftShift);
    // Halfway from here to the centre pixel is (100 + 400) / 2 = 250 and (450 + 300) / 2 = 375,
    // exactly the strip's first point. A pick along that line would hit the strip although the
    // click is far from it.
    ViewClick(100, 450);
    input.keysDown.clear();
    EXPECT_EQ(dtool->GetSelected(), area) << "the strip's points are 150 pixels (750 units) away";
}

TEST_F(DetailPolygonToolTest, ACloneHasTheOutlineAndPropertiesButItsOwnNameAndPaintOrder) {
    EDetailPolygon* source = Make(1, {{300, 300}, {400, 320}, {500, 300}});
    // The values differ from one another, so a property copied into the wrong field would be
    // noticed.
    source->SetName(u"kerb");
    source->SetBlendMode(1);
    source->SetWidth(42);
    source->SetBorderWidth(7);
    source->mTextureName = "Asphalt_c.tga";
    source->SetTextureScale(3.5f);
    source->SetTextureOffsetX(12);
    source->SetTextureOffsetY(-4);
    source->SetRotation(33);
    source->SetGlobalOffset(false);
    source->SetUseOnlyNormalMap(true);
    source->SetIgnoreSpecular(true);
    // Raised twice from 0 to 2, so that the clone's paint order of 0 can be told from a copied
    // one.
    source->RaisePaintOrder();
    source->RaisePaintOrder();
    dtool->Select(source);
    ClickControl(C("Clone"));
    EDetailPolygon* clone = dtool->GetSelected();
    ASSERT_NE(clone, nullptr);
    // After cloning, the clone is the selected polygon; getting the source here would mean that no
    // switch took place.
    ASSERT_NE(clone, source);
    EXPECT_EQ(S().mDetailPolygons.GetCount(), 2);
    EXPECT_EQ(dtool->GetList()->GetCount(), 2);
    ASSERT_EQ(clone->mOutline.GetPointCount(), 3);
    // Both lists are walked in step, and the order of the points counts. The point count was
    // checked before, so the loop cannot end early on a shorter clone.
    for (auto *a = source->mOutline.mPointList.GetHead(), *b = clone->mOutline.mPointList.GetHead(); a && b;
         a = a->next, b = b->next) {
        EXPECT_EQ(a->value->GetPosition().x, b->value->GetPosition().x);
        EXPECT_EQ(a->value->GetPosition().y, b->value->GetPosition().y);
    }
    EXPECT_EQ(clone->mMode, 1);
    EXPECT_FALSE(clone->mOutline.IsClosed());
    EXPECT_EQ(clone->mBlendMode, 1);
    EXPECT_FLOAT_EQ(clone->mWidth, 42);
    EXPECT_FLOAT_EQ(clone->mBorderWidth, 7);
    EXPECT_EQ(clone->mTextureName, BLString("Asphalt_c.tga"));
    EXPECT_FLOAT_EQ(clone->mTextureScale, 3.5f);
    EXPECT_FLOAT_EQ(clone->mTextureOffsetX, 12);
    EXPECT_FLOAT_EQ(clone->mTextureOffsetY, -4);
    EXPECT_FLOAT_EQ(clone->mRotation, 33);
    EXPECT_FALSE(clone->mGlobalOffset);
    EXPECT_TRUE(clone->mUseOnlyNormalMap);
    EXPECT_TRUE(clone->mIgnoreSpecular);
    EXPECT_NE(clone->GetName(), source->GetName());
    EXPECT_EQ(clone->mPaintOrder, 0);
    EXPECT_EQ(source->mPaintOrder, 2);
    // The name box has moved on to the clone as well, not only the selection.
    EXPECT_EQ(Text("Detailpolyname"), std::string(clone->GetName().ToNarrow().GetText()));

    // Deleting takes it out of the map and the list; nothing to undo.
    ClickControl(C("Delete"));
    EXPECT_EQ(S().mDetailPolygons.GetCount(), 1);
    EXPECT_EQ(dtool->GetList()->GetCount(), 1);
    EXPECT_EQ(dtool->GetSelected(), nullptr);
    EXPECT_FALSE(editor->GetPolygonTool()->IsDialogShown());
}

TEST_F(DetailPolygonToolTest, TheTextureListHoldsTheColourFilesSortedAndAChoiceSetsTheTexture) {
    auto* list = dynamic_cast<XDropList*>(C("Texture"));
    ASSERT_EQ(list->GetCount(), 2) << "colour pictures only, no folder";
    EXPECT_STREQ(list->GetItemTextAt(0), "Asphalt_c.tga");
    EXPECT_STREQ(list->GetItemTextAt(1), "grass_c.tga");
    EDetailPolygon* p = Make(0, {{300, 300}, {400, 300}, {400, 200}});
    dtool->Select(p);
    // FindItem gives the entry's id, and the same id goes into the list's selection and into the
    // event.
    const int grass = list->FindItem("grass_c.tga");
    list->Select(grass);
    Send(XN_CHANGED, list, grass);
    EXPECT_EQ(p->mTextureName, BLString("grass_c.tga"));
}

TEST_F(DetailPolygonToolTest, ASavedMapsPolygonsAreListedInReadingOrderWithTheirSettings) {
    EDetailPolygon* road = Make(1, {{300, 300}, {500, 300}});
    road->SetName(u"road");
    road->SetWidth(55);
    road->SetRotation(-20);
    EDetailPolygon* field = Make(0, {{100, 100}, {200, 100}, {200, 200}});
    field->SetName(u"field");
    field->SetBlendMode(1);
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/detail.q4m")));
    // Loading replaces the scene's content, so road and field are not touched after this line; the
    // polygons are taken from the tool again.
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/detail.q4m")));
    editor->SetEditMode(EEditor::kModeDetailPolygons);
    XListBox* list = dtool->GetList();
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(list->GetItemTextAt(0), "road");
    EXPECT_STREQ(list->GetItemTextAt(1), "field");
    EXPECT_EQ(dtool->GetSelected(), nullptr);
    // Nothing is chosen after loading. The row is selected in the list and then announced, and
    // only the event makes the tool fill its boxes from the polygon.
    list->SelectAt(0, 0);
    Send(XN_CHANGED, list, list->GetSelected());
    EDetailPolygon* read = dtool->GetSelected();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mMode, 1);
    EXPECT_EQ(Text("WidthEdit"), "55");
    EXPECT_EQ(Text("RotEdit"), "-20.0");
    EXPECT_EQ(Shown("TypeGroup"), Button("TypeGroup", 1));
    // The outline handed to the polygon tool must be that of the polygon just read, not one from
    // before the load.
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), &read->mOutline);
    EXPECT_TRUE(editor->GetPolygonTool()->IsPlacingOnGround());
}

} // namespace
