// The properties dialog of a placed object: what it shows by the object's kind, the
// changes made at once and put back by Cancel, those kept for Ok, the vehicle's delays
// and start point, the preview's children, and the changes reaching the saved map.

#include "editor/prototypes/childactivator.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/framework/editor.h"
#include "editor/framework/toolbar.h"
#include "editor/prototypes/objecttraitseditors.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "platform/engine/vstockmedia.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;

// Drives the properties dialog through the real editor: objects are placed in the scene, OpenOn
// opens the dialog on one, and the helpers then click, choose and type as a user would. Clicks go
// through the desktop by screen position, while list choices and typed text are set on the control
// and reported to its listener by hand. The tests then compare three things: the controls, the
// object itself and the preview model, since some changes reach the object at once and others wait
// for Ok.
class ChildActivatorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        // These prototypes are written before the base class sets up, so they are already in the
        // mod folder when the editor is made. Moving them below that call would leave their
        // discovery to a later scan.
        mod.WriteXml("Prototypes/Persons/Civil/walker.q4p", Proto("walker"));
        mod.WriteXml("Prototypes/Vehicles/Cars/van.q4p", Proto("van"));
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_floor.q4p", Proto("shop"));
        EditorSceneTest::SetUp();
        RegisterPhysicsEntityTypes();
        ECommandManager::CreateInstance();
        struct Command {
            const char* name;
            int group;
        };
        // The groups decide the order in the command tests: Heal is alone in group 1, and the
        // other three share group 0. The group is set before Init is called, so Init already sees
        // the final value.
        for (const Command& c :
             {Command{"Heal", 1}, Command{"MoveTo", 0}, Command{"Extinguish", 0}, Command{"cut", 0}}) {
            auto* command = new ECommand(c.name);
            command->mGroup = c.group;
            command->Init();
        }
        dialog = editor->GetChildActivator();
        ASSERT_NE(dialog, nullptr);
        crate = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    }
    void TearDown() override {
        // The scene goes first and the command manager last, because the command entries of placed
        // objects point at the commands.
        EditorSceneTest::TearDown();
        ECommandManager::DestroyInstance();
    }

    XElement* C(const char* name) const { return dialog->Control(name); }
    // A missing control or one of another kind gives null and records a failure with its name. The
    // expectation doesn't stop the test, so the name is in the log before a caller uses the
    // pointer.
    template <class T>
    T* As(const char* name) const {
        auto* control = dynamic_cast<T*>(C(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void OpenOn(EGenericObject* object) {
        dialog->Open(object);
        dialog->Show(true);
        g_pXDesktop->Draw();
    }
    // Clicks the middle of the control by screen position, so whatever lies on top there gets the
    // click, as for a user. A control at x 100 with width 41 is clicked at x 120. The frame before
    // the click brings the mouse there first. A failed assertion leaves only this helper, and the
    // calling test goes on.
    void ClickAt(const XElement* e) {
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->IsVisible());
        const XRect r = e->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    void ClickOn(const char* name) { ClickAt(C(name)); }
    // A cell of the list's row whose text column begins with the text.
    XElement* Cell(const char* list, const std::string& text, int column, int textColumn = 1) {
        // Matches the start of the cell text, because rows carry more than the name: "hall" finds
        // "hall F" and "Light 1" finds "Light 1 " with its trailing space. The first matching row
        // wins. Lists that keep their name in another column pass it as textColumn, as the fire
        // list does with 2.
        auto* l = As<XColumnList>(list);
        for (int i = 0; i < l->GetRowCount(); ++i) {
            XColumnListRow* row = l->GetRowAt(i);
            if (std::string(row->GetCell(textColumn)->GetText().GetText()).rfind(text, 0) == 0)
                return row->GetCell(column);
        }
        ADD_FAILURE() << list << " has no row " << text;
        return nullptr;
    }
    std::vector<std::string> Rows(const char* list, int column = 1) {
        std::vector<std::string> rows;
        auto* l = As<XColumnList>(list);
        for (int i = 0; i < l->GetRowCount(); ++i)
            rows.emplace_back(l->GetRowAt(i)->GetCell(column)->GetText().GetText());
        return rows;
    }
    std::string Selected(const char* drop) {
        auto* d = As<XDropList>(drop);
        const char* text = d->GetSelected() >= 0 ? d->GetItemText(d->GetSelected()) : nullptr;
        return text ? text : "<none>";
    }
    // Selects the item and then sends the change event to the list's listener itself, so the
    // dialog reacts the same whether or not Select reports anything. An unknown text fails before
    // anything is selected.
    void Choose(const char* drop, const char* text) {
        auto* d = As<XDropList>(drop);
        ASSERT_GE(d->FindItem(text), 0) << text;
        d->Select(d->FindItem(text));
        const XEvent e = XEvent::Ints(XN_CHANGED, d, d->GetSelected(), 0);
        d->GetListener()->OnEvent(&e);
    }
    // Only moves the selection and sends no event. That is enough for the command buttons, which
    // act on the row selected at the time of the click.
    void PickRow(const char* list, const char* text) {
        auto* l = As<XListBox>(list);
        ASSERT_GE(l->FindItem(text), 0) << text;
        l->Select(l->FindItem(text), 0);
    }
    std::vector<std::string> Items(const char* list) {
        std::vector<std::string> items;
        auto* l = As<XListBox>(list);
        for (int i = 0; i < l->GetCount(); ++i) items.emplace_back(l->GetItemTextAt(i));
        return items;
    }
    // Reads the commands straight from the object, group by group, so a test can tell the object's
    // real order from the order shown in the list box.
    static std::vector<std::string> Commands(const EGenericObject& o) {
        std::vector<std::string> names;
        for (const auto& [group, entries] : o.mCommands)
            for (const auto& entry : entries) names.emplace_back(entry.mCommand->GetName().GetText());
        return names;
    }
    // The index is the place of the button in its group, not the stored value. For BurnStatus,
    // button 1 gives state 2; for Placement, button 3 gives mode 3.
    XRadioButton* Radio(const char* group, int index) {
        return As<XRadioGroup>(group)->GetButtons()[size_t(index)];
    }
    // A crate with two children: a lid shown in the normal and half-burned states, a
    // bench in the burned state only.
    EGenericObject* CrateWithChildren() {
        // Children without a model that loads are switched off by the object.
        const std::vector<uint8_t> box = VisStockMedia::MakeBoxModel();
        // The box model is put in both file sources, and both child prototypes are pointed at it
        // before the crate is placed. Without a model that loads, the enable calls below would
        // have no lasting effect.
        files.Put(VisStockMedia::kBoxModel, box);
        mod.WriteBytes(VisStockMedia::kBoxModel, box);
        for (const char16_t* path :
             {u"mod:Prototypes/Objects/Misc/bench.q4p", u"mod:Prototypes/Houses/Town/hall.q4p"})
            Prototype(path)->mModelName = BLWString(VisStockMedia::kBoxModel);
        EPrototypeChild* lid = crate->AddChild(Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p"));
        // The burn status is a set of bits: 1 normal, 2 half-burned, 4 burned. So 3 is normal and
        // half-burned, and 4 is burned only. The second child is the hall prototype, not the
        // bench.
        lid->mBurnStatus = 3;
        EPrototypeChild* last = crate->AddChild(Prototype(u"mod:Prototypes/Houses/Town/hall.q4p"));
        last->mBurnStatus = 4;
        EGenericObject* object = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
        // The two children start in different states, one on and one off. A Cancel that switched
        // all on or all off would therefore be noticed.
        object->SetChildEnabledByRecord(lid, true);
        object->SetChildEnabledByRecord(last, false);
        return object;
    }

    EChildActivator* dialog = nullptr;
    EPrototype* crate = nullptr;
};

using Names = std::vector<std::string>;

// Takes the user's way in, from the selection through the toolbar button, where the other tests
// call Open directly. It also checks both ends of a session: the dialog is the top modal window
// while open, and closing it clears the object, the preview's prototype and the modal stack.
TEST_F(ChildActivatorTest, TheToolbarButtonOpensTheDialogOnTheFirstSelectedObject) {
    EGenericObject* first = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    first->SetName(BLWString(u"Crate One"));
    S().Select(first, false);
    XElement* button = editor->GetToolbar()->FindControl("Properties");
    ASSERT_NE(button, nullptr);
    ClickAt(button);
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetObject(), first);
    XDialog* window = dialog->GetHolder()->GetDialog();
    EXPECT_EQ(g_pXDesktop->GetTopModal(), window);
    EXPECT_STREQ(window->GetText().GetText(), "Object Properties");
    EXPECT_STREQ(C("ViewLabel")->GetText().GetText(), "Misc/crate");
    EXPECT_STREQ(C("Objname")->GetText().GetText(), "Crate One");
    // The preview stands in the window at (5, 20) of its client area.
    ChildActivatorView* view = dialog->GetView();
    ASSERT_NE(view, nullptr);
    // The view's place is measured from the client area of the window, so the check holds wherever
    // the dialog stands on the screen.
    EXPECT_EQ(view->GetRect().x - window->GetClientRect().x, 5);
    EXPECT_EQ(view->GetRect().y - window->GetClientRect().y, 20);
    EXPECT_EQ(view->GetRect().width, 512);
    EXPECT_EQ(view->GetModel().GetPrototype(), crate);
    ClickOn("Cancel");
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetObject(), nullptr) << "no object is kept after closing";
    EXPECT_EQ(view->GetModel().GetPrototype(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
}

TEST_F(ChildActivatorTest, ControlsFollowTheKindOfTheObject) {
    struct Case {
        const char16_t* path;
        bool terrainClass; // label and list shown
        bool burnStatus;   // the burn radios active
        bool vehicle;      // start point, delays and mark shown
        bool ceiling;      // "HideCeiling" shown
    };
    // One object of each kind. The burn radios are active for the plain object and both kinds of
    // house, but not for the person or the vehicle. Only the open house shows the ceiling box, and
    // only the vehicle shows the terrain class and the delays.
    const Case cases[] = {{u"mod:Prototypes/Objects/Misc/crate.q4p", false, true, false, false},
                          {u"mod:Prototypes/Persons/Civil/walker.q4p", false, false, false, false},
                          {u"mod:Prototypes/Vehicles/Cars/van.q4p", true, false, true, false},
                          {u"mod:Prototypes/Houses/Town/hall.q4p", false, true, false, false},
                          {u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p", false, true, false, true}};
    float x = 100;
    for (const Case& c : cases) {
        EGenericObject* object = Place(c.path, x += 200);
        OpenOn(object);
        const std::string name = BLWString(c.path).ToNarrow().GetText();
        EXPECT_EQ(C("TerrainClass")->IsVisible(), c.terrainClass) << name;
        EXPECT_EQ(C("TerrainClassLabel")->IsVisible(), c.terrainClass) << name;
        EXPECT_EQ(C("BurnStatus")->IsActive(), c.burnStatus) << name;
        EXPECT_EQ(C("HideCeiling")->IsVisible(), c.ceiling) << name;
        for (const char* control :
             {"StartDelayM", "StartDelayP", "StartDelay", "StartDelayLabel", "ReturnDelayM", "ReturnDelayP",
              "ReturnDelay", "ReturnDelayLabel", "IsSupplieUnit", "StartEntryPointLabel"})
            EXPECT_EQ(C(control)->IsVisible(), c.vehicle) << name << " " << control;
        // The start point list is checked for being active, whereas its label and the delay
        // controls above are checked for being visible.
        EXPECT_EQ(C("StartEntryPoint")->IsActive(), c.vehicle) << name;
        EXPECT_FALSE(C("EnablePhysics")->IsActive()) << name << ": no physics geometry";
        ClickOn("Cancel");
    }
}

// The stored value is not the place in the list: Airplane is item 7 but is stored as 8. Class 7
// has no item of its own, so the list shows "none" for it, and Ok without a choice must not write
// that "none" back over the 7.
TEST_F(ChildActivatorTest, AVehicleOfClassSevenShowsNoneAndAChosenNameStoresItsValue) {
    auto* van = dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", 100));
    ASSERT_NE(van, nullptr);
    van->mTerrainClass = 7;
    OpenOn(van);
    EXPECT_EQ(Selected("TerrainClass"), "none");
    ClickOn("Ok");
    EXPECT_EQ(van->mTerrainClass, 7) << "shown as none, kept until a name is chosen";
    OpenOn(van);
    auto* list = As<XDropList>("TerrainClass");
    Names offered;
    for (int i = 0; i < list->GetCount(); ++i) offered.emplace_back(list->GetItemTextAt(i));
    EXPECT_EQ(offered, (Names{"none", "Car", "Truck", "Offroad", "Track", "Boat", "Ship", "Airplane"}));
    Choose("TerrainClass", "Airplane");
    EXPECT_EQ(van->mTerrainClass, 8);
    ClickOn("Ok");
    EXPECT_EQ(van->mTerrainClass, 8);
    // Names and values both ways.
    EXPECT_EQ(EChildActivator::TerrainClassFromName("DIVER"), 7);
    EXPECT_EQ(EChildActivator::TerrainClassFromName("animal"), 13);
    EXPECT_EQ(EChildActivator::TerrainClassFromName("Tank"), 0);
    EXPECT_STREQ(EChildActivator::TerrainClassName(7), "none");
    EXPECT_STREQ(EChildActivator::TerrainClassName(13), "Animal");
    EXPECT_STREQ(EChildActivator::TerrainClassName(11), "none");
}

TEST_F(ChildActivatorTest, DelayButtonsStepByATenthOrByWholeSecondsWhileHeldAndOnlyMinusStopsNearZero) {
    auto* van = dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", 100));
    ASSERT_NE(van, nullptr);
    struct Case {
        float start;
        const char* button;
        bool held;
        const char* shown;
    };
    // A click steps by 0.1 and a held button by 1. Minus does not go down to zero: 0.1 clicked
    // stays 0.1 and 1.0 held stays 1.0, while 1.5 held gives 0.5. Plus goes on past 999, to 999.1.
    // The start of 0.05 reads "0.1" because the text has one decimal.
    const Case cases[] = {{0.1f, "StartDelayM", false, "0.1"},   {0.2f, "StartDelayM", false, "0.1"},
                          {1.0f, "StartDelayM", true, "1.0"},    {1.5f, "StartDelayM", true, "0.5"},
                          {50.0f, "StartDelayP", true, "51.0"},  {999.0f, "StartDelayP", false, "999.1"},
                          {0.05f, "ReturnDelayM", false, "0.1"}, {3.0f, "ReturnDelayP", false, "3.1"}};
    for (const Case& c : cases) {
        // Both delays are set anew in each round, since the Ok at the end of the previous round
        // has written to the vehicle. The last round leaves the arrival delay at 3.0 and changes
        // only the return delay, which is why the cancelled edit below expects 3.0.
        van->mArrivalDelay = van->mReturnDelay = c.start;
        OpenOn(van);
        const bool start = std::string(c.button).rfind("Start", 0) == 0;
        XElement* button = C(c.button);
        if (c.held) {
            // Holding is simulated by sending the held event to the button's listener, with no
            // mouse press, so the one-second step is tested without the click's own tenth.
            const XEvent held = XEvent::Ints(XN_HELD, button, 600, 0);
            EXPECT_TRUE(button->GetListener()->OnEvent(&held));
        } else {
            ClickAt(button);
        }
        EXPECT_STREQ(C(start ? "StartDelay" : "ReturnDelay")->GetText().GetText(), c.shown)
            << c.start << " " << c.button << (c.held ? " held" : "");
        EXPECT_EQ(start ? van->mArrivalDelay : van->mReturnDelay, c.start) << "the vehicle waits for Ok";
        ClickOn("Ok");
    }
    // A typed delay reaches the vehicle with Ok; Cancel drops it.
    OpenOn(van);
    As<XEditBox>("StartDelay")->SetText("12.5");
    const XEvent typed = XEvent::Ints(XN_CHANGED, C("StartDelay"), 0, 0);
    C("StartDelay")->GetListener()->OnEvent(&typed);
    ClickOn("Cancel");
    EXPECT_EQ(van->mArrivalDelay, 3.0f);
    OpenOn(van);
    As<XEditBox>("StartDelay")->SetText("12.5");
    C("StartDelay")->GetListener()->OnEvent(&typed);
    // The box is set without an event sent by the test. Ok stores it on the vehicle as
    // mWaitForMission, together with the typed delay.
    As<XCheckBox>("IsSupplieUnit")->SetChecked(true);
    ClickOn("Ok");
    EXPECT_EQ(van->mArrivalDelay, 12.5f);
    EXPECT_TRUE(van->mWaitForMission);
}

TEST_F(ChildActivatorTest, AllOnDarkensByTheHalfWhileTheBurnRadioAppliesFourFifths) {
    EGenericObject* object = CrateWithChildren();
    OpenOn(object);
    // Button 1 sets burn state 2, and the object is darkened at once: 1 - 0.2 is 0.8, kept as 0.8
    // * 0.8 = 0.64. Switching all children on then replaces this with 0.5 * 0.8 = 0.4, so the two
    // controls do not share one amount.
    ClickAt(Radio("BurnStatus", 1));
    EXPECT_EQ(object->mBurnState, 2);
    EXPECT_FLOAT_EQ(object->mDarken, 0.8f * 0.8f) << "1 - 0.2, kept as 0.8 times the value";
    ClickOn("ChildEnableAll");
    EXPECT_FLOAT_EQ(object->mDarken, 0.5f * 0.8f);
    for (const auto& child : crate->mChildren) EXPECT_TRUE(object->IsChildEnabled(child.get()));
    EXPECT_EQ(Rows("ChildList", 0).size(), 2u);
    ClickOn("ChildDisableAll");
    for (const auto& child : crate->mChildren) EXPECT_FALSE(object->IsChildEnabled(child.get()));
    EXPECT_FLOAT_EQ(object->mDarken, 0.5f * 0.8f) << "all off leaves the darkening";
    ClickOn("Cancel");
    // Everything changed here was already on the object, so Cancel has to put it back: the burn
    // state, the darkening that goes with it, and each child's own switch, with the first on and
    // the second off.
    EXPECT_EQ(object->mBurnState, 1) << "Cancel applies the burn state of the opening";
    EXPECT_FLOAT_EQ(object->mDarken, 0.0f);
    EXPECT_TRUE(object->IsChildEnabled(crate->mChildren[0].get()));
    EXPECT_FALSE(object->IsChildEnabled(crate->mChildren[1].get()));
}

TEST_F(ChildActivatorTest, ChildRowsShowNameAndLettersAndAnUncheckedSelectedChildLeavesThePreview) {
    EGenericObject* object = CrateWithChildren();
    OpenOn(object);
    // The letters come from the burn bits: 3 gives "NH" for normal and half-burned, 4 gives "F"
    // for burned.
    EXPECT_EQ(Rows("ChildList"), (Names{"bench NH", "hall F"}));
    EPreviewModel& model = dialog->GetView()->GetModel();
    const EPrototypeChild* lid = crate->mChildren[0].get();
    const EPrototypeChild* hall = crate->mChildren[1].get();
    ASSERT_NE(model.FindChildEntity(lid), nullptr);
    EXPECT_EQ(model.FindChildEntity(lid)->mEnabled, 1);
    EXPECT_EQ(model.FindChildEntity(hall)->mEnabled, 0);
    // Checking the burned child shows it and selects it.
    ClickAt(Cell("ChildList", "hall", 0));
    EXPECT_TRUE(object->IsChildEnabled(hall));
    EXPECT_EQ(dialog->GetSelectedChild(), hall);
    EXPECT_EQ(dialog->GetView()->GetSelectedChild(), hall);
    EXPECT_EQ(model.FindChildEntity(hall)->mEnabled, 1);
    // Unchecking it again while selected: no selection, and its preview entity is off.
    ClickAt(Cell("ChildList", "hall", 0));
    EXPECT_FALSE(object->IsChildEnabled(hall));
    EXPECT_EQ(dialog->GetSelectedChild(), nullptr);
    EXPECT_EQ(As<XColumnList>("ChildList")->GetSelectedRow(), -1);
    EXPECT_EQ(model.FindChildEntity(hall)->mEnabled, 0);
    EXPECT_EQ(model.FindChildEntity(lid)->mEnabled, 1);
    ClickOn("Ok");
    EXPECT_FALSE(object->IsChildEnabled(hall)) << "children are the object's at once";
}

TEST_F(ChildActivatorTest, CancelPutsBackNameCommandsLightsAndAnimationButKeepsTheStartPoint) {
    auto* van = dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", 100));
    ASSERT_NE(van, nullptr);
    EStartEntryPoint* gate = S().CreateStartEntryPoint();
    gate->SetName(BLWString(u"Gate"));
    EStartEntryPoint* yard = S().CreateStartEntryPoint();
    yard->SetName(BLWString(u"Yard"));
    van->mStartEntryPointId = yard->GetID();
    van->SetName(BLWString(u"Van"));
    van->AssignCommand("MoveTo", true);
    van->AssignCommand("Heal", false);
    // The light keys start at 1 while the rows are numbered from 0, so the row "Light 1" stands
    // for key 2. That is the entry checked after the click further down.
    van->mLightStates = {{1, 1}, {2, 0}};
    van->mShaderEffect = BLString("fade2cam");
    OpenOn(van);
    EXPECT_EQ(Selected("StartEntryPoint"), "Yard");
    EXPECT_EQ(Selected("dropShader"), "fade2cam");
    EXPECT_EQ(Rows("LightsList"), (Names{"Light 0 ", "Light 1 "}));
    EXPECT_EQ(Items("CommandList"), (Names{"MoveTo", "Heal"})) << "group 0 before group 1";

    As<XEditBox>("Objname")->SetText("Lorry");
    const XEvent typed = XEvent::Ints(XN_CHANGED, C("Objname"), 0, 0);
    C("Objname")->GetListener()->OnEvent(&typed);
    EXPECT_EQ(van->GetName(), BLWString(u"Lorry")) << "the name changes at once";
    // MoveTo is removed and cut is added, both in group 0, so cut takes its place before Heal of
    // group 1. Cancel must therefore bring back a removed command as well as drop an added one.
    PickRow("CommandList", "MoveTo");
    ClickOn("RemoveCommand");
    Choose("AvailCommands", "cut");
    ClickOn("AddCommand");
    EXPECT_EQ(Commands(*van), (Names{"cut", "Heal"}));
    ClickAt(Cell("LightsList", "Light 1", 0));
    EXPECT_EQ(van->mLightStates[2], 1);
    Choose("dropShader", "");
    EXPECT_EQ(van->mShaderEffect, BLString(""));
    Choose("StartEntryPoint", "Gate");
    EXPECT_EQ(van->mStartEntryPointId, gate->GetID());

    ClickOn("Cancel");
    EXPECT_EQ(van->GetName(), BLWString(u"Van"));
    EXPECT_EQ(Commands(*van), (Names{"MoveTo", "Heal"}));
    // Heal was assigned disabled. Restoring only the command names would bring it back enabled or
    // lose that state.
    EXPECT_FALSE(van->IsCommandEnabled("Heal")) << "each command with its enabled state";
    EXPECT_EQ(van->mLightStates, (std::map<int32_t, uint8_t>{{1, 1}, {2, 0}}));
    EXPECT_EQ(van->mShaderEffect, BLString("fade2cam"));
    EXPECT_EQ(van->mStartEntryPointId, gate->GetID()) << "the start point is not put back";
    // The empty item: no start point.
    OpenOn(van);
    EXPECT_EQ(Selected("StartEntryPoint"), "Gate");
    Choose("StartEntryPoint", "");
    EXPECT_EQ(van->mStartEntryPointId, -1);
    ClickOn("Ok");
    van->mStartEntryPointId = 9999;
    OpenOn(van);
    EXPECT_EQ(Selected("StartEntryPoint"), "") << "an identifier of no point selects the empty item";
    ClickOn("Ok");
}

TEST_F(ChildActivatorTest, AddCommandRefusesACommandTheObjectHasInAnyCaseAndButtonsNeedASelection) {
    EGenericObject* object = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    object->AssignCommand("MoveTo", true);
    object->AssignCommand("cut", true);
    object->AssignCommand("Extinguish", true);
    OpenOn(object);
    auto* available = As<XDropList>("AvailCommands");
    Names offered;
    for (int i = 0; i < available->GetCount(); ++i) offered.emplace_back(available->GetItemTextAt(i));
    // The offered names are sorted without regard to case: by character code, "cut" would come
    // after the names with capitals.
    EXPECT_EQ(offered, (Names{"cut", "Extinguish", "Heal", "MoveTo"}));
    ClickOn("AddCommand");
    EXPECT_EQ(Commands(*object), (Names{"MoveTo", "cut", "Extinguish"})) << "nothing chosen";
    Choose("AvailCommands", "MoveTo");
    ClickOn("AddCommand");
    EXPECT_EQ(Commands(*object), (Names{"MoveTo", "cut", "Extinguish"}));
    // Moving inside the group; the ends stay.
    struct Step {
        const char* pick;
        const char* button;
        Names after;
    };
    // The steps build on one another. The first two try to move past the ends and change nothing.
    // Then Extinguish goes up past cut, and MoveTo goes down past Extinguish, which leaves
    // Extinguish, MoveTo, cut for the checks that follow.
    const Step steps[] = {{"MoveTo", "CommandUp", {"MoveTo", "cut", "Extinguish"}},
                          {"Extinguish", "CommandDown", {"MoveTo", "cut", "Extinguish"}},
                          {"Extinguish", "CommandUp", {"MoveTo", "Extinguish", "cut"}},
                          {"MoveTo", "CommandDown", {"Extinguish", "MoveTo", "cut"}}};
    for (const Step& s : steps) {
        PickRow("CommandList", s.pick);
        ClickOn(s.button);
        EXPECT_EQ(Commands(*object), s.after) << s.pick << " " << s.button;
        EXPECT_EQ(Items("CommandList"), s.after);
        const auto* list = As<XListBox>("CommandList");
        // The moved command must stay selected, so that repeated clicks on the same button keep
        // moving the same row.
        ASSERT_GE(list->GetSelected(), 0);
        EXPECT_STREQ(list->GetItemText(list->GetSelected()), s.pick);
    }
    // With the selection cleared, neither button may change the object.
    As<XListBox>("CommandList")->Select(-1, 0);
    ClickOn("RemoveCommand");
    ClickOn("CommandUp");
    EXPECT_EQ(Commands(*object), (Names{"Extinguish", "MoveTo", "cut"}));
    Choose("AvailCommands", "Heal");
    ClickOn("AddCommand");
    // This looks at the list box only. Heal belongs to group 1 but stands between commands of
    // group 0, so after an add the rows are sorted by name across the groups.
    EXPECT_EQ(Items("CommandList"), (Names{"cut", "Extinguish", "Heal", "MoveTo"})) << "sorted after an add";
    ClickOn("Ok");
}

TEST_F(ChildActivatorTest, AnOpenHouseShowsHideCeilingUncheckedAndItHidesOnlyTheCeiling) {
    auto* shop = dynamic_cast<EPrototypeHouse*>(Prototype(u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p"));
    ASSERT_NE(shop, nullptr);
    // The ceiling and a wall are given to the prototype before the house is placed and opened. The
    // wall is there as a control: its preview entity must stay on while the ceiling's goes off.
    shop->SetCeiling(Prototype(u"mod:Prototypes/Objects/Misc/bench.q4p"));
    EPrototypeChild* wall = shop->AddWall(Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p"));
    ASSERT_NE(shop->mCeiling, nullptr);
    EGenericObject* object = Place(u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p", 100);
    OpenOn(object);
    auto* box = As<XCheckBox>("HideCeiling");
    ASSERT_TRUE(box->IsVisible());
    EXPECT_FALSE(box->IsChecked());
    EPreviewModel& model = dialog->GetView()->GetModel();
    ASSERT_NE(model.FindChildEntity(shop->mCeiling.get()), nullptr);
    ASSERT_NE(model.FindChildEntity(wall), nullptr);
    ClickOn("HideCeiling");
    EXPECT_EQ(model.FindChildEntity(shop->mCeiling.get())->mEnabled, 0);
    EXPECT_EQ(model.FindChildEntity(wall)->mEnabled, 1);
    ClickOn("HideCeiling");
    EXPECT_EQ(model.FindChildEntity(shop->mCeiling.get())->mEnabled, 1);
    ClickOn("Ok");
}

TEST_F(ChildActivatorTest, TheTraitsButtonOpensTheEditorOfTheObjectsKind) {
    struct Case {
        const char16_t* path;
        const char* opened;
    };
    const Case cases[] = {
        {u"mod:Prototypes/Vehicles/Cars/van.q4p", "EObjectTraitsEditors OpenVehicle"},
        {u"mod:Prototypes/Persons/Civil/walker.q4p", "EObjectTraitsEditors OpenPerson"},
        {u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p", "EObjectTraitsEditors OpenObject"},
        {u"mod:Prototypes/Objects/Misc/crate.q4p", "EObjectTraitsEditors OpenObject"}};
    float x = 0;
    for (const Case& c : cases) {
        EGenericObject* object = Place(c.path, x += 200);
        OpenOn(object);
        // The log is cleared after the dialog has opened, so the one entry compared is the one
        // made by the button. The open house and the plain object share the same traits editor.
        Log().clear();
        ClickOn("TraitsEditor");
        EXPECT_EQ(Log(), (std::vector<std::string>{c.opened}));
        EXPECT_EQ(editor->GetTraitsEditors()->GetObject(), object);
        ClickOn("Cancel");
    }
}

TEST_F(ChildActivatorTest, OkAppliesPlacementFrozenFlagAndFireStatesWhichCancelLeaves) {
    auto* roof = new EFireChild();
    // The fire point belongs to the prototype. The placed object holds its own list, which
    // RecreateFireChildren builds and the assertion below checks before any row is clicked.
    roof->mName = BLWString(u"Roof");
    roof->mPosition = VisVector_cl(30, 10, 0);
    crate->AddFireChild(roof);
    EGenericObject* object = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    object->RecreateFireChildren();
    ASSERT_EQ(object->mFireChildren.size(), 1u);
    object->SetPlacementMode(1);
    object->mPhysicsFrozenAtStart = true;
    // Cancel runs first, then Ok, on the same object. Placement and fire are reset at the end of a
    // round, but the frozen flag is not: Cancel has to leave it set for the second round to start
    // right.
    for (bool ok : {false, true}) {
        OpenOn(object);
        EXPECT_EQ(Rows("FireList", 2), (Names{"Roof"}));
        EXPECT_EQ(As<XRadioGroup>("Placement")->GetSelected(), Radio("Placement", 1));
        ClickAt(Radio("Placement", 3));
        ClickOn("PhysicsFreezedAtStartup");
        // Column 0 is clicked twice, so a switch there ends where it began. Column 1 is clicked
        // once, and that single change is what makes the fire burn after Ok.
        ClickAt(Cell("FireList", "Roof", 0, 2));
        ClickAt(Cell("FireList", "Roof", 0, 2));
        ClickAt(Cell("FireList", "Roof", 1, 2));
        ClickOn(ok ? "Ok" : "Cancel");
        EXPECT_EQ(object->GetPlacementMode(), ok ? 3 : 1) << ok;
        EXPECT_EQ(object->mPhysicsFrozenAtStart, !ok) << ok;
        ASSERT_EQ(object->mFireChildren.size(), 1u);
        EXPECT_EQ(object->mFireChildren[0]->IsBurning(), ok) << ok;
        object->mFireChildren[0]->Extinguish();
        object->SetPlacementMode(1);
    }
    // A click on the fire point's name puts the ring on it in the preview, at the
    // prototype's place of the point.
    OpenOn(object);
    ClickAt(Cell("FireList", "Roof", 2, 2));
    ECircleBillboard* ring = dialog->GetView()->GetFireCircle();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->IsVisible());
    // The preview stands at 50000 on both ground axes, so the point at (30, 10) has its ring at
    // (50030, 50010). The place of the object on the map plays no part.
    const VisVector_cl centre = ring->GetMeshObject()->mCentre;
    EXPECT_FLOAT_EQ(centre.x, 50030.0f);
    EXPECT_FLOAT_EQ(centre.y, 50010.0f);
    ClickOn("Ok");
    EXPECT_FALSE(ring->IsVisible());
}

TEST_F(ChildActivatorTest, ChangesReachTheMapWithoutAnUndoStepAndReadBackAfterTheSave) {
    auto* van = dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", 100));
    ASSERT_NE(van, nullptr);
    // Loading the map replaces the objects, so the vehicle is found again by this identifier and
    // the old pointer is not used after the load.
    const int32_t id = van->GetID();
    OpenOn(van);
    As<XEditBox>("Objname")->SetText("Lorry 2");
    const XEvent typed = XEvent::Ints(XN_CHANGED, C("Objname"), 0, 0);
    C("Objname")->GetListener()->OnEvent(&typed);
    ClickOn("ReturnDelayP");
    Choose("TerrainClass", "Boat");
    ClickOn("Ok");
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "nothing recorded for undo";
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:Maps/props.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:Maps/props.q4m")));
    auto* back = dynamic_cast<EVehicle*>(S().FindObject(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), BLWString(u"Lorry 2"));
    // One click on plus takes the new vehicle's return delay from 0 to 0.1, and the terrain class
    // "Boat" is stored as 5.
    EXPECT_FLOAT_EQ(back->mReturnDelay, 0.1f);
    EXPECT_EQ(back->mTerrainClass, 5);
}

TEST_F(ChildActivatorTest, AMapLoadWhileTheDialogIsOpenClosesItWithoutTouchingTheOldObject) {
    EGenericObject* object = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    object->SetName(BLWString(u"Old"));
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:Maps/before.q4m")));
    OpenOn(object);
    // The load happens while the dialog still holds the object. It must close and let go by
    // itself; the test does not touch the old pointer afterwards.
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:Maps/before.q4m")));
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetObject(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
}

} // namespace
