// The voice words against the real scene and panels: select by number, the camera's look
// at a place, the radar's camera slots, the transport menu, and the dispatch of a waiting
// order. Only the question whether a game runs is answered by the test.

#include "../guitestutil.h"
#include "../hud/ordertestutil.h"
#include "../hud/transevactestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/Sw3GameDisplay.h"
#include "GUI/Sw3SquadList.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/ingame/Sw3ResultDisplay.h"
#include "GUI/voice/voiceinterpreter.h"
#include "GUI/voice/voicepanels.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/scenecamera.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/Game.h"
#include "Game/state/Helpers.h"
#include "Game/state/ParticleManagerListener.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "support/audio/recordedsounds.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

namespace {

// The constant true lets the words act even in tests that build no Game, such as those for
// selection, camera and radar. Everything else is inherited, so the calls reach the real
// EVoicePanels code.
class VoiceRunningGamePanels : public EVoicePanels {
public:
    bool HasGame() const override { return true; }
};

class VoicePanelsTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The waiting orders reach the interface through the game's display.
        previousDisplay = GetGameDisplay();
        // The display that was set before is kept in previousDisplay and put back in TearDown,
        // because the setting is global and outlives the fixture.
        SetGameDisplay(&Sw3GameDisplay::Instance());
        scene = std::make_unique<scenetest::ScopedScene>();
        // The panels are handed over by unique_ptr, so the interpreter owns them and they go with
        // it in TearDown.
        EVoiceInterpreter::Instance().SetPanels(std::make_unique<VoiceRunningGamePanels>());
    }
    // Takes things down roughly in reverse: the interpreter goes first, while the menu, radar and
    // scene its panels work on still exist. The two interface elements are destroyed through the
    // manager before the base fixture's TearDown, and their global pointers are nulled so the next
    // test does not find a dangling element.
    void TearDown() override {
        EVoiceInterpreter::Destroy();
        // The variable is global and the camera test switches it on; without the reset that value
        // would leak into the tests that follow.
        q4_voicecamctrl.ResetToDefault();
        // Most tests here build no menu or radar, so both pointers may be null at this point.
        if (SW3Interface::TransevacMenu) manager->DestroyElement(SW3Interface::TransevacMenu);
        SW3Interface::TransevacMenu = nullptr;
        if (SW3Interface::Radar) manager->DestroyElement(SW3Interface::Radar);
        SW3Interface::Radar = nullptr;
        scene.reset();
        SetGameDisplay(previousDisplay);
        GuiTest::TearDown();
    }
    EGameDisplay* previousDisplay = nullptr;
    // A failed ASSERT leaves only this helper, not the calling test, which runs on. A true result
    // means the command was executed, not that the word had an effect: naming a forgotten camera
    // slot passes here too.
    static void Say(const char* line) { ASSERT_TRUE(GetCommandManager()->Execute(line)) << line; }
    // Adds a vehicle that carries the given voice number. The number is not made unique: the
    // selection test adds two vehicles with 4 to see which one is taken.
    EVehicle* AddVehicle(int number) {
        auto* vehicle = static_cast<EVehicle*>((*scene)->AddActor(new EVehicle(), false));
        vehicle->SetVehicleType(9);
        vehicle->mIsSquadUnit = true;
        vehicle->mCommandsEnabled = true;
        vehicle->mVoiceNumber = number;
        return vehicle;
    }
    // Looks at the first queued camera move without removing it; null means that no move is
    // queued.
    ECameraMove* QueuedMove() const {
        auto* head = (*scene)->mCameraMoves.GetHead();
        return head ? head->value : nullptr;
    }

    std::unique_ptr<scenetest::ScopedScene> scene;
    audiotest::RecordedSounds sounds;
};

TEST_F(VoicePanelsTest, SelectTakesTheLowestIdentifierOfThatNumber) {
    // The vehicle with another number is created first, so the lowest identifier in the whole
    // scene is not the right answer; the lowest among those numbered 4 is.
    EVehicle* other = AddVehicle(5);
    EVehicle* first = AddVehicle(4);
    AddVehicle(4);
    // Starting from a selection of vehicle 5 shows that the spoken number replaces the selection.
    // If it added to it, the count below would be 2.
    ASSERT_TRUE((*scene)->Select(other, false));
    Say("selecttoken 4");
    EScene::Selection* selection = (*scene)->GetSelection();
    ASSERT_EQ(selection->GetCount(), 1);
    EXPECT_EQ(selection->GetHead()->value, first);
    // The finished order leaves nothing behind in the interpreter that could mix with the next
    // word.
    EXPECT_EQ(EVoiceInterpreter::Instance().GetCount(), 0);
}

TEST_F(VoicePanelsTest, TheCameraTurnsToALocationOverOneSecondEasingIn) {
    q4_voicecamctrl.SetBool(true);
    ESceneCamera* camera = (*scene)->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(0, 0, 2000);
    camera->SetOrientation(90, 30, 0);
    (*scene)->AddVoiceLocation("harbour", VisVector_cl(3000, 9000, 0, 1), 6);
    // The spoken 6 is the number given to the location together with its name; the name itself
    // plays no part in the command.
    Say("loctoken 6");
    ECameraMove* move = QueuedMove();
    ASSERT_NE(move, nullptr);
    // Column 0 of the orientation matrix is taken as the view direction. The expected target is
    // the location moved back along it by 2000, the same figure as the camera's height, so the
    // place lies ahead of the camera. A facing of (0, 0.87), for instance, gives y = 9000 - 1740 =
    // 7260.
    const VisVector_cl facing = VisMath_cl::EulerToMatrix(VisVector_cl(90, 30, 0, 0)).GetColumn(0);
    EXPECT_NEAR(move->mPosition.x, 3000 - 2000 * facing.x, 1.0f);
    EXPECT_NEAR(move->mPosition.y, 9000 - 2000 * facing.y, 1.0f);
    EXPECT_FLOAT_EQ(move->mDuration, 1.0f);
    EXPECT_GT(move->mEaseIn, 0.0f);
    EXPECT_EQ(move->mEaseOut, 0.0f);
    // A location that is found is answered by the camera move alone, without a voice sample.
    EXPECT_TRUE(sounds.Requests().empty());
}

TEST_F(VoicePanelsTest, CameraSlotsAreTheRadarsBookmarks) {
    // TearDown destroys the radar through this global pointer, so the test does not delete it.
    SW3Interface::Radar = new CSw3Radar();
    // The words build up one command: the camera word opens it, the set word picks storing, and
    // the slot number completes it. Without a set or delete word in between, the number recalls
    // the slot.
    Say("cameratoken");
    Say("settoken");
    Say("campostoken 2");
    // Spoken slots count from 1 and bookmarks from 0, so "2" lands in index 1. Index 0 is checked
    // as well to catch a number used without the shift.
    EXPECT_TRUE(SW3Interface::Radar->IsBookmarkValid(1));
    EXPECT_FALSE(SW3Interface::Radar->IsBookmarkValid(0));
    Say("cameratoken");
    Say("campostoken 2");
    // Recalling a valid slot queues a camera move, which tells it apart from storing or deleting.
    EXPECT_NE(QueuedMove(), nullptr);
    Say("cameratoken");
    Say("deletetoken");
    Say("campostoken 2");
    EXPECT_FALSE(SW3Interface::Radar->IsBookmarkValid(1));
    // A forgotten slot is not recalled: no sample after the camera word's own.
    sounds.Clear();
    Say("cameratoken");
    Say("campostoken 2");
    // The size is asserted before the first entry is read, since indexing an empty list would be
    // undefined.
    ASSERT_EQ(sounds.Requests().size(), 1u);
    EXPECT_STREQ(sounds.Requests()[0].file.ToNarrow().GetText(), "mod:Audio/FX/voices/Speech/speech118.wav");
}

TEST_F(VoicePanelsTest, TheTransportMenuTakesTabsVehiclesCrewsAndTheSend) {
    // The menu on its shipped layout, for a transevac mission whose squads carry the
    // voice's names.
    constexpr int kMission = 9;
    ASSERT_TRUE(SW3Interface::Init());
    Game game;
    // The send word at the end stores its mission in the current game, so one must exist before
    // the menu is used.
    game.MakeCurrent();
    transevactest::WriteLayout(
        [this](const std::string& name, const std::vector<uint8_t>& bytes) { Write(name, bytes); });
    ECampaignMission entry;
    // The same mission number goes into the campaign progress, the units' entries and the menu's
    // Setup; the squad list is filled from the units entered for that mission.
    entry.index = kMission;
    entry.transEvac = true;
    GetCampaignProgress()->ClearMissions();
    GetCampaignProgress()->AddMission(entry);
    for (const char16_t* id : {u"TLF HISTORIC", u"RW", u"DIVER"}) {
        const bool person = std::u16string_view(id) == u"DIVER";
        // The shown name is set equal to the identifier, so the expectations below can compare
        // against one string.
        auto texts = [&](UnitTextSet& t) { t.mTexts[UnitTextSet::kName] = BLWString(id); };
        if (person) {
            auto unit = std::make_unique<EPersonnelUnit>();
            unit->mId = BLWString(id);
            auto e = std::make_unique<EPersonnelUnitEntry>();
            e->mMissions = {kMission};
            texts(e->mTexts);
            // The map holds a plain pointer while mEntries owns the entry. The pointer has to be
            // taken before the move on the next line, after which e is null; the entry itself
            // stays at the same address.
            unit->mCampaignEntries[kMission] = e.get();
            unit->mEntries.push_back(std::move(e));
            GetUnitCatalogue()->mPersonnel.push_back(std::move(unit));
        } else {
            auto unit = std::make_unique<EVehicleUnit>();
            unit->mId = BLWString(id);
            auto e = std::make_unique<EVehicleUnitEntry>();
            e->mMissions = {kMission};
            e->mPrice = 10;
            texts(e->mTexts);
            unit->mCampaignEntries[kMission] = e.get();
            unit->mEntries.push_back(std::move(e));
            GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
        }
    }
    auto* menu = new CSw3TransevacMenu();
    SW3Interface::TransevacMenu = menu;
    menu->Open();
    menu->Hide();
    menu->SetBackground(kMission);
    menu->Setup(kMission);
    // After Open, Hide and the background, the menu must stand open once Setup has run, or the
    // words below would not be heard.
    ASSERT_TRUE(menu->IsOpen());
    // The department is spoken in a short form; "pol" is enough to reach "Police".
    Say("switchtoken pol");
    EXPECT_STREQ(menu->GetDepartment().ToNarrow().GetText(), "Police");
    Say("switchtoken fire");
    EXPECT_STREQ(menu->GetDepartment().ToNarrow().GetText(), "Fire Dept");
    ASSERT_NE(menu->GetSquadList(), nullptr);
    EXPECT_EQ(menu->GetSquadList()->GetItemCount(), 3) << "the two vehicles and the diver";
    // Choosing and adding are two separate words: the number selects an entry in the list, and the
    // add word then takes the selected one.
    Say("vehicletoken 3");
    EXPECT_STREQ(menu->GetSelectedEntry().ToNarrow().GetText(), "TLF HISTORIC");
    Say("addvehicletoken");
    ASSERT_EQ(menu->GetVehicleCount(), 1);
    Say("crewtoken 4");
    Say("addcrewtoken");
    ASSERT_EQ(menu->GetPersonCount(), 1);
    // A kind the menu does not offer is neither selected nor added.
    Say("vehicletoken 2");
    // The count staying at 1 shows that an unavailable kind does not fall back on an earlier
    // choice, neither the TLF HISTORIC nor the diver.
    Say("addvehicletoken");
    EXPECT_EQ(menu->GetVehicleCount(), 1);
    // Eight vehicles at most.
    for (int i = 0; i < 10; ++i) menu->AddVehicleByName(BLWString(u"RW"));
    // One vehicle is already in, so of the ten attempts seven succeed and the last three are
    // refused.
    EXPECT_EQ(menu->GetVehicleCount(), CSw3TransevacMenu::kMaxVehicles);
    Say("sendtoken");
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(game.GetPendingCampaignMission(), kMission);
    // Closed, the menu hears nothing.
    Say("vehicletoken 0");
    Say("removevehicletoken");
    // The menu object still exists after closing, so its count can be read; it is unchanged
    // because the removal word was ignored.
    EXPECT_EQ(menu->GetVehicleCount(), CSw3TransevacMenu::kMaxVehicles);
    // Campaign progress and the unit catalogue are global and would carry these entries into later
    // tests.
    GetCampaignProgress()->ClearMissions();
    GetUnitCatalogue()->mVehicles.clear();
    GetUnitCatalogue()->mPersonnel.clear();
}

// The voice's vehicle names are the designations of the type codes; a catalogue that calls
// its units otherwise still answers them through the units' prototypes.
TEST_F(VoicePanelsTest, AVoiceVehicleNameFindsTheUnitOfItsTypeCode) {
    struct Unit {
        const char16_t* id;
        const char16_t* prototype;
        int taskType; // -1: no prototype of that path
    };
    // The last two rows are there to be passed over: "Lost" names a prototype that is not created,
    // and "Bare" names none. The lookup has to get past such units without stopping or matching
    // them.
    const Unit units[] = {{u"FireTruck", u"mod:voicetest/firetruck.q4p", 9},
                          {u"TankEngine", u"mod:voicetest/tankengine.q4p", 8},
                          {u"Ladder", u"mod:voicetest/ladder.q4p", 6},
                          {u"SecondLadder", u"mod:voicetest/ladder2.q4p", 6},
                          {u"Lost", u"mod:voicetest/none.q4p", -1},
                          {u"Bare", u"", -1}};
    for (const Unit& u : units) {
        if (u.taskType >= 0) {
            // Kind 3 has to yield a vehicle prototype, since mTaskType is set on that class; the
            // cast gives null for any other kind.
            auto* p = dynamic_cast<EPrototypeVehicle*>(
                GetPrototypeManager()->CreatePrototype(3, BLWString(u"voicetest"), BLWString(u.prototype)));
            ASSERT_NE(p, nullptr);
            p->mTaskType = u.taskType;
        }
        auto unit = std::make_unique<EVehicleUnit>();
        unit->mId = BLWString(u.id);
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrototype = BLWString(u.prototype);
        // One entry is registered for both the campaign and free play, so the result does not
        // depend on which of the two the lookup consults.
        unit->mCampaignEntries[0] = entry.get();
        unit->mFreeplayEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
    }
    // Traced for "tlf": the name stands for type code 8, the prototype with task type 8 is
    // tankengine.q4p, and the unit whose entry names that path is TankEngine.
    const struct {
        const char* voice;
        const char* unit;
    } cases[] = {
        {"LF", "FireTruck"},   // the fire engine, whose code has no help text key
        {"tlf", "TankEngine"}, // case-free
        {"DLK", "Ladder"},     // the first of two
        {"Ladder", "Ladder"},  // a unit's own name
        {"RW", "RW"},          // no unit of that code: the name as it is
        {"", ""},
    };
    // The panels are asked directly, without the interpreter, and need no running game for this
    // lookup.
    EVoicePanels panels;
    for (const auto& c : cases)
        EXPECT_STREQ(panels.FindVoiceVehicle(BLWString(c.voice)).ToNarrow().GetText(), c.unit) << c.voice;
    GetUnitCatalogue()->mVehicles.clear();
}

TEST_F(VoicePanelsTest, AWaitingOrderIsDispatchedOnceToThePoint) {
    Game game;
    game.MakeCurrent();
    EXPECT_FALSE(game.DispatchPendingOrder(VisVector_cl(10, 20, 0, 1))) << "nothing waits";
    EOrder order;
    order.mPrototype = BLWString(u"mod:truck.q4p");
    // This puts the game into the waiting state; the identical call above returned false for want
    // of such an order.
    game.GetOrderStack().PushAwaitingTarget(order);
    ASSERT_TRUE(game.IsWaitingForTarget());
    EXPECT_TRUE(game.DispatchPendingOrder(VisVector_cl(10, 20, 0, 1)));
    EXPECT_FALSE(game.IsWaitingForTarget());
    // The list is empty again, which is the state in which a dispatch returns false, so the same
    // order cannot go out twice.
    EXPECT_TRUE(game.GetOrderStack().GetAwaiting().empty());
}

// The effects a dispatch starts, as they are made.
struct DispatchMarkerListener : ParticleManagerListener {
    // Keeps plain pointers to effects the manager owns. They must be read before the manager is
    // destroyed, as the list is not trimmed when an effect goes.
    void OnEffectCreated(ParticleEffect* effect) override { made.push_back(effect); }
    void OnEffectDestroyed(ParticleEffect*) override {}
    std::vector<ParticleEffect*> made;
};

// The display's part of a spoken dispatch: which vehicle answers with which word.
struct DispatchVoiceDisplay : EMissionDisplay {
    // Joins word and prototype into one string, such as "spawn mod:first.q4p", so one comparison
    // covers both the word and the vehicle that speaks.
    void PlayCommandVoice(const char* voice, const BLWString& prototype) override {
        said.push_back(std::string(voice) + " " + prototype.ToNarrow().GetText());
    }
    std::vector<std::string> said;
};

// Sent by voice, the orders leave a marker just above the spoken point and the first
// waiting vehicle answers for them all, with the shared game's word in a game with others;
// a refused point gives neither.
TEST_F(VoicePanelsTest, ASpokenDispatchMarksThePointAndTheFirstVehicleAnswers) {
    // Starts from a fresh manager, so effects left by earlier tests do not enter the counts below.
    ParticleManager::DestroyInstance();
    DispatchVoiceDisplay display;
    SetMissionDisplay(&display);
    struct {
        int session;
        const char* word;
    } cases[] = {{session::SinglePlayer, "spawn"}, {session::Host, "spawnBase"}};
    for (const auto& c : cases) {
        Game game;
        game.MakeCurrent();
        game.SetSessionType(c.session);
        // The display is shared by both cases, unlike the game, so the first case's answer has to
        // be removed.
        display.said.clear();
        for (const char16_t* prototype : {u"mod:first.q4p", u"mod:second.q4p"}) {
            EOrder order;
            order.mPrototype = BLWString(prototype);
            game.GetOrderStack().PushAwaitingTarget(order);
        }
        ParticleManager& particles = ParticleManager::Instance();
        DispatchMarkerListener listener;
        particles.SetListener(&listener);
        struct WestClosed : EMission {
            // Refuses points with a negative x; 0 itself is still allowed.
            bool MayUsePosition(const VisVector_cl& ground) override { return ground.x >= 0.0f; }
        } mission;
        SetRunningMission(&mission);
        // The refused orders stay in the stack, and the later dispatch at an open point sends the
        // same two.
        EXPECT_FALSE(game.DispatchPendingOrder(VisVector_cl(-10, 20, 0, 1)));
        EXPECT_EQ(particles.GetEffectCount(), 0) << c.word;
        EXPECT_TRUE(display.said.empty()) << c.word;
        ASSERT_TRUE(game.DispatchPendingOrder(VisVector_cl(10, 20, 30, 1)));
        SetRunningMission(nullptr);
        // Two orders go out but a single line is expected, from the vehicle pushed first.
        EXPECT_EQ(display.said, std::vector<std::string>{std::string(c.word) + " mod:first.q4p"});
        EXPECT_EQ(particles.GetEffectCount(), 1) << c.word;
        ASSERT_EQ(listener.made.size(), 1u) << c.word;
        EXPECT_STREQ(listener.made[0]->GetEffectName().GetText(), "unitmove_b");
        const VisVector_cl& at = listener.made[0]->GetPosition();
        EXPECT_EQ(at.x, 10.0f);
        EXPECT_EQ(at.y, 20.0f);
        // The marker stands 5 units above the spoken point: 30 + 5 = 35.
        EXPECT_EQ(at.z, 35.0f);
        // The listener is a local of this loop pass and must be detached before it goes.
        // Destroying the manager as well makes the next case count from zero.
        particles.ClearListener();
        ParticleManager::DestroyInstance();
    }
    SetMissionDisplay(nullptr);
}

// The interface's display speaks a vehicle's answer in its prototype's voice: the arrival
// of an ordered vehicle and a spoken dispatch are heard; a prototype without a voice is
// silent.
TEST_F(VoicePanelsTest, TheInterfacesDisplaySpeaksInTheVehiclesVoice) {
    auto* voiced = dynamic_cast<EPrototypeVehicle*>(
        GetPrototypeManager()->CreatePrototype(3, BLWString(u"voicetest"), BLWString(u"mod:voiced.q4p")));
    ASSERT_NE(voiced, nullptr);
    // These two values must reappear in the voice request below, the sound as the voice number and
    // the gender as its name.
    voiced->mSound = 3;
    voiced->mGender = 1;
    auto* mute = dynamic_cast<EPrototypeVehicle*>(
        GetPrototypeManager()->CreatePrototype(3, BLWString(u"voicetest"), BLWString(u"mod:mute.q4p")));
    ASSERT_NE(mute, nullptr);
    std::vector<std::string> heard;
    VoiceSamples::SetRequestObserver([&heard](const VoiceSamples::Request& r) {
        heard.push_back(std::string(r.name.ToNarrow().GetText()) + " " + r.gender.GetText() + " " +
                        std::to_string(r.voice));
    });
    // Installs the display that GetMissionDisplay returns for the calls below; it is uninstalled
    // again afterwards.
    sw3::InstallResultScreens();
    GetMissionDisplay()->PlayCommandVoice("VehicleArrived", BLWString(u"mod:voiced.q4p"));
    GetMissionDisplay()->PlayCommandVoice("spawn", BLWString(u"mod:mute.q4p"));
    GetMissionDisplay()->PlayCommandVoice("spawn", BLWString());
    sw3::UninstallResultScreens();
    // The observer refers to the local list, so it must be removed before the test returns.
    VoiceSamples::SetRequestObserver(nullptr);
    // Three calls lead to one request: neither the prototype without a voice nor the empty
    // prototype name may add an entry.
    EXPECT_EQ(heard, std::vector<std::string>{std::string("VehicleArrived ") + GetGenderName(1) + " 3"});
}

// A mission that keeps a place closed to orders keeps the spoken point off it too; the
// order waits on for another point.
TEST_F(VoicePanelsTest, TheMissionRefusesASpokenPointItClosed) {
    struct WestClosed : EMission {
        bool MayUsePosition(const VisVector_cl& ground) override { return ground.x >= 0.0f; }
    } mission;
    Game game;
    game.MakeCurrent();
    SetRunningMission(&mission);
    EOrder order;
    order.mPrototype = BLWString(u"mod:truck.q4p");
    game.GetOrderStack().PushAwaitingTarget(order);
    EXPECT_FALSE(game.DispatchPendingOrder(VisVector_cl(-10, 20, 0, 1)));
    EXPECT_TRUE(game.IsWaitingForTarget()) << "still waiting for a point";
    EXPECT_TRUE(game.DispatchPendingOrder(VisVector_cl(10, 20, 0, 1)));
    EXPECT_FALSE(game.IsWaitingForTarget());
    // The mission is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetRunningMission(nullptr);
}

} // namespace

namespace {

// Builds on the ordering fixture because the test needs real base panels; the voice panels are
// called directly here, without an interpreter.
class VoiceOrderingTest : public ordertest::OrderingTest {};

// A voice dispatch is the end of ordering: the open base closes.
TEST_F(VoiceOrderingTest, TheDispatchClosesTheOpenBrowsers) {
    StartMission();
    BuildPanels();
    Fire()->OpenAnimated(0.0f);
    // Opening is animated, so frames are run until the panel reports open, for at most 20 steps of
    // 0.1 seconds.
    for (int i = 0; i < 20 && !Fire()->IsOpen(); ++i) Frame(0.1f);
    ASSERT_TRUE(Fire()->IsOpen());
    EVoicePanels panels;
    // A dispatch without a waiting order returns false and must leave the base as it is.
    EXPECT_FALSE(panels.DispatchPendingOrder(VisVector_cl(5, 5, 0, 1)));
    EXPECT_TRUE(Fire()->IsOpen()) << "nothing was waiting";
    EOrder order;
    order.mPrototype = BLWString(u"mod:truck.q4p");
    game->GetOrderStack().PushAwaitingTarget(order);
    EXPECT_TRUE(panels.DispatchPendingOrder(VisVector_cl(5, 5, 0, 1)));
    // No frame runs between the dispatch and this check, so the panel has to count as closed at
    // once.
    EXPECT_FALSE(Fire()->IsOpen());
}

} // namespace
