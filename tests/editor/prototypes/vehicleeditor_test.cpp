// The vehicle editor and its preview: the three pages, adding, removing, copying and
// pasting wheels, doors and superstructures, the wheel set, the door fields, Ok, Cancel and
// the way on to the child editor, and the drags of a part or the whole wheel set.

#include "editor/prototypes/vehicleeditor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/previewcache.h"
#include "editor/prototypes/prototypeobjecteditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// Codes for the modifier keys. Tests put them into input.keysDown, either through Drag, which
// holds them for the whole gesture, or by hand where a key has to change halfway through.
constexpr int kShift = 64, kCtrl = 66, kAlt = 68;

// Fixture with two vehicles and a small stock of part prototypes. Tests reach the editor in two
// ways: by mouse through ClickOn, ClickRow and Drag, or by handing events straight to OnEvent
// through Send, SelectAt, Type and Choose. The second way skips layout and hit testing, so only
// the mouse helpers show that a control can really be reached.
class VehicleEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        // The files are written before the base SetUp runs. A prototype file written later needs a
        // Rescan before the lists know it, as the test of the unloadable wheel does.
        mod.WriteXml("Prototypes/Vehicles/Cars/van.q4p", Proto("van"));
        mod.WriteXml("Prototypes/Vehicles/Cars/car.q4p", Proto("car"));
        // The captions mix upper and lower case so that the sort order can be told apart: by
        // character code "Big wheel" would come before "alloy wheel", since B is 66 and a is 97,
        // while a sort without case puts alloy first.
        mod.WriteXml("Prototypes/Vehicles/Cars/van_wheel01.q4p", Proto("small wheel"));
        mod.WriteXml("Prototypes/Vehicles/Cars/van_wheel02.q4p", Proto("Big wheel"));
        mod.WriteXml("Prototypes/Vehicles/Cars/van_wheel03.q4p", Proto("alloy wheel"));
        mod.WriteXml("Prototypes/Vehicles/Cars/van_door01.q4p", Proto("side door"));
        mod.WriteXml("Prototypes/Vehicles/Cars/van_door02.q4p", Proto("Back door"));
        mod.WriteXml("Prototypes/Vehicles/Cars/van_super01.q4p", Proto("ladder"));
        EditorSceneTest::SetUp();
        vehicles = editor->GetVehicleEditor();
        ASSERT_NE(vehicles, nullptr);
        // The cast gives null when the file did not load as a vehicle, and the asserts below then
        // end the set-up before a test uses the pointer.
        van = dynamic_cast<EPrototypeVehicle*>(Prototype(u"mod:Prototypes/Vehicles/Cars/van.q4p"));
        car = dynamic_cast<EPrototypeVehicle*>(Prototype(u"mod:Prototypes/Vehicles/Cars/car.q4p"));
        ASSERT_NE(van, nullptr);
        ASSERT_NE(car, nullptr);
        small = Prototype(u"mod:Prototypes/Vehicles/Cars/van_wheel01.q4p");
        big = Prototype(u"mod:Prototypes/Vehicles/Cars/van_wheel02.q4p");
        side = Prototype(u"mod:Prototypes/Vehicles/Cars/van_door01.q4p");
        backDoor = Prototype(u"mod:Prototypes/Vehicles/Cars/van_door02.q4p");
        ladder = Prototype(u"mod:Prototypes/Vehicles/Cars/van_super01.q4p");
    }
    // Opens the editor directly, without an opener: the vehicle is set first, then the dialog is
    // shown. The draw lets the mouse helpers read control rectangles from a dialog that has been
    // drawn once.
    void Edit(EPrototypeVehicle* p) {
        vehicles->SetPrototype(p);
        vehicles->Show(true);
        g_pXDesktop->Draw();
    }
    XElement* C(const char* name) const { return vehicles->Control(name); }
    // Finds a control and checks its class. It uses EXPECT because a fatal assertion can only
    // stand in a function that returns void; a control of another class is reported by name and
    // comes back as null.
    template <class T>
    T* As(const char* name) const {
        auto* control = dynamic_cast<T*>(C(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A click with the mouse on the middle of the control.
    void ClickOn(const char* name) {
        XElement* e = C(name);
        // A fatal assertion here leaves only this helper, not the test that called it. It still
        // keeps the click from being sent to a missing or hidden control.
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->IsShown()) << name;
        const XRect r = e->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    // A click with the mouse on the row of the list whose text is given.
    void ClickRow(const char* list, const char* text) {
        auto* box = As<XListBox>(list);
        const int index = box->FindItem(text);
        ASSERT_GE(index, 0) << text;
        const XRect r = box->GetClientRect();
        // The middle of the row, counted from the top of the client area: with a row pitch of 16,
        // row 2 is clicked 40 units down. No scroll offset is added, so the list has to stand at
        // its top with the row in sight.
        const int x = int(r.x + 10), y = int(r.y + box->GetRowPitch() * (float(index) + 0.5f));
        Frame(x, y);
        Click(x, y);
        // GetSelected gives an item id and not a row number, so the row is turned into its id
        // before the two are compared.
        ASSERT_EQ(box->GetSelected(), box->GetIdAt(index)) << text;
    }
    // The row chosen the hook's way (-1: none).
    void SelectAt(const char* list, int index) {
        // The box is changed first and the event is built from it afterwards, because the event
        // carries the id the box now has selected. Without the event the editor would not be told
        // of the new row.
        auto* box = As<XListBox>(list);
        box->SelectAt(index, 0);
        const XEvent e = XEvent::Ints(XN_CHANGED, box, box->GetSelected(), 0);
        EXPECT_TRUE(vehicles->OnEvent(&e));
    }
    // Hands the event to the editor as if the control had sent it. This works for hidden and
    // inactive controls too, so tests can press buttons of another page. It also checks that the
    // editor reports the event as handled, which makes it unfit for events that are to be passed
    // on.
    void Send(const char* name, int type) {
        const XEvent e = XEvent::Ints(type, C(name), 0, 0);
        EXPECT_TRUE(vehicles->OnEvent(&e)) << name;
    }
    // Imitates an edit box: the whole text is replaced and one change is reported. Enter follows
    // only on request, which lets a test tell fields stored on each change from fields stored on
    // Enter.
    void Type(const char* box, const char* text, bool enter) {
        C(box)->SetText(text);
        Send(box, XN_CHANGED);
        if (!enter) return;
        const XEvent key = XEvent::Ints(XN_KEYDOWN, C(box), EVehicleEditor::kKeyEnter, 0);
        EXPECT_FALSE(vehicles->OnEvent(&key)) << "the box goes on with Enter";
    }
    // Selects the button by its caption and then reports the group, not the button, as the sender.
    // Empty entries in the button list are skipped, and a caption the group does not have fails
    // the test instead of passing unnoticed.
    void Choose(const char* group, const char* caption) {
        auto* g = As<XRadioGroup>(group);
        for (XRadioButton* b : g->GetButtons())
            if (b && b->GetText() == BLString(caption)) {
                g->Select(b);
                Send(group, XN_ACTIVATED);
                return;
            }
        ADD_FAILURE() << caption;
    }
    // Gives an empty string both when nothing is selected and when the control is not a radio
    // group, so a comparison with a caption fails cleanly in either case.
    std::string Shown(const char* group) const {
        auto* g = dynamic_cast<XRadioGroup*>(C(group));
        return g && g->GetSelected() ? g->GetSelected()->GetText().GetText() : "";
    }
    std::vector<std::string> Rows(const char* list) const {
        std::vector<std::string> rows;
        auto* box = dynamic_cast<XListBox*>(C(list));
        for (int i = 0; box && i < box->GetCount(); ++i) rows.push_back(box->GetItemTextAt(i));
        return rows;
    }
    std::string Text(const char* name) const { return C(name)->GetText().GetText(); }
    // Adds a part of the named prototype on the page (0 doors, 1 wheels, 2 superstructures).
    EPrototypeChild* Add(int page, const char* name) {
        // The three tables share one index, the page number. The new part is read from the view's
        // selection, so the helper relies on the Add button selecting what it has just added. The
        // prototype row has to be chosen after the page switch and before the button, which acts
        // on the chosen row.
        static const char* const pages[3] = {"EditDoors", "EditWheels", "EditSuperstructures"};
        static const char* const lists[3] = {"DoorPrototypeList", "WheelPrototypeList", "SuperPrototypeList"};
        static const char* const adds[3] = {"AddDoor", "AddWheel", "AddSuper"};
        Send(pages[page], XN_ACTIVATED);
        auto* box = As<XListBox>(lists[page]);
        SelectAt(lists[page], box->FindItem(name));
        Send(adds[page], XN_ACTIVATED);
        return vehicles->GetView()->GetSelectedPart();
    }
    // Updates the preview once before a drag begins and then gives the middle of the view in
    // screen pixels. Drags start from this point, or from a fixed offset to it.
    void ViewCentre(int& x, int& y) {
        vehicles->UpdatePreview();
        const XRect r = vehicles->GetView()->GetRect();
        x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
    }
    // One whole gesture with button 0 (left) or 1 (right). The keys go down before the press and
    // come up after the release, so both the press and the moves see them. The way is split into
    // two moves: for 40, -25 the pointer goes to 20, -12 and then to 40, -25, as integer division
    // drops the half.
    void Drag(int button, int x, int y, int dx, int dy, std::initializer_list<int> keys = {}) {
        for (int k : keys) input.keysDown.insert(k);
        Frame(x, y);
        Press(x, y, button);
        Frame(x + dx / 2, y + dy / 2);
        Frame(x + dx, y + dy);
        Release(x + dx, y + dy, button);
        input.keysDown.clear();
    }
    // Gives null when the part is not a door. The index must lie inside the array, as nothing
    // checks it here.
    static EPrototypeDoor* Door(EPrototypeVehicle* v, size_t i) {
        return dynamic_cast<EPrototypeDoor*>(v->mDoors[i].get());
    }
    static EPrototypeVehicleWheel* Wheel(EPrototypeVehicle* v, size_t i) {
        return dynamic_cast<EPrototypeVehicleWheel*>(v->mWheels[i].get());
    }
    // Measures x, y and z only. The w of a vector is left out, which is why the tests of the door
    // axis check w separately.
    static float Distance(const VisVector_cl& a, const VisVector_cl& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }

    // Filled by SetUp for each test. The vehicles and parts are looked up by path, so a test that
    // makes the manager rescan its files fetches its vehicle again.
    EVehicleEditor* vehicles = nullptr;
    EPrototypeVehicle* van = nullptr;
    EPrototypeVehicle* car = nullptr;
    EPrototype *small = nullptr, *big = nullptr, *side = nullptr, *backDoor = nullptr, *ladder = nullptr;
};

TEST_F(VehicleEditorTest, TheDialogFileHoldsEveryControlAndTheEditorStartsHiddenOnTheWheelPage) {
    struct Control {
        const char* name;
        int type;
    };
    // Expected controls and their kinds, gathered group by group. Checking the kind matters as
    // much as the name, because a control found under the right name but of another class would be
    // useless to code that casts it.
    std::vector<Control> controls = {
        {"DoorAxis", XCT_RADIOGROUP}, {"DoorType", XCT_RADIOGROUP}, {"DoorActionType", XCT_RADIOGROUP}};
    for (const char* name : {"EditWheels", "EditDoors", "EditSuperstructures"})
        controls.push_back({name, XCT_TOGGLEBUTTON});
    for (const char* name : {"WheelPrototypeList", "WheelList", "DoorPrototypeList", "DoorList",
                             "SuperPrototypeList", "SuperList"})
        controls.push_back({name, XCT_LISTBOX});
    for (const char* name :
         {"Ok", "Cancel", "EditChilds", "AddWheel", "RemoveWheel", "AddWheelSet", "CopyWheel", "CopyWheelAll",
          "PasteWheel", "AddDoor", "RemoveDoor", "CopyDoor", "CopyDoorAll", "PasteDoor", "AddSuper",
          "RemoveSuper", "CopySuper", "CopySuperAll", "PasteSuper"})
        controls.push_back({name, XCT_BUTTON});
    for (const char* name : {"ObjectSnap", "AngleSnap"}) controls.push_back({name, XCT_CHECKBOX});
    for (const char* name : {"WheelChildName", "SuperChildName", "DoorChildName", "AngleEdit",
                             "DoorOpenSound", "DoorCloseSound", "DoorGroup"})
        controls.push_back({name, XCT_EDITBOX});
    for (const char* name :
         {"ViewLabel", "WheelPrototypeLabel", "WheelLabel", "WheelNameLabel", "SuperPrototypeLabel",
          "SuperLabel", "SuperNameLabel", "DoorPrototypeLabel", "DoorLabel", "DoorNameLabel", "AngleLabel",
          "DoorOpenSoundLabel", "DoorCloseSoundLabel", "DoorGroupLabel"})
        controls.push_back({name, XCT_LABEL});
    for (const Control& c : controls) {
        XElement* e = C(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(XControlTypeOf(e), c.type) << c.name;
    }
    auto* dialog = dynamic_cast<XDialog*>(vehicles->GetView()->GetParent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetText(), BLString("Vehicle-Editor"));
    EXPECT_FALSE(vehicles->IsVisible()) << "made hidden";
    // The wheel page is the starting page, so its controls are visible while those of the door
    // page are not. The paste buttons are inactive because the clipboard is still empty.
    EXPECT_EQ(vehicles->GetPage(), EVehicleEditor::kWheels);
    EXPECT_EQ(As<XToggleButton>("EditWheels")->GetState(), 1);
    EXPECT_TRUE(C("AddWheelSet")->IsVisible());
    EXPECT_FALSE(C("AngleEdit")->IsVisible());
    for (const char* name : {"PasteWheel", "PasteDoor", "PasteSuper"})
        EXPECT_FALSE(C(name)->IsActive()) << name;
    struct Items {
        const char* group;
        std::vector<std::string> captions;
    };
    // The order of the captions is part of the contract, not just their presence: a button's
    // position is the number stored in the door. Sliding is position 1 and stores mDoorType 1;
    // Person is position 2 and stores mActionType 2.
    for (const Items& items :
         {Items{"DoorAxis", {"X", "Y", "Z"}}, Items{"DoorType", {"Revolving", "Sliding"}},
          Items{"DoorActionType", {"None", "Equipment", "Person", "Special"}}}) {
        std::vector<std::string> captions;
        for (XRadioButton* b : As<XRadioGroup>(items.group)->GetButtons())
            if (b) captions.push_back(b->GetText().GetText());
        EXPECT_EQ(captions, items.captions) << items.group;
    }
    // Each radio button lies inside its group, where a click reaches it.
    vehicles->Show(true);
    // The dialog is drawn once after it is shown and again after the switch to the door page, so
    // the rectangles read below belong to groups that have been drawn on the visible page.
    g_pXDesktop->Draw();
    Send("EditDoors", XN_ACTIVATED);
    g_pXDesktop->Draw();
    for (const char* group : {"DoorAxis", "DoorType", "DoorActionType"}) {
        const XRect g = C(group)->GetRect();
        for (XRadioButton* b : As<XRadioGroup>(group)->GetButtons()) {
            if (!b) continue;
            const XRect r = b->GetRect();
            EXPECT_TRUE(g.Contains(r.x + r.width / 2, r.y + r.height / 2))
                << group << " " << b->GetText().GetText();
        }
    }
    vehicles->Show(false);
    EXPECT_EQ(Text("ViewLabel"), "Preview");
}

// The designer's way: the object editor's "Children" button opens it, the mouse picks the
// page, the prototype, the buttons and the door's kind, keys type the angle, a drag in the
// view places the door, Ok closes.
TEST_F(VehicleEditorTest, ADesignerAddsADoorTypesItsAngleDragsItAndKeepsItWithOk) {
    g_pXFileRequester = new XFileRequester(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
    auto objects = std::make_unique<EPrototypeObjectEditor>();
    objects->SetPrototype(van);
    objects->ShowDialog();
    g_pXDesktop->Draw();
    {
        // The object editor's button leads to the vehicle editor here because the prototype being
        // edited is a vehicle. The new dialog must be the top modal one for the clicks that follow
        // to reach it.
        const XRect r = objects->Control("ChildEditor")->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    ASSERT_TRUE(vehicles->IsVisible());
    EXPECT_EQ(vehicles->GetPrototype(), van);
    EXPECT_EQ(g_pXDesktop->GetTopModal(), vehicles->GetHolder()->GetDialog());
    g_pXDesktop->Draw();
    EXPECT_EQ(Text("ViewLabel"), "Preview: van");
    ClickOn("EditDoors");
    EXPECT_EQ(vehicles->GetPage(), EVehicleEditor::kDoors);
    EXPECT_FALSE(C("AddWheelSet")->IsVisible());
    ClickRow("DoorPrototypeList", "side door");
    // Choosing a row changes the preview tile at once, before anything is added to the vehicle.
    EXPECT_EQ(vehicles->GetTile()->GetPrototype(), side);
    ClickOn("AddDoor");
    ASSERT_EQ(van->mDoors.size(), 1u);
    EPrototypeDoor* door = Door(van, 0);
    EXPECT_EQ(vehicles->GetSelectedDoor(), door);
    EXPECT_EQ(Rows("DoorList"), std::vector<std::string>{"side door"});
    // A new door starts with an opening angle of 90 degrees, and the box shows angles with one
    // decimal.
    EXPECT_EQ(Text("AngleEdit"), "90.0");
    // Into the angle box: the old text away, the new typed, and nothing stored before Enter.
    ClickOn("AngleEdit");
    input.KeyDown(86);
    input.KeyUp(86);
    // Four presses, as many as "90.0" has characters, leave the box empty for the new text.
    for (int i = 0; i < 4; ++i) input.KeyDown(70), input.KeyUp(70);
    for (char c : std::string("12.34")) input.Char(c);
    Frame();
    EXPECT_EQ(Text("AngleEdit"), "12.34");
    EXPECT_FLOAT_EQ(door->mOpenAngle, 90.0f) << "typing alone changes nothing";
    input.KeyDown(EVehicleEditor::kKeyEnter);
    input.KeyUp(EVehicleEditor::kKeyEnter);
    Frame();
    // Enter stores the number as typed, 12.34, while the box is rewritten with one decimal as
    // 12.3. The shown text is therefore coarser than the stored value.
    EXPECT_FLOAT_EQ(door->mOpenAngle, 12.34f);
    EXPECT_EQ(Text("AngleEdit"), "12.3");
    {
        g_pXDesktop->Draw();
        // Index 1 is the Sliding button, which is why the door type becomes 1.
        XRadioButton* sliding = As<XRadioGroup>("DoorType")->GetButtons()[1];
        const XRect r = sliding->GetRect();
        Frame(int(r.x + 6), int(r.y + r.height / 2));
        Click(int(r.x + 6), int(r.y + r.height / 2));
    }
    EXPECT_EQ(door->mDoorType, 1);
    // A left drag in the view moves it over the ground.
    int x = 0, y = 0;
    ViewCentre(x, y);
    // Cleared after the door was added and edited, so that the count below covers the drag alone.
    ClearUndoHistory();
    Drag(0, x, y, 40, -25);
    // Only a lower bound is checked, since the exact distance depends on the camera of the view.
    // The height is exact: a plain left drag leaves z alone.
    EXPECT_GT(std::hypot(door->mPosition.x, door->mPosition.y), 1.0f);
    EXPECT_FLOAT_EQ(door->mPosition.z, 0.0f);
    // The drag consists of two moves but leaves a single undo entry, so one undo takes back the
    // whole gesture.
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(std::string(EUndoDialog::GetEntry(0)->GetDescription().GetText()), "Move vehicle-part");
    // The bytes are taken just before Ok and compared after it, which shows that Ok changes the
    // prototype in memory and does not write the file.
    const std::vector<uint8_t> file = mod.Read("Prototypes/Vehicles/Cars/van.q4p");
    ClickOn("Ok");
    EXPECT_FALSE(vehicles->IsVisible());
    EXPECT_EQ(vehicles->GetPrototype(), nullptr);
    EXPECT_EQ(Text("ViewLabel"), "Preview");
    EXPECT_TRUE(Rows("DoorList").empty());
    ASSERT_EQ(van->mDoors.size(), 1u) << "Ok keeps the door";
    EXPECT_EQ(mod.Read("Prototypes/Vehicles/Cars/van.q4p"), file) << "the opener saves, not the dialog";
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    objects->HideDialog();
}

// Cancel has to restore all three part arrays as they were when the editor was given the vehicle.
// The checks compare prototypes, names and positions and not the addresses of parts, so a restore
// may create the parts anew.
TEST_F(VehicleEditorTest, CancelGivesBackThePartsOfTheOpeningAndPlacedVehiclesRebuildTheirLights) {
    van->AddWheel(small)->mPosition = VisVector_cl(10, 20, 0);
    van->AddDoor(side)->mName = u"driver";
    van->AddSuperstructure(ladder);
    // Placed before the light is added, so its light states lack id 7. The light belongs to the
    // vehicle by the time the editor opens, so the state can only appear on the placed object if
    // Cancel has it rebuild its lights.
    EGenericObject* placed = Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", 100);
    auto light = std::make_unique<ELightDefinition>();
    light->mId = 7;
    van->mLights.push_back(std::move(light));
    EXPECT_EQ(placed->mLightStates.count(7), 0u) << "placed before the light came";
    Edit(van);
    // One wheel is added and the old one removed, which leaves the count at 1 both before and
    // after Cancel. The count alone would prove nothing here; the check that the wheel is the
    // small one again does.
    Add(1, "Big wheel");
    SelectAt("WheelList", 0);
    Send("RemoveWheel", XN_ACTIVATED);
    Add(0, "Back door")->mPosition = VisVector_cl(5, 5, 5);
    Send("EditSuperstructures", XN_ACTIVATED);
    SelectAt("SuperList", 0);
    Send("RemoveSuper", XN_ACTIVATED);
    EXPECT_EQ(van->mWheels.size(), 1u);
    EXPECT_EQ(van->mDoors.size(), 2u);
    EXPECT_TRUE(van->mSuperstructures.empty());
    Send("Cancel", XN_ACTIVATED);
    EXPECT_FALSE(vehicles->IsVisible());
    ASSERT_EQ(van->mWheels.size(), 1u);
    EXPECT_EQ(van->mWheels[0]->mPrototype, small);
    EXPECT_FLOAT_EQ(van->mWheels[0]->mPosition.y, 20.0f);
    ASSERT_EQ(van->mDoors.size(), 1u);
    EXPECT_EQ(van->mDoors[0]->mName, BLWString(u"driver"));
    ASSERT_EQ(van->mSuperstructures.size(), 1u);
    EXPECT_EQ(van->mSuperstructures[0]->mPrototype, ladder);
    EXPECT_EQ(placed->mLightStates.count(7), 1u) << "the placed van's lights were rebuilt";
    // After the parts are restored, the view must not go on pointing at a part selected before
    // Cancel.
    EXPECT_EQ(vehicles->GetView()->GetSelectedPart(), nullptr);
}

TEST_F(VehicleEditorTest, AfterCancelPlacedVehiclesPlayOnWhatTheyPlayed) {
    const std::vector<uint8_t> figureBytes = VisStockMedia::MakeFigureModel();
    // The same model is stored under two names: the plain one is used to load the model and to
    // create the entities, the one in the mod is what the vehicle's model name refers to.
    files.Put(VisStockMedia::kFigureModel, figureBytes);
    mod.WriteBytes(VisStockMedia::kFigureModel, figureBytes);
    VisModel_cl* figure = Vision::Models.LoadModel(VisStockMedia::kFigureModel);
    ASSERT_NE(figure, nullptr);
    van->mModelName = BLWString(u"mod:") + BLWString(VisStockMedia::kFigureModel);
    EGenericObject* driving = Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", 100);
    EGenericObject* parked = Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", 300);
    for (EGenericObject* o : {driving, parked}) {
        // Both vehicles get an entity and an attached controller by hand, so that the only
        // difference between them is that one plays an animation and the other does not.
        o->mEntity = CreateEngineEntity(2, o->mPosition, VisStockMedia::kFigureModel, nullptr);
        ASSERT_NE(o->mEntity, nullptr);
        o->mAnimController.Attach(o->mEntity, false, true);
    }
    van->LoadAnimations(nullptr, true);
    auto info = std::make_unique<EAnimationInfo>();
    info->mName = "walk";
    info->mKind = VIS_MODELANIM_SKELETAL;
    info->mMode = EAnimationInfo::kLooped;
    // Looks up where "walk" lies in the model, as a sequence set and an index within it, because
    // the animation record refers to a sequence by these two numbers.
    for (int set = 0; set < figure->GetSequenceSetCount(); ++set)
        for (int q = 0; q < figure->GetSequenceSet(set)->GetSequenceCount(); ++q)
            if (BLString(figure->GetSequenceSet(set)->GetSequence(q)->GetName()) == "walk")
                info->mSetIndex = set, info->mSequenceIndex = q;
    van->mAnimations[BLString("walk")] = std::move(info);
    driving->PlayAnimation(BLString("walk"), true, false, false);
    ASSERT_NE(driving->mCurrentAnimation, nullptr);
    Edit(van);
    Add(1, "small wheel");
    Send("Cancel", XN_ACTIVATED);
    EXPECT_TRUE(van->mWheels.empty());
    ASSERT_NE(driving->mCurrentAnimation, nullptr) << "plays again";
    // Compared with a fresh lookup and not with a pointer kept from before. Restoring the vehicle
    // may replace its animation records, and a placed object that still held the old record would
    // point at something the prototype no longer owns.
    EXPECT_EQ(driving->mCurrentAnimation, van->FindAnimation("walk")) << "the restored prototype's record";
    EXPECT_EQ(parked->mCurrentAnimation, nullptr) << "played none and plays none";
}

TEST_F(VehicleEditorTest, EditChildsKeepsTheChangesAndTheChildEditorsCancelGoesBackOnlyToItsOwnOpening) {
    Edit(van);
    Add(1, "small wheel");
    // Emptied after the wheel is added, so that the log holds only the steps of the hand-over.
    Log().clear();
    Send("EditChilds", XN_ACTIVATED);
    EXPECT_FALSE(vehicles->IsVisible());
    EXPECT_EQ(vehicles->GetPrototype(), nullptr);
    EChildEditor* children = editor->GetChildEditor();
    EXPECT_TRUE(children->IsVisible());
    EXPECT_EQ(children->GetPrototype(), van);
    // The order of the hand-over counts: the vehicle editor hides first, the child editor then
    // gets the vehicle and is shown, and only at the end does the vehicle editor let go of its
    // prototype. Clearing it earlier would lose the vehicle that is to be passed on.
    EXPECT_EQ(Log(), (std::vector<std::string>{"EVehicleEditor Hide", "EChildEditor SetPrototype",
                                               "EChildEditor Show", "EVehicleEditor SetPrototype"}));
    EXPECT_EQ(g_pXDesktop->GetTopModal(), children->GetHolder()->GetDialog());
    // Added after the child editor has opened, so its Cancel takes this child away. The wheel was
    // there when that editor opened and so belongs to the state it goes back to.
    van->AddChild(Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p"));
    // Send speaks only to the vehicle editor, so this event is built by hand and given to the
    // child editor.
    const XEvent cancel = XEvent::Ints(XN_ACTIVATED, children->Control("Cancel"), 0, 0);
    children->OnEvent(&cancel);
    EXPECT_TRUE(van->mChildren.empty()) << "the child editor's own opening";
    ASSERT_EQ(van->mWheels.size(), 1u) << "the wheel added before stays";
    EXPECT_EQ(van->mWheels[0]->mPrototype, small);
}

TEST_F(VehicleEditorTest, AWheelSetIsFourWheelsAtTheCentreTheFirstAndThirdTurnedTheFirstTwoSteering) {
    Edit(van);
    // A wheel is added first and stays selected, so the test can show that adding a set does not
    // move the selection. It also pushes the set to places 1 to 4 of the array.
    EPrototypeChild* chosen = Add(1, "Big wheel");
    SelectAt("WheelPrototypeList", As<XListBox>("WheelPrototypeList")->FindItem("small wheel"));
    Send("AddWheelSet", XN_ACTIVATED);
    ASSERT_EQ(van->mWheels.size(), 5u);
    EXPECT_EQ(Rows("WheelList"), (std::vector<std::string>{"Big wheel", "small wheel", "small wheel",
                                                           "small wheel", "small wheel"}));
    for (size_t i = 1; i < 5; ++i) {
        const EPrototypeVehicleWheel* w = Wheel(van, i);
        EXPECT_EQ(w->mPrototype, small);
        EXPECT_FLOAT_EQ(Distance(w->mPosition, VisVector_cl(0, 0, 0)), 0.0f) << i;
        // A turned wheel has -1, -1, 1 on the diagonal, half a turn about z. Counted from the
        // start of the set, wheel one is turned and steers, two only steers, three is only turned
        // and four is neither. These pairs differ for each wheel, and the mirrored move of the set
        // builds on them.
        const float turned = (i == 1 || i == 3) ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(w->mRotation(0, 0), turned) << i;
        EXPECT_FLOAT_EQ(w->mRotation(1, 1), turned) << i;
        EXPECT_FLOAT_EQ(w->mRotation(2, 2), 1.0f) << i;
        EXPECT_EQ(w->mSteering, i <= 2) << i;
    }
    EXPECT_EQ(vehicles->GetSelectedWheel(), chosen) << "the selection stays";
    EXPECT_EQ(vehicles->GetView()->GetSelectedPart(), chosen);
    EXPECT_EQ(vehicles->GetView()->GetWheelList().size(), 5u);
    Send("Ok", XN_ACTIVATED);
}

// Every field is given a value other than the one expected of a fresh door, so a field that is not
// copied shows up. The three flags are set to true for the opposite reason: false after the paste
// proves that they are left behind.
TEST_F(VehicleEditorTest, CopiedDoorsPasteIntoAnotherVehicleWithEveryCopiedFieldButTheFlags) {
    EPrototypeDoor* a = dynamic_cast<EPrototypeDoor*>(van->AddDoor(side));
    a->mName = u"left";
    a->mPosition = VisVector_cl(1, 2, 3);
    a->mRotation = VisMath_cl::EulerToMatrix(30, 0, 0);
    a->mBurnStatus = 3;
    a->mAxis = VisVector_cl(0, 1, 0, 1);
    a->mOpenAngle = 70;
    a->mDoorType = 1;
    a->mActionType = 2;
    a->mOpenSound = "creak";
    a->mCloseSound = "slam";
    a->mGroupId = 4;
    a->mEntrance = true;
    a->mInstantiate = true;
    a->mWithCollisionBox = true;
    auto* b = dynamic_cast<EPrototypeDoor*>(van->AddDoor(backDoor));
    b->mName = u"back";
    Edit(van);
    Send("EditDoors", XN_ACTIVATED);
    Send("CopyDoorAll", XN_ACTIVATED);
    EXPECT_TRUE(C("PasteDoor")->IsActive());
    Send("Ok", XN_ACTIVATED);
    // The clipboard outlives Ok and the change of vehicle, which is what makes pasting from the
    // van into the car possible.
    Edit(car);
    for (int round = 0; round < 2; ++round) Send("PasteDoor", XN_ACTIVATED);
    ASSERT_EQ(car->mDoors.size(), 4u) << "twice pasted, twice added";
    EXPECT_EQ(Rows("DoorList"),
              (std::vector<std::string>{"side door", "Back door", "side door", "Back door"}));
    // Each paste appends both doors in their old order, so after two rounds places 0 and 2 hold
    // copies of the first door and places 1 and 3 copies of the second.
    for (size_t i : {0u, 2u}) {
        const EPrototypeDoor* d = Door(car, i);
        EXPECT_EQ(d->mPrototype, side);
        EXPECT_EQ(d->mName, BLWString(u"left"));
        EXPECT_FLOAT_EQ(Distance(d->mPosition, a->mPosition), 0.0f);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(d->mRotation(r, k), a->mRotation(r, k));
        EXPECT_EQ(d->mBurnStatus, 3);
        EXPECT_FLOAT_EQ(d->mAxis.y, 1.0f);
        EXPECT_FLOAT_EQ(d->mAxis.w, 1.0f);
        EXPECT_FLOAT_EQ(d->mOpenAngle, 70.0f);
        EXPECT_EQ(d->mDoorType, 1);
        EXPECT_EQ(d->mActionType, 2);
        EXPECT_EQ(d->mOpenSound, BLString("creak"));
        EXPECT_EQ(d->mCloseSound, BLString("slam"));
        EXPECT_EQ(d->mGroupId, 4);
        EXPECT_FALSE(d->mEntrance) << "not copied";
        EXPECT_FALSE(d->mInstantiate) << "not copied";
        EXPECT_FALSE(d->mWithCollisionBox) << "not copied";
    }
    EXPECT_EQ(Door(car, 3)->mName, BLWString(u"back"));
    EXPECT_EQ(vehicles->GetSelectedDoor(), Door(car, 3)) << "the last pasted";
    EXPECT_EQ(vehicles->GetView()->GetSelectedPart(), Door(car, 3));
    EXPECT_EQ(Text("DoorChildName"), "back");
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleEditorTest, CopyWheelAfterCopyWheelAllLeavesOneWheelAndTouchesNoOtherKind) {
    van->AddWheel(small);
    van->AddWheel(big);
    van->AddDoor(side);
    van->AddSuperstructure(ladder);
    Edit(van);
    Send("EditDoors", XN_ACTIVATED);
    Send("CopyDoorAll", XN_ACTIVATED);
    Send("EditSuperstructures", XN_ACTIVATED);
    Send("CopySuperAll", XN_ACTIVATED);
    Send("EditWheels", XN_ACTIVATED);
    Send("CopyWheelAll", XN_ACTIVATED);
    // The clipboard keeps several parts under one page key. A copy replaces only the entries of
    // its own page, so the count for wheels goes from 2 to 1 while the door and the superstructure
    // stay.
    EXPECT_EQ(vehicles->GetClipboard().count(EVehicleEditor::kWheels), 2u);
    // Copying all wheels needs no selection; copying one does, so its button stays inactive until
    // a row is chosen.
    EXPECT_FALSE(C("CopyWheel")->IsActive()) << "no wheel selected";
    SelectAt("WheelList", 1);
    EXPECT_TRUE(C("CopyWheel")->IsActive());
    Send("CopyWheel", XN_ACTIVATED);
    const auto& clipboard = vehicles->GetClipboard();
    ASSERT_EQ(clipboard.count(EVehicleEditor::kWheels), 1u);
    EXPECT_EQ(clipboard.find(EVehicleEditor::kWheels)->second->mPrototype, big);
    EXPECT_EQ(clipboard.count(EVehicleEditor::kDoors), 1u);
    EXPECT_EQ(clipboard.count(EVehicleEditor::kSuperstructures), 1u);
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleEditorTest, TheDoorControlsShowTheDoorAndStoreWhatIsChosenOrTypedWithEnter) {
    auto* d = dynamic_cast<EPrototypeDoor*>(van->AddDoor(side));
    // An axis the dialog could not have produced. Z is what the group shows when neither x nor y
    // is 1, so it is also the answer for slanted axes like this one.
    d->mAxis = VisVector_cl(0.5f, 0.5f, 0.7f, 1);
    d->mActionType = 3;
    d->mGroupId = 6;
    Edit(van);
    Send("EditDoors", XN_ACTIVATED);
    for (const char* name : {"DoorAxis", "AngleEdit", "DoorType", "DoorGroup", "CopyDoor", "DoorChildName"})
        EXPECT_FALSE(C(name)->IsActive()) << name;
    // With no door selected the typed value is dropped, yet the events are still answered as
    // usual, as the checks inside Type demand.
    Type("AngleEdit", "45", true);
    EXPECT_FLOAT_EQ(d->mOpenAngle, 90.0f) << "no door selected";
    SelectAt("DoorList", 0);
    EXPECT_TRUE(C("DoorAxis")->IsActive());
    EXPECT_EQ(Shown("DoorAxis"), "Z") << "neither x nor y is 1";
    EXPECT_EQ(Shown("DoorActionType"), "Special");
    EXPECT_EQ(Text("DoorGroup"), "6");
    Choose("DoorAxis", "X");
    EXPECT_FLOAT_EQ(Distance(d->mAxis, VisVector_cl(1, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(d->mAxis.w, 1.0f);
    Choose("DoorType", "Sliding");
    EXPECT_EQ(d->mDoorType, 1);
    Choose("DoorActionType", "Equipment");
    EXPECT_EQ(d->mActionType, 1);
    // Typed numbers: as atof and atoi read them, shown again as stored.
    struct Typed {
        const char* box;
        const char* text;
        const char* shown;
    };
    // Read like atof and atoi: "abc" has no number and gives 0, "17x" stops at the x and gives 17.
    // The rows run in order on the same door, so the angle ends at 0 and not at 12.34.
    for (const Typed& t : {Typed{"AngleEdit", "12.34", "12.3"}, Typed{"AngleEdit", "abc", "0.0"},
                           Typed{"DoorGroup", "17x", "17"}}) {
        Type(t.box, t.text, false);
        EXPECT_EQ(Text(t.box), t.text) << "without Enter nothing is read";
        Type(t.box, t.text, true);
        EXPECT_EQ(Text(t.box), t.shown) << t.text;
    }
    EXPECT_FLOAT_EQ(d->mOpenAngle, 0.0f);
    EXPECT_EQ(d->mGroupId, 17);
    Type("DoorOpenSound", "hinge", false);
    EXPECT_EQ(d->mOpenSound, BLString("")) << "waits for Enter";
    Type("DoorOpenSound", "hinge", true);
    Type("DoorCloseSound", "shut", true);
    EXPECT_EQ(d->mOpenSound, BLString("hinge"));
    EXPECT_EQ(d->mCloseSound, BLString("shut"));
    // A value no door can have is refused and the door keeps its own.
    Type("AngleEdit", "1e40", true);
    EXPECT_FLOAT_EQ(d->mOpenAngle, 0.0f);
    // The name is stored with each change and does not wait for Enter, unlike the sounds, the
    // angle and the group.
    Type("DoorChildName", "cab door", false);
    EXPECT_EQ(d->mName, BLWString(u"cab door"));
    // A kind the group does not offer leaves it showing what it showed.
    d->mDoorType = 2;
    // Selecting nothing and then the door again makes the controls fill themselves from it. Type 2
    // has no button, so the group keeps Sliding from the earlier choice.
    SelectAt("DoorList", -1);
    SelectAt("DoorList", 0);
    EXPECT_EQ(Shown("DoorType"), "Sliding");
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleEditorTest, WhatTheDialogSetsIsSavedWithTheVehicleAndReadBack) {
    Edit(van);
    SelectAt("WheelPrototypeList", As<XListBox>("WheelPrototypeList")->FindItem("Big wheel"));
    Send("AddWheelSet", XN_ACTIVATED);
    van->mWheels[2]->mPosition = VisVector_cl(-60, 40, 15);
    Add(0, "Back door");
    // The two escaped bytes are the UTF-8 form of U+00E4. The box takes narrow text and the name
    // is wide, so this covers the conversion as well as the saving.
    Type("DoorChildName", "tail gate \xc3\xa4", false);
    Choose("DoorAxis", "Y");
    Type("AngleEdit", "-75.5", true);
    Choose("DoorActionType", "Person");
    Type("DoorGroup", "3", true);
    Type("DoorOpenSound", "gate_open", true);
    Add(2, "ladder")->mPosition = VisVector_cl(0, 0, 180);
    Send("Ok", XN_ACTIVATED);
    // Ok leaves the file alone, so the test saves the vehicle itself before reading it back.
    ASSERT_TRUE(van->Save());
    // A second object built straight from the file, apart from the vehicle the manager holds, so
    // the checks see what was written and not what is still in memory.
    EPrototypeVehicle back(u"Cars", u"mod:Prototypes/Vehicles/Cars/van.q4p");
    ASSERT_EQ(back.mWheels.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        auto* w = dynamic_cast<EPrototypeVehicleWheel*>(back.mWheels[i].get());
        ASSERT_NE(w, nullptr);
        // A part read from a file has to look up its prototype before mPrototype can be compared.
        ASSERT_TRUE(w->ResolvePrototype());
        EXPECT_EQ(w->mPrototype, big);
        // The set starts at place 0 here, as no wheel was added before it: 0 and 1 steer, 0 and 2
        // are turned.
        EXPECT_EQ(w->mSteering, i < 2) << i;
        EXPECT_FLOAT_EQ(w->mRotation(0, 0), i % 2 ? 1.0f : -1.0f) << i;
    }
    EXPECT_FLOAT_EQ(back.mWheels[2]->mPosition.x, -60.0f);
    EXPECT_FLOAT_EQ(back.mWheels[2]->mPosition.z, 15.0f);
    ASSERT_EQ(back.mDoors.size(), 1u);
    auto* d = dynamic_cast<EPrototypeDoor*>(back.mDoors[0].get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->mName, BLWString(u"tail gate \u00e4"));
    EXPECT_FLOAT_EQ(d->mAxis.y, 1.0f);
    EXPECT_FLOAT_EQ(d->mAxis.x, 0.0f);
    EXPECT_FLOAT_EQ(d->mOpenAngle, -75.5f);
    EXPECT_EQ(d->mActionType, 2);
    EXPECT_EQ(d->mGroupId, 3);
    EXPECT_EQ(d->mOpenSound, BLString("gate_open"));
    ASSERT_EQ(back.mSuperstructures.size(), 1u);
    EXPECT_FLOAT_EQ(back.mSuperstructures[0]->mPosition.z, 180.0f);
}

TEST_F(VehicleEditorTest, PrototypeListsSortWithoutCaseAndPartListsKeepTheArrayOrder) {
    van->AddWheel(small);
    van->AddWheel(big);
    van->AddWheel(small);
    Edit(van);
    EXPECT_EQ(Rows("WheelPrototypeList"),
              (std::vector<std::string>{"alloy wheel", "Big wheel", "small wheel"}));
    EXPECT_EQ(Rows("DoorPrototypeList"), (std::vector<std::string>{"Back door", "side door"}));
    EXPECT_EQ(Rows("SuperPrototypeList"), std::vector<std::string>{"ladder"});
    // The list of parts follows the array and keeps duplicates. Its rows have to match the order
    // of the wheels, so sorting them like the prototypes would break that match.
    EXPECT_EQ(Rows("WheelList"), (std::vector<std::string>{"small wheel", "Big wheel", "small wheel"}));
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleEditorTest, APartPrototypeThatCannotBeLoadedIsLeftOutOfItsList) {
    // Three bytes of an unfinished tag cannot be parsed. The rescan makes the manager notice the
    // file, and the vehicle is fetched again after it.
    mod.WriteBytes("Prototypes/Vehicles/Cars/van_wheel09.q4p", std::vector<uint8_t>{'<', 'P', 'r'});
    GetPrototypeManager()->Rescan();
    van = dynamic_cast<EPrototypeVehicle*>(Prototype(u"mod:Prototypes/Vehicles/Cars/van.q4p"));
    Edit(van);
    EXPECT_EQ(Rows("WheelPrototypeList"),
              (std::vector<std::string>{"alloy wheel", "Big wheel", "small wheel"}));
    EXPECT_TRUE(
        prototest::ConsoleHas("?Prototype not compatible: mod:Prototypes/Vehicles/Cars/van_wheel09.q4p"));
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleEditorTest, APastedPartWhosePrototypeIsGoneIsSkippedWithAMessage) {
    EPrototype* alloy = Prototype(u"mod:Prototypes/Vehicles/Cars/van_wheel03.q4p");
    car->AddWheel(alloy);
    car->AddWheel(small);
    Edit(car);
    Send("CopyWheelAll", XN_ACTIVATED);
    Send("Ok", XN_ACTIVATED);
    // The car's wheels go before the prototype is removed, so no part of the car still refers to
    // it. The clipboard keeps its own copies and can paste after the originals are gone.
    car->mWheels.clear();
    ASSERT_TRUE(GetPrototypeManager()->RemovePrototype(alloy, false));
    Edit(van);
    Send("PasteWheel", XN_ACTIVATED);
    EXPECT_TRUE(
        prototest::ConsoleHas("!Paste: prototype mod:Prototypes/Vehicles/Cars/van_wheel03.q4p not found"));
    // One missing prototype does not stop the paste: the alloy wheel comes first, is reported and
    // skipped, and the small one after it is still added and selected.
    ASSERT_EQ(van->mWheels.size(), 1u) << "the other wheel is pasted";
    EXPECT_EQ(van->mWheels[0]->mPrototype, small);
    EXPECT_EQ(vehicles->GetSelectedWheel(), Wheel(van, 0));
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleEditorTest, SixtyFourWheelsAreListedMovedTogetherAndCancelledWhole) {
    // Each wheel gets its own x, from 0 to 63, so that a move which sets positions instead of
    // adding to them would show.
    for (int i = 0; i < 64; ++i) van->AddWheel(i % 2 ? small : big)->mPosition = VisVector_cl(float(i), 0, 0);
    Edit(van);
    EXPECT_EQ(Rows("WheelList").size(), 64u);
    int x = 0, y = 0;
    ViewCentre(x, y);
    Drag(0, x, y, 30, 30, {kCtrl});
    // Wheel 0 started at the origin, so its position after the drag is the offset itself. The
    // others have to show the same offset within a small tolerance, as float sums at different
    // sizes round differently. No wheel was selected: Ctrl moves the whole set regardless.
    const float dx = van->mWheels[0]->mPosition.x - 0.0f, dy = van->mWheels[0]->mPosition.y;
    EXPECT_GT(std::hypot(dx, dy), 1.0f);
    for (int i = 0; i < 64; ++i) {
        EXPECT_NEAR(van->mWheels[size_t(i)]->mPosition.x, float(i) + dx, 1e-3f) << i;
        EXPECT_NEAR(van->mWheels[size_t(i)]->mPosition.y, dy, 1e-3f) << i;
    }
    Send("Cancel", XN_ACTIVATED);
    ASSERT_EQ(van->mWheels.size(), 64u);
    EXPECT_FLOAT_EQ(van->mWheels[63]->mPosition.x, 63.0f);
}

TEST_F(VehicleEditorTest, ButtonsWithoutWhatTheyNeedDoNothingAndStillAnswerHandled) {
    // No vehicle has been set yet, so these events arrive with nothing to work on. Send checks
    // that each is still reported as handled.
    for (const char* name : {"AddWheel", "RemoveWheel", "AddWheelSet", "CopyWheel", "CopyWheelAll",
                             "PasteWheel", "AddDoor", "RemoveDoor", "CopyDoor", "CopyDoorAll", "PasteDoor",
                             "DoorAxis", "DoorType", "DoorActionType", "Ok", "Cancel", "EditChilds"})
        Send(name, XN_ACTIVATED);
    // An activation without a sender counts as handled too, while a key release is passed on.
    const XEvent stray = XEvent::Ints(XN_ACTIVATED, nullptr, 0, 0);
    EXPECT_TRUE(vehicles->OnEvent(&stray));
    const XEvent other = XEvent::Ints(XN_KEYUP, C("AngleEdit"), 75, 0);
    EXPECT_FALSE(vehicles->OnEvent(&other));
    Edit(van);
    // Now there is a vehicle but no row chosen in the prototype list, the second thing the add
    // buttons need.
    Send("AddWheel", XN_ACTIVATED);
    Send("RemoveWheel", XN_ACTIVATED);
    Send("AddWheelSet", XN_ACTIVATED);
    EXPECT_TRUE(van->mWheels.empty()) << "no prototype chosen";
    Send("Ok", XN_ACTIVATED);
    EXPECT_TRUE(van->mWheels.empty());
}

// ---- the preview ----------------------------------------------------------------------

class VehicleViewTest : public VehicleEditorTest {
protected:
    void SetUp() override {
        VehicleEditorTest::SetUp();
        view = vehicles->GetView();
    }
    VehicleEditorView* view = nullptr;
};

TEST_F(VehicleViewTest, AnAltDragChangesOnlyTheHeightAndCtrlAltRaisesEveryWheelAlike) {
    for (bool objectSnap : {false, true}) {
        // The round before ended with Ok, so the editor has let go of the vehicle and its parts
        // may be replaced.
        van->mWheels.clear();
        EPrototypeChild* a = van->AddWheel(small);
        EPrototypeChild* b = van->AddWheel(small);
        b->mPosition = VisVector_cl(40, 0, 10);
        Edit(van);
        // The check box keeps its state between rounds, so it is clicked only when it differs from
        // what the round needs.
        if (objectSnap != As<XCheckBox>("ObjectSnap")->IsChecked()) ClickOn("ObjectSnap");
        EXPECT_EQ(view->mObjectSnap, objectSnap);
        SelectAt("WheelList", 0);
        int x = 0, y = 0;
        ViewCentre(x, y);
        Drag(0, x, y, 0, -40, {kAlt});
        EXPECT_FLOAT_EQ(a->mPosition.x, 0.0f);
        EXPECT_FLOAT_EQ(a->mPosition.y, 0.0f);
        EXPECT_GT(a->mPosition.z, 1.0f) << "up the screen is up";
        EXPECT_FLOAT_EQ(b->mPosition.z, 10.0f) << "the other wheel stays";
        // The height after the first drag is kept, because the second drag is to be judged by its
        // own change and not by the total.
        const float az = a->mPosition.z;
        Drag(0, x, y, 0, 30, {kCtrl, kAlt});
        const float dz = a->mPosition.z - az;
        EXPECT_LT(dz, -1.0f) << "down the screen is down";
        EXPECT_FLOAT_EQ(b->mPosition.z - 10.0f, dz) << "both by the same";
        EXPECT_FLOAT_EQ(b->mPosition.x, 40.0f);
        // Static so that the result of the first round is still there in the second. This depends
        // on the loop running without object snap first and with it afterwards, over the same two
        // drags.
        static VisVector_cl unsnapped;
        if (!objectSnap)
            unsnapped = a->mPosition;
        else
            EXPECT_FLOAT_EQ(Distance(a->mPosition, unsnapped), 0.0f) << "object snap moves nothing";
        Send("Ok", XN_ACTIVATED);
    }
}

TEST_F(VehicleViewTest, AWheelSetMoveIsChosenAtThePressAndAPartMoveIgnoresALaterCtrl) {
    EPrototypeChild* w = van->AddWheel(small);
    EPrototypeChild* other = van->AddWheel(small);
    Edit(van);
    SelectAt("WheelList", 0);
    int x = 0, y = 0;
    ViewCentre(x, y);
    // Ctrl at the press, let go during the drag: nothing moves until the release.
    input.keysDown.insert(kCtrl);
    Frame(x, y);
    Press(x, y, 0);
    EXPECT_TRUE(view->IsMovingWheels());
    input.keysDown.clear();
    Frame(x + 30, y + 20);
    Frame(x + 50, y + 30);
    EXPECT_FLOAT_EQ(Distance(w->mPosition, VisVector_cl(0, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(Distance(other->mPosition, VisVector_cl(0, 0, 0)), 0.0f);
    Release(x + 50, y + 30, 0);
    EXPECT_FALSE(view->IsMovingWheels());
    // A plain press, then Ctrl held: nothing moves either.
    Frame(x, y);
    Press(x, y, 0);
    input.keysDown.insert(kCtrl);
    Frame(x + 30, y + 20);
    input.keysDown.clear();
    Release(x + 30, y + 20, 0);
    EXPECT_FLOAT_EQ(Distance(w->mPosition, VisVector_cl(0, 0, 0)), 0.0f);
    EXPECT_FLOAT_EQ(Distance(other->mPosition, VisVector_cl(0, 0, 0)), 0.0f);
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleViewTest, WithoutWheelsCtrlOrShiftStartsNoWheelMoveAndAPlainDragMovesThePart) {
    // Either key at the press would start a move of the wheel set if there were wheels. The van
    // has none, and the plain drag afterwards shows that the refused start leaves nothing behind
    // that blocks the next one.
    for (int key : {kCtrl, kShift}) {
        van->mDoors.clear();
        EPrototypeChild* door = van->AddDoor(side);
        Edit(van);
        Send("EditDoors", XN_ACTIVATED);
        SelectAt("DoorList", 0);
        int x = 0, y = 0;
        ViewCentre(x, y);
        input.keysDown.insert(key);
        Frame(x, y);
        Press(x, y, 0);
        EXPECT_FALSE(view->IsMovingWheels()) << key;
        input.keysDown.clear();
        Release(x, y, 0);
        Drag(0, x, y, 30, 20);
        EXPECT_GT(std::hypot(door->mPosition.x, door->mPosition.y), 1.0f) << key;
        Send("Ok", XN_ACTIVATED);
    }
}

TEST_F(VehicleViewTest, TheFirstStepMeasuresFromTheCameraPlaneToTheGroundSoAHighPartJumps) {
    // Off the view's centre the two picks of one pixel part along the ray: a part at the
    // look-at height hardly moves on a one-pixel step, one far above it jumps.
    float moved[2] = {};
    for (int i = 0; i < 2; ++i) {
        van->mSuperstructures.clear();
        EPrototypeChild* part = van->AddSuperstructure(ladder);
        part->mPosition = VisVector_cl(0, 0, i ? 300.0f : 0.0f);
        Edit(van);
        Send("EditSuperstructures", XN_ACTIVATED);
        SelectAt("SuperList", 0);
        int x = 0, y = 0;
        ViewCentre(x, y);
        // Away from the middle, so that the ray through the pixel is slanted and the two heights
        // give different points.
        x += 120, y += 80;
        Frame(x, y);
        Press(x, y, 0);
        Frame(x + 1, y);
        Release(x + 1, y, 0);
        moved[i] = std::hypot(part->mPosition.x, part->mPosition.y);
        EXPECT_FLOAT_EQ(part->mPosition.z, i ? 300.0f : 0.0f) << "the height stays";
        Send("Ok", XN_ACTIVATED);
    }
    EXPECT_LT(moved[0], 3.0f);
    EXPECT_GT(moved[1], 10.0f);
    // The ratio adds to the fixed limits: had the low part moved 2.5, the high one would need more
    // than 12.5, so a general growth of all steps could not pass for the jump.
    EXPECT_GT(moved[1], 5.0f * moved[0]);
}

TEST_F(VehicleViewTest, ShiftMovesTheWheelSetMirroredWideningTrackAndWheelbaseAlike) {
    Edit(van);
    Add(1, "small wheel");
    SelectAt("WheelPrototypeList", As<XListBox>("WheelPrototypeList")->FindItem("small wheel"));
    Send("AddWheelSet", XN_ACTIVATED);
    ASSERT_EQ(van->mWheels.size(), 5u);
    // The wheel added first goes again, so the set lies at places 0 to 3. It is taken from the
    // vehicle directly and not through the editor, hence the refresh of the preview before the
    // drag.
    van->RemoveWheel(van->mWheels[0].get());
    view->RefreshPreview();
    int x = 0, y = 0;
    ViewCentre(x, y);
    Drag(0, x, y, 40, 25, {kShift});
    const VisVector_cl o3 = van->mWheels[3]->mPosition;
    ASSERT_GT(std::hypot(o3.x, o3.y), 1.0f);
    // Wheel 3 (not steering, not turned) moves by o itself; the others mirror it.
    struct Case {
        size_t wheel;
        float sx, sy;
    };
    // The signs follow from the two marks of the set: a steering wheel gets x reversed, a turned
    // one y. If wheel 3 moves by 8, 5, then wheel 0 goes to -8, -5, wheel 1 to -8, 5 and wheel 2
    // to 8, -5.
    for (const Case& c : {Case{0, -1, -1}, Case{1, -1, 1}, Case{2, 1, -1}, Case{3, 1, 1}}) {
        const VisVector_cl& p = van->mWheels[c.wheel]->mPosition;
        EXPECT_NEAR(p.x, c.sx * o3.x, 1e-3f) << c.wheel;
        EXPECT_NEAR(p.y, c.sy * o3.y, 1e-3f) << c.wheel;
        EXPECT_FLOAT_EQ(p.z, 0.0f) << c.wheel;
    }
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleViewTest, RightDragsTurnAboutXYOrZSnapToFortyFiveDegreesAndOnlyTheReleaseIsHandled) {
    struct Case {
        int key;
        VisVector_cl axis;
    };
    for (bool snap : {false, true})
        for (const Case& c : {Case{kShift, VisVector_cl(1, 0, 0)}, Case{kCtrl, VisVector_cl(0, 1, 0)},
                              Case{0, VisVector_cl(0, 0, 1)}}) {
            van->mSuperstructures.clear();
            EPrototypeChild* part = van->AddSuperstructure(ladder);
            Edit(van);
            Send("EditSuperstructures", XN_ACTIVATED);
            SelectAt("SuperList", 0);
            if (snap != As<XCheckBox>("AngleSnap")->IsChecked()) ClickOn("AngleSnap");
            int x = 0, y = 0;
            ViewCentre(x, y);
            if (c.key)
                Drag(1, x + 60, y + 10, -50, 70, {c.key});
            else
                Drag(1, x + 60, y + 10, -50, 70);
            const VisMatrix3x3_cl& r = part->mRotation;
            // A rotation leaves its own axis where it is, so this finds the axis without knowing
            // the angle.
            EXPECT_LT(Distance(r * c.axis, c.axis), 1e-3f) << "the axis stays, key " << c.key;
            // The diagonal of a rotation adds up to 1 plus twice the cosine of its angle. A sum
            // under 2.99 means a turn of more than about 5.7 degrees.
            EXPECT_LT(r(0, 0) + r(1, 1) + r(2, 2), 2.99f) << "turned, key " << c.key;
            if (snap) {
                const VisVector_cl e = VisMath_cl::MatrixToEuler(r);
                // A snapped angle is a whole multiple of 45, so dividing leaves nearly nothing
                // after the point: 90 gives 2, while 60 would give 1.33 and fail.
                for (float angle : {e.x, e.y, e.z})
                    EXPECT_NEAR(angle / 45.0f, std::round(angle / 45.0f), 1e-3f) << c.key << " " << angle;
            }
            Send("Ok", XN_ACTIVATED);
        }
    // Of the button events only the right release is the view's.
    Edit(van);
    struct Answer {
        int type;
        bool handled;
    };
    // The events go straight to the view. Only the release of the right button is answered as
    // handled; the other three are passed on.
    for (const Answer& a :
         {Answer{XI_LDOWN, false}, Answer{XI_LUP, false}, Answer{XI_RDOWN, false}, Answer{XI_RUP, true}}) {
        const XEvent e = XEvent::Floats(a.type, view, 100, 100);
        EXPECT_EQ(view->OnInput(&e), a.handled) << a.type;
    }
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleViewTest, ATurnOfLessThanTheLeastSweepChangesNothing) {
    EPrototypeChild* part = van->AddSuperstructure(ladder);
    Edit(van);
    Send("EditSuperstructures", XN_ACTIVATED);
    SelectAt("SuperList", 0);
    int x = 0, y = 0;
    ViewCentre(x, y);
    // Part positions are relative to the origin of the view, so the origin is added to get the
    // point the turn goes around.
    const VisVector_cl centre = VehicleEditorView::Origin() + part->mPosition;
    // Follows the pick ray to the level plane through the part and gives the hit relative to the
    // part's middle. With the eye at height 100, the part at 0 and a ray falling 0.5 per unit, t
    // is 200. The ray must not be level, or the division has no answer.
    auto onPlane = [&](float sx, float sy) {
        const VisVector_cl d = view->GetPickRay(sx, sy);
        const float t = (centre.z - view->mEye.z) / d.z;
        return VisVector_cl(view->mEye.x + d.x * t - centre.x, view->mEye.y + d.y * t - centre.y, 0);
    };
    auto sweep = [&](float dx) {
        const VisVector_cl a = onPlane(float(x + 60), float(y + 10)),
                           b = onPlane(float(x + 60) + dx, float(y + 10));
        // The angle between the two directions in radians. Rounding can push the cosine slightly
        // past 1, where acos gives no number, hence the clamp.
        return std::acos(
            std::clamp((a.x * b.x + a.y * b.y) / std::hypot(a.x, a.y) / std::hypot(b.x, b.y), -1.0f, 1.0f));
    };
    // Scales a one-pixel sweep to about 0.005 radians: if one pixel sweeps 0.01, dx is half a
    // pixel. The next line confirms that the result really stays that small.
    const float dx = 0.005f / sweep(1.0f);
    ASSERT_LT(sweep(dx), 0.008f);
    Frame(x + 60, y + 10);
    Press(x + 60, y + 10, 1);
    // Sent directly because the pointer helpers take whole pixels and this step is a fraction of
    // one.
    const XEvent small = XEvent::Floats(XI_MOVE, view, float(x + 60) + dx, float(y + 10));
    EXPECT_FALSE(view->OnInput(&small));
    Release(x + 60, y + 10, 1);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(part->mRotation(r, k), r == k ? 1.0f : 0.0f);
    // The larger drag is the counterpart: it does turn the part, and leaves exactly one undo entry
    // with the text for a rotation.
    ClearUndoHistory();
    Drag(1, x + 60, y, -30, 50);
    ASSERT_EQ(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(std::string(EUndoDialog::GetEntry(0)->GetDescription().GetText()), "Rotate vehicle-part");
    Send("Ok", XN_ACTIVATED);
}

TEST_F(VehicleViewTest, TheFrameRendersWhileShownAndHidesTheEntitiesAgain) {
    van->AddWheel(small);
    // The update is harmless while the dialog is closed: no frame is drawn, so the count still
    // starts at 0 when the editor opens.
    vehicles->UpdatePreview();
    EXPECT_EQ(view->GetRenderCount(), 0) << "closed";
    Edit(van);
    vehicles->UpdatePreview();
    EXPECT_EQ(view->GetRenderCount(), 1);
    // The one child entity is the wheel. It goes when Ok clears the preview, though the wheel
    // itself stays in the vehicle.
    EXPECT_EQ(view->GetModel().GetChildEntityCount(), 1);
    Send("Ok", XN_ACTIVATED);
    EXPECT_EQ(view->GetModel().GetChildEntityCount(), 0) << "the preview is cleared";
}

} // namespace
