// The freeplay's save-game block: a game written and read into a freshly set-up freeplay
// writes the same bytes again; what the reader keeps from the set-up and what it takes
// from the save; archive versions; damaged and foreign blocks.
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/events/EFPEventStub.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/Game.h"
#include "audio/soundsystem.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ConsoleMark;

// An observer kind of the tests with one field of its own after the base form.
class FpSaveObserverBase : public EFPObserver {
public:
    // The type id is handed in by the template below, so one class body serves every type number
    // the tests need.
    explicit FpSaveObserverBase(int32_t type) : EFPObserver(type, -1) {}
    int Update() override { return 0; }
    // The base form goes first and mValue straight after it. SerializeFrom must take them in that
    // same order, or every field behind this observer in the block shifts.
    bool SerializeTo(EArchive& archive) override {
        EFPObserver::SerializeTo(archive);
        archive.Write(mValue);
        return true;
    }
    // Gives up as soon as the base form fails. The damage check after the last read also catches a
    // block that ends inside mValue, so the freeplay's loader hears of a cut there.
    bool SerializeFrom(EArchive& archive) override {
        if (!EFPObserver::SerializeFrom(archive)) return false;
        archive.Read(mValue);
        return !archive.IsDamaged();
    }
    int32_t mValue = 0;
};

// A factory takes no argument, so the type id has to be part of the class: each instantiation has
// its own Make, and the object it builds reports the id it is registered under.
template <int32_t Type>
class FpSaveObserver : public FpSaveObserverBase {
public:
    FpSaveObserver() : FpSaveObserverBase(Type) {}
    static EFPObserver* Make() { return new FpSaveObserver<Type>(); }
};

// Adds no field of its own, so a saved marker of the tests consists of the base class's form
// alone.
template <int32_t Type>
class FpSaveMarker : public EFPDestructionMarker {
public:
    FpSaveMarker() : EFPDestructionMarker(Type) {}
    static EFPDestructionMarker* Make() { return new FpSaveMarker<Type>(); }
};

class FpSaveDisplay : public freeplaytest::RecordingFreeplayDisplay {
public:
    // The handle depends on the log's length after the entry is added. With an empty log the first
    // call returns 41; as the second entry it returns 42. A test that checks a handle must
    // therefore clear the log first.
    int StartLoopingSound(const BLWString& file, int flags, int volume) override {
        log.push_back("loop " + Narrow(file.GetText()) + " " + std::to_string(flags) + " " +
                      std::to_string(volume));
        return 40 + int(log.size());
    }
    void ReleaseSound(int handle) override { log.push_back("release " + std::to_string(handle)); }
    // Knows one prototype and leaves count untouched for the others. The 3 differs from the base
    // count of 1 in the stock test, which shows which of the two sources the loaded stock agrees
    // with.
    bool GetRemainingCount(const BLWString& prototype, int& count) override {
        if (prototype != u"mod:lf.q4p") return false;
        count = 3;
        return true;
    }
};

class FpSaveMissionDisplay : public missiontest::RecordingDisplay {
public:
    void SelectVehicle(const char* unit, int flag) override {
        log.push_back(std::string("select ") + unit + " " + std::to_string(flag));
    }
};

class FpSaveTest : public freeplaytest::FreeplayTest {
protected:
    FpSaveTest() {
        SetFreeplayDisplay(&sounds);
        SetMissionDisplay(&missionDisplay);
        // The game's own kinds first, so that the stand-ins below take their places.
        fpcommon::RegisterBuiltEventClasses();
        for (int32_t type : {0, 31, 42, 44})
            oldObservers.emplace_back(type, fpobservers::SetFactory(type, nullptr));
        fpobservers::SetFactory(0, &FpSaveObserver<0>::Make);
        fpobservers::SetFactory(31, &FpSaveObserver<31>::Make);
        fpobservers::SetFactory(42, &FpSaveObserver<42>::Make);
        fpobservers::SetFactory(44, &FpSaveObserver<44>::Make);
        // Markers need one step only: the replaced factory is stored by the same call that sets
        // the new one.
        oldMarkers.emplace_back(2, fpmarkers::SetFactory(2, &FpSaveMarker<2>::Make));
        oldMarkers.emplace_back(12, fpmarkers::SetFactory(12, &FpSaveMarker<12>::Make));
    }
    // The displays are set back to the base fixture's here because sounds and missionDisplay are
    // members of this class. They are destroyed right after this body, while the base fixture's
    // own teardown is still to come and would otherwise meet dangling pointers.
    ~FpSaveTest() override {
        for (auto [type, factory] : oldObservers) fpobservers::SetFactory(type, factory);
        for (auto [type, factory] : oldMarkers) fpmarkers::SetFactory(type, factory);
        SetMissionDisplay(&display);
        SetFreeplayDisplay(&freeplayDisplay);
    }

    // A game with something in every part of the block.
    void Fill(EFreeplay& f) {
        // The session starts first, and everything below is laid over what the set-up gave. The
        // other way round, the set-up could replace the values the tests look for.
        f.StartSession(0, u"2012_fp1.q4m");
        auto* marker = new FpSaveMarker<2>();
        marker->mObjectId = 17;
        marker->mCreationTime = 3.5f;
        f.mMarkers.emplace_back(marker);
        f.mMarkers.emplace_back(new FpSaveMarker<12>());
        // The types are deliberately out of numeric order, so a loader that sorted them would be
        // noticed. Each value comes from its type, for example 31 gives 310. The cast holds only
        // because the fixture's factories make FpSaveObserverBase objects for these three types.
        for (int32_t type : {44, 0, 31}) {
            auto* observer = fpobservers::Create(type);
            static_cast<FpSaveObserverBase*>(observer)->mValue = type * 10;
            f.AddObserver(observer);
        }
        f.GetEvent(3)->mRunning = true;
        f.GetEvent(3)->mSequenceNumber = 7;
        f.mBaseVehicles[BLWString(u"mod:lf.q4p")] = 3;
        f.mAnnouncedCount = 4;
        for (int i = 0; i < 9; ++i) f.mStatistics[i] = i + 1;
        f.mTickCount = 1234;
        // A load sets this time to -10 whatever was saved, so any other number here would make the
        // second writing differ from the first.
        f.mLastStatisticsTime = -10.0f;
        // A load keeps this time from lying beyond the application's clock. Zero is within that
        // bound and comes back as it is.
        f.mMusicLevelTime = 0.0f;
        f.mPoints = 555;
        f.mPenaltyFactor = 0.75f;
        f.mCurrentLevelState = 42.5f;
        f.mNextEventNumber = 8;
        f.mMissionSection.mStartBudget = 77;
        f.mMissionSection.mEventAreas = {BLWString(u"north"), BLWString(u"south")};
        EFPQuestTask task;
        task.mType = 3;
        task.mEventId = u"EFPRandomFire";
        task.mEventNumber = 2;
        task.mUpgradeId = u"Police";
        task.mUpgradeLevel = 2;
        f.mMissionSection.mQuestTasks.push_back(task);
        // Two names are as many as the configured repeat rule holds. A third would be dropped on
        // loading and the rewritten block would be shorter.
        f.mRecentEvents = {BLWString(u"new"), BLWString(u"old")};
        // The two concurrency numbers differ on purpose: an archive without the final one yields 3
        // for both, and one that has it yields 5.
        f.mMissionSection.mConcurrentEvents = 3;
        f.mMissionSection.mFinalConcurrentEvents = 5;
        f.mBlockedSpawns = {1.0f, 2.0f};
        // Not open and with object id -1 is also how a gate comes back when its object cannot be
        // found, so this one survives a load in a scene without gate1.
        f.mGates.push_back(EFreeplayGate{BLString("gate1"), true, false, -1});
        f.mLastEventStart = 99.0f;
        f.mFireGroups[7] = EFreeplayFireGroup{4, 2, 1};
        f.mEventExtraPause = 12.0f;
        f.mMaxRunningEvents = 3;
        f.mLoseGrace = 30.0f;
        f.mLosePending = true;
        f.SetMoney(4321);
    }
    // The version is set before anything is written, because it decides which fields go into the
    // block. Read must be given the same number, or the two sides disagree about the layout.
    static std::vector<uint8_t> Write(EFreeplay& f, int version = 291) {
        return SaveWith([&](EArchive& a) {
            a.SetVersion(version);
            return f.SerializeTo(a);
        });
    }
    // Read into a game set up as a loaded game is.
    static bool Read(EFreeplay& f, const std::vector<uint8_t>& bytes, int version = 291) {
        // The loader works on a game that is already set up: it compares the number of events with
        // the one found here and merges several tables into those present. Without this call there
        // would be nothing proper to compare or merge with.
        f.StartSession(0, u"2012_fp1.q4m");
        return MissionTest::Load(
            bytes, [&](EArchive& a) { return f.SerializeFrom(a); }, version);
    }

    FpSaveDisplay sounds;
    FpSaveMissionDisplay missionDisplay;
    // Pairs of type id and replaced factory, filled by the constructor and played back by the
    // destructor. A null factory is a valid entry and is restored as null.
    std::vector<std::pair<int32_t, fpobservers::Factory>> oldObservers;
    std::vector<std::pair<int32_t, fpmarkers::Factory>> oldMarkers;
};

TEST_F(FpSaveTest, AGameReadIntoAFreshSetUpWritesTheSameBytesAgain) {
    // The saved game lives in its own scope and is gone before the loaded one is built, so the two
    // never exist side by side and the bytes are what links them.
    std::vector<uint8_t> first;
    {
        EFreeplay saved;
        Fill(saved);
        first = Write(saved);
    }
    EFreeplay loaded;
    ASSERT_TRUE(Read(loaded, first));
    // Equal bytes show that each written field was read back and kept. A field missing from both
    // directions would go unnoticed by this, which is why single values are checked below as well.
    EXPECT_EQ(Write(loaded), first);

    // The parts a player sees come back.
    EXPECT_EQ(loaded.GetMoney(), 4321);
    EXPECT_EQ(loaded.GetPoints(), 555);
    ASSERT_EQ(loaded.GetObserverCount(), 3);
    EXPECT_EQ(loaded.GetObserver(0)->GetTypeId(), 44);
    EXPECT_EQ(static_cast<FpSaveObserverBase*>(loaded.GetObserver(2))->mValue, 310);
    EXPECT_TRUE(loaded.GetEvent(3)->IsRunning());
    EXPECT_EQ(loaded.GetEvent(3)->GetSequenceNumber(), 7);
    ASSERT_EQ(loaded.GetMarkerCount(), 2) << "markers read from a save stay whatever the switch said";
    EXPECT_EQ(loaded.mMarkers[0]->GetObjectId(), 17);
    EXPECT_TRUE(loaded.mMarkersEnabled);
    EXPECT_TRUE(loaded.mLosePending);
    EXPECT_FLOAT_EQ(loaded.mLoseGrace, 30.0f);
    EXPECT_EQ(loaded.mMissionSection.mFinalConcurrentEvents, 5);
    EXPECT_EQ(loaded.mMissionSection.mQuestTasks.at(0).mUpgradeLevel, 2);
}

// Read starts a session of its own before loading, and a new session gets a higher shift, as the
// last check shows. The equality therefore proves that the saved shift replaces the one from the
// set-up.
TEST_F(FpSaveTest, ALoadedGameIsTheShiftThatWasSavedAndANewGameIsANewShift) {
    std::vector<uint8_t> bytes;
    uint64_t shift = 0;
    {
        EFreeplay saved;
        saved.StartSession(0, u"2012_fp1.q4m");
        shift = saved.GetShift();
        EXPECT_NE(shift, 0u);
        bytes = Write(saved);
    }
    EFreeplay loaded;
    ASSERT_TRUE(Read(loaded, bytes));
    EXPECT_EQ(loaded.GetShift(), shift);
    EFreeplay fresh;
    fresh.StartSession(0, u"2012_fp1.q4m");
    EXPECT_GT(fresh.GetShift(), shift);
}

// The dropped type 42 stands between two that stay. Its own field has to be consumed although the
// object is thrown away; otherwise type 31 would be read from the wrong place. Saved as 0, 42, 31,
// the list comes back as 0, 31.
TEST_F(FpSaveTest, TheLessonsObserverIsReadAndDropped) {
    std::vector<uint8_t> bytes;
    {
        EFreeplay saved;
        saved.StartSession(0, u"2012_fp1.q4m");
        saved.AddObserver(fpobservers::Create(0));
        saved.AddObserver(fpobservers::Create(42));
        saved.AddObserver(fpobservers::Create(31));
        bytes = Write(saved);
    }
    EFreeplay loaded;
    ASSERT_TRUE(Read(loaded, bytes));
    ASSERT_EQ(loaded.GetObserverCount(), 2);
    EXPECT_EQ(loaded.GetObserver(0)->GetTypeId(), 0);
    EXPECT_EQ(loaded.GetObserver(1)->GetTypeId(), 31) << "what follows the dropped one is read in step";
}

TEST_F(FpSaveTest, ForeignOrDamagedBlocksFailWithTheirLine) {
    struct Case {
        const char* what;
        // Changes the game that is written, after its set-up. The reading side stays regular, so
        // the refusal comes from the block's contents and not from an odd loader.
        std::function<void(EFreeplay&)> spoil;
        const char* line; // null: no line of its own
    };
    const std::vector<Case> cases = {
        {"one event fewer", [](EFreeplay& f) { f.mEvents.pop_back(); },
         "EFreeplay::SerializeFrom: invalid number of events in savegame"},
        {"one event more",
         [](EFreeplay& f) { f.mEvents.emplace_back(new EFPEventStub(BLWString(u"EFPExtra"))); },
         "EFreeplay::SerializeFrom: invalid number of events in savegame"},
        {"observer type 45", [](EFreeplay& f) { f.AddObserver(new FpSaveObserver<45>()); },
         "EFreeplay::SerializeFrom: unknown observer type found"},
        {"observer type -1", [](EFreeplay& f) { f.AddObserver(new FpSaveObserver<-1>()); },
         "EFreeplay::SerializeFrom: unknown observer type found"},
        {"observer type without class", [](EFreeplay& f) { f.AddObserver(new FpSaveObserver<5>()); },
         "EFreeplay::SerializeFrom: unknown observer type found"},
        {"marker type 13", [](EFreeplay& f) { f.mMarkers.emplace_back(new FpSaveMarker<13>()); },
         "EFreeplay::SerializeFrom: unknown destruction marker type found"},
    };
    // Type 5 stands for a type whose class is not built: its factory is taken away here.
    const fpobservers::Factory typeFiveFactory = fpobservers::SetFactory(5, nullptr);
    // Each case has its own saved game, loaded game and console mark, so a line printed for one
    // case cannot satisfy the next. The checks are EXPECTs: a failing ASSERT would leave the test
    // at once and skip the restoring of type 5 below.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        {
            EFreeplay saved;
            saved.StartSession(0, u"2012_fp1.q4m");
            c.spoil(saved);
            bytes = Write(saved);
        }
        EFreeplay loaded;
        ConsoleMark mark;
        EXPECT_FALSE(Read(loaded, bytes)) << c.what;
        EXPECT_TRUE(mark.Has(c.line)) << c.what;
    }
    // Type 5 is not in the fixture's list of replaced factories, so the destructor would not bring
    // it back. The later test that makes every observer kind depends on it being there.
    fpobservers::SetFactory(5, typeFiveFactory);
}

// The step is one more than a twenty-fifth of the size. A block of 1000 bytes is cut at 0, 41, 82
// and so on up to 984, which makes 25 cuts. The empty block is included and the whole one is not,
// as that would load.
TEST_F(FpSaveTest, EveryCutOfTheBlockFailsWithoutHarm) {
    std::vector<uint8_t> bytes;
    {
        EFreeplay saved;
        Fill(saved);
        bytes = Write(saved);
    }
    // Every cut point would take long under the sanitizers: a cut every few bytes shows it.
    for (size_t size = 0; size < bytes.size(); size += 1 + bytes.size() / 25) {
        EFreeplay loaded;
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(Read(loaded, cut)) << size;
    }
}

TEST_F(FpSaveTest, HugeCountsAreRefusedBeforeAnythingIsMade) {
    std::vector<uint8_t> bytes;
    {
        EFreeplay saved;
        saved.StartSession(0, u"2012_fp1.q4m");
        // Exactly one marker, so that the count to be overwritten is known to be 1 and can be
        // recognised in the bytes.
        saved.mMarkers.emplace_back(new FpSaveMarker<2>());
        bytes = Write(saved);
    }
    // The marker count follows the mission base block.
    std::vector<uint8_t> base;
    {
        EFreeplay plain;
        plain.StartSession(0, u"2012_fp1.q4m");
        // The qualified call goes round the virtual override and writes the mission's base part
        // alone. Its length is then the offset of the marker count in the full block.
        base = SaveWith([&](EArchive& a) { return plain.EMission::SerializeTo(a); });
    }
    // The length is checked before the comparison, since std::equal reads as many bytes from the
    // second range as the first one has. It also leaves room for the four bytes changed below.
    ASSERT_LT(base.size() + 5, bytes.size());
    ASSERT_TRUE(std::equal(base.begin(), base.end(), bytes.begin()));
    const size_t at = base.size();
    // Confirms that the count of the one marker really begins here. Should the layout change, the
    // test stops instead of spoiling some other field.
    ASSERT_EQ(bytes[at], 1);
    // With the low byte first, FF FF FF 7F is 2147483647, the largest signed 32-bit number. Being
    // positive, it gets past a check for negative counts, so the loader needs an upper bound to
    // refuse it.
    bytes[at] = bytes[at + 1] = bytes[at + 2] = 0xFF;
    bytes[at + 3] = 0x7F;
    EFreeplay loaded;
    EXPECT_FALSE(Read(loaded, bytes));
    EXPECT_EQ(loaded.GetMarkerCount(), 0);
}

// The versions come in pairs on either side of a change. The final concurrency is in the block
// from 273 on and the two upgrade fields from 279 on. At 272 the final number falls back to the
// ordinary one, which Fill sets to 3.
TEST_F(FpSaveTest, OlderArchivesLackTheUpgradeFieldsAndTheFinalConcurrency) {
    struct Case {
        int version;
        int32_t finalConcurrent;
        const char16_t* upgradeId;
        int32_t upgradeLevel;
    };
    const Case cases[] = {
        {272, 3, u"", 0},
        {273, 5, u"", 0},
        {278, 5, u"", 0},
        {279, 5, u"Police", 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        {
            EFreeplay saved;
            Fill(saved);
            // The same version goes to Write here and to Read below, so each round uses one layout
            // throughout.
            bytes = Write(saved, c.version);
        }
        EFreeplay loaded;
        ASSERT_TRUE(Read(loaded, bytes, c.version)) << c.version;
        EXPECT_EQ(loaded.mMissionSection.mFinalConcurrentEvents, c.finalConcurrent) << c.version;
        ASSERT_EQ(loaded.mMissionSection.mQuestTasks.size(), 1u);
        const EFPQuestTask& task = loaded.mMissionSection.mQuestTasks[0];
        EXPECT_EQ(task.mUpgradeId, c.upgradeId) << c.version;
        EXPECT_EQ(task.mUpgradeLevel, c.upgradeLevel) << c.version;
        EXPECT_EQ(task.mEventNumber, 2) << "the fields before stay in place at " << c.version;
        EXPECT_EQ(loaded.mMaxRunningEvents, 3) << "the rest of the block is read in step at " << c.version;
    }
}

TEST_F(FpSaveTest, TheSetUpsValuesAndTheSavedOnesMeetAsTheGameNeeds) {
    std::vector<uint8_t> bytes;
    auto* gateObject = new EObject(false);
    // This id is the one the first saved gate refers to. The second gate names 999, for which the
    // scene is given no object.
    gateObject->mID = 501;
    gateObject->mName = u"gate1";
    scene->AddActor(gateObject, false);
    {
        EFreeplay saved;
        saved.StartSession(0, u"2012_fp1.q4m");
        // The loaded game below holds a different count for a and none for b. That separates the
        // two halves of the merge: a present entry wins over the save, and a missing one is filled
        // in from it.
        saved.mBaseVehicles = {{BLWString(u"mod:a.q4p"), 1}, {BLWString(u"mod:b.q4p"), 2}};
        saved.mGates.push_back(EFreeplayGate{BLString("gate1"), true, true, 501});
        saved.mGates.push_back(EFreeplayGate{BLString("gate2"), true, false, 999});
        saved.mRecentEvents = {BLWString(u"c"), BLWString(u"b"), BLWString(u"a")}; // newest first
        saved.mFireGroups[1] = EFreeplayFireGroup{1, 1, 0};
        // Group 2 also exists in the loaded game, with nines throughout, while group 1 does not.
        // The fire groups follow the same merge as the base vehicles.
        saved.mFireGroups[2] = EFreeplayFireGroup{6, 5, 4};
        saved.mLastStatisticsTime = 500.0f;
        // Far beyond what the application's clock can show during a test, so the loader has to
        // bring it down.
        saved.mMusicLevelTime = 1e9f;
        saved.mSoundName = u"mod:Audio/rain.wav";
        EFPQuestTask buy;
        buy.mType = 1;
        buy.mVehicleId = u"LF 20";
        // Copied from the open task and changed only in the vehicle and the fulfilled mark, so
        // that mark is what decides whether the vehicle is locked again.
        EFPQuestTask bought = buy;
        bought.mVehicleId = u"RTW";
        bought.mFulfilled = true;
        saved.mMissionSection.mQuestTasks = {buy, bought};
        bytes = Write(saved);
    }
    EFreeplay loaded;
    // The session is started by hand instead of through Read, because the values below must be set
    // between the set-up and the load. Read would start a session after them.
    loaded.StartSession(0, u"2012_fp1.q4m");
    // What the base file and the set-up gave.
    loaded.mBaseVehicles = {{BLWString(u"mod:a.q4p"), 5}};
    loaded.mFireGroups[2] = EFreeplayFireGroup{9, 9, 9};
    // A leftover count that the save does not contain. It would survive if the loader only added
    // to the map.
    loaded.mUnitCounts[BLWString(u"y")] = 1;
    // Pretends that a sound is already playing. The loader has to release this handle before it
    // starts the saved sound, or the old loop could no longer be stopped.
    loaded.mSound.mHandle = 12;
    // Cleared so that the exact comparison of the log sees the load alone, and so that the handle
    // expected below can be counted from zero.
    sounds.log.clear();
    missionDisplay.log.clear();
    ASSERT_TRUE(MissionTest::Load(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));

    EXPECT_EQ(loaded.mBaseVehicles.at(BLWString(u"mod:a.q4p")), 5) << "the base file's count stays";
    EXPECT_EQ(loaded.mBaseVehicles.at(BLWString(u"mod:b.q4p")), 2) << "a save-only prototype is added";
    ASSERT_EQ(loaded.mGates.size(), 2u);
    EXPECT_EQ(loaded.mGates[0].mObjectId, 501);
    EXPECT_TRUE(loaded.mGates[0].mOpen);
    EXPECT_EQ(loaded.mGates[1].mObjectId, -1) << "its object is gone";
    EXPECT_TRUE(loaded.mGates[1].mTriggered);
    EXPECT_FALSE(loaded.mGates[1].mOpen);
    EXPECT_EQ(loaded.mGates[1].mName, "gate2");
    // The repeat rule's capacity is the configured 2: the oldest drops out.
    EXPECT_EQ(loaded.mRecentEvents, (std::deque<BLWString>{BLWString(u"c"), BLWString(u"b")}));
    EXPECT_EQ(loaded.mFireGroups.at(2).mObjects, 9) << "a group already there keeps its counts";
    EXPECT_EQ(loaded.mFireGroups.at(1).mBurning, 1);
    EXPECT_TRUE(loaded.mUnitCounts.empty())
        << "emptied first; the stock saved is the catalogue's (none here)";
    EXPECT_FLOAT_EQ(loaded.mLastStatisticsTime, -10.0f) << "counted again at the next tick";
    EXPECT_LE(loaded.mMusicLevelTime, Game::GetAppTime() + 0.001f);
    // Worked out from the current a_3dvolume setting, so the expected text holds at whatever level
    // the variable is set to.
    const int volume = LinearToDirectSoundVolume(a_3dvolume.GetFloat()) - 5000;
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"release 12",
                                                    "loop mod:Audio/rain.wav 16 " + std::to_string(volume)}));
    // The release is the first log entry and the loop the second, hence 42.
    EXPECT_EQ(loaded.mSound.mHandle, 40 + 2);
    EXPECT_EQ(loaded.mSound2.mHandle, -1);
    // The vehicle still to buy is locked again; the bought one is not.
    EXPECT_EQ(missionDisplay.Count("select LF 20 0"), 1);
    EXPECT_EQ(missionDisplay.Count("select RTW 0"), 0);
}

TEST_F(FpSaveTest, TheStockIsTheBrowsersAndABoughtUpgradeIsAppliedAgain) {
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    // A fire truck the map's base offers, and a police unit with two upgrade levels.
    auto truck = std::make_unique<EVehicleUnit>();
    truck->mId = u"LF";
    auto truckEntry = std::make_unique<EVehicleUnitEntry>();
    truckEntry->mPrototype = u"mod:lf.q4p";
    // The plain pointers are taken while truckEntry still holds the entry. The move on the next
    // line hands over ownership and leaves truckEntry null, but the object stays at its address.
    truck->mFreeplayEntries[0] = truck->mCampaignEntries[0] = truckEntry.get();
    truck->mEntries.push_back(std::move(truckEntry));
    auto cop = std::make_unique<EPersonnelUnit>();
    cop->mId = u"Cop";
    cop->mDepartment = 1;
    auto copEntry = std::make_unique<EPersonnelUnitEntry>();
    // Level 0 names two prototypes and level 2 one, while level 1 stays unset. The persons below
    // use the two paths of level 0.
    copEntry->mLevels[0] = EUnitPrototypeLevel{BLWString(u"mod:cop.q4p"), BLWString(u"mod:cop2.q4p")};
    copEntry->mLevels[2] = EUnitPrototypeLevel{BLWString(u"mod:cop_up.q4p"), BLWString()};
    cop->mFreeplayEntries[0] = cop->mCampaignEntries[0] = copEntry.get();
    cop->mEntries.push_back(std::move(copEntry));
    catalogue->mVehicles.push_back(std::move(truck));
    catalogue->mPersonnel.push_back(std::move(cop));
    // The campaign progress is shared beyond this test. Starting without upgrades means that the
    // level 2 found at the end cannot be a leftover.
    GetCampaignProgress()->ClearUpgrades();
    struct Person {
        const char16_t* prototype;
        int32_t level;
    };
    // All three prototypes get the name Cop below, so the path alone tells them apart. The second
    // is written in capitals and still expects level 2: the match ignores case. The third path is
    // in no catalogue entry, so that person stays at 0.
    const Person persons[] = {{u"mod:cop.q4p", 2}, {u"mod:COP2.q4p", 2}, {u"mod:other.q4p", 0}};
    std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
    std::vector<EPerson*> placed;
    int32_t id = 700;
    for (const Person& p : persons) {
        prototypes.push_back(std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Cop"),
                                                                BLWString(p.prototype), EPrototype::New{}));
        auto* person = new EPerson(prototypes.back().get(), false);
        person->mID = id++;
        scene->AddActor(person, false);
        placed.push_back(person);
    }

    std::vector<uint8_t> bytes;
    {
        EFreeplay saved;
        game->SetFreeplay(2, 1);
        saved.StartSession(2, u"2012_fp1.q4m");
        // A base count of 1 against the display's 3: the stock expected after the load is the
        // display's number.
        saved.mBaseVehicles[BLWString(u"mod:lf.q4p")] = 1;
        EFPQuestTask upgrade;
        upgrade.mType = 2;
        // Fulfilled matters here: this is an upgrade the player already has, and the loader must
        // apply it to the progress and to the persons standing in the scene.
        upgrade.mFulfilled = true;
        upgrade.mUpgradeId = u"Police";
        upgrade.mUpgradeLevel = 2;
        saved.mMissionSection.mQuestTasks = {upgrade};
        bytes = Write(saved);
    }
    EFreeplay loaded;
    loaded.StartSession(2, u"2012_fp1.q4m");
    ASSERT_TRUE(MissionTest::Load(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mUnitCounts, (std::map<BLWString, int32_t>{{BLWString(u"mod:lf.q4p"), 3}}));
    EXPECT_EQ(GetCampaignProgress()->GetUnitUpgradeLevel(u"Cop"), 2);
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i]->mUpgradeLevel, persons[i].level) << i;

    // The two units were appended last, so removing the last of each list takes away just these.
    // Catalogue, progress and freeplay flag are shared, and later tests must find them as they
    // were.
    catalogue->mVehicles.pop_back();
    catalogue->mPersonnel.pop_back();
    GetCampaignProgress()->ClearUpgrades();
    game->ClearFreeplayFlag();
}

TEST_F(FpSaveTest, TheGameSavesAndLoadsItsRunningFreeplay) {
    // The game's section: the freeplay flag, mode and map, then the freeplay's block.
    std::vector<uint8_t> bytes;
    {
        // Not deleted here: the game takes the running freeplay away in Reset, so a delete in the
        // test would free it twice.
        auto* freeplay = new EFreeplay(); // the game's mission
        game->SetFreeplay(0, 1);
        freeplay->StartSession(0, u"2012_fp1.q4m");
        freeplay->mPoints = 321;
        freeplay->SetMoney(999);
        freeplay->AddObserver(fpobservers::Create(44));
        bytes = SaveWith([&](EArchive& a) { return game->SerializeTo(a); });
        game->Reset();
    }
    ASSERT_EQ(EFreeplay::GetRunning(), nullptr) << "the reset took the freeplay away";
    // No freeplay is built or set up by the test this time. The game has to create one from its
    // own section before the block can be read into it.
    ASSERT_TRUE(MissionTest::Load(bytes, [&](EArchive& a) { return game->SerializeFrom(a); }));
    EFreeplay* loaded = EFreeplay::GetRunning();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPoints(), 321);
    EXPECT_EQ(loaded->GetMoney(), 999);
    EXPECT_EQ(loaded->GetObserverCount(), 1);
    EXPECT_TRUE(game->IsFreeplay());
    // Removes the freeplay that the load created, so none is left running for the next test.
    game->Reset();
}

// The game's own observers, each kind the loader must make again from its type id.
class FpSaveObserversTest : public freeplaytest::FreeplayTest {
protected:
    static std::vector<uint8_t> Write(EFreeplay& f) {
        return SaveWith([&](EArchive& a) { return f.SerializeTo(a); });
    }
    // One observer's bytes on their own. Comparing them checks all that a kind writes, including
    // fields a test cannot reach.
    static std::vector<uint8_t> WriteObserver(EFPObserver& observer) {
        return SaveWith([&](EArchive& a) { return observer.SerializeTo(a); });
    }
    // An observer of the type with fields of its own set where the kind has them public.
    static EFPObserver* Made(int32_t type) {
        // A type without a factory may give null here. The casts below then all fail and the null
        // is returned, so the caller can report which type is missing.
        EFPObserver* observer = fpobservers::Create(type);
        if (auto* flu = dynamic_cast<EFPObserverSwineFlu*>(observer)) {
            flu->mSequenceNumber = 12;
            flu->mPatientId = 4001;
            flu->mRadius = 350.0f;
            flu->mChance = 40;
            // The lists hold several different numbers, so a lost element or a changed order shows
            // up in the comparison.
            flu->mTried = {4002, 4003};
        } else if (auto* bees = dynamic_cast<EFPObserverKillerBees*>(observer)) {
            bees->mFinished = true;
            bees->mPathName = u"bees path";
            bees->mSwarmId = 5005;
            bees->mSequenceNumber = 13;
            bees->mIgnored = {6, 7, 8};
            bees->mSinglePlayer = false;
        } else if (auto* snow = dynamic_cast<EFPObserverSnowChaos*>(observer)) {
            snow->mAreaObjects = {71, 72};
            snow->mEffectObjects = {73};
            snow->mFinished = true;
        } else if (auto* plunder = dynamic_cast<EFPObserverPlunder*>(observer)) {
            plunder->mMembers = {81, 82};
            plunder->mArrived = {82};
            plunder->mLeadId = 81;
            plunder->mTruckId = 83;
            plunder->mStopPoint = VisVector_cl(1, 2, 3, 1);
            plunder->mArrivals = 1;
            plunder->mStopped = true;
        }
        return observer;
    }
};

TEST_F(FpSaveObserversTest, EveryObserverKindOfTheGameComesBackFromAFreeplaySave) {
    // The lessons' observer belongs to the run that saved it: the loader makes it, reads it
    // and drops it (a test of its own), so the block here holds every other kind.
    constexpr int32_t kLessons = 42;
    std::vector<uint8_t> first;
    std::vector<std::vector<uint8_t>> forms;
    {
        EFreeplay saved;
        saved.StartSession(0, u"2012_fp1.q4m");
        for (int32_t type = 0; type < EFPObserver::kTypeCount; ++type) {
            EFPObserver* observer = Made(type);
            ASSERT_NE(observer, nullptr)
                << "the loader makes type " << type << " (" << fpobservers::GetTypeName(type) << ")";
            EXPECT_EQ(observer->GetTypeId(), type) << fpobservers::GetTypeName(type);
            // The object was made to prove that its factory exists. It is not handed to a
            // freeplay, so it has to be freed here.
            if (type == kLessons) {
                delete observer;
                continue;
            }
            // Written just before the observer is added, so forms has the same order as the
            // freeplay's list. Both leave out type 42, and index 42 belongs to type 43 in each.
            forms.push_back(WriteObserver(*observer));
            saved.AddObserver(observer);
        }
        // The statistics' clock starts again on loading; the music's level is the display's.
        saved.mLastStatisticsTime = -10.0f;
        saved.mMusicLevelTime = 0.0f;
        first = Write(saved);
    }
    EFreeplay loaded;
    loaded.StartSession(0, u"2012_fp1.q4m");
    ConsoleMark mark;
    ASSERT_TRUE(LoadWith(first, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FALSE(mark.Has("EFreeplay::SerializeFrom: unknown observer type found"));
    ASSERT_EQ(loaded.GetObserverCount(), EFPObserver::kTypeCount - 1);
    for (int i = 0; i < loaded.GetObserverCount(); ++i) {
        // Undoes the gap left by type 42: index 41 is type 41, index 42 is type 43, and the last
        // index, kTypeCount - 2, is type kTypeCount - 1.
        const int32_t type = i < kLessons ? i : i + 1;
        EFPObserver* back = loaded.GetObserver(i);
        ASSERT_EQ(back->GetTypeId(), type);
        EXPECT_EQ(WriteObserver(*back), forms[size_t(i)]) << "fields of " << fpobservers::GetTypeName(type);
    }
    // The type id serves directly as the index, which is right only for ids below 42.
    auto* flu = dynamic_cast<EFPObserverSwineFlu*>(loaded.GetObserver(EFPObserverSwineFlu::kTypeId));
    ASSERT_NE(flu, nullptr);
    EXPECT_EQ(flu->mPatientId, 4001);
    EXPECT_FLOAT_EQ(flu->mRadius, 350.0f);
    EXPECT_EQ(flu->mTried, (std::vector<int32_t>{4002, 4003}));
    auto* bees = dynamic_cast<EFPObserverKillerBees*>(loaded.GetObserver(EFPObserverKillerBees::kTypeId));
    ASSERT_NE(bees, nullptr);
    EXPECT_EQ(bees->mPathName, u"bees path");
    EXPECT_EQ(bees->mSwarmId, 5005);
    EXPECT_EQ(bees->mIgnored, (std::vector<int32_t>{6, 7, 8}));
    EXPECT_FALSE(bees->mSinglePlayer);
    // This kind's id lies above 42, so its place in the list is one lower than its id.
    auto* snow = dynamic_cast<EFPObserverSnowChaos*>(loaded.GetObserver(EFPObserverSnowChaos::kTypeId - 1));
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->mAreaObjects, (std::vector<int32_t>{71, 72}));
    EXPECT_EQ(snow->mEffectObjects, std::vector<int32_t>{73});
    EXPECT_TRUE(snow->mFinished);
    // What follows the observers in the block is read in step: the game writes the same again.
    EXPECT_EQ(Write(loaded), first);
}

} // namespace
