// The reset-traits window: its "&Edit" entry, the selects by trait and kind, the resets and
// bulk operations, the keys that step through the traits, the selection list, and the
// changes read back from the saved map.

#include "editor/prototypes/resettraitsdialog.h"

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/undo.h"
#include "Game/vehicles/EVehicle.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "tests/editor/framework/editor_scene_fixture.h"

#include <set>
#include <string>
#include <vector>

namespace resettest {

using editortest::EditorSceneTest;

// Works the reset-traits window on a small scene: a trait is chosen from the list, a button or
// Ctrl key selects the objects that have it or differ in it, and another one resets the selected
// objects. Prototype values are set by hand first and the objects are then made to differ, so
// every expected result follows from the numbers in the test. The selection is the state shared by
// all steps: the select buttons replace it, the reset works on whatever is in it, and the window's
// list shows it.
constexpr const char16_t* kCrate = u"mod:Prototypes/Objects/Misc/crate.q4p";
constexpr const char16_t* kHall = u"mod:Prototypes/Houses/Town/hall.q4p";
constexpr const char16_t* kVan = u"mod:Prototypes/Vehicles/Cars/van.q4p";
constexpr const char16_t* kWalker = u"mod:Prototypes/Persons/Civil/walker.q4p";

// Adds a vehicle and a person prototype to the base scene, so that traits limited to certain kinds
// can be tried on all four, and wraps the window's controls in short helpers.
class ResetTraitsTest : public EditorSceneTest {
protected:
    void SetUp() override {
        // Both files are written before the base class sets up, so they are on disk when the
        // editor comes up.
        mod.WriteXml("Prototypes/Vehicles/Cars/van.q4p", Proto("van"));
        mod.WriteXml("Prototypes/Persons/Civil/walker.q4p", Proto("walker"));
        EditorSceneTest::SetUp();
        dialog = editor->GetResetTraitsDialog();
        ASSERT_NE(dialog, nullptr);
    }
    EResetTraitsDialog& D() { return *dialog; }
    // Looks the row up by its shown name, so the tests do not depend on row numbers. An unknown
    // name is reported as a failure and gives -1.
    int Entry(const char* name) const {
        for (int i = 0; i < EResetTraitsDialog::kEntryCount; ++i)
            if (std::string(dialog->GetEntry(i).mName.GetText()) == name) return i;
        ADD_FAILURE() << name;
        return -1;
    }
    // Selecting in the list and telling the dialog are two steps: the change event is sent by
    // hand, and the check at the end makes sure the dialog took the new row. The window need not
    // be open for this.
    void Choose(const char* name) {
        const int entry = Entry(name);
        auto* list = dynamic_cast<XDropList*>(D().Control("TraitsList"));
        ASSERT_NE(list, nullptr);
        list->SelectAt(entry);
        const XEvent e = XEvent::Ints(XN_CHANGED, list, list->GetSelected(), 0);
        D().OnEvent(&e);
        ASSERT_EQ(D().GetChosenEntry(), entry);
    }
    void Press(const char* button) { ASSERT_TRUE(Activate(&D(), D().Control(button))) << button; }
    // Returned as a set, so comparisons ignore the order in which objects were selected.
    std::set<EGenericObject*> Selection() {
        std::set<EGenericObject*> selected;
        for (auto* n = S().GetSelection()->GetHead(); n; n = n->next) selected.insert(n->value);
        return selected;
    }
    // The menu entry toggles, so this only works on a hidden window. On an open one it would hide
    // it and fail the check.
    void Open() {
        Activate(&D(), D().GetMenuItem());
        ASSERT_TRUE(D().IsVisible());
    }
    // A Ctrl+key press on the view, through the editor.
    bool CtrlKey(int key) {
        // The modifier travels in the same number as the key. The event goes to the editor and not
        // straight to the dialog, so this also shows that the editor passes it on.
        const XEvent e = XEvent::Ints(XN_KEYDOWN, g_pXDesktop, key | XKEY_CTRL, 0);
        return editor->OnEvent(&e);
    }
    // The text of the reset button depends on the chosen row: "Reset to Prototype State" where a
    // prototype value is taken over, "Execute" for a bulk operation.
    std::string Caption() const { return D().Control("ResetToPrototype")->GetText().GetText(); }
    const EResetTraitsDialog& D() const { return *dialog; }

    EResetTraitsDialog* dialog = nullptr;
};

TEST_F(ResetTraitsTest, TheEditEntryTogglesTheWindowAndTheListNamesEveryTraitInOrder) {
    ASSERT_NE(D().GetMenuItem(), nullptr);
    EXPECT_EQ(Shown(*D().GetMenuItem()), Shown("Reset Traits[Ctrl+Shift+R]"));
    EXPECT_EQ(D().GetMenuItem()->GetListener(), &D());
    EXPECT_FALSE(D().IsVisible());
    Open();
    EXPECT_STREQ(D().GetHolder()->GetDialog()->GetText().GetText(), "Reset Traits");
    Activate(&D(), D().GetMenuItem());
    EXPECT_FALSE(D().IsVisible()) << "a second click hides it";
    Open();
    // The window's close button takes another way than the menu entry: it arrives as an event,
    // which has to be reported as handled.
    const XEvent close = XEvent::Ints(XN_CLOSE, D().GetHolder()->GetDialog(), 0, 0);
    EXPECT_TRUE(D().OnEvent(&close));
    EXPECT_FALSE(D().IsVisible());

    // The committed layout: every control of its kind, inside the window.
    const XRect frame = D().GetHolder()->GetDialog()->GetRect();
    const struct {
        const char* name;
        int type;
    } controls[] = {{"TraitsList", XCT_DROPLIST},     {"SelectDifferent", XCT_BUTTON},
                    {"ResetToPrototype", XCT_BUTTON}, {"SelectActivated", XCT_BUTTON},
                    {"SelectionList", XCT_LISTBOX},   {"RemoveFromSelection", XCT_BUTTON}};
    for (const auto& c : controls) {
        XElement* e = D().Control(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(XControlTypeOf(e), c.type) << c.name;
        EXPECT_LE(e->GetRect().x + e->GetRect().width, frame.x + frame.width) << c.name;
        EXPECT_LE(e->GetRect().y + e->GetRect().height, frame.y + frame.height) << c.name;
    }

    auto* list = dynamic_cast<XDropList*>(D().Control("TraitsList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 33);
    struct Row {
        int index;
        const char* name;
        // One bit per kind: 1 plain objects, 2 persons, 4 vehicles, 8 houses. So 15 is every kind,
        // and 13 is 8 + 4 + 1, all but persons.
        uint32_t kinds;
        const char* caption;
    };
    // A sample of the 33 rows, with the first and the last among them, so a row added or moved in
    // between shifts a later one and is noticed.
    const Row rows[] = {
        {0, "Placement", 15, "Reset to Prototype State"},
        {2, "Object: disable physics", 15, "Execute"},
        {8, "Flag: Coolable", 13, "Reset to Prototype State"},
        {14, "Flag: Locked", 8, "Reset to Prototype State"},
        {16, "Contained Equipment", 1, "Reset to Prototype State"},
        {21, "Civil: Normal to Gazer", 2, "Execute"},
        {27, "Object: Disable all lights", 15, "Execute"},
        {30, "Object: Name prefix s3", 15, "Execute"},
        {32, "Smoke Level Duration", 4, "Reset to Prototype State"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(list->GetItemTextAt(row.index), row.name) << row.index;
        EXPECT_EQ(D().GetEntry(row.index).mKindMask, row.kinds) << row.name;
        // Choosing each row in turn also shows that the button's text follows the choice and does
        // not stick from the row before.
        Choose(row.name);
        EXPECT_EQ(Caption(), row.caption) << row.name;
    }
}

// One object of each kind differs from its prototype in the same way, 5 against 3. Selecting takes
// in all four, while the reset changes just the vehicle.
TEST_F(ResetTraitsTest, TerrainClassSelectsEveryKindThatDiffersButResetsVehiclesOnly) {
    std::vector<EGenericObject*> all;
    for (const char16_t* path : {kCrate, kHall, kVan, kWalker}) {
        Prototype(path)->mTerrainClass = 3;
        all.push_back(Place(path, 100.0f * float(all.size())));
        all.back()->mTerrainClass = 5;
    }
    // Has the prototype's value, so it must stay out of the selection although it is a crate like
    // the first one.
    EGenericObject* same = Place(kCrate, 900);
    same->mTerrainClass = 3;
    Choose("Terrain Class");
    Press("SelectDifferent");
    EXPECT_EQ(Selection(), std::set<EGenericObject*>(all.begin(), all.end()));
    // The earlier four are dropped even though nothing new is found: a select button replaces the
    // selection and does not add to it.
    Press("SelectActivated");
    EXPECT_TRUE(Selection().empty()) << "the trait is never active";
    // The selection was just emptied and the reset works on nothing else, so the four have to be
    // selected again.
    Press("SelectDifferent");
    ClearUndoHistory();
    Press("ResetToPrototype");
    EXPECT_EQ(EUndoDialog::GetCount(), 0) << "resets are not recorded for undo";
    for (EGenericObject* object : all)
        EXPECT_EQ(object->mTerrainClass, object->GetType() == kActorVehicle ? 3 : 5) << object->GetType();
}

TEST_F(ResetTraitsTest, NamePrefixesKeepNamesThatHaveThemAndRenameTheRest) {
    // "Unnamed" in any case is replaced as a whole, giving "s1". A name that already begins with
    // "s1" in any case stays, even without an underscore. Everything else gets "s1_" in front,
    // including "s", which is shorter than the prefix, and "s2_box", whose other prefix is kept.
    const struct {
        const char16_t* before;
        const char16_t* after;
        bool active;
    } cases[] = {
        {u"Unnamed", u"s1", false},       {u"UNNAMED", u"s1", false},     {u"S1 crate", u"S1 crate", true},
        {u"s1x", u"s1x", true},           {u"crate", u"s1_crate", false}, {u"s", u"s1_s", false},
        {u"s2_box", u"s1_s2_box", false},
    };
    std::vector<EGenericObject*> objects;
    for (const auto& c : cases) {
        objects.push_back(Place(kCrate, 100.0f * float(objects.size())));
        objects.back()->SetName(BLWString(c.before));
    }
    Choose("Object: Name prefix s1");
    Press("SelectDifferent");
    // For this trait the two select buttons split the objects between them: each one is either
    // active or different, never both.
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(Selection().count(objects[i]) == 1, !cases[i].active) << i;
    Press("SelectActivated");
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(Selection().count(objects[i]) == 1, cases[i].active) << i;
    // The work runs on the selection as it is, whatever the tests would say.
    for (EGenericObject* object : objects) S().Select(object, false);
    // Names that already have the prefix are now selected too, so it is the rename itself that has
    // to leave them alone.
    Press("ResetToPrototype");
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->GetName().ToNarrow(), BLWString(cases[i].after).ToNarrow()) << i;
}

// The prototype's 0 is not copied as it is: the vehicle gets 0.01 instead. A duration of 12 counts
// as not set, so "activated" finds the vehicle with 4 but not the one with 12.
TEST_F(ResetTraitsTest, SmokeLevelDurationOfZeroGivesTheVehiclesTheSmallestDuration) {
    auto* prototype = dynamic_cast<EPrototypeVehicle*>(Prototype(kVan));
    ASSERT_NE(prototype, nullptr);
    prototype->mSmokeLevelDuration = 0.0f;
    auto* van = dynamic_cast<EVehicle*>(Place(kVan, 100));
    auto* standard = dynamic_cast<EVehicle*>(Place(kVan, 200));
    ASSERT_TRUE(van && standard);
    van->mSmokeLevelDuration = 4.0f;
    standard->mSmokeLevelDuration = 12.0f;
    EGenericObject* crate = Place(kCrate, 300);
    Choose("Smoke Level Duration");
    Press("SelectActivated");
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{van})) << "12 counts as the standard";
    // A crate has no smoke duration. It is added to the selection to show that the reset passes
    // over other kinds.
    S().Select(crate, false);
    Press("ResetToPrototype");
    EXPECT_FLOAT_EQ(van->mSmokeLevelDuration, 0.01f);
    // Unchanged because it was not selected, not because 12 is protected.
    EXPECT_FLOAT_EQ(standard->mSmokeLevelDuration, 12.0f);
    Press("SelectDifferent");
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{van, standard}))
        << "0.01 still differs from the prototype's 0, and the crate is no vehicle";
}

// Three crates: physics with placement 2, physics with placement 5, and placement 2 without
// physics. The trait joins both conditions, so only the second has it, and the third is not even
// counted as different.
TEST_F(ResetTraitsTest, PhysicalPlacementResetTouchesThePlacementOnly) {
    Prototype(kCrate)->mPlacement = 3;
    EGenericObject* physical = Place(kCrate, 100);
    EGenericObject* other = Place(kCrate, 200);
    EGenericObject* resting = Place(kCrate, 300);
    physical->SetPlacementMode(2);
    physical->mPhysicsActive = true;
    other->SetPlacementMode(5);
    other->mPhysicsActive = true;
    resting->SetPlacementMode(2);
    Choose("Flag: Physics enabled and phys. placement");
    Press("SelectActivated");
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{other}));
    Press("SelectDifferent");
    // The crate with placement 5 is missing here although its prototype says 3, so for this trait
    // "different" does not mean a plain comparison with the prototype.
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{physical})) << "physics off is never different";
    S().Select(other, false);
    Press("ResetToPrototype");
    // Both selected crates take the prototype's 3, whether they had the trait before or not.
    EXPECT_EQ(physical->GetPlacementMode(), 3);
    EXPECT_EQ(other->GetPlacementMode(), 3);
    EXPECT_TRUE(physical->mPhysicsActive && other->mPhysicsActive) << "physics is not touched";
    // Was never selected, so it keeps its 2.
    EXPECT_EQ(resting->GetPlacementMode(), 2);
}

TEST_F(ResetTraitsTest, ContainedEquipmentCopiesOnlyTheTwelveEquipmentBits) {
    // The prototype also has 0x8, which is no equipment bit and must not turn up in the object
    // after the reset.
    Prototype(kCrate)->mFlags = 0x08300000u | 0x8u;
    EGenericObject* crate = Place(kCrate, 100);
    // 0x00050000 is equipment. The others lie around it: 0x8000 is bit 15 and 0x10000000 is bit
    // 28, the direct neighbours of the twelve bits 16 to 27, so a mask one bit too wide on either
    // side would show.
    crate->SetFlags(0x00050000u | 0x4u | 0x10000000u | 0x8000u);
    Choose("Contained Equipment");
    Press("SelectActivated");
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{crate}));
    Press("ResetToPrototype");
    // The equipment bits are replaced and not merged: 0x00050000 is gone and 0x08300000 has come
    // in, while the object's three other bits stay as they were.
    EXPECT_EQ(crate->mObjectFlags, 0x08300000u | 0x4u | 0x10000000u | 0x8000u);
    // The flags still differ in 0x4 and 0x8, but the comparison looks at the equipment bits alone
    // and finds nothing.
    Press("SelectDifferent");
    EXPECT_TRUE(Selection().empty());
}

TEST_F(ResetTraitsTest, FlagRowsSelectTheirKindsAndSetOrClearTheBitAsThePrototypeHasIt) {
    Prototype(kCrate)->mFlags = 0x20u;
    Prototype(kHall)->mFlags = 0;
    EGenericObject* crate = Place(kCrate, 100);
    EGenericObject* hall = Place(kHall, 200);
    crate->SetFlags(0);
    // Both bits differ from the hall's prototype, which has none. 0x20 is the pullable bit and 0x2
    // the locked one.
    hall->SetFlags(0x20u | 0x2u);
    Choose("Flag: Pullable");
    Press("SelectDifferent");
    // The hall differs in the same bit but is left out by its kind.
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{crate})) << "pullable is for plain objects only";
    Press("ResetToPrototype");
    EXPECT_EQ(crate->mObjectFlags, 0x20u);
    Choose("Flag: Locked");
    Press("SelectActivated");
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{hall}));
    Press("ResetToPrototype");
    // From 0x22 the reset clears 0x2, as the prototype has it off, and leaves 0x20 even though
    // that differs as well.
    EXPECT_EQ(hall->mObjectFlags, 0x20u) << "only the locked bit goes";
}

TEST_F(ResetTraitsTest, CtrlKeysStepThroughTheTraitsWrappingAtBothEnds) {
    EXPECT_FALSE(CtrlKey(EResetTraitsDialog::kKeyNext)) << "the keys wait for the window";
    Open();
    Choose("Placement");
    // One step back from row 0 lands on the last row, 32, and the next step forward returns to 0.
    EXPECT_TRUE(CtrlKey(EResetTraitsDialog::kKeyPrevious));
    EXPECT_EQ(D().GetChosenEntry(), Entry("Smoke Level Duration"));
    EXPECT_EQ(Caption(), "Reset to Prototype State");
    EXPECT_TRUE(CtrlKey(EResetTraitsDialog::kKeyNext));
    EXPECT_EQ(D().GetChosenEntry(), Entry("Placement"));
    EXPECT_TRUE(CtrlKey(EResetTraitsDialog::kKeyNext));
    EXPECT_EQ(D().GetChosenEntry(), Entry("Physics enabled"));
    EXPECT_TRUE(CtrlKey(EResetTraitsDialog::kKeyNext));
    EXPECT_EQ(Caption(), "Execute");
    // Without Ctrl, or with Shift as well, the keys are the editor's.
    const XEvent plain = XEvent::Ints(XN_KEYDOWN, g_pXDesktop, EResetTraitsDialog::kKeyNext, 0);
    // The return value is not looked at. What counts is that the chosen row has not moved, which
    // is checked below.
    D().OnEvent(&plain);
    const XEvent shifted =
        XEvent::Ints(XN_KEYDOWN, g_pXDesktop, EResetTraitsDialog::kKeyNext | XKEY_CTRL | XKEY_SHIFT, 0);
    // Ctrl+Shift has to be turned down and not just ignored, since the menu entry's own shortcut,
    // Ctrl+Shift+R, uses these modifiers.
    EXPECT_FALSE(D().OnEvent(&shifted));
    EXPECT_EQ(D().GetChosenEntry(), Entry("Object: disable physics"));

    // Ctrl+Space selects the different ones, Ctrl+R resets them.
    Prototype(kCrate)->mPlacement = 4;
    EGenericObject* crate = Place(kCrate, 100);
    // Set after placing, so that the crate's 1 differs from the prototype's 4 and both keys have
    // something to do.
    crate->SetPlacementMode(1);
    Choose("Placement");
    EXPECT_TRUE(CtrlKey(EResetTraitsDialog::kKeyDifferent));
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{crate}));
    EXPECT_TRUE(CtrlKey(EResetTraitsDialog::kKeyReset));
    EXPECT_EQ(crate->GetPlacementMode(), 4);
}

TEST_F(ResetTraitsTest, TheSelectionListShowsTheSelectionSortedAndRemovesHighlightedItems) {
    EGenericObject* b = Place(kCrate, 100);
    EGenericObject* a = Place(kHall, 200);
    EGenericObject* c = Place(kCrate, 300);
    b->SetName(BLWString(u"b"));
    a->SetName(BLWString(u"a"));
    c->SetName(BLWString(u"c"));
    // Selected in an order that is neither by name nor by prototype, so the sorted list cannot
    // come about by chance.
    for (EGenericObject* object : {b, a, c}) S().Select(object, false);
    Open();
    auto* list = dynamic_cast<XListBox*>(D().Control("SelectionList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsMultiSelection());
    ASSERT_EQ(list->GetCount(), 3);
    // Items read "prototype (name)" and are sorted by that whole text. The object named "a"
    // therefore comes last, because "hall" follows "crate".
    EXPECT_STREQ(list->GetItemTextAt(0), "crate (b)");
    EXPECT_STREQ(list->GetItemTextAt(1), "crate (c)");
    EXPECT_STREQ(list->GetItemTextAt(2), "hall (a)");
    // Items are highlighted by identifier and not by position, so each position is first turned
    // into its identifier.
    list->SetMultiSelection(list->GetIdAt(0), 1);
    list->SetMultiSelection(list->GetIdAt(2), 1);
    Press("RemoveFromSelection");
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{c}));
    // The button refreshes the list at once, with no editor frame in between. Only changes made
    // elsewhere wait for the next Update.
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_STREQ(list->GetItemTextAt(0), "crate (c)");
    // A selection the editor changes is listed at its next frame.
    S().Select(a, false);
    editor->Update(0.02f);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(list->GetItemTextAt(1), "hall (a)");
    S().Deselect(a);
    editor->Update(0.02f);
    ASSERT_EQ(list->GetCount(), 1);
    // Nothing chosen: the buttons do nothing.
    c->SetName(BLWString(u"Unnamed"));
    Press("ResetToPrototype");
    Press("SelectDifferent");
    EXPECT_EQ(Selection(), (std::set<EGenericObject*>{c}));
    EXPECT_EQ(c->GetName().ToNarrow(), BLString("Unnamed"));
}

// Runs five rows one after the other on two separate selections, then saves and loads, so the
// values checked at the end come from the file and not from the objects in memory.
TEST_F(ResetTraitsTest, ResetsAndOperationsComeBackFromTheSavedMap) {
    Prototype(kCrate)->mFlags = 0x4u;
    Prototype(kCrate)->mPlacement = 3;
    EGenericObject* crate = Place(kCrate, 100);
    crate->SetName(BLWString(u"Unnamed"));
    crate->SetPlacementMode(1);
    EGenericObject* box = Place(kCrate, 200);
    box->SetName(BLWString(u"box"));
    box->SetPlacementMode(1);
    auto* prototype = dynamic_cast<EPrototypeVehicle*>(Prototype(kVan));
    ASSERT_NE(prototype, nullptr);
    prototype->mSmokeLevelDuration = 0.0f;
    prototype->mTerrainClass = 4;
    auto* van = dynamic_cast<EVehicle*>(Place(kVan, 300));
    ASSERT_NE(van, nullptr);
    van->SetName(BLWString(u"van"));
    van->mTerrainClass = 7;
    van->mSmokeLevelDuration = 6.0f;
    S().Select(van, false);
    Choose("Smoke Level Duration");
    Press("ResetToPrototype");
    Choose("Terrain Class");
    Press("ResetToPrototype");
    // The vehicle is dropped before the crates are selected. Otherwise the name prefix, which
    // applies to every kind, would rename it too.
    S().DeselectAll(false);
    for (EGenericObject* object : {crate, box}) S().Select(object, false);
    Choose("Object: Name prefix s2");
    Press("ResetToPrototype");
    Choose("Flag: Usable");
    Press("ResetToPrototype");
    Choose("Placement");
    Press("ResetToPrototype");
    ASSERT_TRUE(editor->SaveMap(BLWString(u"mod:/Maps/reset.q4m")));
    ASSERT_TRUE(editor->LoadMap(BLWString(u"mod:/Maps/reset.q4m")));
    // "Unnamed" has become "s2" and "box" has become "s2_box". The objects are looked up by these
    // names, as loading makes new ones and the old pointers no longer serve.
    for (const char* name : {"s2", "s2_box"}) {
        auto* loaded = dynamic_cast<EGenericObject*>(S().FindPlainObjectByName(name));
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(loaded->GetPlacementMode(), 3) << name;
        EXPECT_EQ(loaded->mObjectFlags & 0x4u, 0x4u) << name;
    }
    EVehicle* loadedVan = nullptr;
    // Found by its kind and not by its name, so that the name itself can be checked. The map holds
    // only one vehicle, so it does not matter that the last match wins.
    for (auto* n = S().mGameObjects.First(); n; n = S().mGameObjects.Next(n))
        if (auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue())) loadedVan = vehicle;
    ASSERT_NE(loadedVan, nullptr);
    EXPECT_EQ(loadedVan->GetName().ToNarrow(), BLString("van")) << "not renamed: it was not selected";
    // The prototype's 0 was stored as 0.01, and the terrain class went from 7 to the prototype's
    // 4.
    EXPECT_FLOAT_EQ(loadedVan->mSmokeLevelDuration, 0.01f);
    EXPECT_EQ(loadedVan->mTerrainClass, 4);
}

} // namespace resettest
