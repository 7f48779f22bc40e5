// The traits editors of placed objects: the dialog of each kind, what Open shows, what Ok
// writes and Cancel leaves, the number buttons' steps and bounds, the path and person
// lists, and the traits reaching the saved map and coming back.

#include "editor/prototypes/objecttraitseditors.h"

#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/persontraitseditor.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XRadioGroup.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using editortest::EditorSceneTest;
using Texts = std::vector<std::string>;

// Each test places objects from small prototypes, opens them through EObjectTraitsEditors and
// works the dialog through its controls' names, sending the events that a user's clicks would
// cause. The object's fields are then compared: Open fills the controls from the object, and Ok is
// what writes them back. Names, flags and numbers are set straight on the object first, so that a
// test starts from a known state.
class TraitsEditorsTest : public EditorSceneTest {
protected:
    void SetUp() override {
        // Written before the base SetUp, so that the prototypes are on disk when the editor comes
        // up.
        mod.WriteXml("Prototypes/Persons/Civil/walker.q4p", Proto("walker"));
        mod.WriteXml("Prototypes/Vehicles/Cars/van.q4p", Proto("van"));
        mod.WriteXml("Prototypes/OpenHouses/Town/shop_floor.q4p", Proto("shop"));
        EditorSceneTest::SetUp();
        traits = editor->GetTraitsEditors();
        ASSERT_NE(traits, nullptr);
    }

    EGenericObject* Crate(float x = 100) { return Place(u"mod:Prototypes/Objects/Misc/crate.q4p", x); }
    EVehicle* Van(float x = 300) {
        return dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Cars/van.q4p", x));
    }
    // Sets the life state field directly, without going through damage or injury, so health and
    // life keep the values of a freshly placed person.
    EPerson* Walker(const char16_t* name, int lifeState = EPerson::kHealthy, float x = 500) {
        auto* person = dynamic_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/walker.q4p", x));
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. The lookup
        // helpers below do the same.
        EXPECT_NE(person, nullptr);
        person->SetName(BLWString(name));
        person->mLifeState = lifeState;
        return person;
    }
    EOpenHouse* Shop(float x = 700) {
        return dynamic_cast<EOpenHouse*>(Place(u"mod:Prototypes/OpenHouses/Town/shop_floor.q4p", x));
    }
    void MakePath(const char16_t* name) { S().CreatePath()->SetName(BLWString(name)); }

    static XCheckBox* Box(ETraitsDialog* d, const char* name) {
        auto* box = dynamic_cast<XCheckBox*>(d->Control(name));
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    static XDropList* Drop(ETraitsDialog* d, const char* name) {
        auto* list = dynamic_cast<XDropList*>(d->Control(name));
        EXPECT_NE(list, nullptr) << name;
        return list;
    }
    // A click on a check box: its state turns, then the dialog hears of it.
    void Toggle(ETraitsDialog* d, const char* name) {
        XCheckBox* box = Box(d, name);
        box->SetChecked(!box->IsChecked());
        Activate(d, box);
    }
    void Press(ETraitsDialog* d, const char* name) { Activate(d, d->Control(name)); }
    // One XN_HELD event stands for one repeat of a button kept down. Its step is larger than a
    // click's: the vehicle's energy moves by 50 where Press moves it by 1.
    void Hold(ETraitsDialog* d, const char* name) {
        const XEvent e = XEvent::Ints(XN_HELD, d->Control(name), 0, 0);
        d->OnEvent(&e);
    }
    // Sets the text without sending an event; the dialog reads the box when a step button is used
    // or Ok is pressed.
    void Type(ETraitsDialog* d, const char* name, const char* text) { d->Control(name)->SetText(text); }
    std::string Text(ETraitsDialog* d, const char* name) { return d->Control(name)->GetText().GetText(); }
    static Texts Items(XDropList* list) {
        Texts items;
        for (int i = 0; i < list->GetCount(); ++i) items.emplace_back(list->GetItemTextAt(i));
        return items;
    }
    static std::string Selected(XDropList* list) {
        const char* text = list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
        return text ? text : "<none>";
    }
    // Selects by text and then reports it with XN_CHANGED, because the dialog has to react at
    // once, for instance by showing the controls of another role.
    void Choose(ETraitsDialog* d, const char* drop, const char* text) {
        XDropList* list = Drop(d, drop);
        ASSERT_GE(list->FindItem(text), 0) << text;
        list->Select(list->FindItem(text));
        const XEvent e = XEvent::Ints(XN_CHANGED, list, list->GetSelected(), 0);
        d->OnEvent(&e);
    }
    // Rows count from 1 and cell 0 holds the check box. Gives null if the list or the row does not
    // exist.
    static XCheckBox* EquipmentRow(ETraitsDialog* d, int row) {
        auto* list = dynamic_cast<XColumnList*>(d->Control("Equipment"));
        return list && list->GetRow(row) ? dynamic_cast<XCheckBox*>(list->GetRow(row)->GetCell(0)) : nullptr;
    }
    static std::string CheckedRadio(ETraitsDialog* d, const char* group) {
        auto* g = dynamic_cast<XRadioGroup*>(d->Control(group));
        return g && g->GetSelected() && g->GetSelected()->GetState() ? g->GetSelected()->GetText().GetText()
                                                                     : "<none>";
    }

    // Borrowed from the editor, which holds the three dialogs reached through it.
    EObjectTraitsEditors* traits = nullptr;
};

TEST_F(TraitsEditorsTest, EachKindOpensItsOwnDialogModalAndCancelClosesIt) {
    struct Case {
        EGenericObject* object;
        int dialog; // 0 person, 1 vehicle, 2 object
    };
    // Houses of both sorts go to the object dialog, just like a plain crate; only vehicles and
    // persons have dialogs of their own.
    const Case cases[] = {{Van(), 1},
                          {Walker(u"Ann"), 0},
                          {Crate(), 2},
                          {Place(u"mod:Prototypes/Houses/Town/hall.q4p", 900), 2},
                          {Shop(), 2}};
    for (const Case& c : cases) {
        ETraitsDialog* dialogs[] = {traits->GetPersonEditor(), traits->GetVehicleEditor(),
                                    traits->GetObjectEditor()};
        traits->Open(c.object);
        // Checks all three dialogs each time, so that one left open from an earlier case is
        // noticed too.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dialogs[i]->IsOpen(), i == c.dialog) << c.object->GetType();
        EXPECT_EQ(dialogs[c.dialog]->GetHolder()->GetDialog()->GetText(), BLString("Traits Editor"));
        // Exactly one modal dialog while open and none after Cancel: a leftover modal entry would
        // add up over the five cases.
        EXPECT_EQ(g_pXDesktop->GetModalCount(), 1);
        Press(dialogs[c.dialog], "Cancel");
        EXPECT_FALSE(dialogs[c.dialog]->IsOpen());
        EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    }
    EXPECT_EQ(traits->GetVehicleEditor()->GetVehicle(), nullptr) << "closing forgets the object";
}

TEST_F(TraitsEditorsTest, TheEquipmentListHasItsEightRowsInBothDialogs) {
    const Texts rows = {"Fire Extinguisher", "Jaws of Life", "Chainsaw",      "Firehose",
                        "Jumppad",           "Roadblock",    "Flash grenade", "Fireaxe"};
    // The casts give both dialogs one common pointer type, which the initializer list needs.
    for (ETraitsDialog* d : {static_cast<ETraitsDialog*>(traits->GetVehicleEditor()),
                             static_cast<ETraitsDialog*>(traits->GetObjectEditor())}) {
        auto* list = dynamic_cast<XColumnList*>(d->Control("Equipment"));
        ASSERT_NE(list, nullptr);
        Texts shown;
        for (int row = 1; row <= 8; ++row)
            shown.emplace_back(list->GetRow(row)->GetCell(1)->GetText().GetText());
        EXPECT_EQ(shown, rows);
        // No ninth row, so the eight names compared above are the whole list.
        EXPECT_EQ(list->GetRow(9), nullptr);
        EXPECT_EQ(list->GetDataColumns().kinds[0], XColumnSet::kCheck);
        EXPECT_EQ(list->GetDataColumns().kinds[1], XColumnSet::kText);
        EXPECT_EQ(list->GetHeader()->GetCell(0)->GetText(), BLString("x"));
        EXPECT_EQ(list->GetHeader()->GetCell(1)->GetText(), BLString("Equipment"));
    }
}

TEST_F(TraitsEditorsTest, EachDialogFileHoldsTheNamedControlsOfItsKind) {
    struct Kind {
        int type;
        std::vector<const char*> names;
    };
    // Looks up each name and compares the control type. An ASSERT inside the lambda leaves only
    // this call, so the other dialogs are still checked.
    auto expect = [](ETraitsDialog* d, const std::vector<Kind>& kinds) {
        for (const Kind& k : kinds)
            for (const char* name : k.names) {
                XElement* e = d->Control(name);
                ASSERT_NE(e, nullptr) << name;
                EXPECT_EQ(XControlTypeOf(e), k.type) << name;
            }
    };
    expect(traits->GetVehicleEditor(),
           {{XCT_BUTTON, {"Ok", "Cancel", "EnergyM", "EnergyP", "SmokeM", "SmokeP"}},
            {XCT_CHECKBOX,
             {"Blocked", "Visible", "Coolable", "Transportable", "Usable", "PersonEnclosed", "Shootable",
              "Recoverable", "Wreck", "TransportWreck", "Parking"}},
            {XCT_DROPLIST, {"StandardPath", "EscapePath", "EnclosedPerson"}},
            {XCT_EDITBOX, {"EnergyValue", "ResistanceShot", "SmokeD"}},
            {XCT_COLUMNLIST, {"Equipment"}},
            {XCT_LABEL, {"EnclosedPersonLabel"}}});
    expect(traits->GetObjectEditor(),
           {{XCT_BUTTON, {"Ok", "Cancel"}},
            {XCT_CHECKBOX,
             {"Blocked", "Visible", "Coolable", "Usable", "Megaphone", "TransportWreck", "Cutable",
              "Transportable", "Shootable", "Recoverable", "Bulldozable", "Flotsam", "Pullable", "Carryable",
              "Locked", "Accessible", "IsBlocking", "HasWindowInjured"}},
            {XCT_DROPLIST, {"BlockedTarget", "WindowInjured"}},
            {XCT_COLUMNLIST, {"Equipment"}},
            {XCT_LABEL, {"EquipmentLabel"}}});
    std::vector<const char*> buttons = {"Ok", "Cancel"}, boxes, labels = {"InjuryReasonLabel", "LifeLabel"};
    std::vector<std::string> numbers;
    // Twelve numbers with three controls each give 36 names: "Health" becomes HealthM, HealthP and
    // HealthValue.
    for (const char* n :
         {"Health", "Life", "InjuredLifeDrain", "ContamLifeDrain", "MedicateLifeGain", "ReactionRange",
          "SightAngle", "ShootRange", "Spread", "ShootPower", "ShootFreq", "CivilsFlee"})
        for (const char* end : {"M", "P", "Value"}) numbers.push_back(std::string(n) + end);
    // Sorted by last letter: names ending in "Value" are edit boxes, those ending in M or P are
    // buttons. The pointers stay valid because numbers is complete by now and outlives the check.
    for (const std::string& n : numbers) (n.back() == 'e' ? boxes : buttons).push_back(n.c_str());
    // Written out in full, since CivilsFleeRangeLabel does not follow from the stem "CivilsFlee"
    // as the others do from theirs.
    for (const char* n : {"ReactionRangeLabel", "SightAngleLabel", "ShootRangeLabel", "SpreadLabel",
                          "ShootPowerLabel", "ShootFreqLabel", "CivilsFleeRangeLabel"})
        labels.push_back(n);
    expect(traits->GetPersonEditor(),
           {{XCT_BUTTON, buttons},
            {XCT_EDITBOX, boxes},
            {XCT_LABEL, labels},
            {XCT_CHECKBOX,
             {"Blocked", "Visible", "Usable", "Sirenwork", "Injured", "BloodPuddle", "Atomic", "Chemical",
              "Biological", "Fleeing"}},
            {XCT_DROPLIST, {"StandardPath", "EscapePath", "InjuryReason", "Role", "CustomPool", "Equipment"}},
            {XCT_RADIOGROUP, {"GangsterBehaviour", "Actionforce", "Civilian", "Animal", "MessagePool"}},
            {XCT_COLUMNLIST, {"Resistance"}}});
}

// ---- the object dialog ----

TEST_F(TraitsEditorsTest, AnEquipmentRowShowsAndClearsExactlyItsBit) {
    EGenericObject* crate = Crate();
    // Row n stands for the bit 0x10000 << (n - 1), so 0x10000 is row 1 and 0x800000 row 8. The bit
    // 0x4 belongs to no equipment row.
    crate->mObjectFlags = 0x10000 | 0x800000 | 0x4;
    EObjectTraitsEditor* d = traits->GetObjectEditor();
    traits->Open(crate);
    for (int row = 1; row <= 8; ++row)
        EXPECT_EQ(EquipmentRow(d, row)->IsChecked(), row == 1 || row == 8) << row;
    EquipmentRow(d, 1)->SetChecked(false);
    EquipmentRow(d, 3)->SetChecked(true);
    Press(d, "Ok");
    // Row 1 off takes 0x10000 away, row 3 on adds 0x40000; row 8 and the unrelated 0x4 stay.
    EXPECT_EQ(crate->mObjectFlags, 0x800000u | 0x40000u | 0x4u);
    EXPECT_FALSE(d->IsOpen());
}

TEST_F(TraitsEditorsTest, AHouseKeepsItsPlainFlagsAndEquipmentAndEditsLockedAndAccessible) {
    for (EGenericObject* house :
         {static_cast<EGenericObject*>(Shop()), Place(u"mod:Prototypes/Houses/Town/hall.q4p", 900)}) {
        // 0x200 is the bit behind Cutable and 0x40000 that of equipment row 3. A house has both
        // set here although its dialog does not let them be edited.
        house->mObjectFlags = 0x200 | 0x8 | 0x40000;
        EObjectTraitsEditor* d = traits->GetObjectEditor();
        traits->Open(house);
        for (const char* plain : {"Cutable", "Transportable", "Shootable", "Recoverable", "Bulldozable",
                                  "Flotsam", "Pullable", "Carryable", "EquipmentLabel", "Equipment"})
            EXPECT_FALSE(d->Control(plain)->IsActive()) << plain;
        EXPECT_FALSE(EquipmentRow(d, 3)->IsActive());
        EXPECT_TRUE(d->Control("Locked")->IsActive());
        EXPECT_TRUE(d->Control("Accessible")->IsActive());
        EXPECT_TRUE(d->Control("HasWindowInjured")->IsVisible());
        EXPECT_TRUE(d->Control("WindowInjured")->IsVisible());
        // The inactive controls are changed on purpose, which a user could not do. Ok has to
        // ignore them on a house instead of relying on their state.
        Box(d, "Cutable")->SetChecked(false);
        Box(d, "Carryable")->SetChecked(true);
        EquipmentRow(d, 3)->SetChecked(false);
        Box(d, "Locked")->SetChecked(true);
        Press(d, "Ok");
        // Of all the changes only Locked got through, as 0x2. Cutable and row 3 keep their bits,
        // and ticking Carryable added none.
        EXPECT_EQ(house->mObjectFlags, 0x200u | 0x8u | 0x40000u | 0x2u);
    }
}

TEST_F(TraitsEditorsTest, APlainObjectHidesTheWindowLinkAndOkClearsIt) {
    EOpenHouse* shop = Shop();
    // The house is opened first to leave the window controls visible and ticked, so that the crate
    // below meets a dialog with an earlier state to undo.
    shop->mHasSecondPerson = true;
    EObjectTraitsEditor* d = traits->GetObjectEditor();
    traits->Open(shop);
    Press(d, "Cancel");
    ASSERT_TRUE(d->Control("HasWindowInjured")->IsVisible());
    ASSERT_TRUE(Box(d, "HasWindowInjured")->IsChecked());
    EGenericObject* crate = Crate();
    // A link that a crate has no controls for. The hidden box still shows ticked from the house,
    // yet Ok must clear both the mark and the name.
    crate->mHasSecondPerson = true;
    crate->mSecondPersonName = u"Bob";
    crate->mObjectFlags = 0x200;
    traits->Open(crate);
    EXPECT_FALSE(d->Control("HasWindowInjured")->IsVisible());
    EXPECT_FALSE(d->Control("WindowInjured")->IsVisible());
    EXPECT_TRUE(d->Control("Cutable")->IsActive());
    EXPECT_FALSE(d->Control("Locked")->IsActive());
    Box(d, "Cutable")->SetChecked(false);
    Press(d, "Ok");
    EXPECT_FALSE(crate->mHasSecondPerson);
    EXPECT_TRUE(crate->mSecondPersonName.IsEmpty());
    // Unticking Cutable removed 0x200, the one bit that was set.
    EXPECT_EQ(crate->mObjectFlags, 0u);
}

TEST_F(TraitsEditorsTest, TransportWreckIsKeptOnPlainObjectsAndHousesAndShownAgain) {
    EObjectTraitsEditor* d = traits->GetObjectEditor();
    for (EGenericObject* object : {Crate(), static_cast<EGenericObject*>(Shop())}) {
        // On first, then off, so that Ok is seen to clear the mark as well as set it.
        for (bool wreck : {true, false}) {
            traits->Open(object);
            Box(d, "TransportWreck")->SetChecked(wreck);
            Press(d, "Ok");
            EXPECT_EQ(object->mTransportWreck, wreck) << object->GetType();
            // Turned the wrong way in the closed dialog: the next Open passes only if it sets the
            // box from the object and does not leave it as it was.
            Box(d, "TransportWreck")->SetChecked(!wreck);
            traits->Open(object);
            EXPECT_EQ(Box(d, "TransportWreck")->IsChecked(), wreck) << "shown again";
            Press(d, "Cancel");
        }
    }
}

TEST_F(TraitsEditorsTest, PersonListsOfferOnlyNamedPersonsOfTheirKind) {
    EOpenHouse* shop = Shop();
    EPerson* injuredInside = Walker(u"Ann", EPerson::kInjured);
    // Ann is in the house but injured, so she belongs in the list of blocked targets and not in
    // that of window persons, which takes healthy persons inside.
    injuredInside->SetContainingHouse(shop);
    Walker(u"Dead", EPerson::kDead);
    // The name "Unnamed" counts as no name, just like the empty one below, so neither of the two
    // is offered.
    Walker(u"Unnamed", EPerson::kInjured);
    Walker(u"", EPerson::kInjured);
    EPerson* inside = Walker(u"Bob");
    inside->SetContainingHouse(shop);
    Walker(u"Cid"); // healthy, in the street
    EObjectTraitsEditor* d = traits->GetObjectEditor();
    shop->mHasSecondPerson = true;
    // Written in other letters than the person's name. It still selects Bob, and Ok then stores
    // the name as the list spells it.
    shop->mSecondPersonName = u"BOB";
    traits->Open(shop);
    EXPECT_EQ(Items(Drop(d, "BlockedTarget")), (Texts{"Ann", "Dead"}));
    EXPECT_EQ(Items(Drop(d, "WindowInjured")), (Texts{"Bob"}));
    EXPECT_EQ(Selected(Drop(d, "WindowInjured")), "Bob") << "names match without regard to case";
    EXPECT_TRUE(d->Control("WindowInjured")->IsActive());
    EXPECT_FALSE(d->Control("BlockedTarget")->IsActive());
    // The list of targets follows its box at once, without waiting for Ok.
    Toggle(d, "IsBlocking");
    EXPECT_TRUE(d->Control("BlockedTarget")->IsActive());
    // Position 1 is Dead, after Ann: dead persons can be targets too.
    Drop(d, "BlockedTarget")->SelectAt(1);
    Press(d, "Ok");
    EXPECT_TRUE(shop->mHasEnclosedPerson);
    EXPECT_EQ(shop->mEnclosedPersonName, BLWString(u"Dead"));
    EXPECT_EQ(shop->mSecondPersonName, BLWString(u"Bob"));
}

// The window person's list is offered only while its box is ticked, also when the dialog
// was last opened for a house that had one.
TEST_F(TraitsEditorsTest, TheWindowPersonListIsActiveOnlyWhileItsBoxIsTicked) {
    EOpenHouse* shop = Shop();
    EObjectTraitsEditor* d = traits->GetObjectEditor();
    // The last false comes after an Open with true, so a list left active by the earlier object
    // would be noticed. Each pass also flips the box once and cancels, leaving the house as set.
    for (bool has : {false, true, false}) {
        SCOPED_TRACE(has);
        shop->mHasSecondPerson = has;
        traits->Open(shop);
        EXPECT_EQ(d->Control("WindowInjured")->IsActive(), has);
        Toggle(d, "HasWindowInjured");
        EXPECT_EQ(d->Control("WindowInjured")->IsActive(), !has);
        Press(d, "Cancel");
    }
}

TEST_F(TraitsEditorsTest, CancelAfterEveryChangeLeavesTheObjectAsItWasBarTheDroppedName) {
    Walker(u"Ann", EPerson::kInjured);
    EGenericObject* crate = Crate();
    // Some bits set and others not, so that toggling every box and row changes flags in both
    // directions before Cancel.
    crate->mObjectFlags = 0x80000000u | 0x100 | 0x20000;
    crate->mHasEnclosedPerson = true;
    crate->mEnclosedPersonName = u"Ann";
    EObjectTraitsEditor* d = traits->GetObjectEditor();
    traits->Open(crate);
    for (const char* name : {"Blocked", "Visible", "Coolable", "Usable", "Megaphone", "TransportWreck",
                             "Cutable", "Transportable", "Shootable", "Recoverable", "Bulldozable", "Flotsam",
                             "Pullable", "Carryable", "Locked", "Accessible", "IsBlocking"})
        Toggle(d, name);
    for (int row = 1; row <= 8; ++row) EquipmentRow(d, row)->SetChecked(!EquipmentRow(d, row)->IsChecked());
    Press(d, "Cancel");
    EXPECT_EQ(crate->mObjectFlags, 0x80000000u | 0x100u | 0x20000u);
    // Visible was unticked in the dialog, and on the object that box is the opposite of mHidden.
    EXPECT_FALSE(crate->mHidden);
    EXPECT_TRUE(crate->mHasEnclosedPerson);
    EXPECT_EQ(crate->mEnclosedPersonName, BLWString(u"Ann"));

    // A name no listed person carries is shown as no selection: Cancel keeps it, Ok
    // drops it.
    crate->mEnclosedPersonName = u"Zed";
    traits->Open(crate);
    // Open selects nothing for Zed, and the name on the object stays until Ok.
    EXPECT_EQ(Selected(Drop(d, "BlockedTarget")), "<none>");
    Press(d, "Cancel");
    EXPECT_EQ(crate->mEnclosedPersonName, BLWString(u"Zed"));
    traits->Open(crate);
    Press(d, "Ok");
    EXPECT_TRUE(crate->mEnclosedPersonName.IsEmpty());
    // The box was still ticked, so the mark stays although the name is gone: the two are stored
    // separately.
    EXPECT_TRUE(crate->mHasEnclosedPerson);
}

// ---- the vehicle dialog ----

TEST_F(TraitsEditorsTest, TheSmokeBoxStoresATenthAndNeverLessThanAHundredth) {
    EVehicle* van = Van();
    EVehicleTraitsEditor* d = traits->GetVehicleEditor();
    // The box shows ten times the stored value, so 1.5 appears as 15.
    van->mSmokeLevelDuration = 1.5f;
    traits->Open(van);
    EXPECT_EQ(Text(d, "SmokeD"), "15");
    Press(d, "Cancel");
    struct Case {
        const char* typed;
        float stored;
    };
    // "25" is divided by ten to 2.5. "7x" is read up to the letter, giving 0.7. "0" and "smoke"
    // both come to zero and are raised to the least value, 0.01.
    for (const Case& c : {Case{"0", 0.01f}, Case{"25", 2.5f}, Case{"smoke", 0.01f}, Case{"7x", 0.7f}}) {
        traits->Open(van);
        Type(d, "SmokeD", c.typed);
        Press(d, "Ok");
        EXPECT_FLOAT_EQ(van->mSmokeLevelDuration, c.stored) << c.typed;
    }
}

TEST_F(TraitsEditorsTest, TheEnergyAndSmokeButtonsStepAndStopAtTheirBounds) {
    EVehicle* van = Van();
    // The maximum is the upper bound of the energy buttons: 420 + 1 = 421, + 50 = 471, and the
    // next 50 would give 521 but stops at 500.
    van->mMaxHealth = 500.0f;
    van->mHealth = 420.0f;
    EVehicleTraitsEditor* d = traits->GetVehicleEditor();
    traits->Open(van);
    // The number is padded to four places, hence the leading blank in this and the later texts.
    EXPECT_EQ(Text(d, "EnergyValue"), " 420");
    Press(d, "EnergyP");
    EXPECT_EQ(Text(d, "EnergyValue"), " 421");
    Hold(d, "EnergyP");
    EXPECT_EQ(Text(d, "EnergyValue"), " 471");
    Hold(d, "EnergyP");
    EXPECT_EQ(Text(d, "EnergyValue"), " 500") << "held steps stop at the maximum";
    Hold(d, "EnergyM");
    EXPECT_EQ(Text(d, "EnergyValue"), " 450");
    Type(d, "EnergyValue", "30");
    // The buttons start from the text in the box and not from the vehicle's value: 30 - 50 stops
    // at 0.
    Hold(d, "EnergyM");
    EXPECT_EQ(Text(d, "EnergyValue"), "   0");
    Type(d, "SmokeD", "12");
    // A held smoke button steps by 10: 12 becomes 2, and the next step stops at 1 instead of going
    // below.
    Hold(d, "SmokeM");
    EXPECT_EQ(Text(d, "SmokeD"), "2");
    Hold(d, "SmokeM");
    EXPECT_EQ(Text(d, "SmokeD"), "1");
    Press(d, "SmokeM");
    EXPECT_EQ(Text(d, "SmokeD"), "1");
    // The maximum bounds the buttons but not the typing, so 900 is stored although the vehicle's
    // maximum is 500.
    Type(d, "EnergyValue", "900");
    Press(d, "Ok");
    EXPECT_FLOAT_EQ(van->mHealth, 900.0f) << "a typed energy is stored as typed";
    EXPECT_FLOAT_EQ(van->mSmokeLevelDuration, 0.1f);
}

TEST_F(TraitsEditorsTest, AnUnlistedEnclosedPersonIsDroppedOnlyByOk) {
    Walker(u"Ann", EPerson::kInjured);
    Walker(u"Bob"); // healthy: not offered
    EVehicle* van = Van();
    // The name is set without the flag 0x1, so the dialog opens with PersonEnclosed unticked and
    // the list inactive.
    van->mEnclosedPersonName = u"Bob";
    EVehicleTraitsEditor* d = traits->GetVehicleEditor();
    traits->Open(van);
    EXPECT_EQ(Items(Drop(d, "EnclosedPerson")), (Texts{"Ann"}));
    EXPECT_EQ(Selected(Drop(d, "EnclosedPerson")), "<none>");
    EXPECT_FALSE(d->Control("EnclosedPerson")->IsActive());
    EXPECT_FALSE(d->Control("EnclosedPersonLabel")->IsActive());
    Press(d, "Cancel");
    EXPECT_EQ(van->mEnclosedPersonName, BLWString(u"Bob")) << "opening changes nothing";
    traits->Open(van);
    Toggle(d, "PersonEnclosed");
    EXPECT_FALSE(d->Control("EnclosedPerson")->IsActive()) << "the box changes nothing else while open";
    Press(d, "Ok");
    EXPECT_EQ(van->mObjectFlags & 0x1u, 0x1u);
    // Bob is not in the list, nothing was selected, and Ok therefore stored an empty name along
    // with the flag.
    EXPECT_TRUE(van->mEnclosedPersonName.IsEmpty());
    traits->Open(van);
    // The list's activity is decided on opening, from the flag that the Ok above stored.
    EXPECT_TRUE(d->Control("EnclosedPerson")->IsActive());
    Drop(d, "EnclosedPerson")->SelectAt(0);
    Press(d, "Ok");
    EXPECT_EQ(van->mEnclosedPersonName, BLWString(u"Ann"));
    traits->Open(van);
    // Ann is still selected in the list, but with the box unticked Ok clears both the flag and her
    // name.
    Toggle(d, "PersonEnclosed");
    Press(d, "Ok");
    EXPECT_EQ(van->mObjectFlags & 0x1u, 0u);
    EXPECT_TRUE(van->mEnclosedPersonName.IsEmpty());
}

TEST_F(TraitsEditorsTest, ParkingIsShownForCivilVehiclesOnlyAndOkWritesBackWhatWasShown) {
    EVehicle* van = Van();
    EVehicleTraitsEditor* d = traits->GetVehicleEditor();
    struct Case {
        int code;
        bool shown;
    };
    // Vehicle types 0 and 26 show the box, type 1 hides it.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{26, true}}) {
        van->SetVehicleType(c.code);
        // mLightsOff is the field behind the Parking box. The box is filled even while hidden,
        // which is why Ok does not lose the value for type 1.
        van->mLightsOff = true;
        traits->Open(van);
        EXPECT_EQ(d->Control("Parking")->IsVisible(), c.shown) << c.code;
        EXPECT_TRUE(Box(d, "Parking")->IsChecked());
        Press(d, "Ok");
        EXPECT_TRUE(van->mLightsOff) << c.code;
    }
}

TEST_F(TraitsEditorsTest, VehicleFlagsWreckAndEquipmentGoToTheVehicleOnOk) {
    EVehicle* van = Van();
    // Two of the flags start set, so that the toggles below clear some bits and set others.
    van->mObjectFlags = 0x10 | 0x800;
    EVehicleTraitsEditor* d = traits->GetVehicleEditor();
    traits->Open(van);
    for (const char* name : {"Blocked", "Coolable", "Transportable", "Usable", "Shootable", "Recoverable",
                             "Wreck", "TransportWreck", "Visible"})
        Toggle(d, name);
    EquipmentRow(d, 2)->SetChecked(true);
    Type(d, "ResistanceShot", "2.5");
    Press(d, "Ok");
    // 0x10 and 0x800 were ticked and are gone, the four boxes that were clear added their bits,
    // and 0x20000 is equipment row 2.
    EXPECT_EQ(van->mObjectFlags, 0x80000000u | 0x80u | 0x4u | 0x100u | 0x20000u);
    // Visible starts ticked on a vehicle that is not hidden, so toggling it hides the vehicle.
    EXPECT_TRUE(van->mHidden);
    EXPECT_TRUE(van->mWreck);
    EXPECT_TRUE(van->mTransportWreck);
    EXPECT_FLOAT_EQ(van->mShotResistance, 2.5f);
}

TEST_F(TraitsEditorsTest, EnergyGivenBackReactivatesASquadVehicleAndZeroLeavesItDisabled) {
    EVehicle* van = Van();
    van->SetVehicleType(1);
    struct Case {
        const char* typed;
        bool enabled;
    };
    // "zero" is not a number and reads as 0, so it leaves the vehicle disabled just like "0".
    for (const Case& c : {Case{"0", false}, Case{"zero", false}, Case{"40", true}}) {
        // Set again in each pass, so that every case starts from an exhausted vehicle with its
        // commands off.
        van->mHealth = 0.0f;
        van->SetCommandsEnabled(false);
        EVehicleTraitsEditor* d = traits->GetVehicleEditor();
        traits->Open(van);
        Type(d, "EnergyValue", c.typed);
        Press(d, "Ok");
        EXPECT_EQ(van->AreCommandsEnabled(), c.enabled) << c.typed;
        EXPECT_FLOAT_EQ(van->mHealth, c.enabled ? 40.0f : 0.0f) << c.typed;
    }
}

TEST_F(TraitsEditorsTest, CancelInTheVehicleAndPersonDialogsWritesNothing) {
    MakePath(u"Park");
    EVehicle* van = Van();
    van->mObjectFlags = 0x10 | 0x40000;
    van->mSmokeLevelDuration = 1.5f;
    van->mStandardPath = u"Park";
    EVehicleTraitsEditor* v = traits->GetVehicleEditor();
    traits->Open(van);
    for (const char* name : {"Blocked", "Visible", "Coolable", "Transportable", "Usable", "PersonEnclosed",
                             "Shootable", "Recoverable", "Wreck", "TransportWreck", "Parking"})
        Toggle(v, name);
    // Row 3 is ticked through 0x40000, so unticking it would drop that bit if Cancel wrote
    // anything.
    EquipmentRow(v, 3)->SetChecked(false);
    Type(v, "EnergyValue", "1");
    Type(v, "SmokeD", "90");
    Type(v, "ResistanceShot", "9");
    // Position 0 is the item none, which Ok would have stored as an empty path.
    Drop(v, "StandardPath")->SelectAt(0);
    Press(v, "Cancel");
    EXPECT_EQ(van->mObjectFlags, 0x10u | 0x40000u);
    EXPECT_FALSE(van->mHidden);
    EXPECT_FALSE(van->mWreck);
    // The health was not set in this test: 5000 is what the placed vehicle started with. The typed
    // 1 must not reach it.
    EXPECT_FLOAT_EQ(van->mHealth, 5000.0f);
    EXPECT_FLOAT_EQ(van->mSmokeLevelDuration, 1.5f);
    EXPECT_FLOAT_EQ(van->mShotResistance, 0.0f);
    EXPECT_EQ(van->mStandardPath, BLWString(u"Park"));

    EPerson* ann = Walker(u"Ann");
    ann->SetRole(EPerson::kRoleCivilian, false);
    ann->mEquipment = 0x40;
    EPersonTraitsEditor* p = traits->GetPersonEditor();
    traits->Open(ann);
    for (const char* name :
         {"Blocked", "Visible", "Usable", "Sirenwork", "Injured", "BloodPuddle", "Atomic", "Fleeing"})
        Toggle(p, name);
    Type(p, "HealthValue", "3");
    Type(p, "InjuredLifeDrainValue", "99");
    Drop(p, "Equipment")->SelectAt(0);
    // Choosing a role rearranges the dialog at once, but the person's role object has to stay the
    // old one until Ok.
    Choose(p, "Role", "Squad");
    Press(p, "Cancel");
    EXPECT_EQ(ann->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_EQ(ann->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(ann->mObjectFlags, 0u);
    EXPECT_FALSE(ann->mHidden);
    EXPECT_FLOAT_EQ(ann->mHealth, 1000.0f);
    EXPECT_FLOAT_EQ(ann->mInjuredLifeDrain, 2.0f);
    EXPECT_EQ(ann->mEquipment, 0x40);
    EXPECT_EQ(ann->mContaminated[0], 0);
}

TEST_F(TraitsEditorsTest, AMapLoadClosesAnOpenTraitsDialogWithoutWriting) {
    // Saved before anything is placed, so that each load replaces the scene and removes the object
    // whose dialog is open.
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:Maps/before.q4m")));
    // Functions and not objects, because each load removes what was placed before; every pass
    // needs an object made afresh.
    const std::function<EGenericObject*()> makers[] = {[&] { return Crate(); }, [&] { return Van(); },
                                                       [&] { return Walker(u"Ann"); }};
    for (const auto& make : makers) {
        traits->Open(make());
        ASSERT_EQ(g_pXDesktop->GetModalCount(), 1);
        ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:Maps/before.q4m")));
        EXPECT_FALSE(traits->GetObjectEditor()->IsOpen());
        EXPECT_FALSE(traits->GetVehicleEditor()->IsOpen());
        EXPECT_FALSE(traits->GetPersonEditor()->IsOpen());
        // The editor must drop its pointer too, since the object it pointed to went with the old
        // scene.
        EXPECT_EQ(traits->GetObject(), nullptr);
        EXPECT_EQ(traits->GetVehicleEditor()->GetVehicle(), nullptr);
        EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    }
}

// ---- the path lists ----

TEST_F(TraitsEditorsTest, PathListsShowNoneForUnknownNamesAndStoreNoneAsEmpty) {
    MakePath(u"Park");
    // A path whose name equals the fixed item none when case is ignored.
    MakePath(u"None");
    MakePath(u"Main");
    EVehicle* van = Van();
    van->mStandardPath = u"Nowhere";
    // Matched without regard to case, and stored by Ok in the path's own spelling, Main.
    van->mEscapePath = u"MAIN";
    EVehicleTraitsEditor* d = traits->GetVehicleEditor();
    traits->Open(van);
    // The vehicle's list puts the fixed item first and then the paths in the order they were made.
    EXPECT_EQ(Items(Drop(d, "StandardPath")), (Texts{"none", "Park", "None", "Main"})) << "not sorted";
    EXPECT_EQ(Selected(Drop(d, "StandardPath")), "none");
    EXPECT_EQ(Selected(Drop(d, "EscapePath")), "Main");
    Press(d, "Ok");
    EXPECT_TRUE(van->mStandardPath.IsEmpty());
    EXPECT_EQ(van->mEscapePath, BLWString(u"Main"));
    traits->Open(van);
    // Position 2 is the path None and not the fixed item at 0, yet it is stored as empty: Ok goes
    // by the text, without regard to case.
    Drop(d, "EscapePath")->SelectAt(2);
    Press(d, "Ok");
    EXPECT_TRUE(van->mEscapePath.IsEmpty()) << "a path called None is the item none";

    EPerson* ann = Walker(u"Ann");
    ann->mStandardPathName = u"park";
    traits->Open(ann);
    EPersonTraitsEditor* p = traits->GetPersonEditor();
    // Unlike the vehicle's, the person's list is sorted, fixed item included. So Main comes first
    // and Park last, with none and None between them.
    const Texts sorted = Items(Drop(p, "StandardPath"));
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted.front(), "Main");
    EXPECT_EQ(sorted.back(), "Park") << "none sorts among the names";
    EXPECT_EQ(Selected(Drop(p, "StandardPath")), "Park");
    Press(p, "Cancel");
}

// ---- the person dialog ----

TEST_F(TraitsEditorsTest, TheInjuredBoxSwitchesLifeAndHealthControls) {
    EPerson* ann = Walker(u"Ann");
    // The maximum and the current health differ, so that the text shows later which of the two was
    // used.
    ann->mMaxHealth = 800.0f;
    ann->mHealth = 640.0f;
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    EXPECT_EQ(Text(d, "HealthValue"), " 640");
    // The controls that have a meaning only for an injured person; they go on and off together
    // with the box.
    const char* injury[] = {"LifeLabel",         "LifeValue",    "LifeM",      "LifeP",
                            "InjuryReasonLabel", "InjuryReason", "BloodPuddle"};
    for (const char* name : injury) EXPECT_FALSE(d->Control(name)->IsActive()) << name;
    Toggle(d, "Injured");
    for (const char* name : injury) EXPECT_TRUE(d->Control(name)->IsActive()) << name;
    EXPECT_FALSE(d->Control("HealthM")->IsActive());
    EXPECT_FALSE(d->Control("HealthP")->IsActive());
    EXPECT_EQ(Text(d, "HealthValue"), "   0");
    // Ticked by hand, so that the check below shows that clearing Injured also clears the puddle.
    Box(d, "BloodPuddle")->SetChecked(true);
    Toggle(d, "Injured");
    // Health returns to the maximum of 800 and not to the 640 shown at first.
    EXPECT_EQ(Text(d, "HealthValue"), " 800");
    EXPECT_FALSE(Box(d, "BloodPuddle")->IsChecked());
    EXPECT_TRUE(d->Control("HealthP")->IsActive());
    // Cancelled with the box checked, the next healthy person's health still steps.
    Toggle(d, "Injured");
    Press(d, "Cancel");
    EXPECT_EQ(ann->mLifeState, EPerson::kHealthy);
    EXPECT_FLOAT_EQ(ann->mHealth, 640.0f);
    traits->Open(ann);
    EXPECT_TRUE(d->Control("HealthP")->IsActive());
    EXPECT_TRUE(d->Control("HealthM")->IsActive());
    Press(d, "Cancel");
}

TEST_F(TraitsEditorsTest, OkWithInjuredGivesDeathAtLifeZeroAndTheInjuryOtherwise) {
    struct Case {
        const char* life;
        int state;
        float stored;
    };
    // The life typed decides the state: 0 makes the person dead, while 250 leaves it injured with
    // that life.
    for (const Case& c : {Case{"0", EPerson::kDead, 0.0f}, Case{"250", EPerson::kInjured, 250.0f}}) {
        EPerson* ann = Walker(u"Ann");
        EPersonTraitsEditor* d = traits->GetPersonEditor();
        traits->Open(ann);
        Toggle(d, "Injured");
        // The position in the list is the value stored as the injury reason.
        Drop(d, "InjuryReason")->SelectAt(2);
        Type(d, "LifeValue", c.life);
        Press(d, "Ok");
        EXPECT_EQ(ann->mLifeState, c.state) << c.life;
        EXPECT_FLOAT_EQ(ann->mLife, c.stored) << c.life;
        EXPECT_EQ(ann->mInjuryReason, 2);
        // Clearing the box makes it healthy again, life back at its maximum.
        traits->Open(ann);
        // The box is ticked for a dead person as well as for an injured one, so clearing it brings
        // both back to healthy.
        EXPECT_TRUE(Box(d, "Injured")->IsChecked());
        Toggle(d, "Injured");
        Press(d, "Ok");
        EXPECT_EQ(ann->mLifeState, EPerson::kHealthy);
        EXPECT_FLOAT_EQ(ann->mLife, ann->mMaxLife);
    }
}

TEST_F(TraitsEditorsTest, TheHighestEquipmentBitIsShownAndOkKeepsOnlyThatItem) {
    struct Case {
        int32_t equipment;
        const char* shown;
        int32_t stored;
    };
    // A person can carry several bits, but the list shows one item. 0x4 | 0x40 shows the Pistol
    // for 0x40, and Ok then drops 0x4 even though nothing was changed.
    for (const Case& c :
         {Case{0x4 | 0x40, "Pistol", 0x40}, Case{0, "None", 0}, Case{0x1, "Fire Extinguisher", 0x1},
          Case{0x2000000, "Welding", 0x2000000}, Case{0x10000 | 0x1, "Bottle", 0x10000}}) {
        EPerson* ann = Walker(u"Ann");
        ann->mEquipment = c.equipment;
        EPersonTraitsEditor* d = traits->GetPersonEditor();
        traits->Open(ann);
        EXPECT_EQ(Selected(Drop(d, "Equipment")), c.shown);
        Press(d, "Ok");
        EXPECT_EQ(ann->mEquipment, c.stored) << c.shown;
    }
}

TEST_F(TraitsEditorsTest, RolesShowTheirControlsAndOkStoresTheChosenValues) {
    EPerson* ann = Walker(u"Ann");
    ann->SetRole(EPerson::kRoleCivilian, false);
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    EXPECT_EQ(Selected(Drop(d, "Role")), "Civilian");
    EXPECT_TRUE(d->Control("Civilian")->IsVisible());
    EXPECT_FALSE(d->Control("GangsterBehaviour")->IsVisible());
    EXPECT_FALSE(d->Control("ShootFreqValue")->IsVisible());
    // Typed while the box is still hidden, to see that choosing another role leaves the text in
    // it.
    Type(d, "ShootFreqValue", "1234");
    Choose(d, "Role", "Gangster");
    EXPECT_TRUE(d->Control("GangsterBehaviour")->IsVisible());
    EXPECT_TRUE(d->Control("ShootFreqValue")->IsVisible());
    EXPECT_FALSE(d->Control("Civilian")->IsVisible());
    EXPECT_EQ(Text(d, "ShootFreqValue"), "1234") << "the boxes keep their last texts";
    // A role just chosen has no stored behaviour to show, so the first button is checked; Ok
    // stores it as 0.
    EXPECT_EQ(CheckedRadio(d, "GangsterBehaviour"), "Attack All");
    EXPECT_EQ(CheckedRadio(d, "MessagePool"), "None");
    Type(d, "ShootRangeValue", "44.5");
    Press(d, "Ok");
    // The role object is replaced by Ok, so it is fetched from the person anew and not kept from
    // before.
    ASSERT_EQ(ann->GetRoleType(), EPerson::kRoleGangster);
    auto* gangster = dynamic_cast<PersonRoleGangster*>(ann->GetRole());
    ASSERT_NE(gangster, nullptr);
    EXPECT_EQ(gangster->GetBehaviour(), 0);
    EXPECT_EQ(gangster->mShootFrequency, 1234);
    EXPECT_FLOAT_EQ(gangster->mShootRange, 44.5f);
    // Ok also sets the terrain class: 9 for a gangster, and 10 for a squad member further down.
    EXPECT_EQ(ann->mTerrainClass, 9);

    ann->SetRole(EPerson::kRoleSquad, false);
    // Type 0 has no button of its own: it is shown as Fire Fighter, and Ok stores that button's 1
    // in its place.
    dynamic_cast<PersonRoleSquad*>(ann->GetRole())->mSquadType = 0;
    traits->Open(ann);
    EXPECT_EQ(CheckedRadio(d, "Actionforce"), "Fire Fighter");
    Press(d, "Ok");
    EXPECT_EQ(dynamic_cast<PersonRoleSquad*>(ann->GetRole())->mSquadType, 1);
    EXPECT_EQ(ann->mTerrainClass, 10);
}

TEST_F(TraitsEditorsTest, PersonNumberButtonsStepAndTheRatesAreNeverNegative) {
    EPerson* ann = Walker(u"Ann");
    ann->SetRole(EPerson::kRoleGangster, false);
    auto* gangster = dynamic_cast<PersonRoleGangster*>(ann->GetRole());
    ASSERT_NE(gangster, nullptr);
    // Close below the upper bound: a held step adds 500, giving 59700, and the next stops at 60000
    // instead of 60200.
    gangster->mShootFrequency = 59200;
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    EXPECT_EQ(Text(d, "ShootFreqValue"), "59200");
    Hold(d, "ShootFreqP");
    EXPECT_EQ(Text(d, "ShootFreqValue"), "59700");
    Hold(d, "ShootFreqP");
    EXPECT_EQ(Text(d, "ShootFreqValue"), "60000");
    Type(d, "ShootFreqValue", "200");
    // A single click takes away at least the 200 typed, and the result stops at 0.
    Press(d, "ShootFreqM");
    EXPECT_EQ(Text(d, "ShootFreqValue"), "   0");
    Type(d, "HealthValue", "1.5");
    // Health has a lower bound of 1 on the buttons, so 1.5 ends there and not at 0: a health of 0
    // is what the dialog shows for the injured.
    Hold(d, "HealthM");
    EXPECT_EQ(Text(d, "HealthValue"), "   1") << "the buttons never bring health below 1";
    Type(d, "InjuredLifeDrainValue", "0.1");
    // The drain moves by a quarter per click: 0.1 + 0.25 = 0.35.
    Press(d, "InjuredLifeDrainP");
    EXPECT_EQ(Text(d, "InjuredLifeDrainValue"), "0.35");
    // A negative rate and a text that is no number are both accepted in the box and come out as 0
    // on Ok.
    Type(d, "ContamLifeDrainValue", "-3");
    Type(d, "MedicateLifeGainValue", "gain");
    Press(d, "Ok");
    EXPECT_FLOAT_EQ(ann->mInjuredLifeDrain, 0.35f);
    EXPECT_FLOAT_EQ(ann->mContaminationLifeDrain, 0.0f);
    EXPECT_FLOAT_EQ(ann->mMedicateLifeGain, 0.0f);
    // The pointer taken before opening is still used here: the role was not changed, so Ok writes
    // into the same role object.
    EXPECT_EQ(gangster->mShootFrequency, 0);
}

TEST_F(TraitsEditorsTest, ResistanceCellsTakeDecimalsAndTheFireRowIsFixed) {
    EPerson* ann = Walker(u"Ann");
    // Row n of the list shows mResistance[n]; row 1 is the fire resistance.
    ann->mResistance[1] = 3.25f;
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    auto* list = dynamic_cast<XColumnList*>(d->Control("Resistance"));
    ASSERT_NE(list, nullptr);
    XElement* fire = list->GetRow(1)->GetCell(1);
    auto* shot = dynamic_cast<XEditBox*>(list->GetRow(2)->GetCell(1));
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(fire->IsActive());
    EXPECT_TRUE(shot->IsActive());
    // One decimal is shown. 3.25 lies exactly halfway in binary and comes out as 3.2.
    EXPECT_EQ(std::string(fire->GetText().GetText()), "3.2");
    shot->SetText("12.5");
    Press(d, "Ok");
    EXPECT_FLOAT_EQ(ann->mResistance[2], 12.5f);
    // Ok reads the fire cell back although it cannot be edited, so the value loses its second
    // decimal.
    EXPECT_FLOAT_EQ(ann->mResistance[1], 3.2f) << "the fire row is written back as shown";
}

TEST_F(TraitsEditorsTest, TheMessagePoolChoiceSetsTheDefaultFlagAndTheOwnName) {
    S().AddMessagePool("Alarm");
    S().AddMessagePool("Quiet");
    EPerson* ann = Walker(u"Ann");
    ann->SetRole(EPerson::kRoleCivilian, false);
    // Two fields hold three choices: flag 0 with a name is a custom pool, flag 0 without a name is
    // none, and flag 1 is the default pool.
    ann->mUseDefaultMessagePool = 0;
    ann->mCustomMessagePool = "QUIET";
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    EXPECT_EQ(CheckedRadio(d, "MessagePool"), "Custom pool");
    EXPECT_TRUE(d->Control("CustomPool")->IsActive());
    EXPECT_EQ(Selected(Drop(d, "CustomPool")), "Quiet");
    // Position 0 is Alarm, the first pool added, which replaces Quiet.
    Drop(d, "CustomPool")->SelectAt(0);
    Press(d, "Ok");
    EXPECT_EQ(ann->mUseDefaultMessagePool, 0);
    EXPECT_EQ(ann->mCustomMessagePool, BLString("Alarm"));
    struct Case {
        int button;
        uint8_t useDefault;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}}) {
        traits->Open(ann);
        auto* group = dynamic_cast<XRadioGroup*>(d->Control("MessagePool"));
        group->Select(group->GetButtons()[size_t(c.button)]);
        // Selecting a button does not tell the dialog by itself here; the event makes it switch
        // the pool list off.
        Activate(d, group);
        EXPECT_FALSE(d->Control("CustomPool")->IsActive());
        Press(d, "Ok");
        EXPECT_EQ(ann->mUseDefaultMessagePool, c.useDefault) << c.button;
        // Ok empties the name for both choices, so an old custom pool cannot come back through the
        // flag alone.
        EXPECT_EQ(ann->mCustomMessagePool.GetLength(), 0) << c.button;
    }
}

TEST_F(TraitsEditorsTest, AValueWithoutAButtonChecksNoneAndOkKeepsIt) {
    EPerson* ann = Walker(u"Ann");
    ann->SetRole(EPerson::kRoleCivilian, false);
    auto* civilian = dynamic_cast<PersonRoleCivilian*>(ann->GetRole());
    ASSERT_NE(civilian, nullptr);
    // A value that none of the civilian buttons stands for.
    civilian->SetBehaviour(5);
    // Makes sure that the role took the 5 as it is; otherwise the test would prove nothing about
    // Ok.
    ASSERT_EQ(civilian->GetBehaviour(), 5);
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    EXPECT_EQ(CheckedRadio(d, "Civilian"), "<none>");
    Press(d, "Ok");
    // With no button checked, Ok has no value to write and leaves the stored one.
    EXPECT_EQ(civilian->GetBehaviour(), 5);
}

TEST_F(TraitsEditorsTest, ANewAnimalKeepsTheClassItsRoleGaveAndOthersGetNine) {
    EPerson* ann = Walker(u"Ann");
    ann->SetRole(EPerson::kRoleCivilian, false);
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    Choose(d, "Role", "Animal");
    EXPECT_TRUE(d->Control("Animal")->IsVisible());
    EXPECT_EQ(CheckedRadio(d, "Animal"), "Normal");
    auto* group = dynamic_cast<XRadioGroup*>(d->Control("Animal"));
    // The position of the button is the kind stored, so the fourteenth gives 13.
    group->Select(group->GetButtons()[13]);
    Press(d, "Ok");
    ASSERT_EQ(ann->GetRoleType(), EPerson::kRoleAnimal);
    EXPECT_EQ(dynamic_cast<PersonRoleAnimal*>(ann->GetRole())->mAnimalKind, 13);
    // A person outside the scene taken through the same steps, class 9 and then the animal role.
    // The expected class is thus whatever the role gives, without a number fixed in the test.
    EPerson reference(false);
    reference.mTerrainClass = 9;
    reference.SetRole(EPerson::kRoleAnimal, false);
    EXPECT_EQ(ann->mTerrainClass, reference.mTerrainClass);
    traits->Open(ann);
    Press(d, "Ok");
    // Here Ok kept the role it found, so the class is set to 9 as for other persons and the one
    // given by the role is lost.
    EXPECT_EQ(ann->mTerrainClass, 9) << "an animal whose role did not change";
}

TEST_F(TraitsEditorsTest, NamesOf300CharactersAreListedAndStoredWhole) {
    const std::u16string longName(300, u'n');
    // 300 characters are more than a fixed buffer of 256 would hold, so a name cut on its way
    // through a list would show here.
    Walker(longName.c_str(), EPerson::kInjured);
    S().CreatePath()->SetName(BLWString(longName.c_str()));
    EVehicle* van = Van();
    EVehicleTraitsEditor* d = traits->GetVehicleEditor();
    traits->Open(van);
    Toggle(d, "PersonEnclosed");
    Drop(d, "EnclosedPerson")->SelectAt(0);
    // Position 0 is the item none, so the path with the long name is at 1.
    Drop(d, "StandardPath")->SelectAt(1);
    Press(d, "Ok");
    EXPECT_EQ(van->mEnclosedPersonName.GetLength(), 300);
    EXPECT_EQ(van->mStandardPath, BLWString(longName.c_str()));
}

TEST_F(TraitsEditorsTest, OkWithoutARoleSelectedOnlyCloses) {
    EPerson* ann = Walker(u"Ann");
    // Neither 9 nor 10, the classes that Ok gives, so a write would be noticed.
    ann->mTerrainClass = 3;
    EPersonTraitsEditor* d = traits->GetPersonEditor();
    traits->Open(ann);
    Toggle(d, "Blocked");
    Type(d, "HealthValue", "5");
    // Leaves the role list without a selection. Ok then closes the dialog before any field is
    // written, so the toggled box and the typed health are both lost.
    Drop(d, "Role")->Select(-1);
    Press(d, "Ok");
    EXPECT_FALSE(d->IsOpen());
    EXPECT_EQ(ann->mObjectFlags, 0u);
    EXPECT_FLOAT_EQ(ann->mHealth, 1000.0f);
    EXPECT_EQ(ann->mTerrainClass, 3);
    EXPECT_EQ(ann->GetRoleType(), EPerson::kRoleCivilian);
}

// ---- the saved map ----

TEST_F(TraitsEditorsTest, WhatTheDialogsSetIsSavedWithTheMapAndReadBack) {
    EGenericObject* crate = Crate();
    EVehicle* van = Van();
    EPerson* ann = Walker(u"Ann");
    // The ids are taken now because loading the map replaces the objects, after which these
    // pointers must not be used.
    const int32_t crateId = crate->GetID(), vanId = van->GetID(), annId = ann->GetID();
    Walker(u"Bob", EPerson::kInjured, 600);
    EObjectTraitsEditor* o = traits->GetObjectEditor();
    traits->Open(crate);
    Toggle(o, "IsBlocking");
    // Bob is the one injured person, so position 0 is his; Ann is healthy and not offered.
    Drop(o, "BlockedTarget")->SelectAt(0);
    EquipmentRow(o, 4)->SetChecked(true);
    Toggle(o, "Bulldozable");
    Toggle(o, "Megaphone");
    Press(o, "Ok");
    EVehicleTraitsEditor* v = traits->GetVehicleEditor();
    traits->Open(van);
    Type(v, "SmokeD", "25");
    Type(v, "EnergyValue", "321");
    Toggle(v, "Coolable");
    Press(v, "Ok");
    EPersonTraitsEditor* p = traits->GetPersonEditor();
    traits->Open(ann);
    Toggle(p, "Sirenwork");
    Type(p, "InjuredLifeDrainValue", "4.5");
    // Position 15 is the item stored as 0x40, which is checked after loading.
    Drop(p, "Equipment")->SelectAt(15);
    Choose(p, "Role", "Gangster");
    Type(p, "ShootFreqValue", "750");
    Press(p, "Ok");
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:Maps/traits.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:Maps/traits.q4m")));
    // Looked up by id in the loaded scene; persons have a lookup of their own.
    auto* crate2 = S().FindObject(crateId);
    auto* van2 = dynamic_cast<EVehicle*>(S().FindObject(vanId));
    auto* ann2 = dynamic_cast<EPerson*>(S().FindPerson(annId));
    ASSERT_NE(crate2, nullptr);
    ASSERT_NE(van2, nullptr);
    ASSERT_NE(ann2, nullptr);
    // 0x80000 is equipment row 4. Bulldozable and Megaphone account for the two lower bits.
    EXPECT_EQ(crate2->mObjectFlags, 0x80000u | 0x8u | 0x400u);
    EXPECT_FLOAT_EQ(van2->mSmokeLevelDuration, 2.5f);
    EXPECT_FLOAT_EQ(van2->mHealth, 321.0f);
    EXPECT_EQ(van2->mObjectFlags & 0x80u, 0x80u);
    // The bit behind the Sirenwork box.
    EXPECT_EQ(ann2->mObjectFlags & 0x1000000u, 0x1000000u);
    EXPECT_FLOAT_EQ(ann2->mInjuredLifeDrain, 4.5f);
    EXPECT_EQ(ann2->mEquipment, 0x40);
    EXPECT_TRUE(crate2->mHasEnclosedPerson);
    // The link to another person is saved by name, so Bob's name is what has to come back,
    // together with its mark.
    EXPECT_EQ(crate2->mEnclosedPersonName, BLWString(u"Bob"));
    ASSERT_EQ(ann2->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(ann2->GetRole())->mShootFrequency, 750);
}

} // namespace
