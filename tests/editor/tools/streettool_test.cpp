// The streets mode driven through its dialog and the view: an empty map's empty list, new
// streets' names, the street that becomes current after a delete, undo of creating and
// deleting, the type's route network, the width drag with its one registration per
// step, Shift-click selection, and a saved map's streets read back.

#include "outline_fixture.h"

#include "Game/routefinder/ERouteFinder.h"
#include "Game/shapes/street.h"
#include "editor/tools/polygontool.h"
#include "editor/tools/streettool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Drives the streets mode through its dialog and the view, and checks the scene, the list, the
// route finder and the undo history. MakeStreet puts finished streets into the scene before Enter
// switches the mode, because entering makes the last street the current one. While a street is
// current, the polyline tool edits that street's own mPoints with the street tool as its owner, so
// the tests look at both tools. Send hands control events straight to the street tool; the click,
// press and frame helpers come from the shared outline fixture.
class StreetToolTest : public OutlineToolTest {
protected:
    void SetUp() override {
        OutlineToolTest::SetUp();
        stool = editor->GetStreetTool();
        ASSERT_NE(stool, nullptr);
        // The tests press the view around x 300 to 500 and y 200 to 400; this window and the
        // streets dialog, moved in Enter, are put towards the sides.
        editor->GetPolylineTool()->GetDialog()->MoveTo(540, 30);
    }
    void TearDown() override {
        input.keysDown.clear();
        OutlineToolTest::TearDown();
    }
    void Enter() {
        editor->SetEditMode(EEditor::kModeStreets);
        stool->GetDialog()->MoveTo(2, 300);
    }
    XElement* C(const char* name) { return stool->GetControl(name); }
    XListBox* List() { return stool->GetList(); }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < List()->GetCount(); ++i) rows.emplace_back(List()->GetItemTextAt(i));
        return rows;
    }
    // The number a carries the row id when the list sends the event; the other senders here leave
    // it 0.
    bool Send(int type, XElement* sender, int a = 0) {
        const XEvent event = XEvent::Ints(type, sender, a, 0);
        return stool->OnEvent(&event);
    }
    // Counts over the whole log, so tests take the number once beforehand and compare the
    // difference.
    static int Registrations() {
        return int(std::count(Log().begin(), Log().end(), std::string("ERouteFinder AddStreet")));
    }
    EStreet* MakeStreet(const char16_t* name, std::vector<std::pair<int, int>> pixels) {
        EStreet* street = S().CreateStreet();
        street->SetName(name);
        // Undo recording is off while the points go in, so that they leave no steps in the history
        // the tests count and undo; Refresh then runs once for all points.
        street->mPoints.mRecordUndo = false;
        for (auto [x, y] : pixels) {
            const VisVector_cl g = Ground(x, y);
            street->mPoints.AddPoint(g.x, g.y, 0.0f, false);
        }
        street->mPoints.mRecordUndo = true;
        street->Refresh();
        return street;
    }
    static std::vector<EPolygonPoint*> Points(EStreet* street) {
        std::vector<EPolygonPoint*> points;
        for (auto* n = street->mPoints.mPointList.GetHead(); n; n = n->next) points.push_back(n->value);
        return points;
    }
    // Button 1 is water, button 0 the other type. The event is sent even when that button is
    // already chosen, which the check for a repeated type relies on.
    void ChooseType(bool water) {
        auto* radio = dynamic_cast<XRadioGroup*>(C("StreetType"));
        ASSERT_NE(radio, nullptr);
        radio->Select(radio->GetButtons()[water ? 1 : 0]);
        Send(XN_ACTIVATED, radio);
    }

    EStreetTool* stool = nullptr;
};

TEST_F(StreetToolTest, AnEmptyMapShowsAnEmptyListAndNoOutline) {
    Enter();
    EXPECT_TRUE(stool->GetDialog()->IsVisible());
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_EQ(stool->GetCurrent(), nullptr);
    EXPECT_FALSE(editor->GetPolylineTool()->IsDialogShown());
    EXPECT_FALSE(C("RouterTest")->IsActive());
    // Nothing to delete, nothing to type into.
    ClickControl(C("Delete"));
    dynamic_cast<XEditBox*>(C("StreetName"))->SetText("x");
    Send(XN_CHANGED, C("StreetName"));
    // With no current street, neither the delete nor the typed name may make a street or an undo
    // step.
    EXPECT_EQ(S().mStreets.GetCount(), 0);
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

TEST_F(StreetToolTest, NewStreetsAreUnnamedDeletingMakesTheLastCurrentAndBothAreUndone) {
    MakeStreet(u"harbour road", {{300, 300}, {500, 300}});
    Enter();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"harbour road"}));
    EXPECT_TRUE(editor->GetPolylineTool()->IsDialogShown()) << "the last street is current";
    for (int i = 0; i < 3; ++i) ClickControl(C("New"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"harbour road", "Unnamed", "Unnamed", "Unnamed"}));
    EStreet* newest = stool->GetCurrent();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(editor->GetPolylineTool()->GetPolygon(), &newest->mPoints);
    EXPECT_EQ(editor->GetPolylineTool()->GetOwner(), stool);
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Create street");

    // The first street current and deleted: the last of the list takes its place.
    List()->SelectAt(0, 0);
    Send(XN_CHANGED, List(), List()->GetSelected());
    EStreet* first = stool->GetCurrent();
    ASSERT_NE(first, newest);
    // The id finds the street in the scene or shows that it is gone, while the pointer stays
    // usable because undoing the delete brings the same object back.
    const int32_t id = first->GetID();
    ClickControl(C("Delete"));
    EXPECT_EQ(S().FindStreet(id), nullptr);
    EXPECT_FALSE(ERouteFinder::Get().IsStreetRegistered(first));
    EXPECT_EQ(List()->GetCount(), 3);
    EXPECT_EQ(stool->GetCurrent(), newest);
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Delete street");

    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindStreet(id), first);
    EXPECT_TRUE(ERouteFinder::Get().IsStreetRegistered(first));
    EXPECT_EQ(Rows().front(), "harbour road");
    EXPECT_EQ(first->mPoints.GetPointCount(), 2);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindStreet(id), nullptr);
    // The newest street's creation undone: out of the list; redone: back.
    const int32_t newestId = newest->GetID();
    ASSERT_TRUE(EUndoDialog::Undo());
    // The first Undo takes back the delete, giving four streets; this one takes back the newest
    // creation, leaving three. The single Redo below repeats only the creation, so harbour road
    // stays and the list has four again.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindStreet(newestId), nullptr);
    EXPECT_EQ(List()->GetCount(), 3);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindStreet(newestId), newest);
    EXPECT_EQ(List()->GetCount(), 4);
}

TEST_F(StreetToolTest, TheTypeMovesTheStreetToTheOtherNetworkOnlyWhenItChanges) {
    EStreet* street = MakeStreet(u"canal", {{300, 300}, {500, 300}});
    Enter();
    ASSERT_EQ(stool->GetCurrent(), street);
    ASSERT_TRUE(ERouteFinder::Get().IsStreetInSet(street, ERouteFinder::kCarStreets));
    const int before = Registrations();
    ChooseType(true);
    EXPECT_EQ(street->mStreetType, EStreet::kWaterStreet);
    EXPECT_TRUE(ERouteFinder::Get().IsStreetInSet(street, ERouteFinder::kWaterStreets));
    EXPECT_FALSE(ERouteFinder::Get().IsStreetInSet(street, ERouteFinder::kCarStreets));
    // Moving to the other network is one registration; leaving the old set adds none.
    EXPECT_EQ(Registrations(), before + 1);
    ChooseType(true);
    EXPECT_EQ(Registrations(), before + 1) << "the same type again";
    // A new street takes the type the buttons show.
    ClickControl(C("New"));
    EXPECT_EQ(stool->GetCurrent()->mStreetType, EStreet::kWaterStreet);
    ChooseType(false);
    EXPECT_TRUE(ERouteFinder::Get().IsStreetInSet(stool->GetCurrent(), ERouteFinder::kCarStreets));
}

TEST_F(StreetToolTest, AnAltWidthDragSetsEveryWidthAndRegistersOncePerStep) {
    EStreet* street = MakeStreet(u"main", {{300, 300}, {400, 300}, {500, 300}});
    Enter();
    ASSERT_EQ(stool->GetCurrent(), street);
    const std::vector<EPolygonPoint*> points = Points(street);
    const VisVector_cl a = points[0]->GetPosition();
    // The left outline runs from the last point to the first.
    const VisVector_cl handle = street->mLeftOutline.mPointList.GetTail()->value->GetPosition();
    const VisVector_cl side = handle - a;
    // Width is the distance from the centre line to one edge: the handle lies 200 units from the
    // point, and GetWidth gives 200 too. The offsets below count from the centre in the same way.
    ASSERT_NEAR(side.GetLength(), 200.0f, 1.0f);
    const VisVector_cl outward = side * (1.0f / side.GetLength());
    int x = 0, y = 0;
    Pixel(handle.x, handle.y, handle.z, x, y);
    input.keysDown.insert(kOutlineKeyLeftCtrl);
    ViewPress(x, y);
    input.keysDown.clear();
    ASSERT_EQ(stool->GetDraggedPoint(), points[0]);
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Alter street");
    // Puts the mouse at a distance from the centre point, negative for the far side. Pixels are
    // whole numbers, hence the tolerance of 6 units in the width checks.
    auto dragTo = [&](float offset) {
        const VisVector_cl to = a + outward * offset;
        int px = 0, py = 0;
        Pixel(to.x, to.y, 0.0f, px, py);
        Frame(px, py);
    };
    const int before = Registrations();
    dragTo(260);
    EXPECT_NEAR(street->GetWidth(points[0]), 260.0f, 6.0f) << "away from the centre widens";
    EXPECT_FLOAT_EQ(street->GetWidth(points[1]), 200.0f);
    EXPECT_EQ(Registrations(), before + 1);
    // The step from 260 to -300 would give 260 - 560 = -300, so it is refused without a
    // registration.
    dragTo(-300);
    EXPECT_NEAR(street->GetWidth(points[0]), 260.0f, 6.0f) << "no width of 0 or less";
    EXPECT_EQ(Registrations(), before + 1);
    input.keysDown.insert(kOutlineKeyLeftAlt);
    // The refused step still moved the drag's starting place to -300: from there to -250 is 50
    // outwards, and 260 + 50 = 310.
    dragTo(-250);
    input.keysDown.clear();
    const float all = street->GetWidth(points[0]);
    EXPECT_NEAR(all, 310.0f, 6.0f);
    EXPECT_FLOAT_EQ(street->GetWidth(points[1]), all);
    EXPECT_FLOAT_EQ(street->GetWidth(points[2]), all);
    EXPECT_EQ(Registrations(), before + 2) << "one registration for all points";
    ViewRelease(x, y);
    EXPECT_EQ(stool->GetDraggedPoint(), nullptr);
    // The step was recorded at the press, so one Undo takes back all the drag steps, the Alt step
    // included.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_FLOAT_EQ(street->GetWidth(points[0]), 200.0f);
    EXPECT_FLOAT_EQ(street->GetWidth(points[1]), 200.0f);
}

TEST_F(StreetToolTest, ShiftAndAClickPicksAStreetAndTheNameFollowsItsRow) {
    EStreet* north = MakeStreet(u"north", {{300, 200}, {500, 200}});
    // Made last, south is current on entering, so the click on north has to change the choice.
    MakeStreet(u"south", {{300, 400}, {500, 400}});
    Enter();
    input.keysDown.insert(kOutlineKeyLeftShift);
    ViewClick(300, 200);
    input.keysDown.clear();
    ASSERT_EQ(stool->GetCurrent(), north);
    EXPECT_EQ(editor->GetPolylineTool()->GetPolygon(), &north->mPoints);
    dynamic_cast<XEditBox*>(C("StreetName"))->SetText("quay");
    Send(XN_CHANGED, C("StreetName"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"quay", "south"}));
    // Leaving the mode lets go of the outline.
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_FALSE(editor->GetPolylineTool()->IsDialogShown());
    EXPECT_EQ(editor->GetPolylineTool()->GetPolygon(), nullptr);
    EXPECT_EQ(editor->GetPolylineTool()->GetOwner(), nullptr);
}

TEST_F(StreetToolTest, ASavedMapsStreetsComeBackWithTypeAndWidthsInIdOrder) {
    EStreet* river = MakeStreet(u"river", {{300, 300}, {400, 250}, {500, 300}});
    river->SetStreetType(EStreet::kWaterStreet);
    river->SetWidth(Points(river)[1], 90.0f, true);
    MakeStreet(u"avenue", {{300, 400}, {500, 400}});
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/streets.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/streets.q4m")));
    Enter();
    // Order of creation, not of names: river comes before avenue.
    ASSERT_EQ(Rows(), (std::vector<std::string>{"river", "avenue"}));
    List()->SelectAt(0, 0);
    Send(XN_CHANGED, List(), List()->GetSelected());
    // The street is fetched again after loading; river belongs to the scene as it was before and
    // is not used any more.
    EStreet* read = stool->GetCurrent();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mStreetType, EStreet::kWaterStreet);
    EXPECT_TRUE(ERouteFinder::Get().IsStreetInSet(read, ERouteFinder::kWaterStreets));
    const std::vector<EPolygonPoint*> points = Points(read);
    ASSERT_EQ(points.size(), 3u);
    // The points whose width was not set come back with 200, so the middle one's 90 is its own.
    EXPECT_FLOAT_EQ(read->GetWidth(points[0]), 200.0f);
    EXPECT_FLOAT_EQ(read->GetWidth(points[1]), 90.0f);
    auto* radio = dynamic_cast<XRadioGroup*>(C("StreetType"));
    EXPECT_EQ(radio->GetSelected(), radio->GetButtons()[1]);
}

} // namespace
