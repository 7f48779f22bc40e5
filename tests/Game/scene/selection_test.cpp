/*
 * Exercises unit selection in the scene: per-player lists, numbered groups, the rules for what may
 * be selected, the voices that answer, rectangle picking, the event for the server and the
 * editor's undo. A selection lives in two places, a bit on the object and a list in the scene, and
 * many checks compare both. Whether a Game exists decides much of the outcome, so tests create one
 * at a chosen point or in an inner block. The running mission, editor flags, key states and voice
 * variable are global and are reset after each test.
 */
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/undo.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpsceneevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/os/keys.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/audio/recordedsounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

// Shared setup for the selection tests. It holds a temporary mod, a scene and a sound recorder,
// and its helpers build units that pass the in-game selection rules by default, so a test only has
// to change the one property it is about.
class SelectionTest : public ::testing::Test {
protected:
    // Puts the object into the player's list the way selecting does (the object's bit
    // and the scene's list).
    static void Put(EScene& scene, int player, EGenericObject* object) {
        // Both halves are set by hand, past EScene::Select, so its checks, the mission's veto and
        // the voices play no part in the setup. Setting only one half would leave the bit and the
        // list disagreeing.
        object->SelectForPlayer(player);
        scene.GetPlayerSelection(player)->Append(object);
    }
    // Keeps the list's order, so comparing the result also checks the order of selection, not only
    // the members.
    static std::vector<int32_t> Ids(EScene::Selection* selection) {
        std::vector<int32_t> ids;
        for (auto* n = selection->GetHead(); n; n = n->next) ids.push_back(n->value->mID);
        return ids;
    }

    // Runs before the fixture's members are destroyed, so the scene still exists here. What it
    // resets is global and would otherwise carry over into the next test, for example a held key
    // or a leftover input block.
    void TearDown() override {
        SetRunningMission(nullptr);
        EScene::SetEditorRunning(false);
        EScene::SetEditorInputBlockCount(0);
        os::ClearKeyStates();
        VoiceEnabled()->ResetToDefault();
    }
    static BLVariable* VoiceEnabled() { return GetVariableManager()->Find("q4_voiceenabled"); }

    // Game objects at a position (the middle of their box), squad units that take
    // orders unless told otherwise.
    template <class T>
    T* Add(float x = 0, float y = 0, float z = 0) {
        // The object is created here and handed to the scene as a raw pointer. Position and flags
        // are set after AddActor, because entering the scene gives the object an entity and a box
        // that would replace them.
        T* object = static_cast<T*>(scene->AddActor(new T(), false));
        // Without an entity of its own the object's box and sphere are the ones a model of
        // 20 units would give it there (entering the scene made it the empty model's).
        DropEntity(object);
        // The reset has to come first, since extending can only grow a box. With x = 300 the box
        // then runs from 290 to 310. The sphere matches this cube of edge 20: 17.3 is half its
        // space diagonal and 14.1 half the diagonal of its base.
        object->ResetBoundingBox();
        object->ExtendBoundingBox(x - 10, y - 10, z - 10);
        object->ExtendBoundingBox(x + 10, y + 10, z + 10);
        object->SetBoundingSphere(VisVector_cl(x, y, z), 10.0f * std::sqrt(3.0f), 10.0f * std::sqrt(2.0f),
                                  20.0f);
        // Both flags matter later: a unit that is no squad unit is refused in a game, and one with
        // commands disabled is selected but stays silent.
        object->mIsSquadUnit = true;
        object->mCommandsEnabled = true;
        return object;
    }
    // Removes the entity the object got on entering the scene.
    static void DropEntity(EGenericObject* object) {
        if (object->mEntity && Vision::Game.IsEntityAlive(object->mEntity)) {
            object->mEntity->SetUserData(nullptr);
            Vision::Game.RemoveEntity(object->mEntity);
        }
        // Cleared even if the entity was already dead, so that the object is not left pointing at
        // a removed one. Tests that need an entity assign their own afterwards.
        object->mEntity = nullptr;
    }
    EPerson* AddPerson(int role = EPerson::kRoleSquad, float x = 0, float y = 0) {
        EPerson* person = Add<EPerson>(x, y);
        person->SetRole(role, false);
        return person;
    }
    // The type decides how a unit is treated: in these tests 9 is a squad vehicle, 25 to 27 are
    // civil ones, 201 and 202 command vehicles, and -1 one without a controller.
    EVehicle* AddVehicle(int type = 9, float x = 0, float y = 0) {
        EVehicle* vehicle = Add<EVehicle>(x, y);
        vehicle->SetVehicleType(type);
        return vehicle;
    }
    // Does not go through Add, so the house keeps the entity and box it got from the scene. It is
    // marked as a squad unit so that a refusal in a game comes from its kind and not from a
    // missing flag.
    EGenericObject* AddHouse() {
        auto* house = new EGenericObject(kActorHouse);
        house->mIsSquadUnit = true;
        return static_cast<EGenericObject*>(scene->AddActor(house, false));
    }
    // What was played since the last clear, command voices as "command gender voice".
    std::vector<std::string> Voices() const {
        // Builds one line per voice, such as "select Kid 4", so that command, gender and number
        // are compared in a single step.
        std::vector<std::string> out;
        for (const auto& v : recorded.CommandVoices())
            out.push_back(BLString(v.command.GetText()).GetText() + std::string(" ") + v.gender.GetText() +
                          " " + std::to_string(v.voice));
        return out;
    }
    // Lists the files of sounds played locally in 2D. Radio calls and the satellite sound arrive
    // here, while command voices go to Voices().
    std::vector<std::string> Samples() const {
        std::vector<std::string> out;
        for (const auto& p : recorded.Plays2dLocal()) out.push_back(BLString(p.file.GetText()).GetText());
        return out;
    }

    // Declaration order matters: the mod is set up before the scene, and destruction runs the
    // other way round, with the recorder going first and the mod last.
    TempMod mod;
    ScopedScene scene;
    audiotest::RecordedSounds recorded;
};

// A mission that refuses every selection it is asked about.
class RefusingMission : public EMission {
public:
    // Returning false is the refusal. The objects are remembered so that a test can tell "was not
    // asked" from "was asked and refused", which the selection alone would not show.
    bool OnSelect(EGenericObject* object) override {
        asked.push_back(object);
        return false;
    }
    std::vector<EGenericObject*> asked;
};

// A mission that refuses every deselection.
class KeepingMission : public EMission {
public:
    // Counts the questions, because a mission that was never asked and one that agreed would both
    // leave the unit deselected.
    bool OnDeselect(EGenericObject*) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

} // namespace

TEST_F(SelectionTest, DeselectingTellsTheObjectAndKeepsTheOtherPlayersLists) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    auto* b = static_cast<EGenericObject*>(scene->AddActor(new EVehicle(), false));
    Put(*scene, 0, a);
    Put(*scene, 0, b);
    // The same unit is also put in player 2's list, so that deselecting it for player 0 can be
    // shown to leave the other player's bit and list alone.
    Put(*scene, 2, a);
    scene->mSelectionChanged = false;

    EXPECT_TRUE(scene->DeselectForPlayer(0, a));
    EXPECT_EQ(Ids(scene->GetPlayerSelection(0)), (std::vector<int32_t>{b->mID}));
    EXPECT_FALSE(a->IsSelectedBy(0));
    EXPECT_TRUE(a->IsSelectedBy(2)) << "player 2's selection is its own";
    EXPECT_TRUE(scene->mSelectionChanged);

    // Reset so that the failing calls below can be seen not to mark a change. An unlisted object,
    // a null object and player 4 (valid indices are 0 to 3) each return false.
    scene->mSelectionChanged = false;
    EXPECT_FALSE(scene->DeselectForPlayer(0, a)) << "no longer in the list";
    EXPECT_FALSE(scene->DeselectForPlayer(0, nullptr));
    EXPECT_FALSE(scene->DeselectForPlayer(4, b)) << "there are four players";
    EXPECT_FALSE(scene->mSelectionChanged);

    scene->DeselectAllForPlayer(0, false);
    EXPECT_TRUE(scene->GetPlayerSelection(0)->IsEmpty());
    // The mask was set for player 0 only, so it has to be zero once that player's list is emptied.
    EXPECT_EQ(b->mSelectionMask, 0u);
    EXPECT_EQ(scene->GetPlayerSelection(-1), nullptr);
}

TEST_F(SelectionTest, TheCurrentPlayerIsTheGamesOrPlayerZero) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    EXPECT_EQ(scene->GetSelection(), scene->GetPlayerSelection(0));
    {
        // While this Game exists its local player index picks the list that GetSelection returns,
        // here that of player 3. Without one it falls back to player 0, which is why the Game sits
        // in a block of its own.
        Game game;
        game.SetLocalPlayerIndex(3);
        EXPECT_EQ(scene->GetSelection(), scene->GetPlayerSelection(3));
        Put(*scene, 3, a);
        EXPECT_TRUE(a->IsSelected());
        // The flag is dropped first, so that the pending refresh seen afterwards can only come
        // from Deselect.
        game.ClearSelectionRefresh();
        EXPECT_TRUE(scene->Deselect(a));
        EXPECT_TRUE(game.IsSelectionRefreshPending()) << "the game's panels follow the selection";
    }
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(SelectionTest, ARunningMissionMayKeepAUnitSelectedWhileTheListForgetsIt) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    Put(*scene, 1, a);
    KeepingMission mission;
    SetRunningMission(&mission);
    {
        // Without a game the mission is not asked.
        a->DeselectForPlayer(1);
        EXPECT_EQ(mission.asked, 0);
        EXPECT_FALSE(a->IsSelectedBy(1));
        // The list still holds the unit, since only its bit was cleared by the call on the object.
        // Setting the bit again brings both halves back into step before the scene's own
        // DeselectForPlayer is tried.
        a->SelectForPlayer(1);

        Game game;
        // The scene returns true and drops the unit from its list even though the mission says no.
        // The veto acts on the object's bit alone, so bit and list differ from here on.
        EXPECT_TRUE(scene->DeselectForPlayer(1, a));
        EXPECT_EQ(mission.asked, 1);
        EXPECT_TRUE(a->IsSelectedBy(1)) << "the mission kept the unit's bit";
        EXPECT_TRUE(scene->GetPlayerSelection(1)->IsEmpty());
        // A bit that is not set asks nobody.
        a->DeselectForPlayer(2);
        EXPECT_EQ(mission.asked, 1);
    }
    // The mission is a local object, so the global pointer is taken back before it goes out of
    // scope.
    SetRunningMission(nullptr);
}

TEST_F(SelectionTest, RemovingAGameObjectDeselectsItEverywhereAndLeavesTheGroups) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    auto* b = static_cast<EGenericObject*>(scene->AddActor(new EVehicle(), false));
    // The ID is copied because the object must not be read after RemoveActor.
    const int32_t aId = a->mID;
    for (int player : {0, 1, 3}) Put(*scene, player, a);
    Put(*scene, 1, b);
    // Added twice on purpose: group 0 holds {a, a, b}, and removal takes out one entry, leaving
    // {a, b}. Group 5 holds a once and ends up empty.
    scene->AddToGroup(a, 0);
    scene->AddToGroup(a, 0);
    scene->AddToGroup(b, 0);
    scene->AddToGroup(a, 5);

    scene->RemoveActor(a);
    for (int player = 0; player < EScene::kPlayerCount; ++player)
        for (auto* n = scene->GetPlayerSelection(player)->GetHead(); n; n = n->next)
            EXPECT_NE(n->value->mID, aId) << "player " << player;
    // Player 1 had both units, so b has to remain when a goes.
    EXPECT_EQ(scene->GetPlayerSelection(1)->GetCount(), 1);
    // One occurrence per group goes.
    EXPECT_EQ(scene->GetGroup(0), (std::vector<int32_t>{aId, b->mID}));
    EXPECT_TRUE(scene->IsGroupEmpty(5));
}

TEST_F(SelectionTest, GroupsStoreTheCurrentSelectionAndIgnoreBadNumbers) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    auto* b = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    // b goes in before a, although a was created first. The stored {b, a} therefore shows the
    // order of selection and not that of creation.
    Put(*scene, 0, b);
    Put(*scene, 0, a);
    // Pretends group 2 was just recalled. Storing resets this to -1, so the next recall of the new
    // contents counts as a first one and does not centre the camera.
    scene->mLastRecalledGroup = 2;
    scene->StoreGroup(2);
    EXPECT_EQ(scene->GetGroup(2), (std::vector<int32_t>{b->mID, a->mID})) << "in selection order";
    EXPECT_EQ(scene->mLastRecalledGroup, -1);
    EXPECT_TRUE(scene->IsInGroup(a, 2));
    EXPECT_TRUE(scene->GroupHasMembers(2));

    scene->DeselectAllForPlayer(0, false);
    scene->StoreGroup(2);
    EXPECT_TRUE(scene->IsGroupEmpty(2)) << "an empty selection stores an empty group";

    // Groups are numbered 0 to 5, and -1 and 6 are the values just outside. The calls without a
    // result must simply do nothing, the others return false.
    for (int bad : {-1, 6}) {
        scene->AddToGroup(a, bad);
        scene->StoreGroup(bad);
        scene->ClearGroup(bad);
        EXPECT_FALSE(scene->RemoveFromGroup(a, bad));
        EXPECT_FALSE(scene->IsInGroup(a, bad));
        EXPECT_FALSE(scene->GroupHasMembers(bad));
    }
    scene->AddToGroup(nullptr, 1);
    EXPECT_TRUE(scene->IsGroupEmpty(1));
    scene->AddToGroup(a, 1);
    EXPECT_TRUE(scene->RemoveFromGroup(a, 1));
    // The second removal fails because the first already took out the only entry.
    EXPECT_FALSE(scene->RemoveFromGroup(a, 1));
}

TEST_F(SelectionTest, ClearEmptiesSelectionsAndGroups) {
    auto* a = static_cast<EGenericObject*>(scene->AddActor(new EPerson(), false));
    Put(*scene, 2, a);
    scene->AddToGroup(a, 4);
    scene->mLastRecalledGroup = 4;
    scene->mSelectionChanged = true;
    // After this the test no longer touches the unit, only the scene's own state. The pending
    // change is dropped too, so the emptied lists do not count as a new selection to send.
    scene->Clear();
    EXPECT_TRUE(scene->GetPlayerSelection(2)->IsEmpty());
    EXPECT_TRUE(scene->IsGroupEmpty(4));
    EXPECT_EQ(scene->mLastRecalledGroup, -1);
    EXPECT_FALSE(scene->mSelectionChanged);
}

TEST_F(SelectionTest, InAGameOnlyShownIntactSquadPersonsAndVehiclesCanBeSelected) {
    struct Case {
        const char* what;
        EGenericObject* object;
        bool inGame;
    };
    // Replaces all the object's flags with the given one, so each row tests a single flag on a
    // person that is otherwise selectable.
    auto flagged = [&](uint32_t flags) {
        EPerson* p = AddPerson();
        p->mObjectFlags = flags;
        return p;
    };
    EPerson* notSquad = AddPerson();
    notSquad->mIsSquadUnit = false;
    EVehicle* wreck = AddVehicle();
    wreck->mWreck = true;
    EVehicle* watched = AddVehicle();
    watched->mSelectable = 0;
    const Case cases[] = {
        {"house", AddHouse(), false},
        {"squad person", AddPerson(), true},
        {"squad vehicle", AddVehicle(), true},
        {"hidden", flagged(0x2000), false},
        {"flag 0x40000000", flagged(0x40000000), false},
        {"flag 0x80000000", flagged(0x80000000), false},
        {"no squad unit", notSquad, false},
        {"wreck", wreck, false},
        {"selectable flag cleared", watched, false},
    };
    {
        Game game;
        for (const Case& c : cases) {
            // Reset for every row, so that the last check shows whether this very call changed the
            // selection. A refused unit must leave the return value, its bit, the list and the
            // change flag all untouched.
            scene->mSelectionChanged = false;
            EXPECT_EQ(scene->Select(c.object, false), c.inGame) << c.what;
            EXPECT_EQ(c.object->IsSelected(), c.inGame) << c.what;
            EXPECT_EQ(scene->GetSelection()->Find(c.object) != nullptr, c.inGame) << c.what;
            EXPECT_EQ(scene->mSelectionChanged, c.inGame) << c.what;
        }
        // Needed for the second loop: selecting a unit that is already selected returns false, so
        // the person and the vehicle accepted here would fail there.
        scene->DeselectAll(false);
    }
    // Without a game (the editor) anything goes.
    EScene::SetEditorRunning(true);
    for (const Case& c : cases) EXPECT_TRUE(scene->Select(c.object, true)) << c.what;
    // All nine rows are in the list, including the wreck and the hidden person that a game
    // refuses.
    EXPECT_EQ(scene->GetSelection()->GetCount(), int(std::size(cases)));
}

TEST_F(SelectionTest, SelectingTwiceFailsWithoutAVoiceAndATellsTheGameOnce) {
    EPerson* medic = AddPerson();
    Game game;
    game.ClearSelectionRefresh();
    EXPECT_TRUE(scene->Select(medic, true));
    EXPECT_TRUE(game.IsSelectionRefreshPending());
    EXPECT_EQ(Voices().size(), 1u);

    // Recorder, refresh flag and change flag are all reset here, so whatever shows up below comes
    // from the second call alone. That call must have no effect at all.
    recorded.Clear();
    game.ClearSelectionRefresh();
    scene->mSelectionChanged = false;
    EXPECT_FALSE(scene->Select(medic, true));
    EXPECT_TRUE(Voices().empty());
    EXPECT_FALSE(scene->mSelectionChanged);
    EXPECT_FALSE(game.IsSelectionRefreshPending());
    EXPECT_EQ(scene->GetSelection()->GetCount(), 1);
    EXPECT_FALSE(scene->SelectForPlayer(0, nullptr, true));
    EXPECT_FALSE(scene->SelectForPlayer(4, medic, true)) << "there are four players";
}

TEST_F(SelectionTest, UnitsAcknowledgeTheirSelectionInTheirOwnVoice) {
    // The expected texts follow from these values: gender 1 speaks as Woman and 2 as Kid, and the
    // number comes from mVoice for persons and from mSound for vehicles. The units only point to
    // these prototypes, so they are declared outside the loop.
    EPrototypePerson personProto(u"", u"medic", u"mod:Prototypes/Persons/medic.q4p", EPrototype::New{});
    personProto.mGender = 1;
    personProto.mVoice = 2;
    EPrototypeVehicle vehicleProto(u"", u"rtw", u"mod:Prototypes/Vehicles/rtw.q4p", EPrototype::New{});
    vehicleProto.mGender = 2;
    vehicleProto.mSound = 4;

    struct Case {
        const char* what;
        bool vehicle;
        int type;          // vehicle type code
        bool voiceEnabled; // q4_voiceenabled
        bool controllable;
        int player;      // selecting player; the local one is 0
        int sessionType; // 3 hosts a multiplayer game; the unit belongs to player 1
        std::vector<std::string> voices, samples;
    };
    const std::string call = "mod:Audio/FX/voices/speech/Kid/call07.wav";
    const std::string satellite = "mod:Audio/FX/Vehicles/lfk_sat_moving.wav";
    // With radio calls on, a vehicle plays a call sample in place of its command voice, while a
    // person is unaffected. Types 201 and 202 add the satellite sound in either case, after the
    // call if there is one. The last four rows are selected successfully too, but in silence.
    const Case cases[] = {
        {"person", false, 0, false, true, 0, 0, {"select Woman 2"}, {}},
        {"person, radio calls on", false, 0, true, true, 0, 0, {"select Woman 2"}, {}},
        {"vehicle", true, 9, false, true, 0, 0, {"select Kid 4"}, {}},
        {"vehicle, radio calls on", true, 9, true, true, 0, 0, {}, {call}},
        {"command vehicle", true, 201, false, true, 0, 0, {"select Kid 4"}, {satellite}},
        {"command helicopter, radio calls on", true, 202, true, true, 0, 0, {}, {call, satellite}},
        {"civil vehicle", true, 25, false, true, 0, 0, {}, {}},
        {"commands disabled", false, 0, false, false, 0, 0, {}, {}},
        {"another player's selection", false, 0, false, true, 2, 0, {}, {}},
        {"someone else's unit", true, 9, false, true, 0, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Game per row keeps the session type of one row from reaching the next.
        Game game;
        game.SetSessionType(c.sessionType);
        VoiceEnabled()->SetBool(c.voiceEnabled);
        EGenericObject* unit = nullptr;
        if (c.vehicle) {
            EVehicle* vehicle = AddVehicle(c.type);
            // Differs from the prototype's mSound of 4 on purpose: the command voice "Kid 4" shows
            // that it takes its number from the prototype and not from here.
            vehicle->mVoiceNumber = 3;
            vehicle->mPrototype = &vehicleProto;
            unit = vehicle;
        } else {
            unit = AddPerson();
            unit->mPrototype = &personProto;
        }
        unit->mCommandsEnabled = c.controllable;
        // The unit belongs to player 1 only in the hosted row. With session type 0 the next line
        // hands it to the local player, so ownership cannot be what silences the other rows.
        unit->mOwnerPlayer = 1;
        if (c.sessionType == 0) unit->mOwnerPlayer = 0;
        EXPECT_TRUE(scene->SelectForPlayer(c.player, unit, true));
        EXPECT_EQ(Voices(), c.voices);
        EXPECT_EQ(Samples(), c.samples);
        recorded.Clear();

        // Without the voice flag nobody speaks.
        scene->DeselectForPlayer(c.player, unit);
        // Works only because the unit was deselected just before; a repeated selection would
        // return false and be silent anyway, which would prove nothing about the flag.
        EXPECT_TRUE(scene->SelectForPlayer(c.player, unit, false));
        EXPECT_TRUE(Voices().empty());
        EXPECT_TRUE(Samples().empty());
        // Removing the unit also deselects it, so the next row starts with empty lists.
        scene->RemoveActor(unit);
    }
}

TEST_F(SelectionTest, TheRunningMissionMayVetoSquadPersonsAndSquadVehicles) {
    struct Case {
        const char* what;
        EGenericObject* object;
        bool asked;
    };
    // The mission is asked about squad persons and about vehicles that are not civil. The type -1
    // row shows that a vehicle without a controller counts among them.
    const Case cases[] = {
        {"squad person", AddPerson(EPerson::kRoleSquad), true},
        {"civilian", AddPerson(EPerson::kRoleCivilian), false},
        {"squad vehicle", AddVehicle(9), true},
        {"civil vehicle", AddVehicle(27), false},
        {"vehicle without controller", AddVehicle(-1), true},
    };
    RefusingMission mission;
    SetRunningMission(&mission);
    for (const Case& c : cases) {
        // Without a game the mission has no say.
        EXPECT_TRUE(scene->Select(c.object, false)) << c.what;
    }
    EXPECT_TRUE(mission.asked.empty());
    // Everything was accepted in the loop above and has to be deselected, or each Select below
    // would fail as a repeat without asking the mission.
    scene->DeselectAll(false);

    Game game;
    for (const Case& c : cases) {
        mission.asked.clear();
        game.ClearSelectionRefresh();
        // For the refused rows Select returns false, and neither the bit nor the list keeps the
        // unit. The panels are still told to refresh, as the pending flag shows in both outcomes.
        EXPECT_EQ(scene->Select(c.object, false), !c.asked) << c.what;
        EXPECT_EQ(mission.asked.size(), c.asked ? 1u : 0u) << c.what;
        EXPECT_EQ(scene->GetSelection()->Find(c.object) != nullptr, !c.asked) << c.what;
        EXPECT_EQ(c.object->IsSelected(), !c.asked) << c.what << ": the refused unit is deselected again";
        EXPECT_TRUE(game.IsSelectionRefreshPending()) << c.what;
    }
}

TEST_F(SelectionTest, AChangedSelectionGoesToTheServerOnceInSelectionOrder) {
    EPerson* a = AddPerson();
    EVehicle* b = AddVehicle();
    EPerson* c = AddPerson();
    Game game;
    game.SetLocalPlayerIndex(2);
    // Player 0's selection is there to show what is left out: the event below carries only the
    // list of player 2, the local one.
    scene->SelectForPlayer(0, c, false);
    // b is selected before a, against their order of creation, so the IDs {b, a} in the event
    // prove the order of selection.
    scene->Select(b, false);
    scene->Select(a, false);
    scene->SendSelectionIfChanged();
    ASSERT_EQ(game.GetServerQueue().size(), 1u);
    const auto* event = dynamic_cast<const MPSelectionChangedEvent*>(game.GetServerQueue()[0].get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetType(), 9);
    EXPECT_TRUE(event->HasSender());
    EXPECT_EQ(event->GetSender(), -1) << "stamped by the host when it reads the event";
    EXPECT_EQ(event->mIDs, (std::vector<int32_t>{b->mID, a->mID})) << "the current player's list";
    // Sending clears the flag, and this is what makes the next call queue nothing.
    EXPECT_FALSE(scene->mSelectionChanged);

    scene->SendSelectionIfChanged();
    EXPECT_EQ(game.GetServerQueue().size(), 1u) << "nothing changed since";

    // An emptied selection is a change as well. It is sent as an event with no IDs, so that the
    // server does not keep the old list.
    scene->DeselectAll(false);
    scene->SendSelectionIfChanged();
    ASSERT_EQ(game.GetServerQueue().size(), 2u);
    EXPECT_TRUE(static_cast<const MPSelectionChangedEvent*>(game.GetServerQueue()[1].get())->mIDs.empty());
}

TEST_F(SelectionTest, WorldInputIsBlockedByPausesCutscenesAndTheEditorsBlocks) {
    struct Case {
        const char* what;
        bool game, paused, keepInput, cutscene, editor;
        int editorBlocks;
        bool blocked;
    };
    // Three rules show in the rows: a pause blocks unless input is kept, a cut-scene blocks even
    // then, and the editor's block count matters only while the editor runs without a game.
    const Case cases[] = {
        {"menu", false, false, false, false, false, 0, false},
        {"running game", true, false, false, false, false, 0, false},
        {"paused game", true, true, false, false, false, 0, true},
        {"paused, input kept", true, true, true, false, false, 0, false},
        {"cut-scene", true, false, false, true, false, 0, true},
        {"cut-scene, paused with input", true, true, true, true, false, 0, true},
        {"editor", false, false, false, false, true, 0, false},
        {"editor with a block", false, false, false, false, true, 2, true},
        {"blocks outside the editor", false, false, false, false, false, 1, false},
        {"a game ignores the editor's blocks", true, false, false, false, true, 1, false},
    };
    EMission mission;
    SetRunningMission(&mission);
    for (const Case& c : cases) {
        // Stays null for the rows without a game and is destroyed at the end of each pass, so no
        // Game reaches the next row.
        std::unique_ptr<Game> game;
        if (c.game) {
            game = std::make_unique<Game>();
            if (c.paused) game->Pause();
            game->SetInputDuringPause(c.keepInput);
        }
        mission.mCutsceneRunning = c.cutscene;
        EScene::SetEditorRunning(c.editor);
        EScene::SetEditorInputBlockCount(c.editorBlocks);
        EXPECT_EQ(scene->IsWorldInputBlocked(), c.blocked) << c.what;
    }
}

TEST_F(SelectionTest, KeepOnlyOwnSquadUnitsDropsTheRestWhenThereIsOne) {
    EVehicle* own = AddVehicle();
    EPerson* othersPerson = AddPerson();
    othersPerson->mOwnerPlayer = 1;
    EVehicle* civil = AddVehicle(26);
    EPerson* civilian = AddPerson(EPerson::kRoleCivilian);
    EGenericObject* house = AddHouse();
    // No Game exists here, so Select accepts the house and the civilians too. That makes it
    // possible to build a mixed selection with the own vehicle in the middle.
    for (EGenericObject* o : std::vector<EGenericObject*>{house, othersPerson, own, civil, civilian})
        scene->Select(o, false);
    // A unit counts as own only if it is a squad unit of the current player: the second has
    // another owner, the third is a civil type, and null gives false.
    EXPECT_TRUE(scene->IsOwnSquadUnit(own));
    EXPECT_FALSE(scene->IsOwnSquadUnit(othersPerson));
    EXPECT_FALSE(scene->IsOwnSquadUnit(civil));
    EXPECT_FALSE(scene->IsOwnSquadUnit(nullptr));

    scene->KeepOnlyOwnSquadUnits();
    EXPECT_EQ(Ids(scene->GetSelection()), (std::vector<int32_t>{own->mID}));
    EXPECT_FALSE(house->IsSelected());

    // Without an own squad unit the selection stays as it is.
    scene->DeselectAll(false);
    scene->Select(house, false);
    scene->Select(civilian, false);
    scene->KeepOnlyOwnSquadUnits();
    EXPECT_EQ(Ids(scene->GetSelection()), (std::vector<int32_t>{house->mID, civilian->mID}));
}

TEST_F(SelectionTest, RecallingAGroupTwiceCentresTheCameraOnTheSecondRecall) {
    EPerson* outside = AddPerson(EPerson::kRoleSquad, 5000, 0);
    EPerson* a = AddPerson(EPerson::kRoleSquad, 300, 200);
    EPerson* b = AddPerson(EPerson::kRoleSquad, -400, 100);
    // Never enters the scene. A group stores IDs, so 4711 can be a member, but the recall finds no
    // object for it and skips it.
    EPerson gone;
    gone.mID = 4711;
    scene->mMapBoundsEnabled = true;
    for (auto [x, y] :
         {std::pair{-1000.0f, -1000.0f}, {1000.0f, -1000.0f}, {1000.0f, 1000.0f}, {-1000.0f, 1000.0f}})
        scene->mMapOuterBoundaries->AddPoint(x, y, 0, false);
    // The order sets up the centring check: the first member does not exist, the second lies at x
    // = 5000, beyond the bounds of 1000, and only the third, at (300, 200), is a place to centre
    // on.
    for (Actor* member : std::vector<Actor*>{&gone, outside, a, b}) scene->AddToGroup(member, 1);
    EPerson* other = AddPerson();
    scene->Select(other, false);
    ESceneCamera* camera = scene->GetCamera();
    ASSERT_NE(camera, nullptr);
    // Far from each of the units, so a camera still standing here has clearly not been centred.
    const VisVector_cl away(-3000, -3000, 2000);
    camera->SetPosition(away);

    // Centring is judged by the point the camera looks at, as its position is offset from that.
    // "Not moved" is judged by the position.
    auto target = [&] {
        VisVector_cl t;
        return camera->GetTargetPoint(t);
    };
    scene->RecallGroup(1);
    EXPECT_EQ(Ids(scene->GetSelection()), (std::vector<int32_t>{outside->mID, a->mID, b->mID}));
    EXPECT_FALSE(other->IsSelected());
    EXPECT_TRUE(camera->GetPosition().IsEqual(away, 1e-3f)) << "the first recall does not move the camera";
    EXPECT_EQ(scene->mLastRecalledGroup, 1);

    // The remembered group is 1 and the same number comes again, so this recall centres the
    // camera. It then resets the memory to -1, which makes the third recall a first one again.
    scene->RecallGroup(1);
    EXPECT_EQ(scene->GetSelection()->GetCount(), 3);
    EXPECT_NEAR(target().x, 300, 0.1f) << "the first member inside the map bounds";
    EXPECT_NEAR(target().y, 200, 0.1f);
    EXPECT_EQ(scene->mLastRecalledGroup, -1);

    camera->SetPosition(away);
    scene->RecallGroup(1);
    EXPECT_TRUE(camera->GetPosition().IsEqual(away, 1e-3f)) << "a third recall starts over";
    EXPECT_EQ(scene->mLastRecalledGroup, 1);

    // Left Alt selects without centring and forgets the recall.
    os::SetKeyDown(os::VK_LMENU, true);
    scene->RecallGroup(1);
    EXPECT_TRUE(camera->GetPosition().IsEqual(away, 1e-3f));
    EXPECT_EQ(scene->mLastRecalledGroup, -1);
    EXPECT_EQ(scene->GetSelection()->GetCount(), 3);
    os::SetKeyDown(os::VK_LMENU, false);

    // Another group's recall does not count as a repeat; a bad number does nothing.
    scene->RecallGroup(1);
    scene->StoreGroup(2);
    scene->RecallGroup(2);
    EXPECT_TRUE(camera->GetPosition().IsEqual(away, 1e-3f));
    EXPECT_EQ(scene->mLastRecalledGroup, 2);
    scene->RecallGroup(6);
    EXPECT_EQ(scene->mLastRecalledGroup, 2);
    EXPECT_EQ(scene->GetSelection()->GetCount(), 3);
}

TEST_F(SelectionTest, ARecalledGroupSpeaksOnlyThroughItsFirstUnit) {
    EPrototypePerson proto(u"", u"medic", u"mod:Prototypes/Persons/medic.q4p", EPrototype::New{});
    proto.mVoice = 1;
    std::vector<EPerson*> medics;
    // The gender is not set on the prototype, which gives the voice Man. All three would say the
    // same line, so a single entry shows that two of them stayed silent.
    for (int i = 0; i < 3; ++i) {
        medics.push_back(AddPerson());
        medics.back()->mPrototype = &proto;
        scene->AddToGroup(medics.back(), 0);
    }
    Game game;
    scene->RecallGroup(0);
    EXPECT_EQ(scene->GetSelection()->GetCount(), 3);
    EXPECT_EQ(Voices(), (std::vector<std::string>{"select Man 1"}));
}

namespace {

// The main view looking straight down from 2000 units above the origin: screen up is
// world +x, screen right is world -y.
class MainViewFromAbove {
public:
    // Saves camera, size, angle and clip planes before changing them, as the main context is
    // shared with other tests. The matrix holds the view axes in its columns: (0, 0, -1) looks
    // down, (0, 1, 0) points to screen left and (1, 0, 0) up the screen.
    MainViewFromAbove() : mContext(Vision::Contexts.GetMainRenderContext()) {
        mSaved = *mContext->GetCamera();
        mContext->GetCamera()->Set(VisMatrix3x3_cl(0, 0, 1, 0, 1, 0, -1, 0, 0), VisVector_cl(0, 0, 2000));
        mContext->GetSize(mWidth, mHeight);
        mContext->SetSize(1024, 768);
        // The view's angle and depth as a new context has them, whatever a test before set.
        mContext->GetFOV(mFovX, mFovY);
        mContext->GetClipPlanes(mNear, mFar);
        // Sets the scale for the tests: at 90 degrees half the width, 512 pixels, covers 2000
        // units at the origin's depth, which gives 512 / 2000 = 0.256 pixels per unit.
        mContext->SetFOV(90.0f, 0.0f);
        mContext->SetClipPlanes(5.0f, 32000.0f);
    }
    // Puts the shared context back as it was, also when a failed ASSERT leaves the test early.
    ~MainViewFromAbove() {
        *mContext->GetCamera() = mSaved;
        mContext->SetSize(mWidth, mHeight);
        mContext->SetFOV(mFovX, mFovY);
        mContext->SetClipPlanes(mNear, mFar);
    }
    VisRenderContext_cl* mContext;

private:
    // A copy of the camera and not a pointer to it, since the constructor overwrites the original.
    VisContextCamera_cl mSaved;
    int mWidth = 0, mHeight = 0;
    float mFovX = 0.0f, mFovY = 0.0f, mNear = 0.0f, mFar = 0.0f;
};

} // namespace

TEST_F(SelectionTest, RectangleSelectionTakesPositionsInsideAndBoxesCrossingItsSides) {
    MainViewFromAbove view;
    std::vector<std::unique_ptr<VisBaseEntity_cl>> entities;
    // Gives the object an entity with a box of the given half size. The vector owns the entities
    // through unique_ptr, so the raw pointers in the objects stay valid while the vector grows.
    auto withEntity = [&](EGenericObject* object, float half) {
        entities.push_back(std::make_unique<VisBaseEntity_cl>());
        entities.back()->SetLocalBoundingBox(VisBoundingBox_cl({-half, -half, -half}, {half, half, half}));
        object->mEntity = entities.back().get();
        return object;
    };
    // The screen centre is (512, 384); a unit of x moves a point 0.256 pixels up.
    EGenericObject* centre = withEntity(AddPerson(EPerson::kRoleSquad, 0, 0), 10);
    // Its position lies left of the rectangle, its box (shrunk to +-100) reaches in.
    EGenericObject* big = withEntity(AddVehicle(9, 0, 400), 200);
    // The emitter has the same place and box as the big unit, so only its particle prototype can
    // explain why the rectangle that hits the big unit misses it.
    EPrototype particle(0, u"", u"fx", u"mod:Prototypes/Objects/fx.q4p", EPrototype::New{});
    particle.mIsParticle = true;
    EGenericObject* emitter = withEntity(AddPerson(EPerson::kRoleSquad, 0, 400), 200);
    emitter->mPrototype = &particle;
    // This unit and the next stand at the centre, inside the first rectangle. No Game is running
    // to refuse them, so it is the rectangle selection itself that passes over them.
    EGenericObject* hidden = withEntity(AddPerson(), 10);
    hidden->mHidden = true;
    EGenericObject* flagged = withEntity(AddPerson(), 10);
    flagged->mObjectFlags = 0x2000;
    EGenericObject* noEntity = AddPerson();
    // Straight above the centre but behind the camera (which is at 2000).
    EGenericObject* above = withEntity(Add<EPerson>(0, 0, 3000), 10);

    auto selected = [&] {
        std::vector<EGenericObject*> out;
        for (auto* n = scene->GetSelection()->GetHead(); n; n = n->next) out.push_back(n->value);
        return out;
    };
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        std::vector<EGenericObject*> hits;
    };
    // The big unit at y = 400 appears 102.4 pixels left of the centre, at x = 409.6, outside the
    // rectangle from 430 to 480. Its shrunk box reaches to y = 300, about x = 435, and so crosses
    // the left side. Swapped corners must give the same hits, and "both" lists the units as they
    // were added, not from left to right.
    const Case cases[] = {
        {"around the centre", 500, 370, 524, 398, {centre}},
        {"the same, corners swapped", 524, 398, 500, 370, {centre}},
        {"x swapped only", 524, 370, 500, 398, {centre}},
        {"beside the big unit's position", 430, 370, 480, 398, {big}},
        {"empty screen area", 700, 100, 800, 200, {}},
        {"both", 430, 370, 524, 398, {centre, big}},
    };
    for (const Case& c : cases) {
        scene->DeselectAll(false);
        // False because nothing was selected before the call, not because nothing was hit.
        EXPECT_FALSE(scene->SelectInRectangle(c.x1, c.y1, c.x2, c.y2)) << c.what;
        EXPECT_EQ(selected(), c.hits) << c.what;
    }
    // The answer tells whether a hit unit was selected already.
    scene->DeselectAll(false);
    scene->Select(centre, false);
    // The centre unit is hit and was already selected, hence true. The next rectangle hits only
    // the big unit, which is new, so it answers false.
    EXPECT_TRUE(scene->SelectInRectangle(500, 370, 524, 398));
    EXPECT_FALSE(scene->SelectInRectangle(430, 370, 480, 398)) << "only the big unit was hit";
    // The two rectangles just used cover both places where these units stand, so each of them had
    // its chance to be hit.
    for (EGenericObject* missed : {emitter, hidden, flagged, noEntity, above})
        EXPECT_FALSE(missed->IsSelected());
}

TEST_F(SelectionTest, RectangleSelectionLetsOnlyTheFirstSelectedUnitSpeak) {
    MainViewFromAbove view;
    EPrototypePerson proto(u"", u"medic", u"mod:Prototypes/Persons/medic.q4p", EPrototype::New{});
    proto.mVoice = 3;
    VisBaseEntity_cl entities[3];
    Game game;
    for (int i = 0; i < 3; ++i) {
        // The units stand at y = 0, 20 and 40, which puts them near x = 512, 507 and 502 on the
        // screen, all well inside the rectangle.
        EPerson* medic = AddPerson(EPerson::kRoleSquad, 0, float(i * 20));
        medic->mPrototype = &proto;
        medic->mEntity = &entities[i];
        if (i == 0) medic->mIsSquadUnit = false; // refused: the next one speaks
    }
    // The running Game refuses the first unit. The right to speak passes on until a selection
    // succeeds, so the second unit is heard and the third is not.
    EXPECT_FALSE(scene->SelectInRectangle(400, 300, 600, 500));
    EXPECT_EQ(scene->GetSelection()->GetCount(), 2);
    EXPECT_EQ(Voices(), (std::vector<std::string>{"select Man 3"}));
}

TEST_F(SelectionTest, ClearingTheEditorsSelectionIsAStepThatUndoingSwapsBack) {
    // The undo history is global; it is emptied first so that the position and entry 0 checked
    // below belong to this test.
    ClearUndoHistory();
    EScene::SetEditorRunning(true);
    EGenericObject* a = AddHouse();
    EGenericObject* b = AddHouse();
    EGenericObject* c = AddHouse();
    ASSERT_TRUE(scene->Select(a, false));
    ASSERT_TRUE(scene->Select(b, false));

    scene->DeselectAll(true);
    ASSERT_EQ(EUndoDialog::GetPosition(), 1);
    EXPECT_STREQ(EUndoDialog::GetEntry(0)->GetDescription().GetText(), "Deselect:");
    EXPECT_TRUE(scene->GetSelection()->IsEmpty());

    // What was selected meanwhile is what undoing again brings back.
    ASSERT_TRUE(scene->Select(c, false));
    // Undo swaps the entry's content with the current selection: {a, b} comes back and the entry
    // now holds {c}. The second call swaps them again.
    EUndoDialog::GetEntry(0)->Undo();
    EXPECT_EQ(Ids(scene->GetSelection()), (std::vector<int32_t>{a->mID, b->mID}));
    EXPECT_TRUE(a->IsSelectedBy(0));
    EXPECT_FALSE(c->IsSelectedBy(0));
    EUndoDialog::GetEntry(0)->Undo();
    EXPECT_EQ(Ids(scene->GetSelection()), (std::vector<int32_t>{c->mID}));

    // An object gone meanwhile is not selected again.
    // (Removed in the editor an actor stays alive for the editor's own undo.)
    scene->RemoveActor(a);
    // Outside the scene the object is the test's to delete. The entry holds {a, b} again at this
    // point, so the third undo has to cope with a missing object and restore b alone.
    delete a;
    EUndoDialog::GetEntry(0)->Undo();
    EXPECT_EQ(Ids(scene->GetSelection()), (std::vector<int32_t>{b->mID}));

    // Without the undo flag, and outside the editor, clearing records nothing.
    scene->DeselectAll(false);
    EScene::SetEditorRunning(false);
    ASSERT_TRUE(scene->Select(b, false));
    scene->DeselectAll(true);
    EXPECT_EQ(EUndoDialog::GetPosition(), 1);
    // The remaining entry refers to this test's objects and would outlive them in the global
    // history.
    ClearUndoHistory();
}
