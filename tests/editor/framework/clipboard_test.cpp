// The object clipboard: copies that outlive their objects, pasted as new objects around
// the ground at the view's centre in one undo step; and a whole editing session driven
// by mouse, keys and the file requester, whose map saves, loads and saves to the same bytes.

#include "editor_scene_fixture.h"
#include "view_from_above.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/lightsource.h"
#include "editor/framework/objectclipboard.h"
#include "editor/framework/viewutil.h"
#include "editor/prototypes/prototypebrowser.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrender.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "support/consolemark.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

using namespace editortest;

namespace {

// Copies scene objects through the editor's own menu item and paste button, then compares the
// pasted objects with the values set before the copy. The scene's selection is the channel both
// ways: a copy takes what is selected, and a paste leaves the new objects selected, where the
// tests pick them up through Selection(). SetUp finds the ground point that a paste aims at, so it
// has to run after the view exists. The undo history is shared static state, so several tests
// empty it before they count or read its steps. The last test goes through mouse, keys and dialogs
// instead, and ends by comparing two saved maps.
class ClipboardTest : public EditorSceneTest {
protected:
    void SetUp() override {
        EditorSceneTest::SetUp();
        view = std::make_unique<ViewFromAbove>();
        // Pixel (400, 300) is the middle of the 800 x 600 desktop. A fatal failure here keeps the
        // test body from running, so no test compares positions with an unset centre.
        ASSERT_TRUE(PickGroundPoint(400, 300, centre)) << "the ground under the view's centre";
    }
    void TearDown() override {
        // The view goes before the scene under it, the reverse of SetUp. Left to the member's
        // destructor it would outlive the base TearDown.
        view.reset();
        EditorSceneTest::TearDown();
    }
    // Gives a snapshot in list order, so index 0 is the object selected first. A later paste
    // changes the selection but not a vector already taken; its pointers are good only while the
    // objects exist.
    std::vector<EGenericObject*> Selection() {
        std::vector<EGenericObject*> out;
        for (auto* n = S().GetSelection()->GetHead(); n; n = n->next) out.push_back(n->value);
        return out;
    }
    int Objects() { return S().mGameObjects.GetCount(); }
    // An index without an entry gives an empty text, so a comparison with an expected description
    // fails instead of reading through null. The newest step is at GetCount() - 1.
    static std::string UndoText(int index) {
        EUndoEntry* entry = EUndoDialog::GetEntry(index);
        return entry ? entry->GetDescription().GetText() : "";
    }
    // The activation event goes straight to the editor's OnEvent with the item as its sender, so
    // the menu need not be open and no window can be in the way.
    void Copy() { Activate(editor.get(), editor->GetCopyItem()); }
    void Paste() { Activate(editor.get(), editor->GetPasteButton()); }

    std::unique_ptr<ViewFromAbove> view;
    VisVector_cl centre;
};

TEST_F(ClipboardTest, APasteBringsCopiedObjectsBackAroundTheViewCentre) {
    // Objects of two kinds of placement: a crate kept at its height, a bench put on the ground.
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100, 50);
    EGenericObject* bench = Place(u"mod:Prototypes/Objects/Misc/bench.q4p", 300, 150);
    crate->SetPositionVector(VisVector_cl(100, 50, 400));
    crate->SetName(BLWString(u"s1crate"));
    crate->SetFlags(0x10);
    crate->mHeightOffset = 7.0f;
    // A child state the prototype does not have is inserted with its defaults.
    EChildState child;
    child.mChildId = 9;
    child.mEnabled = true;
    // Any value but 0 would do: the paste is expected to bring 0 back, and only a different start
    // value shows that.
    child.mValue = 42;
    crate->mChildModels.emplace(9, child);
    bench->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    bench->SetName(BLWString(u"bench"));
    // Positions and identifiers are taken by value now, because the originals are deleted before
    // the paste they are compared with.
    const VisVector_cl crateAt = crate->GetLogicalPosition(), benchAt = bench->GetLogicalPosition();
    const std::set<int32_t> oldIds = {crate->mID, bench->mID};
    S().Select(crate, false);
    S().Select(bench, false);
    Copy();
    ASSERT_EQ(editor->GetClipboard()->GetCount(), 2);
    editor->DeleteSelection();
    ASSERT_EQ(Objects(), 0);
    // Selecting and deleting may have left steps of their own; without them the Undo below can
    // only meet what the paste recorded.
    ClearUndoHistory();

    Paste();
    ASSERT_EQ(Objects(), 2);
    const std::vector<EGenericObject*> pasted = Selection();
    ASSERT_EQ(pasted.size(), 2u) << "the new objects are selected";
    // The crate was selected before the bench, and the paste is expected to keep that order; the
    // indices here depend on it.
    EGenericObject* newCrate = pasted[0];
    EGenericObject* newBench = pasted[1];
    for (EGenericObject* object : pasted) EXPECT_EQ(oldIds.count(object->mID), 0u) << "new identifiers";
    EXPECT_NE(newCrate->mID, newBench->mID);
    EXPECT_EQ(newCrate->mPrototype->GetName().ToNarrow(), BLString("crate"));
    EXPECT_EQ(newCrate->GetName().ToNarrow(), BLString("s1crate"));
    EXPECT_EQ(newCrate->mObjectFlags, 0x10u);
    EXPECT_FLOAT_EQ(newCrate->mHeightOffset, 7.0f);
    EXPECT_EQ(newBench->GetPlacementMode(), EGenericObject::kPlaceAxisAligned);
    // The set keeps its layout: every object is shifted by ground - centre (in x and y).
    const VisVector_cl c = (crateAt + benchAt) * 0.5f;
    // With the crate at x 100 and the bench at 300, c.x is 200: the crate is expected at centre.x
    // - 100 and the bench at centre.x + 100. In y, 50 and 150 give 100, so they stand 50 to either
    // side of centre.y.
    EXPECT_NEAR(newCrate->GetLogicalPosition().x, crateAt.x - c.x + centre.x, 0.5f);
    EXPECT_NEAR(newCrate->GetLogicalPosition().y, crateAt.y - c.y + centre.y, 0.5f);
    EXPECT_NEAR(newBench->GetLogicalPosition().x, benchAt.x - c.x + centre.x, 0.5f);
    EXPECT_NEAR(newBench->GetLogicalPosition().y, benchAt.y - c.y + centre.y, 0.5f);
    EXPECT_NEAR(newCrate->GetLogicalPosition().z, 400.0f, 0.5f) << "no placement: the height is kept";
    auto state = newCrate->mChildModels.find(9);
    // Fatal, because the lines below dereference the iterator.
    ASSERT_NE(state, newCrate->mChildModels.end());
    EXPECT_TRUE(state->second.mEnabled);
    EXPECT_EQ(state->second.mValue, 0) << "defaults besides the switch";

    // One step: the deselection, then the group.
    ASSERT_GE(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Paste Objects");
    // A single Undo has to take away both objects, which proves that the paste is one group and
    // not one step per object.
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(Objects(), 0);
    ASSERT_TRUE(EUndoDialog::Redo());
    EXPECT_EQ(Objects(), 2);
    // The same pointer is expected, not just an equal object: undo keeps the pasted object alive
    // and redo puts it back under its old identifier. Reading newCrate->mID here relies on that.
    EXPECT_EQ(S().FindActor(newCrate->mID), newCrate);
}

TEST_F(ClipboardTest, TwoPastesMakeTwoSetsAndAnEmptyClipboardStillRecords) {
    // Empty: the deselection and an empty group are recorded all the same.
    Paste();
    EXPECT_EQ(Objects(), 0);
    ASSERT_GE(EUndoDialog::GetCount(), 1);
    EXPECT_EQ(UndoText(EUndoDialog::GetCount() - 1), "Paste Objects");

    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100, 50);
    S().Select(crate, false);
    Copy();
    Paste();
    // Taken before the second paste, which replaces the selection with its own object.
    const std::vector<EGenericObject*> first = Selection();
    Paste();
    const std::vector<EGenericObject*> second = Selection();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0], second[0]);
    EXPECT_NE(first[0]->mID, second[0]->mID);
    // The original and one object from each of the two pastes; the empty paste added none.
    EXPECT_EQ(Objects(), 3);
    // Moving one set leaves the other.
    first[0]->SetPositionVector(VisVector_cl(-900, 0, 0));
    // A single object is the centre of its own set, so it lands on the view's centre itself,
    // wherever the original stood.
    EXPECT_NEAR(second[0]->GetLogicalPosition().x, centre.x, 0.5f);
    // The clipboard is unchanged by pasting and outlives its object.
    S().RemoveActor(crate);
    // RemoveActor comes first so that the scene holds no pointer to the object when it is deleted.
    delete crate;
    EXPECT_EQ(editor->GetClipboard()->GetCount(), 1);
}

TEST_F(ClipboardTest, WithoutGroundUnderTheCentreTheCopiesLandWhereTheyWere) {
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 120, 80);
    // Read before the paste as the expected place; the comparison at the end covers the height
    // too, not just x and y.
    const VisVector_cl at = crate->GetLogicalPosition();
    S().Select(crate, false);
    Copy();
    // The view looks straight up: no ground anywhere in it.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMatrix3x3_cl(0, 0, -1, 0, 1, 0, 1, 0, 0),
                                                              VisVector_cl(0, 0, 2000));
    VisVector_cl ground;
    // Checks the test's own premise: if the pick still found ground, the paste would move the copy
    // and the test would prove nothing about the fallback.
    ASSERT_FALSE(PickGroundPoint(400, 300, ground));
    Paste();
    ASSERT_EQ(Selection().size(), 1u);
    EXPECT_TRUE(Selection()[0]->GetLogicalPosition().IsEqual(at, 0.5f));
}

TEST_F(ClipboardTest, TwoThousandObjectsCopyAndPasteInOneStep) {
    // Fills a grid of 50 columns and 40 rows, 40 units apart, with the two prototypes taking
    // turns. For i = 123 the column is 23 and the row 123 / 50 = 2, so a crate (odd i) stands at
    // (920, 80).
    for (int i = 0; i < 2000; ++i) {
        EGenericObject* object =
            Place(i % 2 ? u"mod:Prototypes/Objects/Misc/crate.q4p" : u"mod:Prototypes/Objects/Misc/bench.q4p",
                  float(i % 50) * 40.0f, float(i / 50) * 40.0f);
        // Selecting adds to what is selected already; the count of 2000 below depends on it.
        S().Select(object, false);
    }
    Copy();
    EXPECT_EQ(editor->GetClipboard()->GetCount(), 2000);
    Paste();
    // The originals were not deleted, so the 2000 copies stand beside them, and one Undo has to go
    // from 4000 back to 2000.
    EXPECT_EQ(Objects(), 4000);
    EXPECT_EQ(Selection().size(), 2000u);
    ASSERT_TRUE(EUndoDialog::Undo());
    EXPECT_EQ(Objects(), 2000);
}

TEST_F(ClipboardTest, PersonsAndVehiclesKeepTheirOwnState) {
    mod.WriteXml("Prototypes/Persons/Civil/man.q4p", "<Prototype Name=\"man\" Role=\"1\"/>");
    mod.WriteXml("Prototypes/Vehicles/Fire/truck.q4p", Proto("truck"));
    // The two files were written after the fixture set up its scene, so the manager has to read
    // the folders again before Place can find them.
    GetPrototypeManager()->Rescan();
    auto* man = dynamic_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", 0, 0));
    auto* truck = dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Fire/truck.q4p", 200, 0));
    ASSERT_NE(man, nullptr);
    ASSERT_NE(truck, nullptr);
    ASSERT_EQ(man->GetRoleType(), EPerson::kRoleCivilian);
    man->SetBehaviour(3);
    // The role's own value after SetBehaviour(3) is the yardstick, so the test does not depend on
    // how the role stores a behaviour.
    const int32_t behaviour = man->GetRole()->GetFirstValue();
    // Health and life get different numbers, as the truck's health and maximum do below, so a copy
    // that mixed up two fields would be caught.
    man->mHealth = 500;
    man->mLife = 400;
    man->mLifeState = 2;
    man->mInjuryReason = 1;
    man->mInjuredLifeDrain = -1.0f; // no drain below nothing
    man->mContaminationLifeDrain = 3.0f;
    man->mMedicateLifeGain = 0.0f;
    man->mContaminated[1] = 1;
    man->SetBleeding(true);
    man->SetEquipment(3);
    man->mStandardPathName = BLWString(u"walk");
    man->mEscapePathName = BLWString(u"run");
    truck->SetLightsOff(false);
    truck->mWreck = true;
    truck->mHealth = 1234;
    truck->mMaxHealth = 2000;
    truck->mStandardPath = BLWString(u"patrol");
    truck->mEscapePath = BLWString(u"away");
    S().Select(man, false);
    S().Select(truck, false);
    Copy();
    editor->DeleteSelection();
    ClearUndoHistory();
    Paste();
    ASSERT_EQ(Selection().size(), 2u);
    // The man was selected first, so he is expected at index 0. The casts also check that the
    // paste made a person and a vehicle and not plain objects.
    auto* person = dynamic_cast<EPerson*>(Selection()[0]);
    auto* vehicle = dynamic_cast<EVehicle*>(Selection()[1]);
    ASSERT_NE(person, nullptr);
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(person->GetRoleType(), EPerson::kRoleCivilian);
    ASSERT_NE(person->GetRole(), nullptr);
    EXPECT_EQ(person->GetRole()->GetFirstValue(), behaviour);
    EXPECT_FLOAT_EQ(person->mHealth, 500);
    EXPECT_FLOAT_EQ(person->mLife, 400);
    EXPECT_EQ(person->mLifeState, 2);
    EXPECT_EQ(person->mInjuryReason, 1);
    // The negative drain set before the copy comes back as 0, while the positive 3 of the
    // contamination drain is kept as it is.
    EXPECT_FLOAT_EQ(person->mInjuredLifeDrain, 0.0f);
    EXPECT_FLOAT_EQ(person->mContaminationLifeDrain, 3.0f);
    EXPECT_FLOAT_EQ(person->mMedicateLifeGain, 0.0f);
    EXPECT_EQ(person->mContaminated[1], 1);
    // Only tells bleeding from not bleeding; the number that stands for it is left open.
    EXPECT_NE(person->mBleeding, 0);
    EXPECT_EQ(person->mEquipment, 3);
    EXPECT_EQ(person->mStandardPathName.ToNarrow(), BLString("walk"));
    EXPECT_EQ(person->mEscapePathName.ToNarrow(), BLString("run"));
    EXPECT_FALSE(vehicle->AreLightsOff());
    EXPECT_TRUE(vehicle->mWreck);
    EXPECT_FLOAT_EQ(vehicle->mHealth, 1234);
    EXPECT_FLOAT_EQ(vehicle->mMaxHealth, 2000);
    EXPECT_EQ(vehicle->mStandardPath.ToNarrow(), BLString("patrol"));
    EXPECT_EQ(vehicle->mEscapePath.ToNarrow(), BLString("away"));
}

TEST_F(ClipboardTest, LightsAndFiresComeBackAsTheyWere) {
    // The crate has two lights and two fire places.
    EPrototype* crateType = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    // The prototype is changed before any object is made from it, since the crates below take
    // their two lights and two fires from it.
    for (int i = 0; i < 2; ++i) {
        // Lit in every burn state.
        crateType->AddLight(nullptr)->mBurnStatus = 7;
        crateType->AddFireChild(new EFireChild());
    }
    // What is done to the crate before the copy, and what the pasted one must show.
    struct Row {
        const char* name;
        int32_t burnState;
        bool burning;
        float fuel; // of each pasted fire
    };
    const Row rows[] = {
        {"normal", EGenericObject::kBurnNormal, false, 1.0f},
        {"half-burned", EGenericObject::kBurnHalf, false, 0.5f},
        {"burnt down", EGenericObject::kBurnFull, false, 0.0f},
        {"burning", EGenericObject::kBurnNormal, true, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the crate pasted for the row before, so that the selection holds just this row's
        // object. The history goes as well, as its steps concern objects of that row.
        S().Clear();
        ClearUndoHistory();
        // Made as the editor places an object.
        auto* crate = dynamic_cast<EGenericObject*>(S().AddObjectFromPrototype(crateType, -1));
        ASSERT_NE(crate, nullptr);
        crate->SetPositionVector(VisVector_cl(100, 50, 0));
        ASSERT_EQ(crate->mLights.size(), 2u);
        ASSERT_EQ(crate->mFireChildren.size(), 2u);
        // One light is switched off and the other left on, so a paste that gave both lights the
        // same state would fail. The light is named by its definition's id, not by its index.
        crate->SetLightEnabled(crate->mLights[1]->GetDefinition()->mId, false);
        crate->SetBurnState(row.burnState, false);
        // Just the first fire is lit, yet both fires of the pasted crate are expected to burn: the
        // burning is restored for the object as a whole, not fire by fire.
        if (row.burning) crate->mFireChildren[0]->Ignite(false);
        S().Select(crate, false);
        Copy();
        editor->DeleteSelection();
        Paste();
        ASSERT_EQ(Selection().size(), 1u);
        EGenericObject* pasted = Selection()[0];
        ASSERT_EQ(pasted->mLights.size(), 2u);
        EXPECT_TRUE(pasted->mLights[0]->IsEnabled());
        EXPECT_FALSE(pasted->mLights[1]->IsEnabled());
        EXPECT_EQ(pasted->mBurnState, row.burnState);
        ASSERT_EQ(pasted->mFireChildren.size(), 2u);
        for (EFireObject* fire : pasted->mFireChildren) {
            ASSERT_NE(fire, nullptr);
            // Fuel follows the burn state: 1 for normal, 0.5 for half-burned and 0 for burnt down.
            // Setting a burning crate alight leaves it at 1.
            EXPECT_FLOAT_EQ(fire->mFuel, row.fuel);
            EXPECT_EQ(fire->IsBurning(), row.burning);
        }
    }
    // "Lights: Game" gives every object light the new mode.
    EGenericObject* pasted = Selection()[0];
    Activate(editor.get(), editor->GetLightsButton());
    // The first press sets 2 and the second, below, sets 1. Both lights change, also the one that
    // was switched off.
    EXPECT_EQ(pasted->mLights[0]->mEditorOverride, 2);
    EXPECT_EQ(pasted->mLights[1]->mEditorOverride, 2);
    Activate(editor.get(), editor->GetLightsButton());
    EXPECT_EQ(pasted->mLights[0]->mEditorOverride, 1);
}

TEST_F(ClipboardTest, ThePastedObjectHasTheCommandsOfTheCopyNotOfItsPrototype) {
    ECommandManager::CreateInstance();
    for (const char* name : {"Heal", "MoveTo", "Jump"}) {
        auto* command = new ECommand(name);
        command->mGroup = 5;
        command->Init();
    }
    // The crate's prototype gives it "Heal" and "MoveTo"; the copied one lost "Heal" and
    // gained "Jump".
    EPrototype* crateType = Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p");
    crateType->AddCommand("Heal");
    crateType->AddCommand("MoveTo");
    auto* crate = dynamic_cast<EGenericObject*>(S().AddObjectFromPrototype(crateType, -1));
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(crate->HasCommand("Heal"));
    // The object's commands now differ from the prototype's both ways: Heal and MoveTo became
    // MoveTo and Jump. A paste that only added commands would still show Heal, and one that
    // trusted the prototype would lack Jump.
    crate->RemoveCommand("Heal");
    crate->AssignCommand("Jump", true);
    S().Select(crate, false);
    Copy();
    Paste();
    ASSERT_EQ(Selection().size(), 1u);
    EGenericObject* pasted = Selection()[0];
    EXPECT_FALSE(pasted->HasCommand("Heal"));
    EXPECT_TRUE(pasted->HasCommand("MoveTo"));
    EXPECT_TRUE(pasted->HasCommand("Jump"));
    // Objects and undo steps go while the command manager still exists, so that none with commands
    // assigned outlives it.
    S().Clear();
    ClearUndoHistory();
    ECommandManager::DestroyInstance();
}

TEST_F(ClipboardTest, APrototypeGoneSinceTheCopyIsSkipped) {
    mod.WriteXml("Prototypes/Objects/Misc/gone.q4p", Proto("gone"));
    GetPrototypeManager()->Rescan();
    EGenericObject* gone = Place(u"mod:Prototypes/Objects/Misc/gone.q4p", 100, 50);
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300, 50);
    S().Select(gone, false);
    S().Select(crate, false);
    Copy();
    editor->DeleteSelection();
    // No object in the history should be left pointing at a prototype when the prototypes are
    // destroyed below.
    ClearUndoHistory();
    // The modification changes: the prototypes are read again, one of them no longer there.
    EPrototypeManager::DestroyInstance();
    std::filesystem::remove(mod.Disk("Prototypes/Objects/Misc/gone.q4p"));
    // The file was removed through std::filesystem, which the path cache knows nothing of; without
    // this the rescan could still be told of it.
    os::InvalidatePathCache();
    // The old instance was destroyed above, so this call has to make a new manager, which then
    // reads the prototypes afresh.
    GetPrototypeManager()->Rescan();
    // Set just before the paste, so that the message looked for below comes from it and not from
    // the rescan.
    testsupport::ConsoleMark mark;
    Paste();
    ASSERT_EQ(Selection().size(), 1u);
    // The prototype the crate was copied with is gone with the old manager, so the paste must have
    // looked up the new one by its file. The missing neighbour did not stop it.
    EXPECT_EQ(Selection()[0]->mPrototype->GetName().ToNarrow(), BLString("crate"));
    EXPECT_TRUE(mark.Has("!Paste: prototype mod:Prototypes/Objects/Misc/gone.q4p not found"));
}

// The ground point under a pixel and the pixel of a ground point.
void ScreenOf(const VisVector_cl& p, int& x, int& y) {
    float fx = 0, fy = 0;
    EXPECT_TRUE(Vision::Game.Project2D(p, fx, fy));
    // Rounds to the nearest pixel: 299.6 gives 300, where a plain cast would give 299 and could
    // miss a small object.
    x = int(std::lround(fx));
    y = int(std::lround(fy));
}

TEST_F(ClipboardTest, AnEditingSessionSavesLoadsAndSavesTheSameBytes) {
    const std::string folder = Q4_SOURCE_MEDIA "/xgui/dialogs/";
    // Both dialogs are globals that the editor reaches by itself; the fixture's TearDown deletes
    // them.
    g_pXMessageBox = new XMessageBox((folder + "message_2b.xml").c_str());
    g_pXFileRequester = new XFileRequester(folder.c_str());
    // The prototype browser's window stands over the view's right side: the clicks go to
    // the view.
    editor->GetPrototypeBrowser()->GetWindow()->SetVisible(false);
    auto viewClick = [&](int x, int y, int button = 0) {
        // The pixel must belong to the desktop itself, not to a window above the view. A failed
        // ASSERT leaves only this lambda; the test goes on, and the object counts show the miss.
        ASSERT_EQ(g_pXDesktop->HitTest(float(x), float(y)), g_pXDesktop);
        // The pointer is moved and a tick run before the press, so that the button goes down with
        // the view already knowing the new position.
        Frame(x, y);
        g_pXDesktop->Tick();
        Press(x, y, button);
        Release(x, y, button);
    };
    auto saveAs = [&](const char* name) {
        Activate(editor.get(), editor->GetSaveMapItem());
        ASSERT_TRUE(g_pXFileRequester->GetDialogHolder()->GetDialog()->IsShown());
        g_pXFileRequester->GetNameField()->SetText(name);
        const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetOkButton(), 0, 0);
        g_pXFileRequester->OnEvent(&ok);
    };
    // The map's floor file is named (an empty name reads back as the default one).
    S().mFloorFile = "mod:/Maps/session.eft";
    // Three objects of two prototypes placed with the mouse; a right click ends placing.
    editor->SetPlacePrototype(Prototype(u"mod:Prototypes/Objects/Effects/spark.q4p"));
    viewClick(300, 300);
    viewClick(500, 300);
    editor->SetPlacePrototype(Prototype(u"mod:Prototypes/Objects/Misc/crate.q4p"));
    viewClick(400, 200);
    viewClick(400, 200, 1);
    ASSERT_EQ(Objects(), 3);
    // The first spark is moved by a drag and turned by a right drag about itself.
    int sx = 0, sy = 0;
    EGenericObject* spark = nullptr;
    // The loop runs to the end of the list, but the test for !spark keeps the first particle
    // object it meets.
    for (auto* n = S().mGameObjects.First(); n; n = S().mGameObjects.Next(n))
        if (auto* o = dynamic_cast<EGenericObject*>(n->value); o && o->mPrototype->mIsParticle && !spark)
            spark = o;
    ASSERT_NE(spark, nullptr);
    ScreenOf(spark->GetLogicalPosition(), sx, sy);
    viewClick(sx, sy);
    ASSERT_EQ(Selection().size(), 1u);
    Frame(sx, sy);
    g_pXDesktop->Tick();
    Press(sx, sy, 0);
    // The drag moves by (5, 10) a frame and ends at (20, 40), the point of the release, so letting
    // go adds no further movement.
    for (int step = 1; step <= 4; ++step) Frame(sx + 5 * step, sy + 10 * step);
    Release(sx + 20, sy + 40, 0);
    const VisVector_cl moved = spark->GetLogicalPosition();
    // The spark has moved, so its old pixel no longer points at it; the rotation needs the new one
    // as its centre.
    ScreenOf(moved, sx, sy);
    // The right button goes down 60 pixels beside the spark and ends 60 pixels lower, so the line
    // from the spark to the pointer turns by 45 degrees on the screen.
    Press(sx + 60, sy, 1);
    for (int step = 1; step <= 4; ++step) Frame(sx + 60, sy + 15 * step);
    Release(sx + 60, sy + 60, 1);
    // Clearing the selection for another prototype and for the pick is a step of its own.
    std::vector<std::string> steps;
    // Runs to the history's position and not its count, so that only steps in effect are listed.
    // Each drag took four frames and yet must appear as a single step.
    for (int i = 0; i < EUndoDialog::GetPosition(); ++i) steps.push_back(UndoText(i));
    ASSERT_EQ(steps, (std::vector<std::string>{"Place object", "Place object", "Deselect:", "Place object",
                                               "Deselect:", "Move Object", "Rotate Object"}));
    // Undo and redo of the last two steps.
    ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Undo());
    ASSERT_TRUE(EUndoDialog::Redo());
    ASSERT_TRUE(EUndoDialog::Redo());
    // Turning the spark about itself leaves its place alone, so the position from before the
    // rotation still holds after both steps are redone.
    EXPECT_TRUE(spark->GetLogicalPosition().IsEqual(moved, 0.5f));
    // Copy and paste the selected spark: four objects.
    auto ctrlKey = [&](int code) {
        // The modifier stays down over press and release, with a frame after each so that the
        // editor sees both. It is cleared at the end, or the next click would count as one with
        // Ctrl held.
        input.keysDown = {66};
        input.KeyDown(code);
        Frame();
        input.KeyUp(code);
        Frame();
        input.keysDown.clear();
        Frame();
    };
    // Picks the spark again instead of relying on what undo and redo left selected.
    ScreenOf(spark->GetLogicalPosition(), sx, sy);
    viewClick(sx, sy);
    ASSERT_EQ(Selection().size(), 1u);
    ctrlKey(129); // Ctrl+C
    ASSERT_EQ(editor->GetClipboard()->GetCount(), 1);
    ctrlKey(148); // Ctrl+V
    ASSERT_EQ(Objects(), 4);

    saveAs("base:Maps/session.q4m");
    const std::vector<uint8_t> first = scenetest::ReadFileBytes(mod.Disk("Maps/session.q4m"));
    ASSERT_FALSE(first.empty());
    Activate(editor.get(), editor->GetLoadMapItem());
    // Loading asks in the message box first. The second button is answered by an event sent to the
    // box directly, and after it the requester takes the file name.
    const XEvent no = XEvent::Ints(XN_ACTIVATED, g_pXMessageBox->GetButton2(), 0, 0);
    g_pXMessageBox->OnEvent(&no);
    g_pXFileRequester->GetNameField()->SetText("base:Maps/session.q4m");
    const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetOkButton(), 0, 0);
    g_pXFileRequester->OnEvent(&ok);
    EXPECT_EQ(Objects(), 4);
    // The old steps refer to objects of the scene that was replaced, so loading must leave none to
    // undo.
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    // Goes to another file, so that the first stays on disk untouched by the second save.
    saveAs("base:Maps/session2.q4m");
    const std::vector<uint8_t> second = scenetest::ReadFileBytes(mod.Disk("Maps/session2.q4m"));
    size_t differ = 0;
    while (differ < first.size() && differ < second.size() && first[differ] == second[differ]) ++differ;
    // Names the first byte that differs, which a plain comparison of two large vectors would not
    // show. It passes when the second file merely goes on longer: with 10 bytes against 12 and the
    // first 10 alike, differ is 10. The full comparison below catches that.
    EXPECT_EQ(differ, first.size()) << "the files part at byte " << differ << " of " << first.size()
                                    << " and " << second.size();
    EXPECT_EQ(second, first);
}

} // namespace
