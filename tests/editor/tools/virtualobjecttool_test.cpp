// The virtual objects mode driven through its dialog: new and cloned objects, deleting
// with its undo and redo and who frees the object, the height and switch changes each one
// undo entry (a held button one for the hold), and the changes that are not undoable.

#include "outline_fixture.h"

#include "Game/prototypes/terraintypes.h"
#include "Game/shapes/virtualobject.h"
#include "editor/tools/polygontool.h"
#include "editor/tools/virtualobjecttool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <string>
#include <vector>

using namespace editortest;

namespace {

// Runs the virtual objects window through simulated clicks, keys and held buttons, and follows the
// consequences in the scene, the list, the outline tool and the undo history. Most checks are
// about that history: how many entries an action leaves, what an undo or redo restores, and
// whether the scene or the entry owns a deleted object. Making an object leaves entries of its
// own, so tests that count them first call ClearUndoHistory. SetUp writes two effect files before
// it fills the effect list and enters the mode; TearDown returns to the scene mode before the base
// fixture ends.
class VirtualObjectToolTest : public OutlineToolTest {
protected:
    void SetUp() override {
        OutlineToolTest::SetUp();
        mod.WriteXml("Emitters/dust_light.xml", "<Effect/>");
        mod.WriteXml("Emitters/Ash.xml", "<Effect/>");
        vtool = editor->GetVirtualObjectTool();
        // The files have to exist by now, because the list takes its names from them when it is
        // filled.
        vtool->FillEffectList();
        editor->SetEditMode(EEditor::kModeVirtualObjects);
        editor->GetPolygonTool()->GetDialog()->MoveTo(540, 30);
    }
    void TearDown() override {
        editor->SetEditMode(EEditor::kModeScene);
        OutlineToolTest::TearDown();
    }
    XElement* C(const char* name) { return vtool->GetControl(name); }
    // One frame a character, so the tool handles the partial texts one by one. With "250" in the
    // height box this leaves three undo entries, not one.
    void Type(const char* box, const std::string& text) {
        ClickControl(C(box));
        for (char c : text) {
            input.Char(c);
            Frame();
        }
    }
    // Key 86 is End and 70 is Backspace; 40 rounds empty a text of up to 40 characters. The keys
    // are sent together and one frame follows.
    void ClearBox(const char* box) {
        ClickControl(C(box));
        for (int i = 0; i < 40; ++i) {
            input.KeyDown(86);
            input.KeyDown(70);
        }
        Frame();
    }
    // A drop list's choice as the list reports it to its listener.
    void Choose(const char* name, const char* text) {
        // A wrong name or a control of another kind gives null here. The assertion then leaves
        // this helper, not the test that called it.
        auto* list = dynamic_cast<XDropList*>(C(name));
        ASSERT_NE(list, nullptr);
        const int id = list->FindItem(text);
        ASSERT_GE(id, 0) << text;
        list->Select(id);
        // The choice is set first, then the change event is handed straight to the tool with the
        // list as its sender, past the desktop.
        const XEvent changed = XEvent::Ints(XN_CHANGED, list, id, 0);
        vtool->OnEvent(&changed);
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < vtool->GetList()->GetCount(); ++i)
            rows.push_back(vtool->GetList()->GetItemTextAt(i));
        return rows;
    }
    // Holds the middle of the button for ms of simulated time, in draws 50 ms apart: 1000 makes 20
    // draws. The release lands on the button and not in the view, which matters to the test of
    // held buttons.
    void HoldHeightPlus(int ms) {
        const XRect r = C("Height+")->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Press(x, y);
        for (int t = 0; t < ms; t += 50) {
            input.now += 50;
            g_pXDesktop->Draw();
        }
        Release(x, y);
    }
    EVirtualObject* NewNamed(const char* name) {
        ClickControl(C("New"));
        ClearBox("Objectname");
        Type("Objectname", name);
        return vtool->GetSelected();
    }

    EVirtualObjectTool* vtool = nullptr;
};

TEST_F(VirtualObjectToolTest, TheEffectListHoldsTheEmitterNamesSortedAndStartsInactive) {
    auto* list = dynamic_cast<XDropList*>(C("DustEffectFile"));
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(list->GetItemTextAt(0), "Ash");
    EXPECT_STREQ(list->GetItemTextAt(1), "dust_light");
    // Choosing an effect file makes sense once the dust switch is on; the clone test sees the list
    // become active after that click.
    EXPECT_FALSE(list->IsActive());
    EXPECT_EQ(dynamic_cast<XDropList*>(C("TerrainProperty"))->GetCount(), GetTerrainTypes()->GetCount());
    EXPECT_TRUE(editor->GetPolygonTool()->IsFixedHeight());
}

TEST_F(VirtualObjectToolTest, ACloneCopiesOutlineHeightSwitchesTerrainAndEffect) {
    EVirtualObject* block = NewNamed("Block");
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->mHeight, 512.0f);
    block->mPolygon.AddPoint(0, 0, 1, false);
    block->mPolygon.AddPoint(300, 0, 1, false);
    block->mPolygon.AddPoint(300, 200, 1, false);
    ClearBox("HeightEdit");
    Type("HeightEdit", "77");
    ClickControl(C("FootPrint"));
    ClickControl(C("DustEffects"));
    EXPECT_TRUE(C("DustEffectFile")->IsActive());
    Choose("DustEffectFile", "dust_light");
    const std::vector<BLString> terrains = GetTerrainTypes()->GetNames();
    // Without terrain types the choice is skipped, and the clone is still compared with its source
    // below.
    if (!terrains.empty()) Choose("TerrainProperty", terrains.back().GetText());
    // Making and editing the block left entries; without this the clone's entry would not be
    // number 0.
    ClearUndoHistory();

    ClickControl(C("Clone"));
    EVirtualObject* clone = vtool->GetSelected();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, block);
    // The clone takes the name of its source with an underscore added, which keeps the two rows
    // apart.
    EXPECT_EQ(std::string(clone->GetName().ToNarrow().GetText()), "Block_");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Block", "Block_"}));
    ASSERT_EQ(clone->mPolygon.GetPointCount(), 3);
    // The tolerance is 0, so the points must be exact copies, not merely close ones.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(clone->mPolygon.GetPoint(i)->GetPosition().IsEqual(
            block->mPolygon.GetPoint(i)->GetPosition(), 0));
    EXPECT_FLOAT_EQ(clone->mHeight, 77.0f);
    EXPECT_TRUE(clone->mFootPrint);
    // Snow was left off on the block; a clone that simply switched everything on would be caught
    // here.
    EXPECT_FALSE(clone->mSnowEffects);
    EXPECT_TRUE(clone->mDustEffects);
    EXPECT_STREQ(clone->mDustEffectFile.GetText(), "dust_light");
    EXPECT_STREQ(clone->GetTerrainType().GetText(), block->GetTerrainType().GetText());
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(0), "Clone Virtual Object");
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(Rows(), std::vector<std::string>{"Block"});
    EXPECT_EQ(S().mVirtualObjects.GetCount(), 1);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().mVirtualObjects.GetCount(), 2);
}

TEST_F(VirtualObjectToolTest, UndoingADeleteBringsTheObjectBackSelectedWithItsIdentifier) {
    NewNamed("keep");
    EVirtualObject* doomed = NewNamed("doomed");
    // Read while the object is still in the scene; the later searches by identifier show whether
    // it is there.
    const int id = doomed->GetID();
    ClearUndoHistory();
    ClickControl(C("Delete"));
    EXPECT_EQ(vtool->GetSelected(), nullptr);
    EXPECT_EQ(Rows(), std::vector<std::string>{"keep"});
    EXPECT_EQ(S().FindActor(id), nullptr);
    // Reading the object after its deletion works because the undo entry keeps it alive.
    EXPECT_FALSE(doomed->mShown);
    EXPECT_EQ(editor->GetPolygonTool()->GetPolygon(), nullptr);
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(0), "Delete Virtual Object");
    auto* entry = dynamic_cast<EVirtualObjectUndoEntry*>(EUndoDialog::GetEntry(0));
    ASSERT_NE(entry, nullptr);
    // Ownership moves with the object: the entry has it while it is deleted, and the scene has it
    // again after an undo. That way it is freed once, whichever of the two goes first.
    EXPECT_TRUE(entry->OwnsObject());

    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindActor(id), doomed);
    EXPECT_EQ(vtool->GetSelected(), doomed);
    // These rows are not sorted by name: the object comes back after "keep", where it stood
    // before.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"keep", "doomed"}));
    EXPECT_TRUE(doomed->mShown);
    EXPECT_FALSE(entry->OwnsObject());
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindActor(id), nullptr);
    EXPECT_EQ(Rows(), std::vector<std::string>{"keep"});
    EXPECT_TRUE(entry->OwnsObject());
    // The entry still owns it: the object lives until the history lets go of the entry.
    EXPECT_STREQ(doomed->GetName().ToNarrow().GetText(), "doomed");
    // Clearing the history here lets the entry free the object, so neither doomed nor entry may be
    // used after this line.
    ClearUndoHistory();
}

TEST_F(VirtualObjectToolTest, AHeldHeightButtonRecordsOneEntryUntilALeftReleaseReachesTheTool) {
    EVirtualObject* object = NewNamed("hold");
    ClearUndoHistory();
    HoldHeightPlus(1000);
    // One entry for the hold (a button whose repeats were taken makes no click).
    EXPECT_EQ(EUndoDialog::GetCount(), 1);
    // The release was on the button and did not reach the tool, so it still counts as repeating.
    // The next hold therefore joins the first entry.
    EXPECT_TRUE(vtool->IsRepeating());
    const float held = object->mHeight;
    // A single step would give 513, so more than that shows that repeats took place.
    EXPECT_GT(held, 513.0f);
    HoldHeightPlus(1000);
    EXPECT_EQ(EUndoDialog::GetCount(), 1) << "a second hold records none";
    EXPECT_GT(object->mHeight, held);
    // A left release in the view reaches the tool (no outline window shows).
    editor->GetPolygonTool()->HideDialog();
    ViewClick(400, 100);
    EXPECT_FALSE(vtool->IsRepeating());
    HoldHeightPlus(1000);
    EXPECT_EQ(EUndoDialog::GetCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(UndoText(i), "Alter Virtual Object");
    while (EUndoDialog::GetPosition() > 0) ASSERT_TRUE(EUndoDialog::Undo());
    // Two undos take back three holds: the later entry covers the third, the earlier one the first
    // two together.
    EXPECT_FLOAT_EQ(object->mHeight, 512.0f);
}

TEST_F(VirtualObjectToolTest, EveryTypedCharacterRecordsOneEntryAndAnAlterUndoRestoresEverythingTogether) {
    EVirtualObject* object = NewNamed("typed");
    // Emptying the box changes the height too, so it comes before the history is cleared.
    ClearBox("HeightEdit");
    ClearUndoHistory();
    Type("HeightEdit", "250");
    EXPECT_EQ(EUndoDialog::GetCount(), 3);
    EXPECT_FLOAT_EQ(object->mHeight, 250.0f);

    ClickControl(C("SnowEffects"));
    ClickControl(C("FootPrint"));
    // Three typed characters and two switches make five entries.
    ASSERT_EQ(EUndoDialog::GetCount(), 5);
    EXPECT_TRUE(object->mFootPrint);
    // The last entry was made before the footprint switch; the earlier ones restore the
    // snow and the height with it.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_FALSE(object->mFootPrint);
    EXPECT_TRUE(object->mSnowEffects);
    EXPECT_FALSE(dynamic_cast<XCheckBox*>(C("FootPrint"))->IsChecked()) << "the dialog follows";
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_FALSE(object->mSnowEffects);
    EXPECT_FLOAT_EQ(object->mHeight, 250.0f);
    // The two undos went from position 5 to 3, so two redos bring back the snow first and the
    // footprint after it.
    ASSERT_TRUE(EUndoDialog::Redo());
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_TRUE(object->mFootPrint);
    EXPECT_TRUE(object->mSnowEffects);
}

TEST_F(VirtualObjectToolTest, TerrainAndEffectFileChangesAreNotUndoable) {
    NewNamed("ground");
    EVirtualObject* object = vtool->GetSelected();
    // Switching dust on is undoable itself, so the history is cleared after this click; otherwise
    // the count at the end could not be 0.
    ClickControl(C("DustEffects"));
    ClearUndoHistory();
    Choose("DustEffectFile", "Ash");
    EXPECT_STREQ(object->mDustEffectFile.GetText(), "Ash");
    const std::vector<BLString> terrains = GetTerrainTypes()->GetNames();
    if (!terrains.empty()) {
        Choose("TerrainProperty", terrains.front().GetText());
        EXPECT_STREQ(object->GetTerrainType().GetText(), terrains.front().GetText());
    }
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

TEST_F(VirtualObjectToolTest, ALoadedMapsObjectsAreListedAndNewOnesStartWithTheDefaults) {
    EVirtualObject* first = NewNamed("north");
    EXPECT_STREQ(first->GetTerrainType().GetText(), ETerrainTypes::kDefaultTypeName);
    EXPECT_FALSE(first->mFootPrint || first->mSnowEffects || first->mDustEffects);
    EXPECT_TRUE(first->mDustEffectFile.IsEmpty());
    NewNamed("south");
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/vobjects.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/vobjects.q4m")));
    EXPECT_EQ(vtool->GetSelected(), nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"north", "south"}));
    // A load leaves nothing to undo, although making and naming the two objects had filled the
    // history.
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
}

// The map's bytes as saved, with the list's rows: what an undo must give back.
struct VirtualObjectSnapshot {
    std::vector<uint8_t> map;
    std::vector<std::string> rows;
    // The defaulted comparison needs both the bytes and the rows to match, so a list out of step
    // with the scene fails as well.
    bool operator==(const VirtualObjectSnapshot&) const = default;
};

TEST_F(VirtualObjectToolTest, EachUndoableStepUndoesToTheMapItLeftAndRedoesToTheMapItMade) {
    // Saves to one fixed file and reads it back at once; the next call overwrites it, but the
    // returned snapshot is a copy of its own.
    const auto state = [&] {
        EXPECT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/state.q4m")));
        std::ifstream in(mod.Disk("Maps/state.q4m"), std::ios::binary);
        VirtualObjectSnapshot snapshot{ReadStreamAs<std::vector<uint8_t>>(in), Rows()};
        // The next identifier (after magic, version, section version and mark) keeps
        // counting: identifiers are never given twice.
        if (snapshot.map.size() > 17) std::fill(snapshot.map.begin() + 13, snapshot.map.begin() + 17, 0);
        return snapshot;
    };
    struct Case {
        const char* step;
        const char* control;
    };
    // One of each kind of step (a map save costs a little under the sanitizers).
    const Case cases[] = {
        {"new", "New"},       {"clone", "Clone"},      {"delete", "Delete"},
        {"raise", "Height+"}, {"dust", "DustEffects"},
    };
    EVirtualObject* base = NewNamed("base");
    base->mPolygon.AddPoint(0, 0, 1, false);
    base->mPolygon.AddPoint(300, 0, 1, false);
    base->mPolygon.AddPoint(300, 200, 1, false);
    // What the tool's frame does after an outline edit.
    base->RefreshIfChanged();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The buttons work on the selection, and the undo at the end of the previous turn may have
        // left another one.
        vtool->SelectObject(base);
        ClearUndoHistory();
        const VirtualObjectSnapshot a = state();
        ClickControl(C(c.control));
        // Exactly one entry means that a single undo has to take back the whole step.
        ASSERT_EQ(EUndoDialog::GetCount(), 1);
        const VirtualObjectSnapshot b = state();
        // Without a real difference the two comparisons below would prove nothing.
        EXPECT_FALSE(a == b) << "the step changed the map";
        ASSERT_TRUE(EUndoDialog::Undo());
        EXPECT_TRUE(state() == a);
        ASSERT_TRUE(EUndoDialog::Redo());
        EXPECT_TRUE(state() == b);
        // Returns to the map with the base object alone. After the delete step it also puts that
        // object back in the scene, which the next turn needs in order to select it.
        ASSERT_TRUE(EUndoDialog::Undo());
    }
}

} // namespace
