// A client's input carried out on the host for that client alone, and the host's answers.
#include "GUI/SW3Interface.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "Game/actions/EActionLeaveCar.h"
#include "Game/actions/EActionWait.h"
#include "Game/common/memoryarchive.h"
#include "Game/common/serialstringtable.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scenefixture.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/bitstream.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpinputevents.h"
#include "net/mpmissionevents.h"
#include "net/mpsceneevents.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "support/audio/recordedsounds.h"
#include "support/consolemark.h"
#include "support/net/evilpeer.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using nettest::Bytes;
using nettest::RecordBytes;
using scenetest::ScopedScene;
using testsupport::ConsoleMark;

// The clock the game reads through FakeTime. It moves only when a test changes it, so waits and
// rate limits can be tested to the exact second without sleeping.
double g_now = 500.0;
double FakeTime() {
    return g_now;
}

void Fill(EMemoryArchive& a, const Bytes& bytes) {
    a.AppendBits(bytes.data(), int(bytes.size() * 8));
}

// Runs a batch from a client the way the host reads it.
MPBatchResult RunFrom(int sender, const Bytes& batch) {
    // A sender of 0 or more is a player index, as on the host. The tests pass -1 for records that
    // reach a client from the host.
    EMemoryArchive a;
    Fill(a, batch);
    return ReadMPEventBatch(a, sender);
}

// A command that records where and for whom it ran.
class RecordingCommand : public ECommand {
public:
    RecordingCommand() : ECommand("TestMove") { Init(); }
    // Availability and target checks pass for every unit, so whether the command runs depends on
    // the sender's selection, the command name and the target lookup alone.
    bool IsAvailableFor(EGenericObject*) override { return true; }
    bool CheckTarget(EGenericObject*, Actor*, int) override { return true; }
    void Execute(EGenericObject* unit, Actor* target, int part) override { Note(unit, target, part); }
    // A run at a point is noted with target -1 and part -1, so a test can compare it with the
    // target id it sent, where -1 also stands for no target.
    void ExecuteAtPoint(EGenericObject* unit, const VisVector_cl&) override { Note(unit, nullptr, -1); }
    struct Run {
        int32_t unit;
        int32_t target;
        int part;
        VisVector_cl at;
        int player;
    };
    std::vector<Run> runs;

private:
    void Note(EGenericObject* unit, Actor* target, int part) {
        Run r{unit->mID, target ? target->mID : -1, part, {}, -1};
        // The context has to be read here, while the command executes: it carries the position and
        // the ordering player, and it is gone once the event has been handled.
        Game::Current()->GetCommandContext(r.at, r.player);
        runs.push_back(r);
    }
};

class InputEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests advance the clock, so each one starts again from the same time.
        g_now = 500.0;
        Game::SetNetTimeSource(FakeTime);
        mGame.MakeCurrent();
        mGame.SetSessionType(session::Host);
        // Players 0 to 3 are marked as in use because the tests send records as players 1, 2 and 3
        // and give units to player 0 as the host.
        for (int p = 0; p < 4; ++p) mGame.GetPlayer(p).SetInUse(true);
        // The shown pings are static and outlive a test's Game, so they are emptied both before
        // and after each test.
        CSw3Radar::ClearPings();
    }
    void TearDown() override {
        Game::SetNetTimeSource(nullptr);
        CSw3Radar::ClearPings();
    }
    // A squad person of the player at (x, y).
    EPerson* Unit(int owner, float x = 0.0f, float y = 0.0f) {
        auto* person = static_cast<EPerson*>(mScene->AddActor(new EPerson(), false));
        person->mOwnerPlayer = owner;
        person->mIsSquadUnit = true;
        // No model: the box and sphere a 20-unit one would give it there.
        if (person->mEntity && Vision::Game.IsEntityAlive(person->mEntity)) {
            // The entity is cut loose from the person before it is removed, and the person's
            // pointer is dropped afterwards even if the entity was already dead, so neither side
            // keeps a link to the other.
            person->mEntity->SetUserData(nullptr);
            Vision::Game.RemoveEntity(person->mEntity);
        }
        person->mEntity = nullptr;
        person->ResetBoundingBox();
        person->ExtendBoundingBox(VisVector_cl(x - 10, y - 10, -10), VisVector_cl(x + 10, y + 10, 10));
        // The sizes follow from the box of half-width 10: 10 * sqrt(3) is about 17.3 for the full
        // half-diagonal, 10 * sqrt(2) about 14.1 for the horizontal one, and 20 is the height from
        // -10 to 10.
        person->SetBoundingSphere(VisVector_cl(x, y, 0), 17.3f, 14.1f, 20.0f);
        return person;
    }
    std::vector<int32_t> Selected(int player) {
        // The ids come out in list order, so comparing the result with a vector checks the order
        // of selection as well as its members.
        std::vector<int32_t> ids;
        for (auto* n = mScene->GetPlayerSelection(player)->GetHead(); n; n = n->next)
            ids.push_back(n->value->mID);
        return ids;
    }

    Game mGame;
    audiotest::RecordedSounds mSounds;
    ScopedScene mScene;
};

TEST_F(InputEventsTest, AnOrderTravelsAsItsFourHundredEighteenBits) {
    EOrder order;
    order.mSeats = 2;
    order.mLoadSpace = 0;
    order.mTimeLeft = 0.5f;
    order.mSpeed = 7.0f;
    order.mPrice = 5000;
    order.mPrototype = BLWString(u"p");
    order.mCrew = {BLWString(u"c")};
    EMemoryArchive a;
    MPOrderEvent(order).Write(a);
    // The form is counted in bits because it does not end on a byte boundary: 418 bits are 52
    // whole bytes and 2 bits, which makes the 53 bytes expected below, 36 in the head and 17 after
    // it.
    EXPECT_EQ(418, a.GetBitCount());
    Bytes bytes(size_t(a.GetByteCount()));
    a.CopyBytes(bytes.data());
    const Bytes head = {2, 0, 0, 0, 0, 0, 0,    0, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xE0, 0x40, 0x88, 0x13,
                        0, 0, 1, 0, 0, 0, 0x70, 0, 1,    0,    0,    0,    1,    0,    0,    0,    0x63, 0};
    ASSERT_EQ(53u, bytes.size());
    EXPECT_EQ(head, Bytes(bytes.begin(), bytes.begin() + 36));
    EXPECT_EQ(Bytes(17, 0), Bytes(bytes.begin() + 36, bytes.end())) << "no target, owner 0, no vehicle";
    // It reads back as it was.
    EMemoryArchive in(*a.GetStream());
    MPOrderEvent back;
    back.Read(in);
    // A clean read means the reader took no more bits than the writer wrote, so Write and Read
    // have to change together.
    EXPECT_FALSE(in.IsDamaged());
    EXPECT_EQ(5000, back.mOrder.mPrice);
    ASSERT_EQ(1u, back.mOrder.mCrew.size());
    EXPECT_EQ(u"c", std::u16string(back.mOrder.mCrew[0].View()));
    EXPECT_FALSE(back.mHasObject);
}

TEST_F(InputEventsTest, AClientSelectsOnlyItsOwnUnitsInItsOrder) {
    EPerson* a = Unit(1);
    EPerson* b = Unit(1);
    EPerson* host = Unit(0);
    EPerson* other = Unit(2);
    EPerson* civil = Unit(1);
    // This one belongs to the sender, so only the missing squad flag can keep it out of the
    // selection.
    civil->mIsSquadUnit = false;
    const MPBatchResult r = RunFrom(1, RecordBytes(new MPSelectionChangedEvent(
                                           {b->mID, 99999, host->mID, other->mID, civil->mID, a->mID})));
    // Ids that do not qualify are dropped one by one. The record still counts as executed, and of
    // the six ids sent only b and a remain, in the order sent rather than the order of creation.
    EXPECT_EQ(1, r.executed);
    EXPECT_EQ((std::vector<int32_t>{b->mID, a->mID}), Selected(1));
    EXPECT_TRUE(Selected(2).empty());
}

TEST_F(InputEventsTest, ACommandRunsForTheSendersSelectionAtItsPosition) {
    // The manager has to exist before the command is constructed, as no later call here hands the
    // command to it.
    ECommandManager::CreateInstance();
    auto* command = new RecordingCommand; // the manager owns it
    EPerson* mine = Unit(1);
    EPerson* theirs = Unit(2);
    EPerson* target = Unit(0, 100.0f, 50.0f);
    // Both units could carry out the command, so a run for the other player's unit would show up
    // as an extra run or a wrong id.
    for (EPerson* unit : {mine, theirs}) {
        unit->AssignCommand("TestMove", true);
        unit->SetCommandsEnabled(true);
    }
    mScene->SelectForPlayer(1, mine, false);
    mScene->SelectForPlayer(2, theirs, false);
    struct Case {
        const char* name;
        int32_t target;
        // With a target, the position sent is an offset from it: the target at (100, 50) and an
        // offset of (10, 0) give (110, 50). Without a target it is taken as it stands, (10, 0). An
        // unknown command name or an unknown target id runs nothing, rather than falling back to
        // the point.
        VisVector_cl expected;
        size_t runs;
    } cases[] = {
        {"TestMove", target->mID, {110.0f, 50.0f, 0.0f}, 1},
        {"TestMove", -1, {10.0f, 0.0f, 0.0f}, 1},
        {"NoSuchCommand", -1, {}, 0},
        {"TestMove", 99999, {}, 0},
    };
    for (const Case& c : cases) {
        // The runs of the previous case are dropped, so the count below belongs to this case
        // alone.
        command->runs.clear();
        RunFrom(1, RecordBytes(new MPCommandEvent(c.name, c.target, {10.0f, 0.0f, 0.0f}, 3)));
        // This has to stop the test on a mismatch, because runs[0] is read next.
        ASSERT_EQ(c.runs, command->runs.size()) << c.name << " " << c.target;
        if (!c.runs) continue;
        const RecordingCommand::Run& run = command->runs[0];
        EXPECT_EQ(mine->mID, run.unit) << "the sender's unit only";
        EXPECT_EQ(c.target, run.target);
        EXPECT_EQ(1, run.player);
        EXPECT_FLOAT_EQ(c.expected.x, run.at.x);
        EXPECT_FLOAT_EQ(c.expected.y, run.at.y);
    }
    VisVector_cl at;
    int player = 0;
    EXPECT_FALSE(mGame.GetCommandContext(at, player)) << "cleared after the command";
    // A position that is no number refuses the record.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    command->runs.clear();
    const MPBatchResult bad = RunFrom(1, RecordBytes(new MPCommandEvent("TestMove", -1, {nan, 0, 0}, 0)));
    EXPECT_EQ(MPBatchEnd::kDamaged, bad.end);
    EXPECT_TRUE(command->runs.empty());
    // This frees the command too, so the pointer must not be used past this point.
    ECommandManager::DestroyInstance();
}

TEST_F(InputEventsTest, AClientReportsItsCameraWhenFarEnoughAndLateEnough) {
    mGame.SetSessionType(session::Client);
    struct Step {
        double dt;
        // A report needs both a distance of 1000 and one second since the last report that was
        // sent, not since the last try. At 0.5 s the move to 5000 is too early; at 1.0 s a move of
        // 999 is too short and 1000 is enough. From there 3000 is far enough, but it waits from
        // 0.9 s until 1.0 s.
        float x;
        bool reported;
    } steps[] = {{0.0, 0.0f, true},    {0.5, 5000.0f, false}, {0.5, 999.0f, false},
                 {0.0, 1000.0f, true}, {0.9, 3000.0f, false}, {0.1, 3000.0f, true}};
    for (const Step& s : steps) {
        g_now += s.dt;
        // Emptying the queue before each step makes its size 0 or 1 and shows this step's report
        // alone.
        mGame.ClearServerQueue();
        mGame.QueueDueCameraReport(VisVector_cl(s.x, 0.0f, 0.0f));
        EXPECT_EQ(s.reported ? 1u : 0u, mGame.GetServerQueue().size()) << s.x;
    }
}

TEST_F(InputEventsTest, OnlyThePlayersLastCameraReportOfAStepIsApplied) {
    EPerson* near = Unit(0, 3000.0f, 0.0f);
    EPerson* far = Unit(0, 9000.0f, 0.0f);
    std::vector<MPEvent*> reports;
    // Each report has its own x, from 0 to 9999, so the stored position tells exactly which report
    // was the last to be used.
    for (int i = 0; i < 10000; ++i) reports.push_back(new MPCameraMovedEvent({float(i), 0.0f, 0.0f}));
    EXPECT_EQ(1024, RunFrom(2, RecordBytes(reports)).executed) << "a batch stops at its record limit";
    mGame.ApplyCameraReports();
    // The 1024 records executed are numbers 0 to 1023, so the last one applied looks at x = 1023.
    // Reading a record only keeps the position; the players' near bits change in
    // ApplyCameraReports.
    EXPECT_FLOAT_EQ(1023.0f, mGame.GetPlayer(2).GetViewPosition().x);
    // The near players are a bit mask with bit 1 << player, so player 2 gives 4. The unit at 3000
    // lies 1977 from the view and is near; the one at 9000 lies 7977 away and is not.
    EXPECT_EQ(4u, near->mNearPlayers);
    EXPECT_EQ(0u, far->mNearPlayers);
    // The next step's report far away clears the bit again and sets it where it looks.
    RunFrom(2, RecordBytes(new MPCameraMovedEvent({9000.0f, 0.0f, 0.0f})));
    mGame.ApplyCameraReports();
    EXPECT_EQ(0u, near->mNearPlayers);
    EXPECT_EQ(4u, far->mNearPlayers);
}

TEST_F(InputEventsTest, RadarPingsAreLimitedOnTheHostAndNotEchoedToTheirPlayer) {
    // All five pings arrive at the same clock time, so the limit lets two through and drops three.
    // The dropped ones are neither sent to the clients nor shown on the host.
    for (int i = 0; i < 5; ++i) RunFrom(1, RecordBytes(new MPReportRadarPingEvent(1.0f, 2.0f)));
    EXPECT_EQ(2u, mGame.GetClientQueue().size()) << "two a second";
    EXPECT_EQ(2u, CSw3Radar::GetShownPings().size());
    g_now += 1.0;
    RunFrom(1, RecordBytes(new MPReportRadarPingEvent(1.0f, 2.0f)));
    // The queue was not emptied, so the count goes from 2 to 3: a second later the player may ping
    // again.
    EXPECT_EQ(3u, mGame.GetClientQueue().size());

    mGame.SetSessionType(session::Client);
    mGame.SetLocalPlayerIndex(2);
    CSw3Radar::ClearPings();
    // The local player is 2. Its own ping is skipped because it has been shown already, -1 and 9
    // are no player indices, and only the ping of player 3 is shown and heard.
    for (int player : {2, -1, 9, 3}) RunFrom(-1, RecordBytes(new MPAddRadarPingEvent(5.0f, 6.0f, player)));
    ASSERT_EQ(1u, CSw3Radar::GetShownPings().size());
    EXPECT_EQ(3, CSw3Radar::GetShownPings()[0].player);
    ASSERT_EQ(1u, mSounds.Plays2dLocal().size());
    EXPECT_EQ(u"mod:Audio/FX/misc/72_ecg_heartbeat.wav",
              std::u16string(mSounds.Plays2dLocal()[0].file.View()));
}

TEST_F(InputEventsTest, APersonLeavesItsVehicleOnlyForItsOwnerAndWaitsWhenAsked) {
    auto* car = static_cast<EVehicle*>(mScene->AddActor(new EVehicle(), false));
    // Three seats for the three passengers added below; the attached person takes none of them.
    car->SetPassengerCapacity(3, true);
    EPerson* mine = Unit(1);
    EPerson* theirs = Unit(2);
    EPerson* busy = Unit(1);
    EPerson* attached = Unit(1); // names the car as its parent instead of a seat
    for (EPerson* p : {mine, theirs, busy}) car->AddPassenger(p);
    attached->SetParentObject(car);
    // An action that may not be interrupted blocks the order to leave, so this person's list has
    // to stay as it is.
    busy->PushActionNOP(kPushAppend)->mInterruptible = false;
    // What each person's list holds afterwards.
    auto actions = [](EPerson* p) {
        std::vector<std::string> out;
        for (auto* n = p->GetActionList()->GetHead(); n; n = n->next) out.push_back(n->value->GetName());
        return out;
    };
    struct Case {
        EPerson* person;
        // A wait above zero adds an EActionWait behind the leaving; 0 and -1 add none.
        float wait;
        std::vector<std::string> actions;
    } cases[] = {
        {theirs, 2.5f, {}},
        {mine, -1.0f, {"EActionLeaveCar"}},
        {mine, 2.5f, {"EActionLeaveCar", "EActionWait"}},
        {busy, -1.0f, {"EActionNOP"}},
        {attached, 0.0f, {"EActionLeaveCar"}},
    };
    // The cases build on each other. The second order for the same person replaces the leave
    // action of the first, so the list ends as leave and wait and not as two leaves and a wait.
    for (const Case& c : cases) {
        RunFrom(1, RecordBytes(new MPLeaveCarEvent(c.person->mID, c.wait)));
        EXPECT_EQ(actions(c.person), c.actions) << c.person->mID << " " << c.wait;
    }
    auto* leave = static_cast<EActionLeaveCar*>(mine->GetActionList()->GetFirst());
    // The vehicle is not part of the event: the host takes it from the person, and an exit index
    // of -1 goes with it because the client named no exit.
    EXPECT_EQ(leave->mVehicleId, car->mID);
    EXPECT_EQ(leave->mExitIndex, -1);
    EXPECT_FLOAT_EQ(static_cast<EActionWait*>(mine->GetActionList()->GetLast())->mDuration, 2.5f);
    // A person not in a vehicle and one that does not exist: nothing.
    EPerson* walking = Unit(1);
    RunFrom(1, RecordBytes({new MPLeaveCarEvent(walking->mID, 2.5f), new MPLeaveCarEvent(99999, 2.5f)}));
    EXPECT_TRUE(actions(walking).empty());

    // While the person is recorded, the push is written as the pushes write themselves.
    EMemoryArchive recording;
    mine->SetRecording(true, &recording);
    RunFrom(1, RecordBytes(new MPLeaveCarEvent(mine->mID, -1.0f)));
    // Recording ends before the archive is read and goes out of scope, so the person keeps no
    // pointer to it.
    mine->SetRecording(false, nullptr);
    EMemoryArchive in(*recording.GetStream());
    BLString mark, name;
    int32_t mode = -1, id = -1;
    // The archive has no field names, so the values must be read in the order they were written:
    // the mark, the action's name, the push mode and the person's id.
    ASSERT_TRUE(EAction::ReadText(in, mark) && EAction::ReadText(in, name));
    in.Read(mode);
    in.Read(id);
    EXPECT_STREQ("action", mark.GetText());
    EXPECT_STREQ("EActionLeaveCar", name.GetText());
    EXPECT_EQ(kPushInterrupt, mode);
    EXPECT_EQ(mine->mID, id);
}

// The four department browsers over lists of units made here, in the order of the
// interface's browsers.
class Market {
public:
    Market() {
        // The interface's browsers are static pointers, so they point into this object for as long
        // as it lives. The lists belong to this class and are freed in the destructor.
        for (int i = 0; i < 4; ++i) {
            lists[i] = new UISw3VehicleList();
            browsers[i].SetVehicleList(lists[i]);
            SW3Interface::VehicleBrowsers[i] = &browsers[i];
        }
    }
    ~Market() {
        for (int i = 0; i < 4; ++i) {
            SW3Interface::VehicleBrowsers[i] = nullptr;
            delete lists[i];
        }
        // The catalogue is shared by the whole program; units left in it would turn up in the
        // lists of later tests.
        GetUnitCatalogue()->mVehicles.clear();
    }
    // department: 0 fire, 1 police, 2 ambulance, 3 technical relief.
    void AddUnit(const char16_t* id, int department, int price, const char16_t* prototype = nullptr) {
        auto unit = std::make_unique<EVehicleUnit>();
        unit->mId = BLWString(id);
        unit->mDepartment = department;
        auto entry = std::make_unique<EVehicleUnitEntry>();
        entry->mPrice = price;
        entry->mPrototype =
            prototype ? BLWString(prototype) : BLWString((std::u16string(u"mod:") + id + u".q4p").c_str());
        entry->mMissions = {0};
        entry->mTexts.mTexts[UnitTextSet::kName] = BLWString(id);
        // The campaign and freeplay slots are plain pointers to an entry owned by mEntries. They
        // must be set before the move below, which leaves the local pointer empty but the entry at
        // the same address.
        unit->mCampaignEntries[0] = entry.get();
        unit->mFreeplayEntries[0] = entry.get();
        unit->mEntries.push_back(std::move(entry));
        GetUnitCatalogue()->mVehicles.push_back(std::move(unit));
    }
    // Lists fill with the units the running freeplay's base counts.
    void Fill(EFreeplay& freeplay) {
        // Every unit gets an entry with a count of 0, so it is listed although none is in stock.
        // This has to come before SetDepartment, which builds the lists.
        for (const auto& unit : GetUnitCatalogue()->mVehicles)
            freeplay.mBaseVehicles[unit->GetCurrentEntry()->mPrototype] = 0;
        // The browsers are not in the order of the department numbers: browser 0 shows ambulances
        // (department 2) and browser 1 the fire service (department 0).
        static const char16_t* const kDepartments[4] = {u"Ambulance", u"Fire Dept", u"Police", u"THW"};
        for (int i = 0; i < 4; ++i) browsers[i].SetDepartment(BLWString(kDepartments[i]));
    }
    // "<unit>:<stock>/<in service>" of a browser's records.
    std::vector<std::string> Counts(int browser) const {
        std::vector<std::string> out;
        for (int i = 0; i < lists[browser]->GetItemCount(); ++i) {
            const VehicleListItem* r = lists[browser]->GetItem(i);
            std::string name;
            for (char16_t c : r->GetUnitName()) name += char(c);
            out.push_back(name + ":" + std::to_string(r->stock) + "/" + std::to_string(r->inService));
        }
        return out;
    }
    UISw3VehicleList* lists[4];
    CSw3VehicleBrowser browsers[4];
};

using Counts = std::vector<std::string>;

TEST_F(InputEventsTest, MarketWishesRunOnTheHostForTheRecordTheyName) {
    Market market;
    market.AddUnit(u"RTW", 2, 100);
    market.AddUnit(u"LF", 0, 300);
    market.AddUnit(u"DLK", 0, 200);
    market.AddUnit(u"ONE", 0, 50, VehicleListItem::kOneOnlyPrototype);
    // Money, factors and stock are those of a freeplay game, so the session has to be one before
    // the lists are filled.
    mGame.SetFreeplay(0, 1);
    EFreeplay freeplay;
    freeplay.mParameters.mBuyFactor = 1.0f;
    freeplay.mParameters.mSellFactor = 0.5f;
    freeplay.SetMoney(1000);
    market.Fill(freeplay);
    ASSERT_EQ(market.Counts(1), (Counts{"LF:0/0", "DLK:0/0", "ONE:0/0"}));
    // Each step continues from the one before: 1000 less two DLK at 200 leaves 600, a sale at half
    // price gives 100 back for 700, and ONE at 50 leaves 650. An index outside the list refuses
    // the wish, while a valid index that holds another unit is corrected by name.
    struct Step {
        MPEvent* wish;
        Counts fire;
        int money;
    } steps[] = {
        {new MPBuyVehicleEvent(u"DLK", 1), {"LF:0/0", "DLK:1/0", "ONE:0/0"}, 800},
        // The sender lists the units in another order.
        {new MPBuyVehicleEvent(u"DLK", 0), {"LF:0/0", "DLK:2/0", "ONE:0/0"}, 600},
        {new MPBuyVehicleEvent(u"DLK", 9999), {"LF:0/0", "DLK:2/0", "ONE:0/0"}, 600},
        {new MPBuyVehicleEvent(u"DLK", -1), {"LF:0/0", "DLK:2/0", "ONE:0/0"}, 600},
        {new MPBuyVehicleEvent(u"NONE", 0), {"LF:0/0", "DLK:2/0", "ONE:0/0"}, 600},
        {new MPSellVehicleEvent(u"LF", 0), {"LF:0/0", "DLK:2/0", "ONE:0/0"}, 600}, // none at the base
        {new MPSellVehicleEvent(u"DLK", 1), {"LF:0/0", "DLK:1/0", "ONE:0/0"}, 700},
        {new MPBuyVehicleEvent(u"ONE", 2), {"LF:0/0", "DLK:1/0", "ONE:1/0"}, 650},
        {new MPBuyVehicleEvent(u"ONE", 2), {"LF:0/0", "DLK:1/0", "ONE:1/0"}, 650}, // only one of it
    };
    for (Step& step : steps) {
        // The name is taken first because the event is given to RecordBytes on the next line and
        // not touched again.
        const std::string what = step.wish->GetName();
        RunFrom(2, RecordBytes(step.wish));
        EXPECT_EQ(market.Counts(1), step.fire) << what;
        EXPECT_EQ(freeplay.GetMoney(), step.money) << what;
    }
    EXPECT_EQ(market.Counts(0), (Counts{"RTW:0/0"}));
    // Each change the host made goes to its clients.
    std::vector<int> told;
    // Only the market events, types 61 to 65, are counted; anything else in the queue is passed
    // over. The expected list has one entry for each wish that took effect: two purchases, a sale
    // and the purchase of ONE.
    for (const auto& e : mGame.GetClientQueue())
        if (e->GetType() >= 61 && e->GetType() <= 65) told.push_back(e->GetType());
    EXPECT_EQ(told, (std::vector<int>{64, 64, 65, 64}));
}

TEST_F(InputEventsTest, MarketChangesFromTheHostApplyOnTheClients) {
    Market market;
    market.AddUnit(u"RTW", 2, 100);
    market.AddUnit(u"NEF", 2, 100);
    mGame.SetSessionType(session::Client);
    mGame.SetFreeplay(0, 1);
    EFreeplay freeplay;
    market.Fill(freeplay);
    // Names travel through this table, so it starts empty on the writing side and each name goes
    // out as text the first time.
    ESerialStringTable::Get()->Reset();
    const Bytes changes = RecordBytes({
        new MPVehicleOrderedEvent(u"RTW", 0),
        new MPVehicleReturnedEvent(u"NEF", 0), // at the index another unit: by its name
        new MPVehicleRemoveDestroyedEvent(u"RTW", 7),
        new MPVehicleBoughtEvent(u"NEF", 1),
        new MPVehicleSoldEvent(u"RTW", 0),
        new MPVehicleBoughtEvent(u"UNKNOWN", 0),
    });
    ESerialStringTable::Get()->Reset(); // the client's table, as new as the host's was
    const MPBatchResult r = RunFrom(-1, changes);
    EXPECT_EQ(6, r.executed);
    // Stock/in service for RTW: ordered -1/1, destroyed -1/0, sold -2/0. For NEF: returned 1/-1,
    // bought 2/-1. The client applies the host's changes as they come and does not stop at zero.
    // The unknown unit counts as an executed record but changes nothing.
    EXPECT_EQ(market.Counts(0), (Counts{"RTW:-2/0", "NEF:2/-1"}));
    EXPECT_TRUE(mGame.GetClientQueue().empty()) << "a client tells nobody";

    // An index the client never received damages the record.
    ESerialStringTable::Get()->Reset();
    // These bytes are thrown away. The call only enters the name in the table, so the next record
    // carries its index instead of the text.
    RecordBytes(new MPVehicleOrderedEvent(u"RTW", 0));
    const Bytes indexed = RecordBytes(new MPVehicleSoldEvent(u"RTW", 0));
    ESerialStringTable::Get()->Reset();
    const MPBatchResult bad = RunFrom(-1, indexed);
    EXPECT_EQ(MPBatchEnd::kDamaged, bad.end);
    EXPECT_EQ(market.Counts(0), (Counts{"RTW:-2/0", "NEF:2/-1"}));
}

TEST_F(InputEventsTest, AClientTakesTheHostsTimeOfDayUnlessItsClockIsAhead) {
    mGame.SetSessionType(session::Client);
    struct Case {
        // The client's clock, the time the host sends and the time expected afterwards. From
        // 23:59:30 to 0:00:10 counts as 40 seconds forward across midnight and is taken; 23:58:00
        // is 90 seconds back, so the client keeps its own time.
        int h, m, s;
        int th, tm, ts;
        int eh, em, es;
    } cases[] = {{23, 59, 30, 0, 0, 10, 0, 0, 10}, {23, 59, 30, 23, 58, 0, 23, 59, 30}};
    for (const Case& c : cases) {
        mScene->SetTimeOfDay(c.h, c.m, c.s);
        RunFrom(-1, RecordBytes(new MPUpdateSceneTimeEvent(c.th, c.tm, c.ts)));
        const ETimeOfDay& t = mScene->GetTimeOfDay();
        EXPECT_EQ(c.eh * 3600 + c.em * 60 + c.es, t.mHours * 3600 + t.mMinutes * 60 + t.mSeconds)
            << c.th << ":" << c.tm << ":" << c.ts;
    }
}

TEST_F(InputEventsTest, TheCommandPositionIsKeptWithItsTimeAndAnOrderLockReachesClients) {
    g_now = 612.5;
    RunFrom(3, RecordBytes(new MPReportCommandPosEvent({1.0f, 2.0f, 3.0f})));
    EXPECT_FLOAT_EQ(2.0f, mGame.GetPlayer(3).GetCommandPosition().y);
    EXPECT_EQ(612.5, mGame.GetPlayer(3).GetCommandPositionTime());
    EXPECT_EQ(0.0f, mGame.GetPlayer(2).GetCommandPosition().y) << "the sender's record only";

    // The host's lock after an aircraft order; a client applies it without sending it on.
    mGame.SetSessionType(session::Client);
    // A negative lock start means that no lock is set.
    EXPECT_LT(mGame.GetOrderStack().GetLockStart(), 0.0f);
    RunFrom(-1, RecordBytes(new MPAckOrderEvent(9)));
    EXPECT_GE(mGame.GetOrderStack().GetLockStart(), 0.0f);
    EXPECT_TRUE(mGame.GetClientQueue().empty());
}

TEST_F(InputEventsTest, TheHostsSelectionChangesReachTheClientsLocalPlayer) {
    EPerson* a = Unit(0);
    EPerson* b = Unit(0);
    // Anything queued while the units were made is dropped, so the queue holds exactly the two
    // selection events.
    mGame.ClearClientQueue();
    mGame.SelectObject(a, nullptr);
    mGame.DeselectObject(a);
    ASSERT_EQ(2u, mGame.GetClientQueue().size());
    EXPECT_EQ(MPAddToSelectionHintEvent::kType, mGame.GetClientQueue()[0]->GetType());
    EXPECT_EQ(a->mID, static_cast<MPAddToSelectionHintEvent&>(*mGame.GetClientQueue()[0]).mObject);
    EXPECT_EQ(MPRemoveFromSelectionEvent::kType, mGame.GetClientQueue()[1]->GetType());

    mGame.SetSessionType(session::Client);
    mGame.SetLocalPlayerIndex(2);
    mGame.ClearClientQueue();
    struct Step {
        MPEvent* event;
        // The hint fills an empty selection only, so b is ignored while a is selected. It is not
        // held to the ownership rule of a client's own selection: the local player 2 gets a unit
        // of player 0.
        std::vector<int32_t> selected;
    } steps[] = {
        {new MPAddToSelectionHintEvent(a->mID, 0), {a->mID}},
        {new MPAddToSelectionHintEvent(b->mID, 0), {a->mID}}, // something is selected already
        {new MPAddToSelectionHintEvent(99999, 0), {a->mID}},
        {new MPRemoveFromSelectionEvent(a->mID), {}},
    };
    for (Step& step : steps) {
        RunFrom(-1, RecordBytes(step.event));
        EXPECT_EQ(step.selected, Selected(2));
    }
    EXPECT_TRUE(mGame.GetClientQueue().empty()) << "a client tells nobody";
}

TEST_F(InputEventsTest, AnOrderCarryingAVehicleOrAnUnknownOneIsRefusedForNothing) {
    EOrder order;
    order.mPrototype = BLWString(u"nothing known");
    order.mPrice = 0;
    ConsoleMark mark;
    // The last argument says whether the order claims to carry a vehicle. That is checked before
    // the prototype, so the first order is refused for the vehicle although its prototype is
    // unknown too.
    mGame.OnOrderEvent(1, order, true);
    mGame.OnOrderEvent(2, order, false);
    EXPECT_TRUE(mark.Has("!order from player 1 refused: it carries a vehicle"));
    EXPECT_TRUE(mark.Has("!order from player 2 refused: unknown vehicle"));
    EXPECT_TRUE(mGame.GetOrderStack().GetPending().empty());

    // On the wire: a free, fast order of 200 crew for another player that claims to carry
    // a vehicle. Its object's form is never read; the order is refused as it stands.
    EOrder greedy;
    greedy.mPrototype = BLWString(u"mod:Prototypes/Vehicles/Fire Department/lf.q4p");
    greedy.mPrice = 0;
    greedy.mSpeed = 10000.0f;
    // The refusal below still names player 3: the sender counts, not the owner written in the
    // order.
    greedy.mOwner = 2;
    greedy.mCrew.assign(200, BLWString(u"FF"));
    EMemoryArchive payload;
    MPOrderEvent(greedy).Write(payload);
    Bytes bits(size_t(payload.GetByteCount()));
    payload.CopyBytes(bits.data());
    EMemoryArchive record;
    // A record in a batch is its type as a 32-bit number followed by the event's own bits.
    record.Write(int32_t(MPOrderEvent::kType));
    // The last bit of the order says whether an object follows. It is left out here and written as
    // true below, with no object behind it.
    record.AppendBits(bits.data(), payload.GetBitCount() - 1); // all but "has object"
    record.Write(true);
    Bytes wire(size_t(record.GetByteCount()));
    record.CopyBytes(wire.data());
    ConsoleMark onWire;
    // The record counts as executed even though the order is refused, since refusing is the game's
    // decision and not damage to the batch.
    EXPECT_EQ(1, RunFrom(3, wire).executed);
    EXPECT_TRUE(onWire.Has("!order from player 3 refused: it carries a vehicle"));
    EXPECT_TRUE(mGame.GetOrderStack().GetPending().empty());
}

} // namespace

// A client's order is placed with what the host's catalogue says of the vehicle: the
// seats, load space, speed and price sent are ignored, and the crew must fit the places.
TEST_F(InputEventsTest, AnAcceptedOrderTakesTheHostsCatalogueValues) {
    scenetest::TempMod mod;
    auto write = [&](const std::string& relative, const std::string& text) {
        std::filesystem::create_directories(mod.Path(relative).parent_path());
        mod.Write(relative, text);
    };
    write("Units/Personnel/Fire Department/FF/unit.xml", R"(<unit id="FF"><campaign><missions value="0">
    <prototype name="mod:Prototypes/Persons/ff.q4p"/></missions></campaign></unit>)");
    write("Units/Personnel/Ambulance/Medic/unit.xml", R"(<unit id="Medic"><campaign><missions value="0">
    <prototype name="mod:Prototypes/Persons/medic.q4p"/></missions></campaign></unit>)");
    write("Units/Vehicles/Fire Department/LF/unit.xml", R"(<unit id="LF"><campaign><missions value="0">
    <prototype name="mod:Prototypes/Vehicles/Fire Department/lf.q4p"/>
    <price value="900"/><space value="3"/><loadspace value="2"/><speed value="90"/>
    <personnel><unit id="FF"/></personnel>
</missions></campaign></unit>)");
    // Prototype files are UTF-16 with a byte-order mark.
    std::string prototype = "\xFF\xFE";
    // Each character is followed by a zero byte, low byte first as the mark announces. The braces
    // append both bytes; a C string would end at the zero.
    for (char ch : std::string("<Prototype Name=\"lf\"></Prototype>")) prototype += {ch, '\0'};
    write("Prototypes/Vehicles/Fire Department/lf.q4p", prototype);
    // The old manager goes first, so that the new one knows the prototypes of the temporary mod.
    // The units are scanned after it, since their entries name these prototypes.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    GetUnitCatalogue()->ScanUnits();
    EMission mission;
    mission.SetMoney(10000);
    SetRunningMission(&mission);

    // The vehicle has 3 places and offers them to FF alone. Crew names match without regard to
    // case, four FF are one too many, and Medic is a known unit that this vehicle does not take.
    struct Case {
        std::vector<const char16_t*> crew;
        const char* refusal; // null: placed
    };
    const Case cases[] = {
        {{u"FF", u"ff"}, nullptr},
        {{u"mod:Prototypes/Persons/ff.q4p"}, nullptr}, // a place named by its prototype
        {{u"FF", u"FF", u"FF", u"FF"}, "!order from player 2 refused: crew beyond the seats"},
        {{u"FF", u"Medic"}, "!order from player 2 refused: crew not offered"},
    };
    int32_t money = mission.GetMoney();
    for (const Case& c : cases) {
        // Without this the order placed by an earlier case would still be pending and be taken for
        // this one's.
        mGame.GetOrderStack().Reset();
        EOrder sent;
        sent.mPrototype = BLWString(u"mod:Prototypes/Vehicles/Fire Department/lf.q4p");
        // Every value sent differs from the catalogue's (9 seats against 3, price 1 against 900,
        // owner 0 against sender 2), so a value copied from the client would be noticed.
        sent.mSeats = 9;
        sent.mLoadSpace = 9;
        sent.mSpeed = 1000.0f;
        sent.mPrice = 1;
        sent.mOwner = 0;
        for (const char16_t* member : c.crew) sent.mCrew.push_back(BLWString(member));
        ConsoleMark mark;
        mGame.OnOrderEvent(2, sent, false);
        const auto& pending = mGame.GetOrderStack().GetPending();
        if (c.refusal) {
            EXPECT_TRUE(mark.Has(c.refusal)) << c.refusal;
            EXPECT_TRUE(pending.empty()) << c.refusal;
            EXPECT_EQ(mission.GetMoney(), money) << "a refused order costs nothing";
            continue;
        }
        ASSERT_EQ(pending.size(), 1u) << ::testing::PrintToString(mark.Since());
        const EOrder& placed = pending[0];
        EXPECT_EQ(placed.mOwner, 2);
        EXPECT_EQ(placed.mSeats, 3);
        EXPECT_EQ(placed.mLoadSpace, 2);
        EXPECT_FLOAT_EQ(placed.mSpeed, 90.0f);
        EXPECT_EQ(placed.mPrice, 900);
        EXPECT_EQ(placed.mCrew.size(), c.crew.size());
        EXPECT_EQ(mission.GetMoney(), money - 900);
        // The two placed orders take the money from 10000 to 9100 and then 8200; the refused ones
        // after them are measured against that last sum.
        money = mission.GetMoney();
    }
    mGame.GetOrderStack().Reset();
    // The mission is a local object, so the game must let go of it before the test returns. The
    // units and prototypes of the temporary mod are dropped as well, so later tests do not find
    // them.
    SetRunningMission(nullptr);
    GetUnitCatalogue()->DeleteUnits();
    EPrototypeManager::DestroyInstance();
}
