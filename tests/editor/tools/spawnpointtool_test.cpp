// The spawn points tool in the running editor: picking points in the 3-D view, dragging
// the current one, the dialog's steps, and each step undone and redone through the
// program's history.

#include "../framework/editor_scene_fixture.h"
#include "../framework/view_from_above.h"

#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "editor/tools/spawnpointtool.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vrender.h"
#include "re_dodeziz/enginehelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace editortest;

namespace {

// Put into input.keysDown to hold Shift. The key stays down until the set is cleared, so each test
// clears it right after the event that needs it.
constexpr int kSpawnShift = 64;

// Runs the tool against a real editor, scene and history, seen through a view from above. Events
// reach it by two ways: View sends them through the editor, as mouse work in the 3-D view arrives,
// and Send hands them straight to the tool with a dialog control as the sender. Results are read
// back from the scene's points, the dialog's controls and the undo history. Several tests make
// points or paths after entering the mode and then call Activate before they use the dialog.
class SpawnPointToolTest : public EditorSceneTest {
protected:
    // The base set-up comes first, since the scene, the mod folder and the editor are used here.
    // Both prototype files must be on disk before Rescan, which is what makes them known to the
    // prototype manager; the type and object lists are later checked against their folders, Cars
    // and Town, and the name van.
    void SetUp() override {
        EditorSceneTest::SetUp();
        mod.WriteXml("Prototypes/Vehicles/Cars/van.q4p", Proto("van"));
        mod.WriteXml("Prototypes/Persons/Town/walker.q4p", Proto("walker"));
        GetPrototypeManager()->Rescan();
        view = std::make_unique<ViewFromAbove>();
        tool = ESpawnPointTool::GetInstance();
        ASSERT_NE(tool, nullptr);
    }
    // Runs in the reverse order of SetUp. The keys are cleared here as well because a failed
    // ASSERT leaves a test early, perhaps with Shift still held.
    void TearDown() override {
        input.keysDown.clear();
        view.reset();
        EditorSceneTest::TearDown();
    }
    // Makes the point directly in the scene, not through the New button. Only name and position
    // are set; the tests rely on the defaults for the rest, such as the type Vehicle, a radius of
    // 100 and an interval of 10.
    ESpawnPoint* Point(const char16_t* name, float x, float y) {
        ESpawnPoint* point = S().CreateSpawnPoint();
        point->SetName(name);
        point->SetPosition(VisVector_cl(x, y, 0, 1));
        return point;
    }
    EPath* Path(const char16_t* name) {
        EPath* path = S().CreatePath();
        path->SetName(name);
        return path;
    }
    // Looks the control up by its name in the dialog. The cast yields null if the control is not a
    // T, so T has to match the control's real class.
    template <class T = XElement>
    T* Control(const char* name) {
        return dynamic_cast<T*>(tool->GetHolder()->FindControl(name));
    }
    // A view event as the desktop hands it to the editor.
    bool View(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, g_pXDesktop, x, y);
        return editor->OnEvent(&e);
    }
    // Sends what a control would send after the user worked it. A test therefore sets the
    // control's value first and then calls this, and the tool reads the new value from the
    // control. The result tells whether the tool took the event, not whether anything changed.
    bool Send(int type, XElement* sender) {
        const XEvent e = XEvent::Ints(type, sender, 0, 0);
        return tool->OnEvent(&e);
    }
    // Gives the ground position under a screen point, so expected positions follow from the view
    // and not from fixed numbers. A miss is reported with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    static VisVector_cl Ground(float x, float y) {
        VisVector_cl p(0, 0, 0, 1);
        EXPECT_TRUE(PickGroundPoint(x, y, p));
        return p;
    }
    // Reads the entry just below the history's position, which is the step last done: at position
    // 3 that is entry 2. At position 0 there is none and the text is empty.
    static std::string Newest() {
        const int n = EUndoDialog::GetPosition();
        return n > 0 ? EUndoDialog::GetEntry(n - 1)->GetDescription().GetText() : "";
    }
    // Collects the rows from top to bottom, so comparing the result checks the order as well as
    // the names.
    std::vector<std::string> ListTexts() {
        std::vector<std::string> texts;
        auto* list = Control<XListBox>("SpawnList");
        for (int i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetItemTextAt(i));
        return texts;
    }

    std::unique_ptr<ViewFromAbove> view;
    // Not owned: the instance comes from GetInstance and is not deleted by the fixture.
    ESpawnPointTool* tool = nullptr;
};

TEST_F(SpawnPointToolTest, TheModeShowsTheSortedListAndLeavingItDeselects) {
    // Made before Alpha, so a list in order of creation would fail the check below.
    ESpawnPoint* b = Point(u"bravo", 0, 0);
    Point(u"Alpha", 500, 0);
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    EXPECT_EQ(editor->GetActiveTool(), tool);
    EXPECT_TRUE(tool->GetHolder()->GetDialog()->IsVisible());
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Alpha", "bravo"}));
    EXPECT_EQ(Control<XListBox>("SpawnList")->GetSelectedIndex(), 0) << "the first row when none was current";
    // Selecting from code has to bring the dialog along: the list moves to bravo's row 1 and the
    // edit boxes show its name and interval.
    tool->Select(b);
    EXPECT_EQ(Control<XListBox>("SpawnList")->GetSelectedIndex(), 1);
    EXPECT_EQ(Control<XEditBox>("SpawnName")->GetText(), BLString("bravo"));
    EXPECT_EQ(Control<XEditBox>("Interval")->GetText(), BLString("10.0"));
    // Any change to another mode will do; leaving must drop the current point and hide the dialog.
    editor->SetEditMode(1);
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    EXPECT_FALSE(tool->GetHolder()->GetDialog()->IsVisible());
    // Renaming re-sorts the list.
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    tool->Select(b);
    // Aardvark sorts before Alpha, so the point moves from row 1 to row 0 and the selection has to
    // move with it.
    Control<XEditBox>("SpawnName")->SetText("Aardvark");
    // The new name is stored although the event is reported as not taken, unlike the changes of
    // the other controls in these tests.
    EXPECT_FALSE(Send(XN_CHANGED, Control("SpawnName")));
    EXPECT_EQ(b->GetName(), BLWString(u"Aardvark"));
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Aardvark", "Alpha"}));
    EXPECT_EQ(Control<XListBox>("SpawnList")->GetSelectedIndex(), 0);
}

TEST_F(SpawnPointToolTest, AClickPicksTheFirstPointInKeyOrderAndAMissKeepsTheCurrentOne) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    // The points stand 30 to either side of the clicked ground position, both well within the
    // default radius of 100.
    const VisVector_cl g = Ground(100, 300);
    ESpawnPoint* first = Point(u"first", g.x + 30, g.y);
    ESpawnPoint* second = Point(u"second", g.x - 30, g.y);
    ASSERT_LT(first->GetID(), second->GetID());
    tool->Activate();
    // The second point is made current first, to show that being current gives no preference: the
    // click still goes to the lower identifier.
    tool->Select(second);
    EXPECT_TRUE(View(XN_ACTIVATED, 100, 300));
    EXPECT_EQ(tool->GetCurrent(), first) << "both are within reach: the lower identifier";
    EXPECT_EQ(Newest(), "Move SpawnPoint");

    // A press far from both keeps the point and still records a step; the drag moves it.
    const int before = EUndoDialog::GetPosition();
    // The return value and the new step are the same as for a hit. The step has to be opened at
    // the press, because a drag may follow and must find the starting position recorded.
    EXPECT_TRUE(View(XN_ACTIVATED, 100, 100));
    EXPECT_EQ(tool->GetCurrent(), first);
    EXPECT_EQ(EUndoDialog::GetPosition(), before + 1);
    EXPECT_EQ(Newest(), "Move SpawnPoint");
    const VisVector_cl start = first->mPosition;
    // Both ground positions are taken before the drag. The point is expected to move by their
    // difference, not to jump under the mouse, since the press was far away from it.
    const VisVector_cl from = Ground(100, 100), to = Ground(120, 140);
    EXPECT_TRUE(View(XN_LDRAG, 120, 140));
    EXPECT_NEAR(first->mPosition.x, start.x + (to.x - from.x), 0.01f);
    EXPECT_NEAR(first->mPosition.y, start.y + (to.y - from.y), 0.01f);
    // Guards the two checks above: if the ground positions nearly coincided, a point that never
    // moved would pass them too.
    EXPECT_TRUE(std::fabs(to.x - from.x) + std::fabs(to.y - from.y) > 50.0f) << "the drag went somewhere";
    // The press and its drag undo as one step.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_NEAR(first->mPosition.x, start.x, 0.01f);
    EXPECT_NEAR(first->mPosition.y, start.y, 0.01f);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_NEAR(first->mPosition.x, start.x + (to.x - from.x), 0.01f);
}

TEST_F(SpawnPointToolTest, APlainClickMeasuresAcrossTheGroundAndShiftClickInSpace) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    // The clicked spot from which both distances are measured. The point lies about 63.2 away
    // across the ground, from the square root of 60 * 60 + 20 * 20.
    const VisVector_cl g = Ground(100, 300);
    ESpawnPoint* point = Point(u"p", g.x + 60, g.y + 20);
    // Far out of reach at 3000, it serves as the current point before each click, so a miss shows
    // as this one staying current.
    ESpawnPoint* other = Point(u"other", g.x + 3000, g.y);
    // Read back from the stored position because adding 60 to g.x in float may round, and the rows
    // below test the exact limit.
    const float dx = point->mPosition.x - g.x, dy = point->mPosition.y - g.y;
    const float across = std::sqrt(dx * dx + dy * dy);
    VisVector_cl d = point->mPosition - g;
    // Keeps the fourth component out of the length, which is to cover x, y and z only.
    d.w = 0;
    const float inSpace = d.GetLength();
    struct Row {
        bool shift;
        float radius;
        bool picked;
    };
    // Each pair of rows straddles one limit. With the radius equal to the distance a plain click
    // misses and a Shift+click hits; 0.01 more lets the plain click hit, and 0.01 less makes the
    // Shift+click miss.
    const Row rows[] = {
        {false, across, false},         // the plain click wants less than the radius
        {false, across + 0.01f, true},  //
        {true, inSpace, true},          // Shift+click takes the radius itself
        {true, inSpace - 0.01f, false}, //
    };
    for (const Row& row : rows) {
        tool->Select(other);
        point->mRadius = row.radius;
        if (row.shift) input.keysDown.insert(kSpawnShift);
        EXPECT_TRUE(View(XN_ACTIVATED, 100, 300));
        input.keysDown.clear();
        EXPECT_EQ(tool->GetCurrent() == point, row.picked) << row.shift << " " << row.radius;
    }
    // Shift+click on a dialog button that finds a point picks it and leaves the button's work.
    point->mRadius = 100;
    // A button's event carries no view position, so the tool has to take the mouse position from
    // the input; this puts it over the point.
    input.x = 100, input.y = 300;
    tool->Select(other);
    const int points = S().mSpawnPoints.GetCount();
    input.keysDown.insert(kSpawnShift);
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("New")));
    input.keysDown.clear();
    EXPECT_EQ(tool->GetCurrent(), point);
    EXPECT_EQ(S().mSpawnPoints.GetCount(), points) << "no point was made";
}

TEST_F(SpawnPointToolTest, ATypeChangeToAnotherTypeEmptiesTheListsAndToTheSameChangesNothing) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    // The two paths are what the escape list is later expected to hold, hence its count of 2.
    EPath* road = Path(u"road");
    Path(u"lane");
    ESpawnPoint* point = Point(u"p", 0, 0);
    EPrototype* van = Prototype(u"mod:Prototypes/Vehicles/Cars/van.q4p");
    // Set directly on the point, without a step, so the history holds only the type changes made
    // below.
    point->mSpawnObjects = {{van, 2.0f}};
    point->mTargetPath = road;
    point->mEscapePath = road;
    tool->Activate();
    tool->Select(point);
    auto* type = Control<XRadioGroup>("Type");
    auto* escape = Control<XDropList>("escapepath");
    auto* group = Control<XDropList>("Group");
    ASSERT_EQ(type->GetSelected()->GetText(), BLString("Vehicle"));
    // The group list shows the folders below the one for the chosen type: Cars comes from
    // Prototypes/Vehicles/Cars, and Town appears once the type is Person.
    EXPECT_STREQ(group->GetItemTextAt(0), "Cars");
    EXPECT_FALSE(escape->IsActive()) << "only persons flee";
    EXPECT_FALSE(Control("CivilianBehaviour")->IsActive());

    // The same type: a step that changes nothing.
    EXPECT_TRUE(Send(XN_ACTIVATED, type));
    EXPECT_EQ(Newest(), "Change SpawnPoint type");
    EXPECT_EQ(point->mSpawnObjects.size(), 1u);
    EXPECT_EQ(point->mTargetPath, road);

    // Persons: both paths and the objects go; the escape list and the behaviours come on.
    type->Select(type->GetButtons()[1]);
    ASSERT_EQ(type->GetSelected()->GetText(), BLString("Person"));
    EXPECT_TRUE(Send(XN_ACTIVATED, type));
    EXPECT_EQ(point->mSpawnType, ESpawnPoint::kPerson);
    EXPECT_TRUE(point->mSpawnObjects.empty());
    EXPECT_EQ(point->mTargetPath, nullptr);
    EXPECT_EQ(point->mEscapePath, nullptr);
    EXPECT_TRUE(escape->IsActive());
    EXPECT_EQ(escape->GetCount(), 2);
    // The list has both paths to offer but nothing chosen, in agreement with the escape path that
    // was just cleared.
    EXPECT_EQ(escape->GetSelected(), -1);
    EXPECT_TRUE(Control("CivilianBehaviour")->IsActive());
    EXPECT_STREQ(group->GetItemTextAt(0), "Town");
    EXPECT_EQ(Control<XColumnList>("SpawnObjs")->GetRowCount(), 0);

    // Objects: the escape list goes off and keeps its items.
    type->Select(type->GetButtons()[0]);
    EXPECT_TRUE(Send(XN_ACTIVATED, type));
    EXPECT_EQ(point->mSpawnType, ESpawnPoint::kObject);
    EXPECT_FALSE(escape->IsActive());
    EXPECT_EQ(escape->GetCount(), 2);
    EXPECT_FALSE(Control("CivilianBehaviour")->IsActive());

    // Undone twice: a vehicle point with its van and its paths again.
    ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(point->mSpawnType, ESpawnPoint::kVehicle);
    ASSERT_EQ(point->mSpawnObjects.size(), 1u);
    EXPECT_EQ(point->mSpawnObjects[0].first, van);
    EXPECT_EQ(point->mTargetPath, road);
    EXPECT_EQ(point->mEscapePath, road);
}

TEST_F(SpawnPointToolTest, CreationUndoneAndRedoneKeepsTheIdentifierAndDeletionOwnsThePoint) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("New")));
    ESpawnPoint* made = tool->GetCurrent();
    ASSERT_NE(made, nullptr);
    // Kept apart from the pointer, so the scene can be asked for the point while it is out of the
    // scene.
    const int32_t id = made->GetID();
    EXPECT_EQ(Newest(), "Create spawnpoint");
    EXPECT_EQ(made->mSpawnType, ESpawnPoint::kVehicle);
    // A new point goes to the ground under the middle of the screen, here found in the same way as
    // the tool's own picks are checked.
    const VisVector_cl centre = Ground(XScreenWidth() * 0.5f, XScreenHeight() * 0.5f);
    EXPECT_NEAR(made->mPosition.x, centre.x, 0.5f);
    EXPECT_NEAR(made->mPosition.y, centre.y, 0.5f);
    EXPECT_EQ(ListTexts().size(), 1u);

    // Undoing the creation takes the point out of the scene without destroying it; the redo below
    // must bring back the very same object, since later steps may refer to it.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindSpawnPoint(id), nullptr);
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    EXPECT_TRUE(ListTexts().empty());
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(S().FindSpawnPoint(id), made) << "the same point with its identifier";
    EXPECT_EQ(tool->GetCurrent(), made);

    // Deleted: out of the scene, still alive in its step; undone it comes back.
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("Delete")));
    EXPECT_EQ(Newest(), "Delete spawnpoint");
    EXPECT_EQ(S().FindSpawnPoint(id), nullptr);
    EXPECT_EQ(tool->GetCurrent(), nullptr);
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(S().FindSpawnPoint(id), made);
    // Puts the deletion in force again before the history is cleared. Had it been left undone, the
    // point would be back in the scene and the step would have nothing of its own to delete.
    ASSERT_TRUE(EUndoDialog::Redo());
    // Forgetting the history deletes the point its delete step owns (the sanitizer sees
    // a leak or a second deletion otherwise).
    ClearUndoHistory();
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("Delete"))) << "without a point Delete is still taken";
}

TEST_F(SpawnPointToolTest, EachFrameDrawsFourRingsAPointTheCurrentOneWhite) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    ESpawnPoint* current = Point(u"current", 0, 0);
    ESpawnPoint* other = Point(u"other", 1000, 0);
    other->mRadius = 40;
    tool->Activate();
    tool->Select(current);
    // Drops lines queued by earlier work, so the counts below cover one tick only.
    Vision::Game.ClearDebugQueue();
    EXPECT_TRUE(View(XN_TICK, 0, 0));
    int white = 0, blue = 0, elsewhere = 0;
    // Starts far below any line, so the first white one replaces it.
    float top = -1e9f;
    for (const VisDebugLine_t& line : Vision::Game.GetQueuedLines()) {
        const uint32_t argb = line.color.ToARGB();
        if (argb == ESpawnPointTool::kCurrentColour) {
            ++white;
            top = std::max(top, line.a.z);
            // The current point stands at the origin, so the distance from the origin to a line's
            // start is the ring's radius, here the default of 100. The other point's lines are
            // measured from x = 1000 against its radius of 40.
            EXPECT_NEAR(std::hypot(line.a.x, line.a.y), 100.0f, 0.01f);
        } else if (argb == ESpawnPointTool::kOtherColour) {
            ++blue;
            EXPECT_NEAR(std::hypot(line.a.x - 1000.0f, line.a.y), 40.0f, 0.01f);
        } else {
            ++elsewhere;
        }
    }
    // Four rings of 32 lines make 128 for each point.
    EXPECT_EQ(white, 4 * 32);
    EXPECT_EQ(blue, 4 * 32);
    EXPECT_EQ(elsewhere, 0);
    // The highest of the four rings lies 150 above the point.
    EXPECT_NEAR(top, current->mPosition.z + 150.0f, 0.01f);
    Vision::Game.ClearDebugQueue();
}

TEST_F(SpawnPointToolTest, NewWithoutGroundUnderTheScreenCentrePlacesAtTheOrigin) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    // Turns the camera upward so that no ray from the screen meets the ground. It stands at 700,
    // 900, away from the origin, so a point placed under the camera would not pass.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMatrix3x3_cl(0, 0, -1, 0, 1, 0, 1, 0, 0),
                                                              VisVector_cl(700, 900, 2000));
    VisVector_cl probe;
    // Makes sure the camera really gives no ground position; otherwise the test would exercise the
    // ordinary placing.
    ASSERT_FALSE(PickGroundPoint(XScreenWidth() * 0.5f, XScreenHeight() * 0.5f, probe));
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("New")));
    ASSERT_NE(tool->GetCurrent(), nullptr);
    EXPECT_EQ(tool->GetCurrent()->mPosition.x, 0.0f);
    EXPECT_EQ(tool->GetCurrent()->mPosition.y, 0.0f);
}

TEST_F(SpawnPointToolTest, SpawnObjectsAreAddedWeightedAndRemovedAfterTheirOwnEvent) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    ESpawnPoint* point = Point(u"p", 0, 0);
    tool->Activate();
    tool->Select(point);
    auto* object = Control<XDropList>("Object");
    // The default type Vehicle with its group Cars offers the van without any choice being made.
    ASSERT_GT(object->GetCount(), 0);
    EXPECT_STREQ(object->GetItemTextAt(0), "van");
    EXPECT_TRUE(Send(XN_ACTIVATED, Control("AddObj")));
    EXPECT_EQ(Newest(), "Add spawn object");
    ASSERT_EQ(point->mSpawnObjects.size(), 1u);
    // A newly added object starts with a weight of 1, shown with two decimals in cell 1 of its
    // row. Cell 2 holds the button that removes it.
    EXPECT_EQ(point->mSpawnObjects[0].second, 1.0f);
    auto* objs = Control<XColumnList>("SpawnObjs");
    ASSERT_EQ(objs->GetRowCount(), 1);
    EXPECT_EQ(objs->GetRowAt(0)->GetCell(1)->GetText(), BLString("1.00"));

    // Probabilities are taken as typed.
    for (auto [typed, stored] : {std::pair{"-5", -5.0f}, {"1e9", 1e9f}, {"abc", 0.0f}}) {
        // Fetched anew for each value, so no cell is held across an event that may rebuild the
        // rows.
        XElement* cell = objs->GetRowAt(0)->GetCell(1);
        cell->SetText(typed);
        EXPECT_TRUE(Send(XN_CHANGED, cell));
        EXPECT_EQ(point->mSpawnObjects[0].second, stored) << typed;
        EXPECT_EQ(Newest(), "Change spawn probability");
    }
    // Takes back only the last of the three entries, the 0 from "abc", and so returns to 1e9: each
    // typed value is a step of its own.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(point->mSpawnObjects[0].second, 1e9f);

    // The last row's "x": the pair goes at once, the row with the next event.
    EXPECT_TRUE(Send(XN_ACTIVATED, objs->GetRowAt(0)->GetCell(2)));
    EXPECT_EQ(Newest(), "Remove spawn object");
    EXPECT_TRUE(point->mSpawnObjects.empty());
    EXPECT_EQ(objs->GetRowCount(), 1) << "the sender's row lives until its event is over";
    // Any later event will do to remove the row that was left over; this one has nothing to do
    // with the removed object.
    Send(XN_CHANGED, Control("Object"));
    EXPECT_EQ(objs->GetRowCount(), 0);
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(point->mSpawnObjects.size(), 1u);
    EXPECT_EQ(objs->GetRowCount(), 1);
}

TEST_F(SpawnPointToolTest, EveryChangeOfTheDialogUndoesAndRedoes) {
    editor->SetEditMode(EEditor::kModeSpawnPoints);
    EPath* road = Path(u"road");
    ESpawnPoint* point = Point(u"p", 0, 0);
    // The escape path and the civilian behaviour are open to persons only, so this type lets one
    // point serve all rows. It is set before Activate and Select, which bring the dialog in line
    // with it.
    point->mSpawnType = ESpawnPoint::kPerson;
    tool->Activate();
    tool->Select(point);
    // One control with the way to work it, the step text it must leave, and a test for whether the
    // point carries the new value. The same test is used after the change, the undo and the redo.
    struct Row {
        const char* control;
        std::function<void()> change;
        const char* undoText;
        std::function<bool()> changed;
    };
    // Builds the change for an edit box. Name and value are captured by copy because the
    // parameters are gone when the returned function runs; the string literals they point to last.
    auto text = [this](const char* name, const char* value) {
        return [this, name, value] {
            Control(name)->SetText(value);
            Send(XN_CHANGED, Control(name));
        };
    };
    // Entry 0 is the only path in the scene, road, for both path lists.
    auto chooseFirst = [this](const char* name) {
        return [this, name] {
            Control<XDropList>(name)->SelectAt(0);
            Send(XN_CHANGED, Control(name));
        };
    };
    // Check boxes report with XN_ACTIVATED, while edit boxes and lists use XN_CHANGED.
    auto check = [this](const char* name, bool on) {
        return [this, name, on] {
            Control<XCheckBox>(name)->SetChecked(on);
            Send(XN_ACTIVATED, Control(name));
        };
    };
    const std::vector<Row> rows = {
        {"Interval", text("Interval", "-5"), "Change spawn interval",
         [&] { return point->mInterval == -5.0f; }},
        {"TimeVar", text("TimeVar", "2.5"), "Change spawn interval variation",
         [&] { return point->mIntervalVariation == 2.5f; }},
        {"Speed", text("Speed", "1e9"), "Change spawnpoint initial speed",
         [&] { return point->mInitialSpeed == 1e9f; }},
        {"targetpath", chooseFirst("targetpath"), "Change spawnpoint standard path",
         [&] { return point->mTargetPath == road; }},
        {"escapepath", chooseFirst("escapepath"), "Change spawnpoint escape path",
         [&] { return point->mEscapePath == road; }},
        {"OnPath", check("OnPath", false), "Change spawn at path", [&] { return !point->mSpawnOnPath; }},
        {"Enabled", check("Enabled", false), "Change spawnpoint activity status",
         [&] { return !point->mEnabled; }},
        {"CivilianBehaviour",
         [this] {
             Control<XDropList>("CivilianBehaviour")->SelectAt(4);
             Send(XN_CHANGED, Control("CivilianBehaviour"));
         },
         "Change spawnpoint civilian behaviour", [&] { return point->mCivilianBehaviour == 4; }},
    };
    for (const Row& row : rows) {
        // The starting value must differ from the new one, or the checks after the change would
        // pass without any work done.
        ASSERT_FALSE(row.changed()) << row.control;
        const int before = EUndoDialog::GetPosition();
        row.change();
        EXPECT_TRUE(row.changed()) << row.control;
        EXPECT_EQ(EUndoDialog::GetPosition(), before + 1) << row.control;
        EXPECT_EQ(Newest(), row.undoText);
        ASSERT_TRUE(EUndoDialog::Undo());
        EXPECT_FALSE(row.changed()) << row.control << " undone";
        ASSERT_TRUE(EUndoDialog::Redo());
        EXPECT_TRUE(row.changed()) << row.control << " redone";
        // Leaves the point as it was, so every row starts from the same state and the position
        // does not grow from row to row.
        ASSERT_TRUE(EUndoDialog::Undo());
    }
    // The stored behaviour is the index in the list, so this ties 4 to its text; reordering the
    // list would change what saved numbers mean.
    EXPECT_STREQ(Control<XDropList>("CivilianBehaviour")->GetItemTextAt(4), "Bus User");
    // Without a current point the rows change nothing and record nothing.
    tool->Select(nullptr);
    const int before = EUndoDialog::GetPosition();
    // The controls still change and send their events, so the tool itself has to ignore them when
    // no point is current.
    for (const Row& row : rows) row.change();
    EXPECT_EQ(EUndoDialog::GetPosition(), before);
}

} // namespace
