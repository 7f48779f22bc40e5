// The traits dialog of a prototype: what it shows for each kind, what Ok writes, that
// opening and Cancel write nothing, and that a saved prototype reads back as edited.

#include "editor/prototypes/prototypetraitseditor.h"

#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XRadioGroup.h"
#include "re_dodeziz/xml.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <memory>
#include <string>

namespace {

using editortest::EditorSceneTest;

// Drives the prototype traits dialog against a small mod folder, mostly through simulated mouse
// and keyboard input, and checks the prototype's fields after Ok or Cancel. SetUp writes the files
// and materials the dialog's lists are read from and only then builds the dialog, so a test that
// needs other list contents has to build the dialog again. A typical test fills a prototype, opens
// the dialog on it, changes controls through Choose, ClickOn or Box, and closes it before reading
// the fields. Controls are found by name, and Written turns a prototype into text so that two
// states can be compared as a whole.
class TraitsEditorTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        // These files have to exist before the dialog is built below, because its emitter and
        // texture lists are already filled after construction. The one in the Sparks sub-folder
        // must not turn up in the emitter list.
        mod.WriteBytes("Emitters/boom.xml", {'<', 'e', '/', '>'});
        mod.WriteBytes("Emitters/Sparks/deep.xml", {'<', 'e', '/', '>'});
        mod.WriteBytes("Emitters/fizz.xml", {'<', 'e', '/', '>'});
        mod.WriteBytes("Textures/DirtSpots/oil.tga", {0});
        mod.WriteBytes("Textures/DirtSpots/ash.tga", {0});
        // The two persons that the driver list offers. They are written in reverse alphabetical
        // order, and the Rescan has to follow them so that the manager knows both.
        mod.WriteXml("Prototypes/Persons/Civil/walker.q4p", Proto("walker"));
        mod.WriteXml("Prototypes/Persons/Civil/jogger.q4p", Proto("jogger"));
        GetPrototypeManager()->Rescan();
        // Added out of order on purpose of the sorting check: "Car" must come first in the
        // material lists although "Steel" was added first.
        S().AddMaterial("Steel");
        S().AddMaterial("Car");
        S().AddMaterial("Flesh");
        // The folder the vehicle prototype is saved into by the test that reads it back.
        mod.MakeDir("Prototypes/Vehicles/Cars");
        g_pXFileRequester = new XFileRequester(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        traits = std::make_unique<EPrototypeTraitsEditor>();
    }
    void TearDown() override {
        // The dialog is destroyed before the base fixture takes its part down, the reverse of the
        // order in SetUp.
        traits.reset();
        EditorSceneTest::TearDown();
    }

    XElement* C(const char* name) const { return traits->Control(name); }
    // Gives null both for an unknown name and for a control of another kind, so callers either
    // check the result or rely on the name being right.
    XDropList* Drop(const char* name) const { return dynamic_cast<XDropList*>(C(name)); }
    XColumnList* List(const char* name) const { return dynamic_cast<XColumnList*>(C(name)); }
    // An empty result stands for no selection, but also for a missing list or an item without
    // text. A mistyped control name therefore looks the same as "nothing selected".
    std::string Selected(const char* name) const {
        XDropList* list = Drop(name);
        const char* text =
            list && list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
        return text ? text : "";
    }
    // Selects by item text and then hands the dialog the change notification itself, so that
    // dependent controls follow, such as the squad buttons after a new role. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    void Choose(const char* name, const char* text) {
        XDropList* list = Drop(name);
        ASSERT_NE(list, nullptr) << name;
        ASSERT_GE(list->FindItem(text), 0) << text;
        list->Select(list->FindItem(text));
        // The event carries the selected index, so it is built after Select.
        const XEvent e = XEvent::Ints(XN_CHANGED, list, list->GetSelected(), 0);
        traits->OnEvent(&e);
    }
    // A click on the control where it stands on the screen, through the desktop.
    void ClickOn(const char* name) {
        XElement* control = C(name);
        ASSERT_NE(control, nullptr) << name;
        // A hidden control fails here instead of letting the click land on whatever else is at
        // that place.
        ASSERT_TRUE(control->IsShown()) << name;
        g_pXDesktop->Draw();
        const XRect r = control->GetRect();
        // Aims at the centre: a control at x 100 with width 41 is clicked at int(120.5), which is
        // 120.
        PointAndClick(int(r.x + r.width / 2), int(r.y + r.height / 2));
    }
    // The pointer moves there in one frame and clicks in the next two, as a hand does.
    void PointAndClick(int x, int y) {
        Frame(x, y);
        Click(x, y);
    }
    // Rows count from 1, so the last of 14 rows is row 14. In the flag lists column 0 holds the
    // check box and column 1 the title. The list itself must exist; only a missing row gives null.
    XElement* Cell(const char* list, int row, int column) const {
        XColumnListRow* r = List(list)->GetRow(row);
        return r ? r->GetCell(column) : nullptr;
    }
    XCheckBox* Box(const char* list, int row) const { return dynamic_cast<XCheckBox*>(Cell(list, row, 0)); }
    // Compares prototypes by what WriteXML puts out, so a field it doesn't write is not covered by
    // tests that rely on this text.
    static std::string Written(const EPrototype& p) {
        BLXmlDocument doc(u"x");
        auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement("Prototype")));
        p.WriteXML(root);
        const std::vector<unsigned char> bytes = doc.SaveToMemory();
        return std::string(bytes.begin(), bytes.end());
    }
    // The New tag selects the constructor for a fresh prototype, as opposed to the one without it
    // that the read-back test uses to load a saved file.
    static std::unique_ptr<EPrototypePerson> Person(int role) {
        auto p = std::make_unique<EPrototypePerson>(u"Civil", u"someone",
                                                    u"mod:Prototypes/Persons/Civil/x.q4p", EPrototype::New{});
        p->mRole = role;
        return p;
    }
    static std::unique_ptr<EPrototypeVehicle> Vehicle() {
        return std::make_unique<EPrototypeVehicle>(u"Cars", u"car", u"mod:Prototypes/Vehicles/Cars/car.q4p",
                                                   EPrototype::New{});
    }

    std::unique_ptr<EPrototypeTraitsEditor> traits;
};

TEST_F(TraitsEditorTest, OpensModalAndOkAndCancelCloseItThroughTheDesktop) {
    auto person = Person(1);
    traits->Open(person.get());
    ASSERT_TRUE(traits->IsOpen());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), traits->GetHolder()->GetDialog());
    ClickOn("Cancel");
    EXPECT_FALSE(traits->IsOpen());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    traits->Open(person.get());
    // The same dialog object is opened twice, so an entry left behind by the first closing would
    // make this 2.
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 1) << "reopening adds no second modal entry";
    ClickOn("Ok");
    EXPECT_FALSE(traits->IsOpen());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
}

TEST_F(TraitsEditorTest, FixedListsAreFilledAtConstruction) {
    XDropList* types = Drop("VehicleType");
    ASSERT_EQ(types->GetCount(), 44);
    // Alphabetical without regard to case.
    EXPECT_STREQ(types->GetItemTextAt(0), "Ambulance ITW");
    // This pins the case-blind order: by character codes "TV Heli" would come before "Taxi", since
    // 'V' is less than 'a', and could not be last.
    EXPECT_STREQ(types->GetItemTextAt(43), "TV Heli");
    // The lookup ignores case as well, for the item's title is "Driver Car". An unknown title
    // gives -1, as checked below.
    EXPECT_EQ(traits->VehicleTypeCode("driver car"), 27);
    EXPECT_EQ(traits->VehicleTypeCode("FireFigthers RW"), 7);
    EXPECT_EQ(traits->VehicleTypeCode("nothing"), -1);
    EXPECT_EQ(List("UseFlags")->GetRowCount(), 14);
    EXPECT_EQ(List("Equipment")->GetRowCount(), 8);
    EXPECT_EQ(Cell("UseFlags", 9, 1)->GetText(), BLString("Transportable - ASF"));
    EXPECT_EQ(Cell("Equipment", 8, 1)->GetText(), BLString("Fireaxe"));
    // The emitters of the folder itself (not of sub-folders), sorted with "none".
    XDropList* emitters = Drop("Emitter");
    ASSERT_EQ(emitters->GetCount(), 3);
    EXPECT_STREQ(emitters->GetItemTextAt(0), "boom");
    EXPECT_STREQ(emitters->GetItemTextAt(1), "fizz");
    EXPECT_STREQ(emitters->GetItemTextAt(2), "none");
    ASSERT_EQ(Drop("DirtSpotTexture")->GetCount(), 2);
    // Textures are listed with their extension, whereas the emitter titles above have lost theirs.
    EXPECT_STREQ(Drop("DirtSpotTexture")->GetItemTextAt(0), "ash.tga");
    ASSERT_EQ(Drop("CarMaterial")->GetCount(), 3);
    EXPECT_STREQ(Drop("PersonMaterial")->GetItemTextAt(0), "Car");
    EXPECT_FALSE(Cell("Resistance", 1, 1)->IsActive()) << "the fire value is shown, not typed";
    EXPECT_TRUE(Cell("Resistance", 2, 1)->IsActive());
    // The button array counts from 0, unlike the list rows, so index 1 is the second button.
    EXPECT_EQ(dynamic_cast<XRadioGroup*>(C("SquadType"))->GetButtons()[1]->GetText(),
              BLString("Fire Fighter His"));
}

TEST_F(TraitsEditorTest, AVoiceWithoutAnItemShowsNoneSelectedAndOkKeepsIt) {
    struct Case {
        int voice;
        const char* shown;
        const char* chosen;
        int stored;
    };
    // The first three cases press Ok without touching the list and must get their value back; the
    // last two choose an item. Voice 3 has no item, so an implementation that stored the selection
    // blindly would lose it.
    for (const Case& c : {Case{3, "", nullptr, 3}, Case{-1, "none", nullptr, -1}, Case{1, "1", nullptr, 1},
                          Case{3, "", "none", -1}, Case{-1, "none", "2", 2}}) {
        auto person = Person(1);
        person->mVoice = c.voice;
        traits->Open(person.get());
        EXPECT_EQ(Selected("Voice"), c.shown) << c.voice;
        // A null choice means the list is left alone, which is different from choosing "none",
        // which stores -1.
        if (c.chosen) Choose("Voice", c.chosen);
        ClickOn("Ok");
        EXPECT_EQ(person->mVoice, c.stored) << c.voice << " " << (c.chosen ? c.chosen : "-");
    }
}

TEST_F(TraitsEditorTest, OkGivesSquadPersonsTheirTerrainClassAndEveryoneElseTheCivilOne) {
    // Role 2 is the squad and role 5 the animal; 0 is a value without an item in the role list.
    for (int role : {1, 2, 3, 4, 5, 0}) {
        auto person = Person(role);
        // Neither 9 nor 10, so the check after Ok can only pass if Ok really wrote the terrain
        // class.
        person->mTerrainClass = 3;
        person->mSquadType = 4;
        traits->Open(person.get());
        EXPECT_EQ(C("SquadType")->IsVisible(), role == 2) << role;
        EXPECT_EQ(C("AnimalRole")->IsVisible(), role == 5) << role;
        EXPECT_FALSE(C("DirtSpot")->IsVisible()) << "persons leave no dirt spot";
        ClickOn("Ok");
        EXPECT_EQ(person->mTerrainClass, role == 2 ? 10 : 9) << role;
        // A role without an item (0) reads as the first item.
        EXPECT_EQ(person->mRole, role == 0 ? 1 : role);
        // Holds for all six roles, so Ok doesn't reset the squad type even when the squad buttons
        // are hidden.
        EXPECT_EQ(person->mSquadType, 4) << "THW kept";
    }
}

TEST_F(TraitsEditorTest, ChoosingTheSquadRoleShowsTheSquadButtonsAndOkStoresTheChosenOne) {
    auto person = Person(1);
    person->mSquadType = 0;
    traits->Open(person.get());
    EXPECT_FALSE(C("SquadType")->IsVisible());
    Choose("PersonRole", "Squad");
    auto* squad = dynamic_cast<XRadioGroup*>(C("SquadType"));
    ASSERT_TRUE(squad->IsVisible());
    ASSERT_NE(squad->GetSelected(), nullptr);
    EXPECT_EQ(squad->GetSelected()->GetText(), BLString("Fire Fighter")) << "SquadType 0 shows the first";
    // This choice is made while the buttons are visible; the switch to "Animal" must then hide
    // them again and decide the terrain class, 9 instead of 10.
    squad->Select(squad->GetButtons()[2]);
    Choose("PersonRole", "Animal");
    EXPECT_FALSE(squad->IsVisible());
    EXPECT_TRUE(C("AnimalRole")->IsVisible());
    Choose("AnimalRole", "Polarbear");
    ClickOn("Ok");
    EXPECT_EQ(person->mRole, 5);
    EXPECT_EQ(person->mAnimalRole, 12);
    EXPECT_EQ(person->mTerrainClass, 9);

    // The role is set directly on the prototype this time, so that Open, and not a change event,
    // has to bring up the squad buttons.
    person->mRole = 2;
    traits->Open(person.get());
    // Selected again because Open loads the controls from the prototype. The pointer from the
    // first opening still serves, since the dialog keeps its controls between openings.
    squad->Select(squad->GetButtons()[2]);
    ClickOn("Ok");
    EXPECT_EQ(person->mSquadType, 2) << "\"Police\"";
    EXPECT_EQ(person->mTerrainClass, 10);
}

TEST_F(TraitsEditorTest, TypedResistancesAreStoredAndTheFireValueCannotBeTyped) {
    auto person = Person(1);
    person->mResistances[1] = 0.7f;
    // One decimal is shown, and Ok reads the text of the cell. An untouched 0.25 thus comes back
    // as 0.2, so opening and pressing Ok can change a value with more digits.
    person->mResistances[6] = 0.25f;
    traits->Open(person.get());
    EXPECT_EQ(Cell("Resistance", 1, 1)->GetText(), BLString("0.7"));
    EXPECT_EQ(Cell("Resistance", 6, 1)->GetText(), BLString("0.2")) << "one decimal";
    // Typed into the energy cell through the desktop: click into it, clear, type.
    XElement* energy = Cell("Resistance", 3, 1);
    g_pXDesktop->Draw();
    const XRect r = energy->GetRect();
    PointAndClick(int(r.x + r.width / 2), int(r.y + r.height / 2));
    // Typed characters go to the element with the focus, so without this check a missed click
    // would only show up later as a wrong text.
    ASSERT_EQ(g_pXDesktop->GetFocus(), energy);
    // Empties the old value directly; otherwise the typed characters would join the text already
    // in the cell.
    energy->SetText("");
    for (char ch : std::string("0.5")) input.Char(ch);
    // The characters are queued in the input and reach the cell when a frame is run.
    Frame();
    EXPECT_EQ(energy->GetText(), BLString("0.5"));
    // The fire cell takes no focus and no typing.
    XElement* fire = Cell("Resistance", 1, 1);
    const XRect f = fire->GetRect();
    PointAndClick(int(f.x + f.width / 2), int(f.y + f.height / 2));
    input.Char('9');
    Frame();
    EXPECT_EQ(fire->GetText(), BLString("0.7"));
    // Set without typing, to see what Ok makes of text that is no number: it still closes the
    // dialog and stores 0.
    Cell("Resistance", 2, 1)->SetText("bad");
    ClickOn("Ok");
    EXPECT_FALSE(traits->IsOpen());
    EXPECT_FLOAT_EQ(person->mResistances[3], 0.5f);
    EXPECT_FLOAT_EQ(person->mResistances[1], 0.7f);
    EXPECT_FLOAT_EQ(person->mResistances[2], 0.0f) << "no number reads 0";
    EXPECT_FLOAT_EQ(person->mResistances[6], 0.2f) << "what the cell shows";
}

TEST_F(TraitsEditorTest, SmokeStepsStopAtOneAndShiftJumpsTo120) {
    auto car = Vehicle();
    // The control counts in tenths: 1.2 is shown as 12, and on Ok a shown 1 is stored as 0.1.
    car->mSmokeLevelDuration = 1.2f;
    traits->Open(car.get());
    EXPECT_EQ(C("SmokeD")->GetText(), BLString("12"));
    // Eleven clicks take 12 down to 1; the other four must have no effect.
    for (int i = 0; i < 15; ++i) ClickOn("SmokeM");
    EXPECT_EQ(C("SmokeD")->GetText(), BLString("1"));
    ClickOn("Ok");
    EXPECT_FLOAT_EQ(car->mSmokeLevelDuration, 0.1f);

    traits->Open(car.get());
    EXPECT_EQ(C("SmokeD")->GetText(), BLString("1"));
    ClickOn("SmokeP");
    EXPECT_EQ(C("SmokeD")->GetText(), BLString("2"));
    // The key has to be down while the click is processed, and it is released before Ok is
    // clicked. The count goes from 2 straight to 120, which is stored as 12.0, instead of stepping
    // to 3.
    input.keysDown.insert(64);
    ClickOn("SmokeP");
    input.keysDown.clear();
    EXPECT_EQ(C("SmokeD")->GetText(), BLString("120"));
    ClickOn("Ok");
    EXPECT_FLOAT_EQ(car->mSmokeLevelDuration, 12.0f);
}

TEST_F(TraitsEditorTest, PassengerAndTransportCountsStayWithinTenButAStoredHigherCountIsShown) {
    auto car = Vehicle();
    // Above the limit of 10 on purpose: opening must not clamp a stored count.
    car->mNumPassengers = 14;
    car->mNumTransports = 1;
    traits->Open(car.get());
    EXPECT_EQ(C("Passengers")->GetText(), BLString("14"));
    ClickOn("PassengersP");
    EXPECT_EQ(traits->GetPassengerCount(), 14) << "\"+\" idle above 10";
    // Stepping down works from above the limit too: 14 less 5 is 9. Of the two "+" clicks that
    // follow, the first gives 10 and the second does nothing.
    for (int i = 0; i < 5; ++i) ClickOn("PassengersM");
    EXPECT_EQ(traits->GetPassengerCount(), 9);
    ClickOn("PassengersP");
    ClickOn("PassengersP");
    EXPECT_EQ(C("Passengers")->GetText(), BLString("10"));
    // The count starts at 1, so the first click reaches 0 and the other two must not take it
    // below.
    for (int i = 0; i < 3; ++i) ClickOn("TransportsM");
    EXPECT_EQ(C("Transports")->GetText(), BLString("0"));
    ClickOn("Ok");
    EXPECT_EQ(car->mNumPassengers, 10);
    EXPECT_EQ(car->mNumTransports, 0);
}

TEST_F(TraitsEditorTest, LockingAnOpenHouseMarksExactlyItsEntranceDoors) {
    EPrototypeHouse house(u"Shops", u"mod:Prototypes/OpenHouses/Shops/shop.q4p");
    // One row for each door: its action before, the action expected after Ok with "Locked" ticked,
    // and the one after Ok with it unticked.
    struct Door {
        bool entrance;
        int action;
        int locked;
        int unlocked;
    };
    // The second door shows that unlocking doesn't bring back the old action: 5 becomes 17 and
    // then 0. The third is no entrance and keeps its 17 even when the house is unlocked.
    const Door doors[] = {{true, 0, 17, 0}, {true, 5, 17, 0}, {false, 17, 17, 17}, {false, 3, 3, 3}};
    for (const Door& d : doors) {
        auto door = std::make_unique<EPrototypeDoor>();
        door->mEntrance = d.entrance;
        door->mActionType = d.action;
        // The house takes over the doors in table order, so index i in the checks below means the
        // same door in both.
        house.mDoors.push_back(std::move(door));
    }
    traits->Open(&house);
    ASSERT_TRUE(Box("UseFlags", 7)->IsActive()) << "\"Locked\" is a house's row";
    // Ticked with the mouse in its row.
    g_pXDesktop->Draw();
    const XRect box = Box("UseFlags", 7)->GetRect();
    // Clicks near the left edge of the cell, 5 units in, and not at its centre as ClickOn does.
    PointAndClick(int(box.x + 5), int(box.y + box.height / 2));
    ASSERT_TRUE(Box("UseFlags", 7)->IsChecked());
    ClickOn("Ok");
    EXPECT_TRUE(house.mFlags & EPrototype::kLocked);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<EPrototypeDoor*>(house.mDoors[i].get())->mActionType, doors[i].locked) << i;
    // Opened again on the changed house, so the tick now has to come from the stored flag.
    traits->Open(&house);
    EXPECT_TRUE(Box("UseFlags", 7)->IsChecked());
    Box("UseFlags", 7)->SetChecked(false);
    ClickOn("Ok");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<EPrototypeDoor*>(house.mDoors[i].get())->mActionType, doors[i].unlocked) << i;
}

TEST_F(TraitsEditorTest, UseFlagRowsAreActiveByKindAndOkWritesEveryRowAndClearsTheSpareBit) {
    struct Case {
        int classCode;
        // Character row - 1 stands for a row, '1' for active. For an object, "01111011111111"
        // makes rows 1 and 6 inactive and leaves the other twelve active.
        const char* active; // row 1 .. 14
    };
    const Case cases[] = {
        {EPrototype::kObject, "01111011111111"},       {EPrototype::kPerson, "00000000000000"},
        {EPrototype::kHouse, "10001111000000"},        {EPrototype::kOpenHouse, "10001111000000"},
        {EPrototype::kVehicle, "11001000110000"},      {EPrototype::kVehiclePart, "01111011111111"},
        {EPrototype::kOpenHousePart, "01111011111111"}};
    for (const Case& c : cases) {
        // Persons, vehicles and open houses need their own classes; the other kinds are made as
        // plain EPrototype with just the class code.
        std::unique_ptr<EPrototype> p;
        if (c.classCode == EPrototype::kPerson)
            p = Person(1);
        else if (c.classCode == EPrototype::kVehicle)
            p = Vehicle();
        else if (c.classCode == EPrototype::kOpenHouse)
            p = std::make_unique<EPrototypeHouse>(u"Shops", u"mod:none.q4p");
        else
            p = std::make_unique<EPrototype>(c.classCode, u"Misc", u"p", u"mod:p.q4p", EPrototype::New{});
        // Sets the spare bit, one use flag and one equipment flag, so that a single Ok shows all
        // three rules: the spare bit is cleared, use flags are written for every kind, equipment
        // only where its rows are active.
        p->mFlags = 0x2000 | EPrototype::kWalkable | EPrototype::kFireaxe;
        traits->Open(p.get());
        for (int row = 1; row <= 14; ++row) {
            EXPECT_EQ(Box("UseFlags", row)->IsActive(), c.active[row - 1] == '1')
                << c.classCode << " row " << row;
            EXPECT_EQ(Cell("UseFlags", row, 1)->IsActive(), c.active[row - 1] == '1');
        }
        const bool equipment = c.classCode != EPrototype::kPerson && c.classCode != EPrototype::kHouse &&
                               c.classCode != EPrototype::kOpenHouse;
        EXPECT_EQ(Box("Equipment", 1)->IsActive(), equipment) << c.classCode;
        EXPECT_TRUE(Box("UseFlags", 3)->IsChecked()) << "shown also where inactive";
        Box("UseFlags", 14)->SetChecked(true);
        // For a person, a house or an open house this untick must be ignored, so kFireaxe stays
        // set there; for the other kinds it is cleared.
        Box("Equipment", 8)->SetChecked(false);
        ClickOn("Ok");
        EXPECT_EQ(p->mFlags & 0x2000, 0u) << c.classCode;
        EXPECT_TRUE(p->mFlags & EPrototype::kPullable) << "written also where inactive: " << c.classCode;
        EXPECT_TRUE(p->mFlags & EPrototype::kWalkable);
        EXPECT_EQ((p->mFlags & EPrototype::kFireaxe) != 0, !equipment) << "equipment only where active";
    }
}

TEST_F(TraitsEditorTest, TheEmitterIsChosenByTitleAndNoneEmptiesThePath) {
    auto car = Vehicle();
    // Only the file's title counts for the selection: the folder differs from that of the listed
    // emitters, yet "fizz" is found.
    car->mExplosionEmitter = u"mod:/Somewhere/fizz.xml";
    traits->Open(car.get());
    EXPECT_EQ(Selected("Emitter"), "fizz");
    Choose("Emitter", "boom");
    ClickOn("Ok");
    EXPECT_EQ(car->mExplosionEmitter, BLWString(u"mod:/Emitter/boom.xml"));
    // No item has this title, so the list falls back to "none", and Ok then replaces the unknown
    // path by an empty one.
    car->mExplosionEmitter = u"gone.xml";
    traits->Open(car.get());
    EXPECT_EQ(Selected("Emitter"), "none");
    ClickOn("Ok");
    EXPECT_TRUE(car->mExplosionEmitter.IsEmpty());
}

TEST_F(TraitsEditorTest, AMissingDirtSpotTextureIsShownAsTheFirstFileAndWrittenOnlyByOk) {
    EPrototype crate(EPrototype::kObject, u"Misc", u"crate", u"mod:crate.q4p", EPrototype::New{});
    crate.mDirtSpot = true;
    crate.mDirtSpotTexture = u"missing.tga";
    // Taken before Open, so that a change made by opening itself would show up as well.
    const std::string before = Written(crate);
    traits->Open(&crate);
    EXPECT_EQ(Selected("DirtSpotTexture"), "ash.tga");
    EXPECT_TRUE(C("DirtSpotTexture")->IsActive());
    EXPECT_EQ(Written(crate), before) << "opening writes nothing";
    ClickOn("Cancel");
    EXPECT_EQ(Written(crate), before) << "nor does Cancel";
    traits->Open(&crate);
    ClickOn("Ok");
    EXPECT_EQ(crate.mDirtSpotTexture, BLWString(u"ash.tga"));
    // Unticked: no texture.
    traits->Open(&crate);
    // The click toggles the box, which Open has ticked from mDirtSpot. Ok then drops the texture
    // name along with the flag.
    ClickOn("DirtSpot");
    EXPECT_FALSE(C("DirtSpotTexture")->IsActive());
    ClickOn("Ok");
    EXPECT_FALSE(crate.mDirtSpot);
    EXPECT_TRUE(crate.mDirtSpotTexture.IsEmpty());
}

TEST_F(TraitsEditorTest, CancelAfterChangesWritesNothing) {
    auto car = Vehicle();
    car->mTaskType = 24;
    car->mNumPassengers = 2;
    car->mMaterial = "Steel";
    const std::string before = Written(*car);
    // The edits below touch lists, counters and both flag lists, so a control that wrote straight
    // into the prototype would change the text compared at the end.
    traits->Open(car.get());
    Choose("VehicleType", "Bus");
    Choose("CarMaterial", "Flesh");
    ClickOn("PassengersP");
    ClickOn("SmokeM");
    Box("UseFlags", 1)->SetChecked(true);
    Box("Equipment", 2)->SetChecked(true);
    ClickOn("Cancel");
    EXPECT_EQ(Written(*car), before);
}

TEST_F(TraitsEditorTest, TheDriverIsChosenOnlyForADriverCar) {
    auto car = Vehicle();
    // 27 is the code of "Driver Car", the type for which the driver list is active.
    car->mTaskType = 27;
    car->mDriver = u"mod:Prototypes/Persons/Civil/walker.q4p";
    traits->Open(car.get());
    EXPECT_EQ(Selected("VehicleType"), "Driver Car");
    ASSERT_EQ(Drop("Driver")->GetCount(), 2);
    EXPECT_STREQ(Drop("Driver")->GetItemTextAt(0), "jogger") << "sorted";
    // The selection follows the stored path, not the list order: "walker" is the second item, so a
    // list that just showed its first would fail here.
    EXPECT_EQ(Selected("Driver"), "walker");
    EXPECT_TRUE(C("Driver")->IsActive());
    Choose("Driver", "jogger");
    ClickOn("Ok");
    EXPECT_EQ(car->mDriver, BLWString(u"mod:Prototypes/Persons/Civil/jogger.q4p"));

    traits->Open(car.get());
    // The change event switches the driver list off at once, without reopening.
    Choose("VehicleType", "Taxi");
    EXPECT_FALSE(C("Driver")->IsActive());
    ClickOn("Ok");
    EXPECT_EQ(car->mTaskType, 25);
    // The chosen driver is stored whatever the type.
    EXPECT_EQ(car->mDriver, BLWString(u"mod:Prototypes/Persons/Civil/jogger.q4p"));
    traits->Open(car.get());
    EXPECT_FALSE(C("Driver")->IsActive());
}

TEST_F(TraitsEditorTest, MaterialListsEmptyAtConstructionAreFilledWhenTheDialogOpens) {
    S().RemoveMaterial("Steel");
    S().RemoveMaterial("Car");
    S().RemoveMaterial("Flesh");
    // The new dialog is built while the materials are gone and before the old one is destroyed,
    // because the assignment releases the old object last.
    traits = std::make_unique<EPrototypeTraitsEditor>();
    EXPECT_EQ(Drop("CarMaterial")->GetCount(), 0);
    S().AddMaterial("Rubber");
    auto car = Vehicle();
    car->mMaterial = "Rubber";
    traits->Open(car.get());
    EXPECT_EQ(Selected("CarMaterial"), "Rubber");
    // Opening a vehicle fills the person's material list too, not only the one the vehicle shows.
    EXPECT_EQ(Drop("PersonMaterial")->GetCount(), 1);
    ClickOn("Ok");
    EXPECT_EQ(car->mMaterial, BLString("Rubber"));
}

TEST_F(TraitsEditorTest, APrototypeWhoseClassCodeLacksItsKindsFieldsOpensWithTheirControlsOff) {
    for (int classCode : {EPrototype::kPerson, EPrototype::kVehicle}) {
        // The class code says person or vehicle, but the object is a plain EPrototype without
        // their fields. Going by the code alone, the dialog would read and write members that the
        // object doesn't have.
        EPrototype odd(classCode, u"Misc", u"odd", u"mod:odd.q4p", EPrototype::New{});
        odd.mFlags = EPrototype::kUseable;
        traits->Open(&odd);
        EXPECT_FALSE(C("Resistance")->IsVisible()) << classCode;
        EXPECT_FALSE(C("SmokeD")->IsVisible()) << classCode;
        EXPECT_FALSE(C("VehicleType")->IsActive()) << classCode;
        ClickOn("Ok");
        EXPECT_EQ(odd.mFlags, unsigned(EPrototype::kUseable)) << classCode;
    }
}

TEST_F(TraitsEditorTest, AGenderWithoutANameShowsNothingAndOkKeepsIt) {
    auto person = Person(1);
    // No item stands for 7, so nothing is selected, and Ok must leave the value alone instead of
    // storing an index for "no selection".
    person->mGender = 7;
    traits->Open(person.get());
    EXPECT_EQ(Selected("Gender"), "");
    ClickOn("Ok");
    EXPECT_EQ(person->mGender, 7);
    traits->Open(person.get());
    Choose("Gender", "Kid");
    ClickOn("Ok");
    EXPECT_EQ(person->mGender, 2);
}

TEST_F(TraitsEditorTest, TheWreckIsChosenWithTheFileRequester) {
    auto car = Vehicle();
    mod.WriteXml("Prototypes/Objects/Wrecks/burnt.q4p", Proto("burnt"));
    traits->Open(car.get());
    ASSERT_TRUE(C("Browse")->IsActive());
    ClickOn("Browse");
    ASSERT_NE(g_pXFileRequester, nullptr);
    EXPECT_EQ(g_pXFileRequester->GetMode(), XFileRequester::kOpen);
    // The requester carries the button that opened it as its context, which ties the answer to
    // this control.
    EXPECT_EQ(g_pXFileRequester->mContext, C("Browse"));
    // The answer is given to the requester in code, without clicking through its own dialog.
    g_pXFileRequester->SetPath(u"mod:Prototypes/Objects/Wrecks/burnt.q4p");
    g_pXFileRequester->Finish(true, true);
    EXPECT_FALSE(C("ProtoFile")->GetText().IsEmpty());
    // Read from the control before Ok, so the test asks that exactly the shown text is stored,
    // whatever form the path has been given.
    const BLString chosen = C("ProtoFile")->GetText();
    ClickOn("Ok");
    EXPECT_EQ(car->mWreck, BLWString(chosen.GetText()));
}

TEST_F(TraitsEditorTest, ASavedVehicleReadsBackAsEditedInBothForms) {
    for (int binary : {0, 2}) {
        // Lives to the end of the loop body, so saving and reading back both happen under the same
        // setting.
        prototest::ScopedLoadBinary form(binary);
        auto car = Vehicle();
        traits->Open(car.get());
        Choose("VehicleType", "Ambulance RTW");
        // The vehicle's voice is stored in mSound, where a person's goes to mVoice.
        Choose("Voice", "2");
        Choose("Gender", "Woman");
        Choose("CarMaterial", "Steel");
        C("ResistanceShot")->SetText("3.5");
        ClickOn("PassengersP");
        // Two transports against one passenger, so that mixing up the two counts would be noticed.
        ClickOn("TransportsP");
        ClickOn("TransportsP");
        Box("UseFlags", 2)->SetChecked(true);
        Box("Equipment", 3)->SetChecked(true);
        ClickOn("Ok");
        ASSERT_TRUE(car->Save()) << binary;
        // Built without the New tag, so its values come from the file just saved.
        EPrototypeVehicle back(u"Cars", u"mod:Prototypes/Vehicles/Cars/car.q4p");
        EXPECT_EQ(back.mTaskType, 24) << binary;
        EXPECT_EQ(back.mSound, 2);
        EXPECT_EQ(back.mGender, 1);
        EXPECT_EQ(back.mMaterial, BLString("Steel"));
        EXPECT_FLOAT_EQ(back.mShotResistance, 3.5f);
        EXPECT_EQ(back.mNumPassengers, 1);
        EXPECT_EQ(back.mNumTransports, 2);
        // Compared for equality, so a flag set besides the two ticked rows fails as well.
        EXPECT_EQ(back.mFlags, EPrototype::kShootable | EPrototype::kChainsaw);
        // Catches differences in written fields that the single checks above don't name.
        EXPECT_EQ(Written(back), Written(*car)) << binary;
    }
}

} // namespace
