// The house editor: the four modes and their selections, hiding parts, the ceiling, walls,
// doors and objects with their clones, the typed door fields, the jump-pad target and the
// locked-entrance flag on Ok, Cancel, and the saved prototype read back.

#include "editor/prototypes/houseeditor.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// Fixture that drives the editor mostly by handing events straight to its OnEvent, then checks the
// house object, the controls and the preview. The raw part pointers a test holds stay good only
// while the house or the view keeps those parts.
class HouseEditorTest : public EditorSceneTest {
protected:
    // The prototype files are written before the base SetUp runs, so they are already on disk when
    // the prototypes are first looked up. The text given to Proto is the name under which the
    // lists show them, which Pick searches for. The bench is looked up here too, but this class
    // does not write it.
    void SetUp() override {
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_floor.q4p", Proto("shop"));
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_ceiling.q4p", Proto("Shop roof, flat"));
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_wall01.q4p", Proto("brick wall"));
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_wall02.q4p", Proto("glass wall"));
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_door01.q4p", Proto("front door"));
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_door02.q4p", Proto("back door"));
        mod.WriteXml("Prototypes/Objects/Equipment/jumppad02.q4p", Proto("pad"));
        EditorSceneTest::SetUp();
        houses = editor->GetHouseEditor();
        ASSERT_NE(houses, nullptr);
        // The cast checks that the floor file is loaded as a house. A plain prototype would give
        // null, and the assertion ends the set-up before any test uses it.
        shop = dynamic_cast<EPrototypeHouse*>(Prototype(u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p"));
        ASSERT_NE(shop, nullptr);
        brick = Prototype(u"mod:Prototypes/OpenHouses/Town/shop_wall01.q4p");
        glass = Prototype(u"mod:Prototypes/OpenHouses/Town/shop_wall02.q4p");
        front = Prototype(u"mod:Prototypes/OpenHouses/Town/shop_door01.q4p");
        back = Prototype(u"mod:Prototypes/OpenHouses/Town/shop_door02.q4p");
        bench = Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p");
    }
    // Gives the editor its house first, then shows the dialog and draws once. Call it again after
    // Ok or Cancel, because both leave the editor without a prototype.
    void Edit() {
        houses->SetPrototype(shop);
        houses->Show(true);
        g_pXDesktop->Draw();
    }
    XElement* C(const char* name) const { return houses->Control(name); }
    // Uses EXPECT because gtest allows ASSERT only in functions returning void. A missing control
    // or one of another class is therefore recorded as a failure, and null is returned.
    template <class T>
    T* As(const char* name) const {
        auto* control = dynamic_cast<T*>(C(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // For events the editor must report as handled. Events it should pass on are sent to OnEvent
    // directly, with false expected.
    void Send(const XEvent& e) { EXPECT_TRUE(houses->OnEvent(&e)); }
    // Sends only the notification and leaves the control's own state alone. For a check box, set
    // the state with SetChecked first, since the editor is then told merely that something was
    // activated.
    void ClickOn(const char* name) { Send(XEvent::Ints(XN_ACTIVATED, C(name), 0, 0)); }
    // The mode indexes the names unchecked, so it must be 0 to 3: ceiling, walls, doors, objects.
    void Mode(int mode) {
        static const char* const names[4] = {"EditCeiling", "EditWalls", "EditDoors", "EditObjects"};
        ClickOn(names[mode]);
    }
    // Selects by visible text, so a test does not depend on the sort order. The list is changed
    // before the event goes out, as the event carries the new selection. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void Pick(const char* list, const char* text) {
        auto* box = As<XListBox>(list);
        const int index = box->FindItem(text);
        ASSERT_GE(index, 0) << text;
        box->SelectAt(index, 0);
        Send(XEvent::Ints(XN_CHANGED, box, box->GetSelected(), 0));
    }
    XColumnListRow* Row(const char* list, int index) const {
        auto* l = dynamic_cast<XColumnList*>(C(list));
        return l ? l->GetRowAt(index) : nullptr;
    }
    // A press on the text cell of a parts list's row.
    void SelectPart(const char* list, int index) {
        // The index is the row's place in the sorted list, not its place in the house's vector.
        // The event carries the row's id, which is looked up from that place.
        XColumnListRow* row = Row(list, index);
        ASSERT_NE(row, nullptr) << list << index;
        Send(XEvent::Ints(XN_CHANGED, C(list), row->GetId(), 0));
    }
    // A click on the check cell of a parts list's row.
    void Check(const char* list, int index) {
        XColumnListRow* row = Row(list, index);
        ASSERT_NE(row, nullptr) << list << index;
        // Cell 0 holds the check box. It is flipped before the event is sent, and the box itself
        // is the sender, which sets this apart from SelectPart, where the list is.
        auto* box = dynamic_cast<XCheckBox*>(row->GetCell(0));
        ASSERT_NE(box, nullptr);
        box->SetChecked(!box->IsChecked());
        Send(XEvent::Ints(XN_ACTIVATED, box, 0, 0));
    }
    // Also gives false when the row or its check box is missing, so a false result alone does not
    // prove that the row exists.
    bool Checked(const char* list, int index) const {
        XColumnListRow* row = Row(list, index);
        auto* box = row ? dynamic_cast<XCheckBox*>(row->GetCell(0)) : nullptr;
        return box && box->IsChecked();
    }
    // Replaces the whole text and reports the change. Without enter the value stays pending in the
    // box, which lets a test find out which later action stores it.
    void Type(const char* box, const char* text, bool enter) {
        C(box)->SetText(text);
        Send(XEvent::Ints(XN_CHANGED, C(box), 0, 0));
        if (enter) Enter(box);
    }
    // Send cannot be used here, as the editor acts on the key but still returns false so that the
    // key-down travels on.
    void Enter(const char* box) {
        const XEvent key = XEvent::Ints(XN_KEYDOWN, C(box), EHouseEditor::kKeyEnter, 0);
        EXPECT_FALSE(houses->OnEvent(&key)) << "a key-down goes on";
    }
    // Finds the button by its caption, selects it, then sends the event with the group as sender,
    // not the button. An unknown caption is recorded as a failure and no event is sent.
    void Choose(const char* group, const char* caption) {
        auto* g = As<XRadioGroup>(group);
        for (XRadioButton* b : g->GetButtons())
            if (b && b->GetText() == BLString(caption)) {
                g->Select(b);
                Send(XEvent::Ints(XN_ACTIVATED, g, 0, 0));
                return;
            }
        ADD_FAILURE() << caption;
    }
    std::string Text(const char* name) const { return C(name)->GetText().GetText(); }
    // The preview's counterpart of a part of the house. Its mEnabled tells whether the part is
    // drawn or hidden.
    EPreviewEntity* Entity(const EPrototypeChild* part) const {
        return houses->GetView()->GetModel().FindChildEntity(part);
    }
    // The one part selected in the view. The editor also remembers a selection for each mode, read
    // through GetSelectedWall and its like, and the tests compare the two.
    EPrototypeChild* Selected() const { return houses->GetView()->GetSelectedChild(); }
    // Counts in the order in which doors were added, unlike SelectPart. With front added before
    // back, Door(0) is the front door while list row 0 is "back door". The index is not checked.
    EPrototypeDoor* Door(size_t i) const { return dynamic_cast<EPrototypeDoor*>(shop->mDoors[i].get()); }

    EHouseEditor* houses = nullptr;
    // Owned elsewhere and looked up by file name, so it has to be fetched again after the
    // prototypes are rescanned.
    EPrototypeHouse* shop = nullptr;
    EPrototype *brick = nullptr, *glass = nullptr, *front = nullptr, *back = nullptr, *bench = nullptr;
};

// The editor finds its controls by name, so a control renamed in the dialog file or given another
// type would break it only at run time. This test ties the names and types together.
TEST_F(HouseEditorTest, TheDialogFileHoldsEveryControlOfTheEditorOfItsKind) {
    struct Control {
        const char* name;
        int type;
    };
    std::vector<Control> controls = {{"CeilingList", XCT_LISTBOX},       {"WallPrototypeList", XCT_LISTBOX},
                                     {"DoorPrototypeList", XCT_LISTBOX}, {"PrototypeList", XCT_LISTBOX},
                                     {"ProtoGroupList", XCT_DROPLIST},   {"DoorAxis", XCT_RADIOGROUP},
                                     {"DoorType", XCT_RADIOGROUP},       {"DoorActionType", XCT_RADIOGROUP}};
    for (const char* name : {"EditCeiling", "EditWalls", "EditDoors", "EditObjects"})
        controls.push_back({name, XCT_TOGGLEBUTTON});
    for (const char* name : {"WallList", "DoorList", "JumppadList", "ChildList"})
        controls.push_back({name, XCT_COLUMNLIST});
    for (const char* name :
         {"Ok", "Cancel", "AssignCeiling", "AddWall", "RemoveWall", "CloneWall", "AddDoor", "RemoveDoor",
          "CloneDoor", "AddChild", "RemoveChild", "CloneObject", "ChildEnableAll", "ChildDisableAll"})
        controls.push_back({name, XCT_BUTTON});
    for (const char* name : {"HideCeiling", "ObjectSnap", "AngleSnap", "Instantiate", "EntranceDoor",
                             "BSNormal", "BSHalfburned", "BSFullburned"})
        controls.push_back({name, XCT_CHECKBOX});
    for (const char* name : {"WallChildName", "AngleEdit", "DoorOpenSound", "DoorCloseSound", "DoorGroup",
                             "DoorChildName", "ChildName"})
        controls.push_back({name, XCT_EDITBOX});
    for (const char* name : {"CeilingLabel", "CurrentCeilingLabel", "WallPrototypeLabel", "WallLabel",
                             "WallNameLabel", "DoorPrototypeLabel", "DoorLabel", "AngleLabel",
                             "DoorOpenSoundLabel", "DoorCloseSoundLabel", "DoorGroupLabel", "DoorNameLabel",
                             "ProtoGroupLabel", "PrototypeLabel", "ChildLabel", "BSLabel", "ChildNameLabel"})
        controls.push_back({name, XCT_LABEL});
    for (const Control& c : controls) {
        XElement* e = C(c.name);
        // ASSERT, so that a missing control ends the test here and is not passed on as null to the
        // type check.
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(XControlTypeOf(e), c.type) << c.name;
    }
    XDialog* dialog = houses->GetView() ? dynamic_cast<XDialog*>(houses->GetView()->GetParent()) : nullptr;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetText(), BLString("House-Editor"));
    // Edit has not been called in this test, so this is the state straight after the editor was
    // made.
    EXPECT_FALSE(houses->IsVisible()) << "made hidden";
    EXPECT_EQ(houses->GetView()->GetRenderContext() != nullptr, true);
}

TEST_F(HouseEditorTest, EachModeKeepsItsSelectionAndTheViewsSelectedPartFollowsTheMode) {
    // The parts are put into the house before Edit, so the lists and the preview have to be filled
    // from what the house already holds.
    shop->AddWall(brick);
    shop->AddDoor(front);
    shop->AddChild(bench);
    shop->SetCeiling(Prototype(u"mod:Prototypes/OpenHouses/Town/shop_ceiling.q4p"));
    Edit();
    EXPECT_EQ(houses->GetMode(), EHouseEditor::kCeilingMode);
    EXPECT_EQ(Selected(), shop->mCeiling.get());
    struct Case {
        int mode;
        const char* list;
        const char* shown;
        const char* hidden;
    };
    // Each case names a control that must appear in its mode and one belonging to another mode
    // that must be gone.
    const Case cases[] = {{1, "WallList", "AddWall", "AddDoor"},
                          {2, "DoorList", "AngleEdit", "CloneWall"},
                          {3, "ChildList", "ChildDisableAll", "AssignCeiling"}};
    for (const Case& c : cases) {
        Mode(c.mode);
        SelectPart(c.list, 0);
        EXPECT_TRUE(C(c.shown)->IsVisible()) << c.mode;
        EXPECT_FALSE(C(c.hidden)->IsVisible()) << c.mode;
        EXPECT_EQ(As<XToggleButton>("EditCeiling")->GetState(), 0) << c.mode;
    }
    EXPECT_EQ(Selected(), shop->mChildren[0].get());
    // Back to walls without choosing a row: the wall picked in the loop has to return as the
    // view's selection, although doors and objects were selected after it.
    Mode(1);
    EXPECT_EQ(Selected(), shop->mWalls[0].get()) << "the wall chosen before";
    EXPECT_TRUE(C("Instantiate")->IsVisible());
    EXPECT_EQ(As<XToggleButton>("EditWalls")->GetState(), 1);
    Mode(2);
    EXPECT_EQ(Selected(), shop->mDoors[0].get());
    EXPECT_FALSE(C("Instantiate")->IsVisible());
    Mode(0);
    EXPECT_EQ(Selected(), shop->mCeiling.get());
    ClickOn("Ok");
    Edit();
    EXPECT_EQ(houses->GetMode(), 0) << "the mode outlives the dialog";
    // A wall was still remembered when Ok was clicked. Keeping it into the next session could
    // leave a pointer to a part of another house.
    EXPECT_EQ(houses->GetSelectedWall(), nullptr) << "selections do not";
    ClickOn("Cancel");
}

// Hiding a part must also drop its selection, in the editor and in the view, otherwise an unseen
// part could still be edited or dragged.
TEST_F(HouseEditorTest, UncheckingTheSelectedWallHidesAndDeselectsItAndDisableAllHidesEveryObject) {
    EPrototypeChild* wall = shop->AddWall(brick);
    shop->AddChild(bench);
    shop->AddChild(bench);
    Edit();
    Mode(1);
    SelectPart("WallList", 0);
    ASSERT_EQ(houses->GetSelectedWall(), wall);
    ASSERT_NE(Entity(wall), nullptr);
    Check("WallList", 0);
    EXPECT_FALSE(houses->IsPartShown(wall));
    EXPECT_EQ(Entity(wall)->mEnabled, 0);
    EXPECT_EQ(houses->GetSelectedWall(), nullptr);
    EXPECT_EQ(Selected(), nullptr);
    // With no wall selected there is nothing the box could apply to, so it is switched off but
    // stays in place.
    EXPECT_FALSE(C("Instantiate")->IsActive());
    Check("WallList", 0);
    EXPECT_TRUE(houses->IsPartShown(wall));
    EXPECT_EQ(Entity(wall)->mEnabled, 1);
    // A wall added later keeps the hidden state of the others in the list.
    Check("WallList", 0);
    // The third flip above left the brick wall hidden. Adding a wall refills the list, and the
    // refill must take the check marks from the kept state instead of checking every row.
    Pick("WallPrototypeList", "glass wall");
    ClickOn("AddWall");
    EXPECT_FALSE(Checked("WallList", 0)) << "brick wall, sorted first";
    EXPECT_TRUE(Checked("WallList", 1));

    Mode(3);
    // Both rows are the same prototype, so the rows must be told apart by part and not by name.
    SelectPart("ChildList", 1);
    ASSERT_NE(houses->GetSelectedObject(), nullptr);
    ClickOn("ChildDisableAll");
    EXPECT_EQ(houses->GetSelectedObject(), nullptr);
    EXPECT_EQ(Selected(), nullptr);
    for (const auto& c : shop->mChildren) {
        EXPECT_FALSE(houses->IsPartShown(c.get()));
        EXPECT_EQ(Entity(c.get())->mEnabled, 0);
    }
    EXPECT_FALSE(Checked("ChildList", 0));
    ClickOn("ChildEnableAll");
    for (const auto& c : shop->mChildren) EXPECT_EQ(Entity(c.get())->mEnabled, 1);
    ClickOn("Cancel");
}

TEST_F(HouseEditorTest, AssigningACeilingResetsItsPlaceAndNamesItInFull) {
    EPrototype* roof = Prototype(u"mod:Prototypes/OpenHouses/Town/shop_ceiling.q4p");
    Edit();
    // With no ceiling the label ends after the colon and its space.
    EXPECT_EQ(Text("CurrentCeilingLabel"), "Current Ceiling: ");
    // No row has been picked yet, so the click must neither fail nor create an empty ceiling.
    ClickOn("AssignCeiling");
    EXPECT_EQ(shop->mCeiling, nullptr) << "nothing chosen";
    Pick("CeilingList", "Shop roof, flat");
    ClickOn("AssignCeiling");
    ASSERT_NE(shop->mCeiling, nullptr);
    // Moves and turns the ceiling by hand so that assigning the same roof again has something to
    // reset. The position sum goes from 3 + 4 + 5 = 12 to 0, and the rotation's first row must
    // again start 1, 0.
    shop->mCeiling->mPosition = VisVector_cl(3, 4, 5);
    shop->mCeiling->mRotation = VisMath_cl::EulerToMatrix(30, 0, 0);
    ClickOn("AssignCeiling");
    EXPECT_EQ(shop->mCeiling->mPrototype, roof);
    EXPECT_FLOAT_EQ(shop->mCeiling->mPosition.x + shop->mCeiling->mPosition.y + shop->mCeiling->mPosition.z,
                    0);
    EXPECT_FLOAT_EQ(shop->mCeiling->mRotation(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(shop->mCeiling->mRotation(0, 1), 0.0f);
    // The name has a comma in it on purpose: the label must show the text after it as well.
    EXPECT_EQ(Text("CurrentCeilingLabel"), "Current Ceiling: Shop roof, flat");
    EXPECT_EQ(Selected(), shop->mCeiling.get());
    ClickOn("Ok");
}

TEST_F(HouseEditorTest, TypedDoorFieldsAreStoredByEnterOrByChoosingAnotherDoor) {
    shop->AddDoor(front);
    shop->AddDoor(back);
    Edit();
    Mode(2);
    SelectPart("DoorList", 1); // "front door"
    EPrototypeDoor* first = houses->GetSelectedDoor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mPrototype, front);
    EXPECT_EQ(Text("AngleEdit"), "90.0");
    // 47.25 is exactly representable in binary, so the door holds it unrounded, while the box is
    // rewritten with one decimal. What is shown can therefore differ from what is stored.
    Type("AngleEdit", "47.25", true);
    EXPECT_FLOAT_EQ(first->mOpenAngle, 47.25f);
    EXPECT_EQ(Text("AngleEdit"), "47.2") << "shown again with one decimal";
    // The leading digits are read as the number and the rest is dropped. The box is then rewritten
    // from the stored value.
    Type("DoorGroup", "12abc", true);
    EXPECT_EQ(first->mGroupId, 12);
    EXPECT_EQ(Text("DoorGroup"), "12");
    Type("AngleEdit", "120", false);
    Type("DoorCloseSound", "Sounds/door_shut.wav", false);
    Type("DoorOpenSound", "Sounds/door_open.wav", false);
    EXPECT_FLOAT_EQ(first->mOpenAngle, 47.25f) << "not yet";
    // The order matters here: the pending texts must go to the door being left before the boxes
    // are filled from the new one. The other way round they would be lost or end up on the wrong
    // door.
    SelectPart("DoorList", 0); // "back door"
    EXPECT_FLOAT_EQ(first->mOpenAngle, 120.0f) << "stored as another door is chosen";
    EXPECT_EQ(std::string(first->mCloseSound.GetText()), "Sounds/door_shut.wav");
    EXPECT_EQ(std::string(first->mOpenSound.GetText()), "Sounds/door_open.wav");
    EPrototypeDoor* second = houses->GetSelectedDoor();
    ASSERT_NE(second, first);
    EXPECT_EQ(Text("DoorCloseSound"), "") << "the other door's own";
    EXPECT_FLOAT_EQ(second->mOpenAngle, 90.0f);
    SelectPart("DoorList", 1);
    EXPECT_EQ(Text("DoorCloseSound"), "Sounds/door_shut.wav") << "the sound stays with its door";
    // Enter elsewhere stores nothing.
    Type("AngleEdit", "10", false);
    // The key comes from the list, not from one of the door boxes, so the pending 10 stays in the
    // box and the door keeps 120 until Ok.
    Enter("DoorList");
    EXPECT_FLOAT_EQ(first->mOpenAngle, 120.0f);
    ClickOn("Ok");
    EXPECT_FLOAT_EQ(first->mOpenAngle, 10.0f) << "Ok stores the fields too";
}

// Refused input leaves the door as it was, puts the stored value back in the box and writes a
// message to the console. A 720 still pending when Ok is clicked is refused too.
TEST_F(HouseEditorTest, AnAngleOrGroupNoDoorCanHaveIsRefusedWithAMessageAndChangesNothing) {
    shop->AddDoor(front);
    Edit();
    Mode(2);
    SelectPart("DoorList", 0);
    EPrototypeDoor* door = houses->GetSelectedDoor();
    ASSERT_NE(door, nullptr);
    struct Case {
        const char* box;
        const char* typed;
        bool kept;
        float angle;
        int group;
        const char* shown;
    };
    // The cases build on each other: after -359.5 is kept, the later rows expect that angle. 1e40
    // is beyond what a float holds, and nan compares false with every bound, so it slips past a
    // simple "too small or too large" test. 99999999999 does not fit an int, while -2147483648 is
    // the smallest int and must still be accepted.
    const Case cases[] = {{"AngleEdit", "1e40", false, 90, 0, "90.0"},
                          {"AngleEdit", "-400", false, 90, 0, "90.0"},
                          {"AngleEdit", "nan", false, 90, 0, "90.0"},
                          {"AngleEdit", "-359.5", true, -359.5f, 0, "-359.5"},
                          {"DoorGroup", "99999999999", false, -359.5f, 0, "0"},
                          {"DoorGroup", "-2147483648", true, -359.5f, INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        // Empties the console so that the message of an earlier refused case is not taken for one
        // from this case.
        GetConsole()->Clear();
        Type(c.box, c.typed, true);
        EXPECT_FLOAT_EQ(door->mOpenAngle, c.angle) << c.typed;
        EXPECT_EQ(door->mGroupId, c.group) << c.typed;
        EXPECT_EQ(Text(c.box), c.shown) << c.typed;
        EXPECT_EQ(prototest::ConsoleHas("out of range"), !c.kept) << c.typed;
    }
    // Refused also when stored by choosing another door.
    Type("AngleEdit", "720", false);
    ClickOn("Ok");
    EXPECT_FLOAT_EQ(door->mOpenAngle, -359.5f);
}

TEST_F(HouseEditorTest, NewDoorsHaveTheirDefaultsAndCloneDoorCopiesEveryDoorFieldButTheName) {
    Edit();
    Mode(2);
    // No door is selected yet, so there is nothing to clone. Adding one selects it, which makes
    // the button active.
    EXPECT_FALSE(C("CloneDoor")->IsActive());
    Pick("DoorPrototypeList", "front door");
    ClickOn("AddDoor");
    ASSERT_EQ(shop->mDoors.size(), 1u);
    EPrototypeDoor* d = Door(0);
    EXPECT_EQ(houses->GetSelectedDoor(), d);
    EXPECT_FLOAT_EQ(d->mAxis.z, 1.0f);
    EXPECT_FLOAT_EQ(d->mAxis.x + d->mAxis.y, 0.0f);
    EXPECT_FLOAT_EQ(d->mOpenAngle, 90.0f);
    EXPECT_EQ(d->mDoorType, 0);
    EXPECT_EQ(d->mActionType, 0);
    EXPECT_EQ(d->mGroupId, 0);
    EXPECT_TRUE(C("CloneDoor")->IsActive());
    // The captions stand for stored numbers checked on the clone: "Sliding" is 1 and "Always Open"
    // is 18.
    Choose("DoorAxis", "X");
    Choose("DoorType", "Sliding");
    Choose("DoorActionType", "Always Open");
    As<XCheckBox>("EntranceDoor")->SetChecked(true);
    ClickOn("EntranceDoor");
    // These four are typed without Enter, so CloneDoor has to store them in the source door first.
    // Otherwise the clone would get the old angle of 90.
    Type("AngleEdit", "75", false);
    Type("DoorGroup", "3", false);
    Type("DoorOpenSound", "creak", false);
    Type("DoorCloseSound", "bang", false);
    // Name, instantiate and burn status are moved off their defaults so that the clone's empty
    // name, false and 7 show they were not copied. Position and rotation are changed because they
    // must be.
    d->mName = u"main";
    d->mInstantiate = true;
    d->mBurnStatus = 1;
    d->mPosition = VisVector_cl(5, 6, 7);
    d->mRotation = VisMath_cl::EulerToMatrix(90, 0, 0);
    ClickOn("CloneDoor");
    ASSERT_EQ(shop->mDoors.size(), 2u);
    // The clone is appended, so it is at index 1. The pointer d still holds after the vector has
    // grown, because the vector stores pointers and the doors themselves do not move.
    EPrototypeDoor* c = Door(1);
    EXPECT_EQ(houses->GetSelectedDoor(), c);
    EXPECT_EQ(c->mPrototype, front);
    EXPECT_FLOAT_EQ(c->mPosition.y, 6.0f);
    EXPECT_NEAR(c->mRotation(0, 1), d->mRotation(0, 1), 1e-6f);
    EXPECT_FLOAT_EQ(c->mAxis.x, 1.0f);
    EXPECT_FLOAT_EQ(c->mAxis.z, 0.0f);
    EXPECT_EQ(c->mDoorType, 1);
    EXPECT_EQ(c->mActionType, 18);
    EXPECT_TRUE(c->mEntrance);
    EXPECT_FLOAT_EQ(c->mOpenAngle, 75.0f) << "typed, stored before cloning";
    EXPECT_EQ(c->mGroupId, 3);
    EXPECT_EQ(std::string(c->mOpenSound.GetText()), "creak");
    EXPECT_EQ(std::string(c->mCloseSound.GetText()), "bang");
    EXPECT_TRUE(c->mName.IsEmpty());
    EXPECT_FALSE(c->mInstantiate);
    EXPECT_EQ(c->mBurnStatus, 7);
    EXPECT_EQ(Text("AngleEdit"), "75.0");
    ClickOn("Cancel");
}

TEST_F(HouseEditorTest, CloneWallAndCloneObjectCopyOnlyPrototypePositionAndRotation) {
    struct Case {
        int mode;
        const char* list;
        const char* clone;
    };
    EPrototypeChild* wall = shop->AddWall(glass);
    EPrototypeChild* object = shop->AddChild(bench);
    // Both parts get values unlike those of a new part, so copied and uncopied fields can be told
    // apart afterwards.
    for (EPrototypeChild* part : {wall, object}) {
        part->mName = u"named";
        part->mInstantiate = true;
        part->mBurnStatus = 2;
        part->mPosition = VisVector_cl(-4, 2, 9);
        part->mRotation = VisMath_cl::EulerToMatrix(0, 0, 60);
    }
    Edit();
    for (const Case& c : {Case{1, "WallList", "CloneWall"}, Case{3, "ChildList", "CloneObject"}}) {
        Mode(c.mode);
        // Checked on entering each mode, before a row is chosen, so a selection from the other
        // mode must not enable this button.
        EXPECT_FALSE(C(c.clone)->IsActive()) << c.clone;
        SelectPart(c.list, 0);
        EXPECT_TRUE(C(c.clone)->IsActive()) << c.clone;
        ClickOn(c.clone);
    }
    ASSERT_EQ(shop->mWalls.size(), 2u);
    ASSERT_EQ(shop->mChildren.size(), 2u);
    for (EPrototypeChild* copy : {shop->mWalls[1].get(), shop->mChildren[1].get()}) {
        // Finds the original for each copy: the wall for the cloned wall, the bench object for the
        // other.
        const EPrototypeChild* source = copy == shop->mWalls[1].get() ? wall : object;
        EXPECT_EQ(copy->mPrototype, source->mPrototype);
        EXPECT_FLOAT_EQ(copy->mPosition.z, 9.0f);
        EXPECT_NEAR(copy->mRotation(1, 0), source->mRotation(1, 0), 1e-6f);
        EXPECT_TRUE(copy->mName.IsEmpty());
        EXPECT_FALSE(copy->mInstantiate);
        EXPECT_EQ(copy->mBurnStatus, 7);
    }
    EXPECT_EQ(houses->GetSelectedObject(), shop->mChildren[1].get());
    ClickOn("Ok");
}

// The house counts as locked only when one and the same door is both an entrance and "Locked". The
// flag is worked out anew on each Ok, so it can be cleared as well as set.
TEST_F(HouseEditorTest, OkWithALockedEntranceSetsTheLockedFlagAndOpenClearsIt) {
    shop->AddDoor(front);
    shop->AddDoor(back);
    struct Case {
        int door;
        bool entrance;
        const char* action;
        bool locked;
    };
    // The door is a list row: 0 is the back door, 1 the front door. The second case must clear the
    // flag that the first one set, and the third shows that a locked door which is no entrance
    // does not count.
    const Case cases[] = {{0, true, "Locked", true},
                          {0, true, "Open", false},
                          {1, false, "Locked", false},
                          {1, true, "Always Open", false},
                          {1, true, "Locked", true}};
    for (const Case& c : cases) {
        // Both doors are reset so that the door left by one case cannot decide the next. The
        // house's flag is left alone, since Ok has to bring it up to date by itself.
        for (size_t i = 0; i < 2; ++i) Door(i)->mEntrance = false, Door(i)->mActionType = 0;
        Edit();
        Mode(2);
        SelectPart("DoorList", c.door);
        As<XCheckBox>("EntranceDoor")->SetChecked(c.entrance);
        ClickOn("EntranceDoor");
        Choose("DoorActionType", c.action);
        ClickOn("Ok");
        EXPECT_EQ((shop->mFlags & EPrototype::kLocked) != 0, c.locked) << c.door << " " << c.action;
    }
    // The doors are cleared while no session is open, so the editor is not editing a door that
    // goes away. The flag is then set by hand to see that Ok removes it when there is no door at
    // all.
    shop->mDoors.clear();
    shop->mFlags |= EPrototype::kLocked;
    Edit();
    ClickOn("Ok");
    EXPECT_EQ(shop->mFlags & EPrototype::kLocked, 0u) << "no doors: cleared";
}

TEST_F(HouseEditorTest, TheJumppadRowMarksTheTargetAndARebuildPutsADraggedMarkerBack) {
    shop->SetJumppadTarget(VisVector_cl(30, -20, 0), VisMath_cl::EulerToMatrix(90, 0, 0));
    Edit();
    Mode(2);
    EXPECT_TRUE(Checked("JumppadList", 0));
    // The view's own record of the marker, separate from the target stored in the house. Moving it
    // changes nothing in the house until Ok. The same record is kept through a rebuild, so the
    // pointer is used to the end of this session.
    EPrototypeChild* pad = houses->GetView()->GetJumppadRecord();
    ASSERT_NE(pad, nullptr);
    EXPECT_FLOAT_EQ(pad->mPosition.x, 30.0f);
    SelectPart("JumppadList", 0);
    EXPECT_EQ(Selected(), pad) << "the marker can be dragged";
    // Writes the position directly in place of a mouse drag. Adding a wall then rebuilds the
    // preview, which sets the marker again from the stored 30, -20 and drops the unsaved move.
    pad->mPosition = VisVector_cl(70, 70, 5);
    Mode(1);
    Pick("WallPrototypeList", "brick wall");
    ClickOn("AddWall");
    EXPECT_FLOAT_EQ(pad->mPosition.x, 30.0f) << "back at the stored target";
    EXPECT_FLOAT_EQ(pad->mPosition.y, -20.0f);
    // Dragged again and kept by Ok.
    pad->mPosition = VisVector_cl(70, 60, 5);
    ClickOn("Ok");
    EXPECT_TRUE(shop->mJumppadTargetUsed);
    EXPECT_FLOAT_EQ(shop->mJumppadTargetPosition.x, 70.0f);
    EXPECT_FLOAT_EQ(shop->mJumppadTargetPosition.y, 60.0f);
    Edit();
    Mode(2);
    // Unchecking the row is how a target is given up: the next Ok clears the used flag.
    Check("JumppadList", 0);
    ClickOn("Ok");
    EXPECT_FALSE(shop->mJumppadTargetUsed);
}

TEST_F(HouseEditorTest, WithoutTheJumppadPrototypeThereIsNoMarkerAndOkStoresTheOrigin) {
    // Deletes the marker's prototype and rescans, so the manager no longer offers it. The house is
    // looked up again and the lists are refilled, since both were made before the rescan.
    std::filesystem::remove(mod.Disk("Prototypes/Objects/Equipment/jumppad02.q4p"));
    GetPrototypeManager()->Rescan();
    shop = dynamic_cast<EPrototypeHouse*>(Prototype(u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p"));
    houses->FillLists();
    EXPECT_EQ(houses->GetView()->GetJumppadRecord(), nullptr);
    EXPECT_EQ(houses->GetView()->GetJumppadMarker(), nullptr);
    shop->SetJumppadTarget(VisVector_cl(30, -20, 4), VisMath_cl::EulerToMatrix(90, 0, 0));
    Edit();
    Mode(2);
    // Selecting the row and updating the preview must both work with no marker to select or draw.
    SelectPart("JumppadList", 0);
    houses->UpdatePreview();
    ClickOn("Ok");
    EXPECT_TRUE(shop->mJumppadTargetUsed);
    // The target set above gives 30 - 20 = 10, so a sum of 0 shows that it was replaced. It is
    // still marked as used, with an unturned rotation.
    EXPECT_FLOAT_EQ(shop->mJumppadTargetPosition.x + shop->mJumppadTargetPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(shop->mJumppadTargetRotation(0, 0), 1.0f);
}

// Changes every kind of part in one session, so that Cancel has to undo additions, removals and a
// moved marker together. The results are read from the house again, not through pointers taken
// earlier, as removed parts may come back as new objects.
TEST_F(HouseEditorTest, CancelRestoresWallsDoorsCeilingObjectsAndTheJumppadTarget) {
    shop->AddWall(brick);
    shop->AddDoor(front)->mName = u"door one";
    shop->AddChild(bench);
    shop->SetJumppadTarget(VisVector_cl(1, 2, 3), VisMatrix3x3_cl());
    Edit();
    // No mode is chosen first, because a new editor starts in ceiling mode.
    Pick("CeilingList", "Shop roof, flat");
    ClickOn("AssignCeiling");
    Mode(1);
    Pick("WallPrototypeList", "glass wall");
    ClickOn("AddWall");
    // With "glass wall" added, row 0 is still "brick wall", so the original wall is the one
    // removed. Cancel must therefore bring brick back and drop glass, not just restore the count.
    SelectPart("WallList", 0);
    ClickOn("RemoveWall");
    Mode(2);
    SelectPart("DoorList", 0);
    ClickOn("RemoveDoor");
    Mode(3);
    SelectPart("ChildList", 0);
    ClickOn("RemoveChild");
    houses->GetView()->GetJumppadRecord()->mPosition = VisVector_cl(9, 9, 9);
    ClickOn("Cancel");
    EXPECT_FALSE(houses->IsVisible());
    EXPECT_EQ(shop->mCeiling, nullptr);
    ASSERT_EQ(shop->mWalls.size(), 1u);
    EXPECT_EQ(shop->mWalls[0]->mPrototype, brick);
    ASSERT_EQ(shop->mDoors.size(), 1u);
    EXPECT_EQ(shop->mDoors[0]->mName, BLWString(u"door one"));
    ASSERT_EQ(shop->mChildren.size(), 1u);
    EXPECT_TRUE(shop->mJumppadTargetUsed);
    EXPECT_FLOAT_EQ(shop->mJumppadTargetPosition.z, 3.0f);
}

TEST_F(HouseEditorTest, WhatTheDialogSetsIsSavedWithTheHouseAndReadBack) {
    Edit();
    Mode(2);
    Pick("DoorPrototypeList", "back door");
    ClickOn("AddDoor");
    Choose("DoorActionType", "Locked");
    As<XCheckBox>("EntranceDoor")->SetChecked(true);
    ClickOn("EntranceDoor");
    // Left pending while the mode changes to walls, so the text must reach its door either on
    // leaving the mode or on Ok.
    Type("DoorCloseSound", "Sounds/slam.wav", false);
    Mode(1);
    Pick("WallPrototypeList", "brick wall");
    ClickOn("AddWall");
    // The first click comes with the box unchecked, the second after it is checked, so the flag
    // must follow the state of the box and not flip on each event.
    ClickOn("Instantiate");
    As<XCheckBox>("Instantiate")->SetChecked(true);
    ClickOn("Instantiate");
    ClickOn("Ok");
    ASSERT_TRUE(shop->Save());
    // A second house object built directly from the file, so its values come from what was saved
    // and not from the object just edited.
    EPrototypeHouse read(u"", u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p");
    ASSERT_EQ(read.mDoors.size(), 1u);
    auto* door = dynamic_cast<EPrototypeDoor*>(read.mDoors[0].get());
    ASSERT_NE(door, nullptr);
    // 17 is the number stored for "Locked". Together with the entrance mark it also puts the
    // locked flag in the file.
    EXPECT_EQ(door->mActionType, 17);
    EXPECT_TRUE(door->mEntrance);
    EXPECT_EQ(std::string(door->mCloseSound.GetText()), "Sounds/slam.wav");
    ASSERT_EQ(read.mWalls.size(), 1u);
    EXPECT_TRUE(read.mWalls[0]->mInstantiate);
    EXPECT_NE(read.mFlags & EPrototype::kLocked, 0u);
}

TEST_F(HouseEditorTest, TheSelectedPartIsDraggedInThePreviewInGroupsOfItsOwnName) {
    EPrototypeChild* wall = shop->AddWall(brick);
    Edit();
    Mode(1);
    SelectPart("WallList", 0);
    houses->UpdatePreview();
    const XRect r = houses->GetView()->GetRect();
    const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    // Undo entries left by earlier actions would upset the count of two below.
    ClearUndoHistory();
    Frame(x, y);
    Press(x, y);
    Frame(x + 30, y + 20);
    Release(x + 30, y + 20);
    // The first drag moves the wall in the horizontal plane: x and y change, the height stays 0.
    EXPECT_GT(std::hypot(wall->mPosition.x, wall->mPosition.y), 1.0f);
    EXPECT_FLOAT_EQ(wall->mPosition.z, 0.0f);
    Frame(x + 60, y);
    // Pressing with button 1 turns the part instead of moving it.
    Press(x + 60, y, 1);
    Frame(x + 10, y + 60);
    Release(x + 10, y + 60, 1);
    // The diagonal of a rotation by angle a adds up to 1 + 2 cos a, which is 3 when unturned.
    // Below 2.99 means a turn of more than about 5.7 degrees, well clear of rounding noise.
    EXPECT_LT(wall->mRotation(0, 0) + wall->mRotation(1, 1) + wall->mRotation(2, 2), 2.99f) << "turned";
    // Each drag makes one entry, however many frames it takes, with the older one first.
    ASSERT_EQ(EUndoDialog::GetCount(), 2);
    EXPECT_EQ(std::string(EUndoDialog::GetEntry(0)->GetDescription().GetText()), "Move house-part");
    EXPECT_EQ(std::string(EUndoDialog::GetEntry(1)->GetDescription().GetText()), "Rotate house-part");
    ClickOn("Ok");
}

TEST_F(HouseEditorTest, KeysFromTheNameBoxesStayThereAndAKeyUpForTheViewIsHandled) {
    Edit();
    // The left key moves the text cursor in these boxes, so the editor must not take it for the
    // view. From the door list the same key-up is handled.
    for (const char* name : {"WallChildName", "DoorChildName", "ChildName"}) {
        const XEvent key = XEvent::Ints(XN_KEYUP, C(name), EPreviewView::kKeyLeft, 0);
        EXPECT_FALSE(houses->OnEvent(&key)) << name;
    }
    const XEvent up = XEvent::Ints(XN_KEYUP, C("DoorList"), EPreviewView::kKeyLeft, 0);
    EXPECT_TRUE(houses->OnEvent(&up));
    ClickOn("Ok");
}

// Goes through the desktop with a mouse position instead of a made-up event, so it also fails if a
// button lies outside the window or under something else. Both buttons hide the dialog and let go
// of the prototype.
TEST_F(HouseEditorTest, OkAndCancelAreClickedWithTheMouseInsideTheWindow) {
    for (const char* name : {"Ok", "Cancel"}) {
        Edit();
        const XRect r = C(name)->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
        EXPECT_FALSE(houses->IsVisible()) << name;
        EXPECT_EQ(houses->GetPrototype(), nullptr) << name;
    }
}

TEST_F(HouseEditorTest, EachRadioButtonOfTheDoorLiesInsideItsGroupWhereAClickReachesIt) {
    Edit();
    Mode(2);
    // Draws again after the mode change, before the rectangles of the door controls are read.
    g_pXDesktop->Draw();
    for (const char* group : {"DoorAxis", "DoorType", "DoorActionType"}) {
        const XRect g = C(group)->GetRect();
        for (XRadioButton* b : As<XRadioGroup>(group)->GetButtons()) {
            // The group's button list may hold empty slots, which Choose skips as well.
            if (!b) continue;
            const XRect r = b->GetRect();
            // Tests the button's centre, the point a mouse test would click. Outside the group's
            // rectangle, the click would not be passed down to the button.
            EXPECT_TRUE(g.Contains(r.x + r.width / 2, r.y + r.height / 2))
                << group << " " << b->GetText().GetText();
        }
    }
    ClickOn("Cancel");
}

} // namespace
