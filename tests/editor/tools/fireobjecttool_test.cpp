// The fire objects in the running editor: the list that follows the scene (map reads in
// reading order, making, cloning, renaming, deleting and their steps), Shift+click
// picking, and the object's editor with its material, effect lists, drags and groups.

#include "../framework/editor_scene_fixture.h"
#include "../framework/view_from_above.h"

#include "Game/effects/EFireObject.h"
#include "Game/scene/material.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"
#include "editor/tools/fireobjecteditor.h"
#include "editor/tools/fireobjecttool.h"
#include "editor/tools/waitingpointlisttool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// The two key codes stand for held keys in the simulated keyboard: a test puts one into
// input.keysDown, and it counts as pressed until the set is cleared.
constexpr int kFireShift = 64;
constexpr int kFireLeftAlt = 68;

// Each test drives the real tool and the real object editor through the events the user interface
// would send, then checks the scene, the list, the controls and the undo history. Most tests start
// with Fire to place objects and Choose to open one in the editor.
class FireObjectToolTest : public EditorSceneTest {
protected:
    // The base class has to run first, because the running editor and the scene used below come
    // from it. The mode is switched here so that mouse events sent through the editor reach the
    // fire tools. A failed assertion ends the set-up before either pointer is used.
    void SetUp() override {
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        tool = EFireObjectTool::GetInstance();
        fireEditor = EFireObjectEditor::GetInstance();
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(fireEditor, nullptr);
        editor->SetEditMode(EEditor::kModeFireObjects);
        S().InsertMaterial(new EMaterial("Wood"));
        S().InsertMaterial(new EMaterial("Straw"));
    }
    // A test may end with Shift still down, as the picking test does, so the keys are cleared
    // here. The view goes before the base class takes down what it was built on, the reverse of
    // the set-up.
    void TearDown() override {
        input.keysDown.clear();
        view.reset();
        EditorSceneTest::TearDown();
    }
    // A placed fire of the scene, listed as a map read would list it.
    EFireObject* Fire(const char16_t* name, float x, float y, float inner = 50, float outer = 100) {
        // Creating the object does not list it, hence the AddToList call below. Position and radii
        // are written straight to the fields, because the tests count undo steps from zero and
        // placing a fixture must not add one.
        EFireObject* fire = S().CreateFireObject(false);
        fire->SetName(name);
        fire->mPosition = VisVector_cl(x, y, 0, 1);
        fire->mInnerRadius = inner;
        fire->mOuterRadius = outer;
        tool->AddToList(fire);
        return fire;
    }
    // Finds a control of the tool's window by name. A missing name and a wrong type both give
    // null, and callers use the result unchecked, so renaming a control in the window stops the
    // tests that use it.
    template <class T = XElement>
    T* Control(const char* name) {
        return dynamic_cast<T*>(tool->GetHolder()->FindControl(name));
    }
    // The same lookup in the object editor's window, which is separate: the tool's names are not
    // found here.
    template <class T = XElement>
    T* EditorControl(const char* name) {
        return dynamic_cast<T*>(fireEditor->GetHolder()->FindControl(name));
    }
    // Sends a mouse event at screen position x, y the way the desktop does. It goes through the
    // editor, so the current edit mode decides who gets it. The result tells whether the event was
    // taken.
    bool View(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        return editor->OnEvent(&e);
    }
    // Hands a control's event straight to its listener, past the editor's routing. Changing a
    // control in code is not enough for these tests: they set the value first and then send the
    // event that makes the listener read it.
    bool Send(XListener* to, int type, XElement* sender) {
        const XEvent e = XEvent::Ints(type, sender, 0, 0);
        return to->OnEvent(&e);
    }
    // The world point under a screen position. Tests place objects relative to it, so they don't
    // depend on the camera's exact scale. A miss is reported but does not stop the test, which
    // then goes on with the point as it stands.
    static VisVector_cl Ground(float x, float y) {
        VisVector_cl p(0, 0, 0, 1);
        EXPECT_TRUE(PickGroundPoint(x, y, p));
        return p;
    }
    // Reads the texts by position from top to bottom, so a comparison checks the order of the rows
    // as well as their content.
    std::vector<std::string> Rows() {
        std::vector<std::string> texts;
        auto* list = Control<XListBox>("ObjectList");
        for (int i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetItemTextAt(i));
        return texts;
    }
    // Gives an empty string when no row is selected, which GetSelected reports as a negative
    // value, and also when the selected row has no text.
    std::string SelectedRow() {
        auto* list = Control<XListBox>("ObjectList");
        const char* text = list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
        return text ? text : "";
    }
    // The row choice: the object goes to the editor, which is shown.
    EFireObject* Choose(EFireObject* fire) {
        // Rows are matched by name, so names should be unique within a test: with duplicates every
        // match is selected in turn and the last one stays. Without a match the old selection is
        // sent on and the check of the editor's object fails.
        auto* list = Control<XListBox>("ObjectList");
        for (int i = 0; i < list->GetCount(); ++i)
            if (Rows()[size_t(i)] == fire->GetName().ToNarrow().GetText()) list->SelectAt(i, 0);
        EXPECT_TRUE(Send(tool, XN_CHANGED, list));
        EXPECT_EQ(fireEditor->GetFireObject(), fire);
        EXPECT_TRUE(fireEditor->IsShown());
        return fire;
    }
    // The mode is used as an index into the radio buttons, so the mode constants and the order of
    // the buttons must agree. The editor acts on the event but returns false, which is why false
    // is expected here.
    void EditMode(int mode) {
        auto* group = EditorControl<XRadioGroup>("EditMode");
        group->Select(group->GetButtons()[size_t(mode)]);
        EXPECT_FALSE(Send(fireEditor, XN_ACTIVATED, group));
        EXPECT_EQ(fireEditor->GetMode(), mode);
    }
    // The list holds the effects of one mode at a time, so switch with EditMode before reading the
    // small or the large ones.
    std::vector<std::string> EffectRows() {
        std::vector<std::string> texts;
        auto* list = EditorControl<XListBox>("FireEffects");
        for (int i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetItemTextAt(i));
        return texts;
    }

    // Held by pointer so that TearDown can end it at a chosen moment, before the base class cleans
    // up.
    std::unique_ptr<ViewFromAbove> view;
    // Both pointers come from GetInstance and are not owned by the fixture; SetUp fetches them
    // again for each test.
    EFireObjectTool* tool = nullptr;
    EFireObjectEditor* fireEditor = nullptr;
};

TEST_F(FireObjectToolTest, NewCloneAndRenameKeepTheListSortedWithoutRegardToCase) {
    Fire(u"delta", 0, 0);
    Fire(u"Bravo", 500, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"delta", "Bravo"})) << "added rows keep their order";
    // The two rows were only appended. Making an object is what sorts the whole list, the older
    // rows included.
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("New")));
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(SelectedRow(), tool->GetCurrent()->GetName().ToNarrow().GetText());
    EXPECT_TRUE(std::is_sorted(
        rows.begin(), rows.end(),
        [](const std::string& a, const std::string& b) { return BLString(a.c_str()) < BLString(b.c_str()); }))
        << rows[0] << ", " << rows[1] << ", " << rows[2];
    // Setting the text alone renames nothing; the change event that follows makes the tool read
    // the field and give its text to the current object.
    Control("ObjectName")->SetText("charlie");
    EXPECT_TRUE(Send(tool, XN_CHANGED, Control("ObjectName")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Bravo", "charlie", "delta"}));
    EXPECT_EQ(SelectedRow(), "charlie");
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Clone")));
    // The clone is named after its source with an underscore added. Being the longer of two names
    // that begin alike, it sorts directly behind it.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Bravo", "charlie", "charlie_", "delta"}));
    EXPECT_EQ(SelectedRow(), "charlie_");
    Control("ObjectName")->SetText("alpha");
    EXPECT_TRUE(Send(tool, XN_CHANGED, Control("ObjectName")));
    // This is the row that shows case being ignored: by character code 'B' (66) comes before 'a'
    // (97), so a plain comparison would put Bravo first. The renamed row moves from the third
    // place to the first and stays selected.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "Bravo", "charlie", "delta"}));
    EXPECT_EQ(SelectedRow(), "alpha");
}

TEST_F(FireObjectToolTest, ACloneCopiesRadiiMaterialAndEffectsEvenAnInnerRadiusAboveTheDefaultOuter) {
    // The inner radius of 150 is the point of this test. If the clone took it first and held it to
    // the outer radius it started with, less than 150 would arrive.
    EFireObject* source = Fire(u"Fire", 100, 200, 150, 300);
    source->SetMaterial("Wood");
    source->AddSmallFire("sparks", VisVector_cl(1, 2, 3), VisVector_cl(10, 20, 30));
    source->AddSmallFire("smoke", VisVector_cl(4, 5, 6), VisVector_cl(0, 0, 0));
    source->AddLargeFire("blaze", VisVector_cl(7, 8, 9), VisVector_cl(40, 50, 60));
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Clone")));
    EFireObject* clone = tool->GetCurrent();
    ASSERT_NE(clone, source);
    EXPECT_EQ(clone->GetName(), BLWString(u"Fire_"));
    EXPECT_EQ(clone->mInnerRadius, 150.0f);
    EXPECT_EQ(clone->mOuterRadius, 300.0f);
    // A tolerance of zero asks for an exact copy: the clone lies on top of its source and is not
    // shifted aside.
    EXPECT_TRUE(clone->mPosition.IsEqual(source->mPosition, 0.0f));
    EXPECT_EQ(clone->GetMaterialName(), BLString("Wood"));
    const auto& small = clone->GetPoints(EFireObject::kSmall);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(small[0]->mEffectName, BLString("sparks"));
    EXPECT_EQ(small[1]->mEffectName, BLString("smoke"));
    EXPECT_TRUE(small[0]->mAngles.IsEqual(VisVector_cl(10, 20, 30), 0.0f));
    ASSERT_EQ(clone->GetPoints(EFireObject::kLarge).size(), 1u);
    EXPECT_TRUE(clone->GetPoints(EFireObject::kLarge)[0]->mOffset.IsEqual(VisVector_cl(7, 8, 9), 0.0f));
    // One step takes the clone away again.
    const int32_t id = clone->GetID();
    // The position counts the steps in effect, so the entry one below it is the next to be undone.
    // The loop takes back whatever cloning recorded after its own step and stops with that step on
    // top. The test for a position above 0 keeps the index from becoming -1.
    while (EUndoDialog::GetPosition() > 0 &&
           EUndoDialog::GetEntry(EUndoDialog::GetPosition() - 1)->GetDescription() !=
               BLString("Clone fire object"))
        ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindFireObject(id), nullptr);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Fire"});
    // Without a current object nothing is cloned, deleted or renamed.
    tool->SelectObject(nullptr);
    // The count is taken after the selection is cleared, so it covers just the three requests
    // below. Each of them is still answered with true, although it changes nothing.
    const int fires = S().mFireObjects.GetCount();
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Clone")));
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Delete")));
    Control("ObjectName")->SetText("renamed");
    EXPECT_TRUE(Send(tool, XN_CHANGED, Control("ObjectName")));
    EXPECT_EQ(S().mFireObjects.GetCount(), fires);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Fire"});
}

TEST_F(FireObjectToolTest, DeletingTheOnlyObjectHidesTheEditorAndUndoBringsItBackSelectedAtTheEnd) {
    EFireObject* fire = Choose(Fire(u"only", 0, 0));
    // The effect is added before the mode is switched, so the preview has a point to play when the
    // small effects are shown.
    fire->AddSmallFire("sparks", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    EditMode(EFireObjectEditor::kModeSmall);
    ASSERT_EQ(fire->GetListState(EFireObject::kSmall), EFireObject::kRunning) << "the preview runs";
    const int32_t id = fire->GetID();
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Delete")));
    EXPECT_EQ(S().FindFireObject(id), nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Control<XListBox>("ObjectList")->GetSelected(), -1);
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    EXPECT_FALSE(fireEditor->IsShown());
    EXPECT_EQ(fireEditor->GetFireObject(), nullptr);
    // The object can still be read here although the scene no longer has it: the delete step keeps
    // it alive for an undo.
    EXPECT_EQ(fire->GetListState(EFireObject::kSmall), EFireObject::kStopped) << "the preview stopped";

    // These two fires add no undo steps, so the delete step stays on top and can be undone with a
    // longer list than it was made with.
    Fire(u"zulu", 500, 0);
    Fire(u"alpha", 900, 0);
    ASSERT_EQ(EUndoDialog::GetEntry(EUndoDialog::GetPosition() - 1)->GetDescription(),
              BLString("Delete fire object"));
    ASSERT_TRUE(EUndoDialog::Undo());
    // The same pointer is expected, not an equal copy: undo puts the kept object back, and its
    // identifier with it.
    EXPECT_EQ(S().FindFireObject(id), fire);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"zulu", "alpha", "only"})) << "at the end, unsorted";
    EXPECT_EQ(SelectedRow(), "only");
    EXPECT_EQ(tool->GetCurrent(), fire);
    EXPECT_EQ(fireEditor->GetFireObject(), fire) << "the tool's window is shown";
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindFireObject(id), nullptr);
    ClearUndoHistory(); // the step owned it and deletes it
}

TEST_F(FireObjectToolTest, DeletingAMiddleRowMakesTheNextOneCurrent) {
    Fire(u"a", 0, 0);
    EFireObject* b = Fire(u"b", 500, 0);
    EFireObject* c = Fire(u"c", 900, 0);
    Choose(b);
    // The rows are a, b, c with b at position 1. Once b is gone, c moves up to position 1 and
    // becomes current, in the tool and in the editor alike.
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Delete")));
    EXPECT_EQ(tool->GetCurrent(), c);
    EXPECT_EQ(SelectedRow(), "c");
    EXPECT_EQ(fireEditor->GetFireObject(), c);
    // Now c is deleted at position 1 and only position 0 is left, so the selection falls back to
    // the last row, a.
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Delete")));
    EXPECT_EQ(SelectedRow(), "a") << "past the end: the last row";
    EXPECT_EQ(Rows(), std::vector<std::string>{"a"});
}

TEST_F(FireObjectToolTest, MakingUndoneTakesTheObjectOutOfSceneAndListAndRedoPutsItBack) {
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("New")));
    EFireObject* made = tool->GetCurrent();
    ASSERT_NE(made, nullptr);
    const int32_t id = made->GetID();
    ASSERT_EQ(EUndoDialog::GetPosition(), 2) << "the making and the object's own placing";
    EXPECT_EQ(EUndoDialog::GetEntry(0)->GetDescription(), BLString("Create fire object"));
    // Going to the object must not add a step. If it did, the two undos below would no longer
    // reach the creation.
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Goto")));
    // Steps are taken back newest first: this one undoes the placing, the next one the creation,
    // which removes the object from scene and list.
    ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindFireObject(id), nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    // One redo replays just the creation. That is enough for the same object to be back in the
    // scene, listed and current.
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindFireObject(id), made);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(tool->GetCurrent(), made);
}

TEST_F(FireObjectToolTest, ShiftClickPicksTheLowerIdentifierAndOnlyMovesTheListSelection) {
    const VisVector_cl g = Ground(400, 300);
    // Both circles of radius 100 contain the clicked point, one centre being 90 units away and the
    // other 5, while the third object lies far outside. The farther one has to be created first,
    // since the test needs it to have the lower identifier.
    EFireObject* far = Fire(u"far", g.x + 90, g.y, 10, 100);
    EFireObject* near = Fire(u"near", g.x + 5, g.y, 10, 100);
    EFireObject* other = Fire(u"other", g.x + 3000, g.y);
    ASSERT_LT(far->GetID(), near->GetID());
    // The editor is opened on an object the click cannot reach, so a change of the editor's object
    // through picking would show.
    Choose(other);
    input.keysDown.insert(kFireShift);
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    EXPECT_EQ(tool->GetCurrent(), far) << "the lower identifier, not the nearer one";
    EXPECT_EQ(SelectedRow(), "far");
    EXPECT_EQ(Control("ObjectName")->GetText(), BLString("far"));
    EXPECT_EQ(fireEditor->GetFireObject(), other) << "the editor keeps its object";
    // A pick on a button: the button stays idle.
    input.x = 400, input.y = 300;
    const int fires = S().mFireObjects.GetCount();
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("New")));
    EXPECT_EQ(S().mFireObjects.GetCount(), fires);
    // The outer radius counts: out of reach, nothing is picked.
    far->mOuterRadius = near->mOuterRadius = 1;
    // Another object is made current first; otherwise a pick that wrongly succeeded could not be
    // told from one that did nothing.
    tool->SelectObject(other);
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    EXPECT_EQ(tool->GetCurrent(), other);
}

TEST_F(FireObjectToolTest, RightDragsSizeOuterOrWithShiftInnerRadiusWithinEachOther) {
    const VisVector_cl g = Ground(400, 300);
    EFireObject* fire = Choose(Fire(u"f", g.x, g.y, 50, 100));
    // The rows run in order on one object, each starting from the radii the row before left, so
    // they can't be reordered or removed singly. The start is 50 and 100. For example, 20 pixels
    // at about 5 units each take the outer radius from 100 to 200 in the second row.
    struct Row {
        bool shift;
        float from, to; // screen x
        float inner, outer;
    } rows[] = {
        {true, 410, 420, 100, 100},  // grows the inner radius by ~50, held at the outer
        {false, 440, 460, 100, 200}, // the outer grows by ~100
        {true, 420, 410, 50, 200},   // the inner shrinks
        {false, 480, 400, 50, 50},   // the outer shrinks down to the inner one
        {true, 480, 400, 0, 50},     // the inner never goes below 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        if (row.shift) input.keysDown.insert(kFireShift);
        // The press sets the point the drag is measured from, so the radius changes by the
        // distance moved and does not jump to the mouse.
        EXPECT_TRUE(View(XN_RDOWN, row.from, 300));
        EXPECT_TRUE(View(XN_RDRAG, row.to, 300));
        View(2, row.to, 300);
        // Shift is let go after the drag has ended, so that the next row sizes the outer radius
        // again unless it asks for Shift itself.
        input.keysDown.clear();
        // The rays lean a little away from the vertical: a few units less than 5 a pixel.
        EXPECT_NEAR(fire->mInnerRadius, row.inner, 4.0f);
        EXPECT_NEAR(fire->mOuterRadius, row.outer, 4.0f);
        // The tolerance above would let the radii cross by a few units, so their order is checked
        // separately and exactly.
        EXPECT_LE(fire->mInnerRadius, fire->mOuterRadius);
    }
    EXPECT_EQ(EUndoDialog::GetEntry(0)->GetDescription(), BLString("Resize Fire-Object"));
}

TEST_F(FireObjectToolTest, OneMoveGroupUndoesWholeAndAltDragsOnlyRaise) {
    const VisVector_cl g = Ground(400, 300);
    EFireObject* fire = Choose(Fire(u"f", g.x, g.y));
    const VisVector_cl start = fire->mPosition;
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    // Several moves between press and release stand for one hand movement. Together they must
    // become a single undo step, which the position of 1 below checks.
    for (float x : {410.0f, 430.0f, 450.0f}) EXPECT_TRUE(View(XN_LDRAG, x, 320));
    View(1, 450, 320);
    // The object lay exactly under the press, so after the drag it has to lie under the last mouse
    // position, with no offset to allow for.
    const VisVector_cl to = Ground(450, 320);
    EXPECT_NEAR(fire->mPosition.x, to.x, 0.01f);
    ASSERT_EQ(EUndoDialog::GetPosition(), 1);
    EXPECT_EQ(EUndoDialog::GetEntry(0)->GetDescription(), BLString("Move Fire-Object"));
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(fire->mPosition.IsEqual(start, 0.001f)) << "back to before the press";

    // From the side: Alt raises, x and y stay.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(-2000, 0, 100));
    VisVector_cl anchor;
    ASSERT_TRUE(PickGroundPoint(400, 400, anchor));
    // The object is put where the press will hit the ground, at height 0, so any height it has
    // afterwards comes from the drag.
    fire->mPosition = VisVector_cl(anchor.x, anchor.y, 0, 1);
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 400));
    // Alt goes down only after the press, so the key has to be looked at during the drag and not
    // just when it starts.
    input.keysDown.insert(kFireLeftAlt);
    // The mouse moves 20 pixels sideways as well as 60 up. The sideways part must be dropped: x
    // and y are compared for exact equality below.
    EXPECT_TRUE(View(XN_LDRAG, 420, 340));
    input.keysDown.clear();
    View(1, 420, 340);
    EXPECT_EQ(fire->mPosition.x, anchor.x);
    EXPECT_EQ(fire->mPosition.y, anchor.y);
    EXPECT_GT(fire->mPosition.z, 10.0f);
}

TEST_F(FireObjectToolTest, APressMissingTheGroundOpensAndClosesAnEmptyGroup) {
    EFireObject* fire = Choose(Fire(u"f", 0, 0));
    const VisVector_cl start = fire->mPosition;
    // The view looks up: no ray meets the ground.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMatrix3x3_cl(0, 0, -1, 0, 1, 0, 1, 0, 0),
                                                              VisVector_cl(0, 0, 2000));
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    // The press is taken and opens a group, but without a ground point there is nothing to measure
    // a drag from. The following drag is still taken and moves nothing.
    EXPECT_FALSE(fireEditor->IsDragValid());
    EXPECT_TRUE(View(XN_LDRAG, 450, 320));
    View(1, 450, 320);
    // The release has to close the group even though the drag was not valid; a group left open
    // would gather the steps of later actions.
    EXPECT_EQ(EUndoDialog::History().GetOpenGroup(), nullptr);
    // The empty group still counts as one step in the history, so undoing it is possible and has
    // no effect.
    ASSERT_EQ(EUndoDialog::GetPosition(), 1);
    auto* group = dynamic_cast<EUndoGroup*>(EUndoDialog::GetEntry(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetCount(), 0);
    EXPECT_TRUE(fire->mPosition.IsEqual(start, 0.0f));
}

TEST_F(FireObjectToolTest, EffectFilesAreListedSortedWithoutTheirExtension) {
    // Just the last extension is cut, whatever its case: a.b.xml becomes a.b. A name without an
    // extension stays as it is.
    struct Row {
        const char* file;
        const char* listed;
    } rows[] = {{"fire01.xml", "fire01"}, {"a.b.xml", "a.b"}, {"Smoke.XML", "Smoke"}, {"x", "x"}};
    for (const Row& row : rows) EXPECT_EQ(EFireObjectEditor::EffectNameOf(row.file), BLString(row.listed));
    mod.WriteXml("Emitters/zeta.xml", "<Effect/>");
    mod.WriteXml("Emitters/a.b.xml", "<Effect/>");
    mod.WriteXml("Emitters/Beta.xml", "<Effect/>");
    // A folder whose name ends like an effect file must not be offered as an effect.
    mod.MakeDir("Emitters/folder.xml");
    Choose(Fire(u"f", 0, 0));
    auto* effects = EditorControl<XDropList>("Effects");
    std::vector<std::string> items;
    for (int i = 0; i < effects->GetCount(); ++i) items.push_back(effects->GetItemTextAt(i));
    // The order ignores case. By character code the capital B of Beta would come before the a of
    // a.b.
    EXPECT_EQ(items, (std::vector<std::string>{"a.b", "Beta", "zeta"}));
    EXPECT_FALSE(effects->IsActive()) << "no effect in the mode FireObject";
}

TEST_F(FireObjectToolTest, AddingAnEffectUsesTheFirstFileAndOnlyInTheEffectModes) {
    mod.WriteXml("Emitters/smoke.xml", "<Effect/>");
    // Written second but first by name, so the check for flames below tells sorted order from the
    // order of writing.
    mod.WriteXml("Emitters/flames.xml", "<Effect/>");
    EFireObject* fire = Choose(Fire(u"f", 0, 0));
    fire->AddSmallFire("smoke", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    auto* effects = EditorControl<XDropList>("Effects");
    EXPECT_TRUE(Send(fireEditor, XN_ACTIVATED, EditorControl("AddFireEffect")));
    EXPECT_EQ(fire->GetPoints(EFireObject::kSmall).size(), 1u) << "nothing in the mode FireObject";
    EditMode(EFireObjectEditor::kModeSmall);
    EXPECT_EQ(EffectRows(), std::vector<std::string>{"Small Effect 1"});
    EXPECT_TRUE(effects->IsActive());
    // Entering the mode selects the first point without a click, and the drop list follows it to
    // show that point's effect.
    EXPECT_STREQ(effects->GetItemText(effects->GetSelected()), "smoke");
    // With smoke chosen in the drop list, the new point's flames can't come from that choice; it
    // has to be the first file.
    effects->Select(effects->FindItem("smoke"));
    EXPECT_TRUE(Send(fireEditor, XN_ACTIVATED, EditorControl("AddFireEffect")));
    ASSERT_EQ(fire->GetPoints(EFireObject::kSmall).size(), 2u);
    EXPECT_EQ(fire->GetPoints(EFireObject::kSmall)[1]->mEffectName, BLString("flames")) << "the first file";
    EXPECT_EQ(EffectRows(), (std::vector<std::string>{"Small Effect 1", "Small Effect 2"}));
    auto* rows = EditorControl<XListBox>("FireEffects");
    EXPECT_STREQ(rows->GetItemText(rows->GetSelected()), "Small Effect 2");
    EXPECT_STREQ(effects->GetItemText(effects->GetSelected()), "flames");
    // A new choice names the selected point; removing takes it out.
    effects->Select(effects->FindItem("smoke"));
    EXPECT_FALSE(Send(fireEditor, XN_CHANGED, effects));
    EXPECT_EQ(fire->GetPoints(EFireObject::kSmall)[1]->mEffectName, BLString("smoke"));
    EXPECT_TRUE(Send(fireEditor, XN_ACTIVATED, EditorControl("RemoveFireEffect")));
    EXPECT_EQ(fire->GetPoints(EFireObject::kSmall).size(), 1u);
    // Small and large effects are kept in separate lists, so the remaining small one does not show
    // here. With no point to name, the drop list is inactive, yet adding works.
    EditMode(EFireObjectEditor::kModeLarge);
    EXPECT_TRUE(EffectRows().empty());
    EXPECT_FALSE(effects->IsActive());
    EXPECT_TRUE(Send(fireEditor, XN_ACTIVATED, EditorControl("AddFireEffect")));
    EXPECT_EQ(EffectRows(), std::vector<std::string>{"Large Effect 1"});
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "effect changes are no steps";
}

TEST_F(FireObjectToolTest, EmitterDragsMoveTheEffectWithoutAStepThatUndoes) {
    const VisVector_cl g = Ground(400, 300);
    EFireObject* fire = Choose(Fire(u"f", g.x, g.y));
    // With an offset of zero the emitter sits on the fire itself, under the press at 400, 300, so
    // the offset after the drag equals the distance between the two ground points.
    fire->AddLargeFire("smoke", VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    EditMode(EFireObjectEditor::kModeLarge);
    FireEffectPoint* point = fire->GetPoints(EFireObject::kLarge)[0];
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    EXPECT_TRUE(View(XN_LDRAG, 420, 300));
    View(1, 420, 300);
    const VisVector_cl moved = point->mOffset;
    EXPECT_NEAR(moved.x, Ground(420, 300).x - g.x, 0.01f);
    ASSERT_EQ(EUndoDialog::GetPosition(), 1);
    EXPECT_EQ(EUndoDialog::GetEntry(0)->GetDescription(), BLString("Move Fire-Object Emitter"));
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_TRUE(point->mOffset.IsEqual(moved, 0.0f)) << "undoing the group changes nothing";
    // Dragging the emitter changes its offset from the fire; the fire stays in place, and so do
    // its other effects.
    EXPECT_TRUE(fire->mPosition.IsEqual(g, 0.01f));
    // A right drag aims it level toward the ground under the mouse.
    EXPECT_TRUE(View(XN_RDRAG, 700, 300));
    // The angles are turned into the direction the emitter faces by rotating the x axis. Comparing
    // directions avoids having to match one of several angle sets that mean the same.
    const VisVector_cl forward =
        VisMath_cl::EulerToMatrix(point->mAngles.x, point->mAngles.y, point->mAngles.z) *
        VisVector_cl(1, 0, 0);
    VisVector_cl wanted = Ground(700, 300) - (fire->mPosition + point->mOffset);
    // The aim is level, so the height difference is dropped before normalizing. Clearing w leaves
    // a pure direction.
    wanted.z = wanted.w = 0;
    wanted.Normalize();
    EXPECT_NEAR(forward.x, wanted.x, 0.001f);
    EXPECT_NEAR(forward.y, wanted.y, 0.001f);
    EXPECT_NEAR(forward.z, 0.0f, 0.001f);
    EXPECT_EQ(EUndoDialog::GetCount(), 1) << "aiming is no step";
}

TEST_F(FireObjectToolTest, TheMaterialListShowsNoneForAnEmptyOrUnknownNameAndKeepsTheNameUntilAChoice) {
    EFireObject* fire = Fire(u"f", 0, 0);
    fire->SetMaterial("Lost");
    // Whatever naming the material recorded is dropped, so the step counts below start from zero.
    ClearUndoHistory();
    Choose(fire);
    auto* materials = EditorControl<XDropList>("Material");
    EXPECT_STREQ(materials->GetItemTextAt(0), "none");
    EXPECT_STREQ(materials->GetItemText(materials->GetSelected()), "none");
    EXPECT_EQ(fire->GetMaterialName(), BLString("Lost")) << "opening changes nothing";
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    // Selecting in code does not reach the fire by itself; the change event below makes the editor
    // store the name.
    materials->Select(materials->FindItem("Wood"));
    EXPECT_TRUE(Send(fireEditor, XN_CHANGED, materials));
    EXPECT_EQ(fire->GetMaterialName(), BLString("Wood"));
    EXPECT_EQ(fire->GetMaterial(), S().FindMaterial("Wood"));
    materials->Select(materials->FindItem("none"));
    EXPECT_TRUE(Send(fireEditor, XN_CHANGED, materials));
    // The entry none is only a display text: what the fire stores is an empty name, not the word.
    EXPECT_EQ(fire->GetMaterialName(), BLString(""));
    // The editor is emptied and opened again so that it has to choose the entry from the stored
    // empty name instead of keeping the earlier choice.
    fireEditor->SetFireObject(nullptr);
    Choose(fire);
    EXPECT_STREQ(materials->GetItemText(materials->GetSelected()), "none");
    // A material made meanwhile shows when the list gets the focus.
    S().InsertMaterial(new EMaterial("Oil"));
    EXPECT_FALSE(Send(fireEditor, XN_FOCUSED, materials));
    EXPECT_GE(materials->FindItem("Oil"), 0);
    // The two steps are the choices of Wood and of none. Opening the object again and refreshing
    // the list on focus added nothing.
    ASSERT_EQ(EUndoDialog::GetPosition(), 2);
    EXPECT_EQ(EUndoDialog::GetEntry(1)->GetDescription(), BLString("Edit Fire-Object : Material"));
}

TEST_F(FireObjectToolTest, EditedFiresAreSavedWithTheMapAndListedInReadingOrder) {
    // Radii of 40 and 90 differ from the 50 and 100 that Fire gives by default, so they can't be
    // right by accident after loading. The name zulu is created first so that reading order and
    // sorted order differ.
    EFireObject* zulu = Fire(u"zulu", 100, 100, 40, 90);
    zulu->SetMaterial("Straw");
    zulu->AddSmallFire("smoke", VisVector_cl(1, 2, 3), VisVector_cl(0, 90, 0));
    Fire(u"alpha", 300, 100);
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:Maps/fires.q4m")));
    // Loading replaces the objects of the scene, so zulu must not be used from here on. The fires
    // are looked up again below, by identifier or by name.
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:Maps/fires.q4m")));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"zulu", "alpha"})) << "in reading order";
    EXPECT_EQ(SelectedRow(), "alpha") << "the last one read is current";
    auto* read = dynamic_cast<EFireObject*>(S().FindFireObject(tool->GetCurrent()->GetID()));
    ASSERT_EQ(read, tool->GetCurrent());
    EFireObject* readZulu = nullptr;
    for (auto* n = S().mFireObjects.First(); n; n = S().mFireObjects.Next(n))
        if (n->GetValue()->GetName() == BLWString(u"zulu"))
            readZulu = static_cast<EFireObject*>(n->GetValue());
    ASSERT_NE(readZulu, nullptr);
    EXPECT_EQ(readZulu->GetMaterialName(), BLString("Straw"));
    EXPECT_EQ(readZulu->mInnerRadius, 40.0f);
    EXPECT_EQ(readZulu->mOuterRadius, 90.0f);
    ASSERT_EQ(readZulu->GetPoints(EFireObject::kSmall).size(), 1u);
    EXPECT_TRUE(readZulu->GetPoints(EFireObject::kSmall)[0]->mAngles.IsEqual(VisVector_cl(0, 90, 0), 0.0f));
    // Clearing the list also drops the current object, so the tool is left with no pointer to a
    // fire that may soon be deleted.
    tool->ClearList();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(tool->GetCurrent(), nullptr);
}

TEST_F(FireObjectToolTest, LeavingTheModeHidesTheEditorAndKeepsTheCurrentObject) {
    EFireObject* fire = Choose(Fire(u"f", 0, 0));
    editor->SetEditMode(1);
    EXPECT_FALSE(tool->IsShown());
    EXPECT_FALSE(fireEditor->IsShown());
    EXPECT_EQ(fireEditor->GetFireObject(), nullptr);
    // Row selection and current object part ways here: the row is deselected, while the tool
    // remembers its object. Coming back to the mode does not join them again.
    EXPECT_EQ(Control<XListBox>("ObjectList")->GetSelected(), -1);
    EXPECT_EQ(tool->GetCurrent(), fire);
    editor->SetEditMode(EEditor::kModeFireObjects);
    EXPECT_TRUE(tool->IsShown());
    EXPECT_EQ(Control<XListBox>("ObjectList")->GetSelected(), -1) << "no row until the user picks one";
}

} // namespace

namespace {

TEST_F(FireObjectToolTest, TwoThousandEffectFilesAreAllListedInOrder) {
    // The files are written with a plain stream, which does not create folders, so the folder has
    // to exist first.
    mod.MakeDir("Emitters");
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        // The numbers run down, from e1999 to e0000, so the files are created in the reverse of
        // the expected order. Four digits with leading zeros make the order by name equal the
        // order by number.
        std::snprintf(name, sizeof name, "Emitters/e%04d.xml", 1999 - i);
        std::ofstream(mod.Disk(name), std::ios::binary).put('x');
    }
    // The files were written past the file layer, which may remember an earlier look at the
    // folder; without this they could be missing from the list.
    os::InvalidatePathCache();
    Choose(Fire(u"f", 0, 0));
    auto* effects = EditorControl<XDropList>("Effects");
    // The exact count is asserted before rows are read by position, since position 1999 exists
    // only when all 2000 are listed.
    ASSERT_EQ(effects->GetCount(), 2000);
    EXPECT_STREQ(effects->GetItemTextAt(0), "e0000");
    EXPECT_STREQ(effects->GetItemTextAt(1999), "e1999");
}

TEST_F(FireObjectToolTest, AHundredEffectPointsAreAllListed) {
    mod.WriteXml("Emitters/flame.xml", "<Effect/>");
    EFireObject* fire = Fire(u"big", 0, 0);
    for (int i = 0; i < 100; ++i)
        fire->AddSmallFire("flame", VisVector_cl(float(i), 0, 0), VisVector_cl(0, 0, 0));
    Choose(fire);
    EditMode(EFireObjectEditor::kModeSmall);
    const std::vector<std::string> rows = EffectRows();
    ASSERT_EQ(rows.size(), 100u);
    // Rows are numbered from 1, so the point at position 99 is shown as 100.
    EXPECT_EQ(rows.back(), "Small Effect 100");
    auto* effects = EditorControl<XDropList>("Effects");
    EXPECT_STREQ(effects->GetItemText(effects->GetSelected()), "flame");
}

} // namespace

namespace {

TEST_F(FireObjectToolTest, AMapResetAfterAShiftPickLeavesTheEditorWithoutAnObject) {
    const VisVector_cl g = Ground(400, 300);
    EFireObject* shown = Fire(u"shown", g.x + 3000, g.y);
    Fire(u"picked", g.x, g.y);
    Choose(shown);
    input.keysDown.insert(kFireShift);
    EXPECT_TRUE(View(XN_ACTIVATED, 400, 300));
    input.keysDown.clear();
    // The test needs this split state: the tool's current object is the picked one while the
    // editor still shows the other. Clearing only on behalf of the current object would miss the
    // one in the editor.
    ASSERT_NE(tool->GetCurrent(), shown);
    ASSERT_EQ(fireEditor->GetFireObject(), shown);
    // The load that follows deletes every fire: the editor must not keep one.
    tool->ClearList();
    EXPECT_EQ(fireEditor->GetFireObject(), nullptr);
    EXPECT_FALSE(fireEditor->IsShown());
}

} // namespace

namespace {

TEST_F(FireObjectToolTest, GotoMovesTheCameraOverTheObjectAtItsHeightWithoutTurning) {
    ESceneCamera* camera = GetSceneCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(100, 200, 1000);
    // The viewing direction is taken from position and target before the move, because the
    // expected place is computed from it and the camera must not turn.
    VisVector_cl before, target, orientation, after;
    camera->GetPosition(before);
    camera->GetTargetPoint(target);
    camera->GetOrientation(orientation);
    VisVector_cl dir = target - before;
    dir.w = 0;
    dir.Normalize();
    Choose(Fire(u"far", 5000, -3000));
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("Goto")));
    camera->GetPosition(after);
    // The camera stops short of the object by 1.4 times its height, measured along the viewing
    // direction: at height 1000 that is 1400 units. So x ends at 5000 minus 1400 times the
    // direction's x, while z keeps its old value.
    const float k = 1.4f * before.z;
    EXPECT_NEAR(after.x, 5000 - k * dir.x, 0.5f);
    EXPECT_NEAR(after.y, -3000 - k * dir.y, 0.5f);
    EXPECT_NEAR(after.z, before.z, 0.01f);
    VisVector_cl turned;
    camera->GetOrientation(turned);
    EXPECT_TRUE(turned.IsEqual(orientation, 0.0001f));
}

} // namespace

namespace {

// What the two lists' "New" made and the dialogs set is in the map the game plays.
TEST_F(FireObjectToolTest, TheGameLoadsTheFiresAndWaitingPointsTheEditorMade) {
    EXPECT_TRUE(Send(tool, XN_ACTIVATED, Control("New")));
    EFireObject* fire = tool->GetCurrent();
    fire->SetName(u"barn");
    fire->SetMaterial("Straw");
    fire->SetOuterRadius(250);
    // The waiting point list is used in its own edit mode, so the mode changes before its button
    // is pressed.
    editor->SetEditMode(EEditor::kModeWaitingPoints);
    EWaitingPointListTool* points = EWaitingPointListTool::GetInstance();
    // The event is built by hand because the fixture's lookup searches only the fire tool's
    // window.
    const XEvent make = XEvent::Ints(XN_ACTIVATED, points->GetHolder()->FindControl("New"), 0, 0);
    EXPECT_TRUE(points->OnEvent(&make));
    EWaitingPoint* point = points->GetCurrent();
    ASSERT_NE(point, nullptr);
    point->SetName(u"stop");
    point->mKind = EWaitingPoint::kBusStop;
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:Maps/played.q4m")));
    // The game and the editor never run together.
    editor.reset();
    // The scene is emptied so that everything found below must come from the saved map. The fire
    // and point pointers from above are not used after this.
    S().Clear();
    Game game;
    // The game gets the file's path on disk, whereas the editor saved it under the mod: prefix. If
    // loading fails, the last console line is printed as the reason.
    ASSERT_TRUE(game.LoadMap(std::u16string(BLWString(mod.Disk("Maps/played.q4m").c_str()).View())))
        << scenetest::LastConsoleLine();
    auto* read = dynamic_cast<EWaitingPoint*>(S().FindWaitingPointByName("stop"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mKind, EWaitingPoint::kBusStop);
    EFireObject* barn = nullptr;
    // Fires are searched by name because the test keeps no identifier across the reload.
    for (auto* n = S().mFireObjects.First(); n; n = S().mFireObjects.Next(n))
        if (n->GetValue()->GetName() == BLWString(u"barn")) barn = static_cast<EFireObject*>(n->GetValue());
    ASSERT_NE(barn, nullptr);
    EXPECT_EQ(barn->mOuterRadius, 250.0f);
    EXPECT_EQ(barn->GetMaterialName(), BLString("Straw"));
}

} // namespace
