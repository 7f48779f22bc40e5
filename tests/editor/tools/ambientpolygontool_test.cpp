// The ambient polygons mode driven through its dialog and the view: the limit of distinct
// sounds (the empty name counting), Shift-click selection in overlapping areas, the sound
// shown for an unlisted name, the preview's failure line, deleting and the map's polygons
// listed on load.

#include "outline_fixture.h"

#include "Game/shapes/ambientpolygon.h"
#include "editor/tools/ambientpolygontool.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace editortest;

namespace {

// Sets up a mod folder with four fake sound files, switches the editor to the ambient polygons
// mode and gives the tests short ways to press controls, pick sounds and lay out areas. The tests
// then act through the dialog or clicks in the view and check the tool, the scene and the shared
// outline tool together.
class AmbientPolygonToolTest : public OutlineToolTest {
protected:
    void SetUp() override {
        OutlineToolTest::SetUp();
        for (const char* name : {"wind.wav", "Birds.wav", "river.wav", "broken.wav"})
            mod.WriteXml(std::string("Audio/Ambient/") + name, "not a sound");
        // A folder whose name ends in .wav must stay out of the list, which is why the first test
        // expects four entries and not five.
        mod.MakeDir("Audio/Ambient/folder.wav");
        atool = editor->GetAmbientPolygonTool();
        // The files were written after the editor came up, so the list is filled again by hand.
        atool->FillSoundList();
        editor->SetEditMode(EEditor::kModeAmbientPolygons);
        // The tests click view points up to x 320, so the outline dialog is moved clear of them.
        editor->GetPolygonTool()->GetDialog()->MoveTo(540, 30);
    }
    void TearDown() override {
        // A test that stops early at an ASSERT may leave Shift held, so the keys are released
        // before the mode changes.
        input.keysDown.clear();
        editor->SetEditMode(EEditor::kModeScene);
        OutlineToolTest::TearDown();
    }
    XElement* C(const char* name) { return atool->GetControl(name); }
    XDropList* Sounds() { return dynamic_cast<XDropList*>(C("AmbientSound")); }
    // Picks a list entry and then sends the change event by hand, so the tool handles it like a
    // user's choice. A failed ASSERT_GE leaves only this helper, and the calling test runs on.
    void ChooseSound(const char* text) {
        XDropList* list = Sounds();
        const int id = list->FindItem(text);
        ASSERT_GE(id, 0) << text;
        list->Select(id);
        const XEvent changed = XEvent::Ints(XN_CHANGED, list, id, 0);
        atool->OnEvent(&changed);
    }
    std::string Warning() { return C("Warning")->GetText().GetText(); }
    std::string SelectedSound() {
        XDropList* list = Sounds();
        return list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : "";
    }
    // Makes a rectangular area straight in the scene from two opposite corners in view
    // coordinates. Ground turns each corner into a world point, so a later ViewClick between the
    // same numbers lands inside the area.
    EAmbientPolygon* Area(const char16_t* sound, int x0, int y0, int x1, int y1) {
        EAmbientPolygon* polygon = S().CreateAmbientPolygon();
        polygon->mSoundName = sound;
        polygon->mPolygon.mRecordUndo = false;
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            const VisVector_cl g = Ground(x, y);
            polygon->mPolygon.AddPoint(g.x, g.y, 1.0f, false);
        }
        // The polygon was not made with the New button, so its row is added here.
        atool->AddPolygonRow(polygon);
        return polygon;
    }

    EAmbientPolygonTool* atool = nullptr;
};

TEST_F(AmbientPolygonToolTest, TheSoundListHoldsTheAmbientWavFilesSortedAndTheToolOwnsTheOutline) {
    XDropList* list = Sounds();
    ASSERT_EQ(list->GetCount(), 4) << "files only";
    EXPECT_STREQ(list->GetItemTextAt(0), "Birds.wav");
    EXPECT_STREQ(list->GetItemTextAt(3), "wind.wav");
    EXPECT_EQ(editor->GetPolygonTool()->GetOwner(), atool);
    EXPECT_TRUE(atool->GetDialog()->IsVisible());
    editor->SetEditMode(EEditor::kModeScene);
    EXPECT_EQ(editor->GetPolygonTool()->GetOwner(), nullptr);
    EXPECT_FALSE(atool->GetDialog()->IsVisible());
}

TEST_F(AmbientPolygonToolTest, ThirtyTwoDistinctSoundsAreTheLimitAndTheEmptyNameCounts) {
    std::vector<EAmbientPolygon*> areas;
    // Gives s0.wav to s29.wav, 30 names. The shape plays no part in this test, so one-pixel areas
    // will do.
    for (int i = 0; i < 30; ++i) areas.push_back(Area(BLWString(u"s%d.wav", i).GetText(), 0, 0, 1, 1));
    // Two polygons share the 31st name: either can change without adding a name.
    Area(u"shared.wav", 0, 0, 1, 1);
    Area(u"SHARED.wav", 0, 0, 1, 1);
    ASSERT_TRUE(EAmbientPolygonTool::CanAddSound()) << "31 names, letter case ignored";
    ClickControl(C("New"));
    EAmbientPolygon* fresh = atool->GetSelected();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->mSoundName.IsEmpty());
    EXPECT_EQ(Warning(), "");
    EXPECT_FALSE(EAmbientPolygonTool::CanAddSound()) << "the empty name is the 32nd";

    // There are 33 polygons by now (30 + 2 + 1) but only 32 names, so the limit is seen to count
    // names and not polygons.
    const int count = S().mAmbientPolygons.GetCount();
    ClickControl(C("New"));
    EXPECT_EQ(S().mAmbientPolygons.GetCount(), count);
    EXPECT_EQ(Warning(), EAmbientPolygonTool::kLimitText);

    // The new polygon's empty name given up for a 32nd one: refused, put back.
    ChooseSound("wind.wav");
    // The swap would also end at 32 names, yet at the limit a name not in use is refused even when
    // the old one would disappear.
    EXPECT_TRUE(fresh->mSoundName.IsEmpty());
    EXPECT_EQ(Warning(), EAmbientPolygonTool::kLimitText);
    // A name already in use is no new name.
    atool->SelectPolygon(areas[0]);
    ASSERT_EQ(atool->GetSelected(), areas[0]);
    ChooseSound("wind.wav");
    EXPECT_EQ(std::string(areas[0]->mSoundName.ToNarrow().GetText()), "s0.wav") << "s0 gone, wind new: 32";
    // The name went back to s0.wav, which has no file, so the list falls to its last entry. That
    // this is also the refused choice is a coincidence; only mSoundName tells whether the choice
    // took.
    EXPECT_EQ(SelectedSound(), "wind.wav") << "an unlisted name shows the last sound";

    ClickControl(C("Delete"));
    EXPECT_EQ(S().mAmbientPolygons.GetCount(), count - 1);
    EXPECT_EQ(Warning(), "") << "s0 gone: 31 names";
    EXPECT_EQ(atool->GetSelected(), nullptr);
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "nothing of it is undoable";
}

TEST_F(AmbientPolygonToolTest, ShiftAndAClickPicksTheFirstAreaInTheScenesOrder) {
    EAmbientPolygon* first = Area(u"river.wav", 100, 100, 250, 250);
    EAmbientPolygon* second = Area(u"wind.wav", 150, 150, 300, 200);
    input.keysDown.insert(kOutlineKeyLeftShift);
    // The point lies in both areas: the first spans 100 to 250 each way, the second 150 to 300
    // across and 150 to 200 down. The one created earlier wins.
    ViewClick(200, 180);
    input.keysDown.clear();
    EXPECT_EQ(atool->GetSelected(), first);
    EXPECT_EQ(SelectedSound(), "river.wav");
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), &first->mPolygon);
    input.keysDown.insert(kOutlineKeyRightShift);
    // x 290 is past the first area's edge at 250, so only the second is hit.
    ViewClick(290, 190);
    input.keysDown.clear();
    EXPECT_EQ(atool->GetSelected(), second);
    // A view click goes to the outline tool, which tells this tool as its owner.
    ViewClick(320, 120);
    // Four corners plus the clicked point. Without Shift the click adds to the selected outline,
    // even outside every area.
    EXPECT_EQ(second->mPolygon.GetPointCount(), 5);
}

TEST_F(AmbientPolygonToolTest, APreviewThatCannotLoadSaysSoAndRenamingFollowsTheList) {
    EAmbientPolygon* area = Area(u"broken.wav", 100, 100, 200, 200);
    // The name is emptied so that the typed letters make up the whole of it.
    area->SetName(u"");
    atool->SelectPolygon(area);
    const testsupport::ConsoleMark mark;
    // The file exists but holds plain text, so it is the loading that fails.
    ClickControl(C("Play"));
    EXPECT_TRUE(mark.Has("Couldnt reference sound base:/Audio/Ambient/broken.wav"));
    EXPECT_FALSE(atool->IsPreviewPlaying());
    // Stop with nothing playing must do no harm; the steps below still have to work.
    ClickControl(C("Stop"));
    ClickControl(C("Name"));
    for (char c : std::string("brook")) {
        input.Char(c);
        Frame();
    }
    EXPECT_EQ(std::string(area->GetName().ToNarrow().GetText()), "brook");
    EXPECT_STREQ(atool->GetList()->GetItemTextAt(0), "brook");
}

TEST_F(AmbientPolygonToolTest, ALoadedMapsAreasAreListed) {
    Area(u"river.wav", 100, 100, 200, 200)->SetName(u"east");
    Area(u"wind.wav", 100, 100, 200, 200)->SetName(u"west");
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/ambient.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/ambient.q4m")));
    // Two rows and not four: the rows from before the load are gone.
    ASSERT_EQ(atool->GetList()->GetCount(), 2);
    EXPECT_STREQ(atool->GetList()->GetItemTextAt(0), "east");
    EXPECT_EQ(atool->GetSelected(), nullptr);
}

TEST_F(AmbientPolygonToolTest, AThousandSoundFilesAreListedSortedAndAnUnlistedNameShowsTheLast) {
    // Four digits throughout, a1000 to a1999, keep text order and number order the same.
    for (int i = 0; i < 1000; ++i) mod.WriteXml("Audio/Ambient/a" + std::to_string(1000 + i) + ".wav", "");
    atool->FillSoundList();
    XDropList* list = Sounds();
    // 1000 new files plus the four from SetUp; filling again replaces the old entries and does not
    // add to them.
    ASSERT_EQ(list->GetCount(), 1004);
    // By byte value "B" sorts before "a", so a1000.wav ahead of Birds.wav shows that sorting
    // ignores letter case.
    EXPECT_STREQ(list->GetItemTextAt(0), "a1000.wav");
    EXPECT_STREQ(list->GetItemTextAt(1003), "wind.wav");
    EAmbientPolygon* area = Area(u"gone.wav", 100, 100, 200, 200);
    atool->SelectPolygon(area);
    EXPECT_EQ(SelectedSound(), "wind.wav");
    area->mSoundName = u"A1500.WAV";
    // The name was set behind the tool's back, so the area is selected again to update the list.
    atool->SelectPolygon(area);
    EXPECT_EQ(SelectedSound(), "a1500.wav") << "letter case ignored";
}

} // namespace
