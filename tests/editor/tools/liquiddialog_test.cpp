// The liquids mode driven through its dialog and the view: typed values rewritten as the
// liquid keeps them, whole-number widths, the held and clicked steps, the paint order's
// limits, sea and river outlines, Shift-click selection of water, new liquids sorted and
// selected, the texture lists, and a saved map's liquids read back in reading order.

#include "outline_fixture.h"

#include "Game/world/liquid.h"
#include "editor/tools/liquidtool.h"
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

// The fixture puts the editor in liquids mode with a known set of texture files and drives the
// dialog in two ways. TypeInto feeds characters through the input and runs frames, as a user
// would, while Send hands one event straight to the tool. Make builds liquids out of screen
// pixels, and Text and Rows read back what the window shows, so a test can compare the window with
// the liquid's own fields.
class LiquidDialogTest : public OutlineToolTest {
protected:
    void SetUp() override {
        OutlineToolTest::SetUp();
        // These files must exist before FillTextureLists runs below. Of the base textures only the
        // two dds files may be listed; the txt file and the folder with a dds name are there to be
        // left out.
        for (const char* name : {"water/base/liquid6.dds", "water/base/Lake.dds", "water/base/notes.txt",
                                 "water/normal/water_normal1.dds", "skyboxes/___japan_sky.dds"})
            mod.WriteXml(std::string("textures/") + name, "not a picture");
        mod.MakeDir("textures/water/base/folder.dds");
        ltool = editor->GetLiquidTool();
        ltool->FillTextureLists();
        editor->SetEditMode(EEditor::kModeLiquids);
        ltool->GetDialog()->MoveTo(498, 10);
        editor->GetPolygonTool()->GetDialog()->MoveTo(240, 2);
    }
    void TearDown() override {
        // Held keys are dropped and the liquids mode is left while the editor is still in use, so
        // the base TearDown comes last.
        input.keysDown.clear();
        editor->SetEditMode(EEditor::kModeScene);
        OutlineToolTest::TearDown();
    }
    XElement* C(const char* name) { return ltool->GetControl(name); }
    // Calls the tool directly, without a click or a frame, and returns whether OnEvent took the
    // event. The number a depends on the type: the milliseconds held for XN_HELD, the selected
    // item for a change in the list.
    bool Send(int type, XElement* sender, int a = 0) {
        const XEvent event = XEvent::Ints(type, sender, a, 0);
        return ltool->OnEvent(&event);
    }
    std::string Text(const char* box) { return C(box)->GetText().GetText(); }
    // Runs a frame after each character, so the tool can rewrite the box between two keys and the
    // next key then meets the rewritten text.
    void TypeInto(const char* box, const std::string& text) {
        C(box)->SetText("");
        ClickControl(C(box));
        for (char c : text) {
            input.Char(c);
            Frame();
        }
    }
    // Kind 0 is a sea with a closed outline, kind 1 a river with an open one. The pixels become
    // ground points at height 0. The liquid enters the scene and the tool's list but is not made
    // current; a test that needs that calls SelectLiquid.
    ELiquid* Make(const char16_t* name, int kind, std::vector<std::pair<int, int>> pixels) {
        ELiquid* liquid = S().CreateLiquid();
        liquid->SetName(name);
        // Undo recording is off only while the points go in, so setting up a liquid leaves no
        // point steps in the undo history.
        liquid->mPoints.mRecordUndo = false;
        for (auto [x, y] : pixels) {
            const VisVector_cl g = Ground(x, y);
            liquid->mPoints.AddPoint(g.x, g.y, 0.0f, false);
        }
        liquid->mPoints.mRecordUndo = true;
        liquid->SetKind(kind);
        ltool->AddToList(liquid);
        return liquid;
    }
    // Reads by position from the top, so the result shows the order of the rows as well as their
    // names.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < ltool->GetList()->GetCount(); ++i)
            rows.emplace_back(ltool->GetList()->GetItemTextAt(i));
        return rows;
    }
    // The index is the button's place in the group and is not checked. The event is sent by hand
    // after Select so that the tool applies the new kind.
    void Choose(int index) {
        auto* radio = dynamic_cast<XRadioGroup*>(C("TypeGroup"));
        radio->Select(radio->GetButtons()[size_t(index)]);
        Send(XN_ACTIVATED, radio);
    }

    ELiquidTool* ltool = nullptr;
};

TEST_F(LiquidDialogTest, TypedValuesAreRewrittenAtOnceAndWidthsAreWholeNumbers) {
    ELiquid* lake = Make(u"lake", 0, {{100, 100}, {200, 100}, {200, 200}});
    ltool->SelectLiquid(lake);
    TypeInto("flowSpeedEdit", "0");
    EXPECT_EQ(Text("flowSpeedEdit"), "0.000");
    TypeInto("flowSpeedEdit", "5");
    EXPECT_EQ(Text("flowSpeedEdit"), "1.000") << "kept at most 1";
    EXPECT_FLOAT_EQ(lake->mFlowSpeed, 1.0f);
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;
        std::function<float()> value;
        float expected;
    };
    // Each value lies outside its range and ends at the nearest limit, except nan, which becomes
    // 0. The lambdas read the liquid after the event. The textureScaleY box holds the liquid's
    // factor, not a second texture scale.
    const Case cases[] = {
        {"textureScaleXEdit", "25", "20.000", [lake] { return lake->mTextureScale; }, 20},
        {"textureScaleYEdit", "-1", "0.000", [lake] { return lake->GetFactor(); }, 0},
        {"flowDirBaseXEdit", "-7", "-1.000", [lake] { return lake->mFlowDirectionX; }, -1},
        {"reflectionIntensitySkyboxEdit", "nan", "0.000", [lake] { return lake->mSkyReflection; }, 0},
    };
    for (const Case& c : cases) {
        // The whole text is set before a single change event, so the tool sees "-7" at once and
        // not a lone "-" first.
        C(c.box)->SetText(c.typed);
        EXPECT_TRUE(Send(XN_CHANGED, C(c.box))) << c.box;
        EXPECT_EQ(Text(c.box), c.shown) << c.box;
        EXPECT_FLOAT_EQ(c.value(), c.expected) << c.box;
    }
    // No point in a width: "12.5" typed is 125.
    TypeInto("WidthEdit", "12.5");
    EXPECT_EQ(Text("WidthEdit"), "125");
    EXPECT_FLOAT_EQ(lake->mWidth, 125.0f);
    // A width has a floor of 1, and both the liquid and the box must show it.
    C("WidthEdit")->SetText("0");
    Send(XN_CHANGED, C("WidthEdit"));
    EXPECT_FLOAT_EQ(lake->mWidth, 1.0f);
    EXPECT_EQ(Text("WidthEdit"), "1");
    C("WidthEdit")->SetText("1e9");
    Send(XN_CHANGED, C("WidthEdit"));
    EXPECT_FLOAT_EQ(lake->mWidth, ELiquidTool::kMaxWidth);
}

TEST_F(LiquidDialogTest, HeldButtonsStepByTheTimeHeldAndAClickByOne) {
    ELiquid* river = Make(u"river", 1, {{100, 300}, {400, 300}});
    ltool->SelectLiquid(river);
    river->SetWidth(1);
    // A held step grows with the time at 0.004 per millisecond: 250 gives 1.0, 350 gives 1.4 and
    // 450 gives 1.8, which takes the width from 1 to 5.2.
    for (int ms : {250, 350, 450}) Send(XN_HELD, C("WidthPlus"), ms);
    EXPECT_NEAR(river->mWidth, 1 + 1.0f + 1.4f + 1.8f, 1e-4f);
    // A click adds exactly 1 and keeps the fraction, so 5.2 becomes 6.2.
    ClickControl(C("WidthPlus"));
    EXPECT_NEAR(river->mWidth, 6.2f, 1e-4f);
    river->SetWidth(2);
    // 1000 ms would take off 4 and leave -2, so the width stops at its floor. The border width
    // below has a floor of 0 instead.
    Send(XN_HELD, C("WidthMinus"), 1000);
    EXPECT_FLOAT_EQ(river->mWidth, 1.0f) << "never below 1";
    river->SetBorderWidth(0);
    ClickControl(C("BorderWidthMinus"));
    EXPECT_FLOAT_EQ(river->mBorderWidth, 0.0f);

    struct Case {
        const char* what;
        std::function<void()> start;
        const char* button;
        std::function<float()> value;
        float expected;
    };
    // All rows hold the button for 400 ms. Rows that start near a limit must stop on it, such as
    // 0.98 going to 1; the others show the step itself, 0.03 for the flow direction and 0.08 for
    // the texture scale.
    const Case cases[] = {
        {"sky reflection up at 0.98", [river] { river->SetSkyReflection(0.98f); },
         "reflectionIntensitySkyboxPlus", [river] { return river->mSkyReflection; }, 1.0f},
        {"sky reflection down at 0", [river] { river->SetSkyReflection(0); },
         "reflectionIntensitySkyboxMinus", [river] { return river->mSkyReflection; }, 0.0f},
        {"flow speed down at 0.002", [river] { river->SetFlowSpeed(0.002f); }, "flowSpeedMinus",
         [river] { return river->mFlowSpeed; }, 0.0f},
        {"flow x up", [river] { river->SetFlowDirectionX(0.5f); }, "flowDirBaseXPlus",
         [river] { return river->mFlowDirectionX; }, 0.53f},
        {"flow y down", [river] { river->SetFlowDirectionY(0.5f); }, "flowDirBaseYMinus",
         [river] { return river->mFlowDirectionY; }, 0.47f},
        {"texture scale up", [river] { river->SetTextureScale(1); }, "textureScaleXPlus",
         [river] { return river->mTextureScale; }, 1.08f},
        {"level down at 0.05", [river] { river->SetFactor(0.05f); }, "textureScaleYMinus",
         [river] { return river->GetFactor(); }, 0.0f},
    };
    for (const Case& c : cases) {
        // Each row sets its own start value, so no row depends on the one before.
        c.start();
        EXPECT_TRUE(Send(XN_HELD, C(c.button), 400)) << c.what;
        EXPECT_NEAR(c.value(), c.expected, 1e-4f) << c.what;
    }
    // A short click on a step button changes nothing.
    river->SetTextureScale(1);
    ClickControl(C("textureScaleXPlus"));
    EXPECT_FLOAT_EQ(river->mTextureScale, 1.0f);
    // SetTextureScale changes the liquid but not the dialog, so the box keeps 1.080 from the
    // table's step up from 1.
    EXPECT_EQ(Text("textureScaleXEdit"), "1.080") << "the field still shows the last step";
}

TEST_F(LiquidDialogTest, PaintOrderStopsAtItsLimitsAndTheKindOpensAndClosesTheOutline) {
    ELiquid* lake = Make(u"lake", 0, {{100, 100}, {200, 100}, {200, 200}});
    ltool->SelectLiquid(lake);
    // The order runs from -49 to 50. Starting one short of a limit, the first click reaches it and
    // the other two must change nothing.
    lake->mPaintOrder = 49;
    for (int i = 0; i < 3; ++i) ClickControl(C("PaintOrderPlus"));
    EXPECT_EQ(lake->mPaintOrder, 50);
    EXPECT_EQ(Text("PaintOrder"), "50");
    lake->mPaintOrder = -48;
    for (int i = 0; i < 3; ++i) ClickControl(C("PaintOrderMinus"));
    EXPECT_EQ(lake->mPaintOrder, -49);
    EXPECT_EQ(Text("PaintOrder"), "-49");
    EXPECT_TRUE(lake->mPoints.IsClosed());
    // Changing the kind also changes the outline: a river's is open, and going back to a sea
    // closes it again.
    Choose(1);
    EXPECT_EQ(lake->GetKind(), 1);
    EXPECT_FALSE(lake->mPoints.IsClosed());
    Choose(0);
    EXPECT_TRUE(lake->mPoints.IsClosed());
    ClickControl(C("Fullbright"));
    EXPECT_TRUE(lake->mFullbright);
    ClickControl(C("Activated"));
    EXPECT_FALSE(lake->IsActivated());
}

TEST_F(LiquidDialogTest, ShiftClickPicksASeaOnItsWaterAndARiverOnlyNearAPoint) {
    ELiquid* sea = Make(u"sea", 0, {{60, 60}, {220, 60}, {220, 220}, {60, 220}});
    ELiquid* river = Make(u"river", 1, {{60, 400}, {460, 400}});
    river->SetWidth(20);
    river->SetBorderWidth(20);
    // The key is down only for this one click; clearing it afterwards keeps Shift from leaking
    // into later input.
    auto shiftClick = [&](int x, int y) {
        input.keysDown.insert(kOutlineKeyLeftShift);
        ViewClick(x, y);
        input.keysDown.clear();
    };
    // The click is 70 pixels from the nearest edge of the square, so it can only hit the water
    // itself and not a point.
    shiftClick(150, 150);
    EXPECT_EQ(ltool->GetCurrent(), sea);
    // Selecting a liquid also hands its points to the polygon tool, which then edits that outline.
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), &sea->mPoints);
    // This is 200 pixels from both river points. A click that picks nothing leaves the current
    // liquid as it was.
    shiftClick(260, 400);
    EXPECT_EQ(ltool->GetCurrent(), sea) << "on the band, far from its points";
    shiftClick(456, 402);
    EXPECT_EQ(ltool->GetCurrent(), river) << "near its last point";
}

TEST_F(LiquidDialogTest, NewLiquidsAreSortedAndSelectedAndShowTheirTextures) {
    auto* bases = dynamic_cast<XDropList*>(C("baseTextureList"));
    ASSERT_EQ(bases->GetCount(), 2) << "dds files only";
    EXPECT_STREQ(bases->GetItemTextAt(0), "Lake.dds");
    // Lake.dds is chosen while no liquid is current. The new liquid must not take it over; the
    // list has to change to the liquid's own texture.
    bases->Select(bases->FindItem("Lake.dds"));
    Make(u"zulu", 0, {{100, 100}, {200, 100}, {200, 200}});
    ClickControl(C("New"));
    ELiquid* fresh = ltool->GetCurrent();
    ASSERT_NE(fresh, nullptr);
    // The new liquid's own textures are shown and kept.
    EXPECT_EQ(fresh->GetBaseTexture(), BLString("liquid6.dds"));
    ASSERT_GE(bases->GetSelected(), 0);
    EXPECT_STREQ(bases->GetItemText(bases->GetSelected()), "liquid6.dds");
    EXPECT_TRUE(fresh->mShaderEffectName.IsEmpty());
    EXPECT_EQ(Rows().back(), "zulu") << "sorted";
    // The tool and the list box each keep a selection, and the two must still agree after sorting.
    EXPECT_EQ(ltool->GetList()->GetSelected(), ltool->GetSelectedRow());
    EXPECT_STREQ(ltool->GetList()->GetItemText(ltool->GetSelectedRow()),
                 fresh->GetName().ToNarrow().GetText());
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), &fresh->mPoints);
    // Renaming keeps the list sorted and the row selected.
    C("Liquidname")->SetText("alpha");
    // The event makes the tool rename the current liquid, which moves it to its sorted place, and
    // the selection has to follow it.
    Send(XN_CHANGED, C("Liquidname"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "zulu"}));
    EXPECT_STREQ(ltool->GetList()->GetItemText(ltool->GetSelectedRow()), "alpha");
    // Deleting takes the liquid out of both scene and list. The remaining liquid is not selected
    // in its place, so the polygon window closes as well.
    ClickControl(C("Delete"));
    EXPECT_EQ(S().mLiquids.GetCount(), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"zulu"}));
    EXPECT_EQ(ltool->GetCurrent(), nullptr);
    EXPECT_FALSE(editor->GetPolygonTool()->IsDialogShown());
}

TEST_F(LiquidDialogTest, ASavedMapsLiquidsComeBackInReadingOrderWithTheirSettings) {
    // The river is made before the bay on purpose: sorted rows would put the bay first, so
    // "river", "bay" after loading proves that the order of the file is kept.
    ELiquid* river = Make(u"river", 1, {{100, 300}, {400, 300}});
    river->SetWidth(77);
    river->SetFlowSpeed(0.5f);
    river->SetBaseTexture("Lake.dds");
    Make(u"bay", 0, {{100, 100}, {200, 100}, {200, 200}});
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/water.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/water.q4m")));
    editor->SetEditMode(EEditor::kModeLiquids);
    ASSERT_EQ(Rows(), (std::vector<std::string>{"river", "bay"}));
    XListBox* list = ltool->GetList();
    list->SelectAt(0, 0);
    Send(XN_CHANGED, list, list->GetSelected());
    // The liquid is taken from the tool, because the pointer made above belongs to the scene
    // before the load.
    ELiquid* read = ltool->GetCurrent();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetKind(), 1);
    EXPECT_EQ(Text("WidthEdit"), "77");
    EXPECT_EQ(Text("flowSpeedEdit"), "0.500");
    auto* bases = dynamic_cast<XDropList*>(C("baseTextureList"));
    ASSERT_GE(bases->GetSelected(), 0);
    EXPECT_STREQ(bases->GetItemText(bases->GetSelected()), "Lake.dds");
    EXPECT_EQ(dynamic_cast<XRadioGroup*>(C("TypeGroup"))->GetSelected(),
              dynamic_cast<XRadioGroup*>(C("TypeGroup"))->GetButtons()[1]);
}

} // namespace
