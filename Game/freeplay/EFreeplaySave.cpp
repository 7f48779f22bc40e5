// The freeplay's block of a save game: the mission base's block, then the markers, the
// events, the observers, the weather and the game's counters, timers, static-campaign
// mission and HUD values, in one fixed order. Markers and observers go with their type id
// in front so that the reader can make the right class before the object reads itself.
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/world/weatherstatemachine.h"
#include "audio/soundsystem.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>

namespace {

// The archive versions from which a quest task carries its upgrade and the mission its
// final concurrent events.
constexpr int kFreeplaySaveUpgradeTaskVersion = 279;
constexpr int kFreeplaySaveFinalConcurrentVersion = 273;
// The training observer is written like any other but never restored.
constexpr int32_t kFreeplaySaveTrainingObserver = 42;

// The block holds bare values with no names or tags, so this order has to match
// FreeplaySaveReadTask line by line. Swapping two fields on one side, or adding one without a
// version test, shifts each value after it in the archive.
void FreeplaySaveWriteTask(EArchive& archive, const EFPQuestTask& task) {
    archive.Write(task.mEventId);
    archive.Write(task.mEventNumber);
    archive.Write(task.mFulfilled);
    archive.Write(task.mTextId);
    archive.Write(task.mType);
    archive.Write(task.mUpgradePrice);
    archive.Write(task.mVehicleId);
    archive.Write(task.mVehiclePrice);
    archive.Write(task.mCheckSpecialMessage);
    archive.Write(task.mSpecialMessageReached);
    archive.Write(task.mBudgetCheck);
    archive.Write(task.mSpecialMessageId);
    // The archive's own version decides, here and in the reader, so both sides agree on whether
    // the two upgrade values are present. At version 278 neither is written and a loaded task
    // keeps the values it was constructed with.
    if (archive.GetVersion() >= kFreeplaySaveUpgradeTaskVersion) {
        archive.Write(task.mUpgradeId);
        archive.Write(task.mUpgradeLevel);
    }
}

// Damage is tested once at the end, so on false the task may be half filled; SerializeFrom drops
// it and gives up the load.
bool FreeplaySaveReadTask(EArchive& archive, EFPQuestTask& task) {
    archive.Read(task.mEventId);
    archive.Read(task.mEventNumber);
    archive.Read(task.mFulfilled);
    archive.Read(task.mTextId);
    archive.Read(task.mType);
    archive.Read(task.mUpgradePrice);
    archive.Read(task.mVehicleId);
    archive.Read(task.mVehiclePrice);
    archive.Read(task.mCheckSpecialMessage);
    archive.Read(task.mSpecialMessageReached);
    archive.Read(task.mBudgetCheck);
    archive.Read(task.mSpecialMessageId);
    if (archive.GetVersion() >= kFreeplaySaveUpgradeTaskVersion) {
        archive.Read(task.mUpgradeId);
        archive.Read(task.mUpgradeLevel);
    }
    return !archive.IsDamaged();
}

// A stored count that cannot be right: negative, or more entries than the rest of the
// archive could hold at their smallest size.
bool FreeplaySaveCountFits(EArchive& archive, int64_t count, int minBytes) {
    // The count comes in as 64 bits so that an unsigned count above 2147483647 stays a large
    // positive number instead of turning negative.
    if (archive.IsDamaged() || count < 0) return false;
    // The division rounds down: with 100 bytes left and a minimum of 8, 12 entries pass and 13
    // fail. Passing only means the count is possible; the loops still test for damage after each
    // entry, because strings may be longer than the minimum.
    return count <= int64_t(archive.GetRemainingBytes()) / minBytes;
}

// For counts written as int32_t. The count is zeroed first so that a read that delivers nothing
// can't leave the previous list's number in the variable, which SerializeFrom uses again and
// again.
bool FreeplaySaveReadInt(EArchive& archive, int32_t& count, int minBytes) {
    count = 0;
    archive.Read(count);
    return FreeplaySaveCountFits(archive, count, minBytes);
}

// The unsigned twin, for lists whose size was written as uint32_t. Stored bits of all ones arrive
// as 4294967295 here, not as -1, and are refused by the size test instead of the sign test.
bool FreeplaySaveReadCount(EArchive& archive, uint32_t& count, int minBytes) {
    count = 0;
    archive.Read(count);
    return FreeplaySaveCountFits(archive, int64_t(count), minBytes);
}

// Returns false so that a caller can log and leave in one statement. The message needs one %s,
// which takes the method's name.
bool FreeplaySaveFail(const char* message) {
    ConPrintAndLog(message, "EFreeplay::SerializeFrom");
    return false;
}

} // namespace

// Raises units to the level a quest task grants, first in the campaign progress and then on the
// persons already in the scene. It does nothing without a catalogue or a campaign progress.
void EFreeplay::ApplyQuestUpgrade(const EFPQuestTask& task) {
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    ECampaignProgress* progress = GetCampaignProgress();
    if (!catalogue || !progress) return;
    // The task's id may name a whole department or a single unit, so both lookups run and their
    // results are joined.
    std::vector<EPersonnelUnit*> units = catalogue->GetPersonnelOfDepartment(task.mUpgradeId);
    if (EPersonnelUnit* unit = catalogue->FindPersonnel(task.mUpgradeId)) units.push_back(unit);
    EScene* scene = GetScene();
    for (EPersonnelUnit* unit : units) {
        // Levels only go up: a unit at level 3 is left alone by a task that grants level 2. This
        // lets a load apply a fulfilled task again without undoing a later upgrade.
        if (progress->GetUnitUpgradeLevel(unit->mId) >= task.mUpgradeLevel) continue;
        progress->SetUnitUpgradeLevel(unit->mId, task.mUpgradeLevel);
        // The progress is recorded even without a scene; only the walk over living persons needs
        // one.
        if (!scene) continue;
        const EUnitPrototypeLevel& base = unit->GetCurrentBasePrototype();
        auto matches = [&base](const BLWString& file) {
            // An empty name stands for no prototype and matches nothing.
            return (!base.mPrototype.IsEmpty() && file.Compare(base.mPrototype.GetText()) == 0) ||
                   (!base.mAlternativePrototype.IsEmpty() &&
                    file.Compare(base.mAlternativePrototype.GetText()) == 0);
        };
        // Persons carry no link to their catalogue unit here, so they are recognised by the file
        // path of their prototype, which may be either the unit's normal or its alternative one.
        for (auto& node : scene->mPersons) {
            auto* person = dynamic_cast<EPerson*>(node.GetValue());
            if (person && person->mPrototype && matches(person->mPrototype->GetFilePath()))
                person->SetUpgradeLevel(task.mUpgradeLevel);
        }
    }
}

// The list owns its markers through unique pointers, so this destroys them, and a plain pointer
// kept to one of them is no longer valid afterwards.
void EFreeplay::ClearMarkers() {
    mMarkers.clear();
}

// SerializeFrom reads the same sequence, so a change here needs its counterpart there. A false
// return leaves what was already written in the archive.
bool EFreeplay::SerializeTo(EArchive& archive) {
    if (!EMission::SerializeTo(archive)) return false;

    archive.Write(int32_t(mMarkers.size()));
    for (const auto& marker : mMarkers) {
        archive.Write(marker->GetTypeId());
        marker->SerializeTo(archive);
    }

    // Events go without a type id. The loader creates them anew with RegisterEvents and hands each
    // its block by position, so the order of registration is part of the save format.
    archive.Write(int32_t(mEvents.size()));
    for (const auto& event : mEvents)
        if (!event->SerializeTo(archive)) return false;

    // Slots emptied during a pass are not observers any more.
    int32_t observers = 0;
    // The count stands before the entries, so the filled slots have to be counted first: five
    // slots with two emptied give 3, and the loop below must skip exactly the same two.
    for (const auto& observer : mObservers) observers += observer ? 1 : 0;
    archive.Write(observers);
    for (const auto& observer : mObservers) {
        if (!observer) continue;
        archive.Write(observer->GetTypeId());
        if (!observer->SerializeTo(archive)) return false;
    }

    // Without a running weather machine a default one writes its state, so the block has its
    // weather part either way and the values after it keep their place.
    if (EWeatherStateMachine* weather = EWeatherStateMachine::Get())
        weather->SerializeTo(archive);
    else
        EWeatherStateMachine().SerializeTo(archive);

    archive.Write(uint32_t(mBaseVehicles.size()));
    for (const auto& [prototype, count] : mBaseVehicles) {
        archive.Write(prototype);
        archive.Write(count);
    }

    // The shift's two halves stand where the block keeps two spare integers.
    archive.Write(int32_t(uint32_t(mShift >> 32)));
    archive.Write(mAnnouncedCount);
    archive.Write(mStartAttempts);
    // No count goes in front: the reader loops over the same member, so changing its number of
    // entries changes the layout of the save.
    for (int32_t value : mStatistics) archive.Write(value);
    archive.Write(mTickCount);
    archive.Write(mLastStatisticsTime);
    archive.Write(mTimeZone);
    archive.Write(mPreviousTimeZone);
    archive.Write(mTimeZoneSince);
    archive.Write(mMorning);
    // The low 32 bits of the shift; the high ones went out before the announced count. A shift of
    // 0x0000000100000002 is stored as 1 there and 2 here.
    archive.Write(int32_t(uint32_t(mShift)));
    archive.Write(mPendingMusicLevel);
    archive.Write(mMusicLevelTime);
    archive.Write(mSoundName);
    archive.Write(mSound2Name);

    archive.Write(mPoints);
    archive.Write(mReservedFloat);
    archive.Write(mPenaltyFactor);
    archive.Write(mNoCheats);
    archive.Write(mReservedFloat2);
    archive.Write(mUpperRatingLimit);
    archive.Write(mMode);
    archive.Write(mTrainCount);
    archive.Write(mCurrentLevelState);
    archive.Write(mFirePlaneCooldown);
    archive.Write(mFirePlaneReady);
    archive.Write(mLastEventEnd);
    archive.Write(mCampaignSolved);
    archive.Write(mNextEventNumber);

    archive.Write(mMissionSection.mStartHour);
    archive.Write(mMissionSection.mStartMinute);
    archive.Write(mMissionSection.mStartBudget);
    archive.Write(uint32_t(mMissionSection.mEventAreas.size()));
    for (const BLWString& area : mMissionSection.mEventAreas) archive.Write(area);
    archive.Write(int32_t(mMissionSection.mQuestTasks.size()));
    for (const EFPQuestTask& task : mMissionSection.mQuestTasks) FreeplaySaveWriteTask(archive, task);

    // The ring keeps the newest in front; the block holds them oldest first.
    archive.Write(int32_t(mRecentEvents.size()));
    // Loading pushes each key to the front, which turns the order round again: a ring of C, B, A
    // is written as A, B, C and comes back as C, B, A.
    for (auto it = mRecentEvents.rbegin(); it != mRecentEvents.rend(); ++it) archive.Write(*it);

    archive.Write(mMissionSection.mConcurrentEvents);
    if (archive.GetVersion() >= kFreeplaySaveFinalConcurrentVersion)
        archive.Write(mMissionSection.mFinalConcurrentEvents);
    archive.Write(mMissionSection.mInjuredSavedReward);

    archive.Write(uint32_t(mBlockedSpawns.size()));
    for (float time : mBlockedSpawns) archive.Write(time);

    archive.Write(uint32_t(mGates.size()));
    for (const EFreeplayGate& gate : mGates) {
        archive.Write(gate.mOpen);
        archive.Write(gate.mTriggered);
        archive.Write(gate.mName.ToWide());
        // The object is stored by its id, which the loader looks up in the scene again.
        archive.Write(gate.mObjectId);
    }

    archive.Write(mLastEventStart);

    archive.Write(int32_t(mFireGroups.size()));
    for (const auto& [id, group] : mFireGroups) {
        archive.Write(id);
        archive.Write(group.mBurning);
        archive.Write(group.mPartlyBurnt);
        archive.Write(group.mObjects);
    }

    archive.Write(mEventExtraPause);
    archive.Write(mMaxRunningEvents);

    // The remaining stock of every vehicle the running game offers, as the browsers hold it.
    std::vector<std::pair<BLWString, int32_t>> stock;
    // The stock is gathered before anything is written, because units without an entry or not
    // available are left out and the count has to be known first. Without a catalogue the list is
    // empty, but its zero count is still written.
    if (EUnitCatalogue* catalogue = GetUnitCatalogue()) {
        for (const auto& unit : catalogue->mVehicles) {
            const EVehicleUnitEntry* entry = unit->GetCurrentEntry();
            if (!entry || !catalogue->IsUnitAvailable(unit.get())) continue;
            int count = 0;
            // A failed query may have touched the count, so it is set back to 0 and the vehicle is
            // stored as having none left.
            if (!GetFreeplayDisplay()->GetRemainingCount(entry->mPrototype, count)) count = 0;
            stock.emplace_back(entry->mPrototype, int32_t(count));
        }
    }
    archive.Write(int32_t(stock.size()));
    for (const auto& [prototype, count] : stock) {
        archive.Write(prototype);
        archive.Write(count);
    }

    archive.Write(mLoseGrace);
    archive.Write(mLosePending);
    return true;
}

// Loads over a game that is already set up. A false return can come after much of the state has
// been replaced, so the game can't simply be played on from there.
bool EFreeplay::SerializeFrom(EArchive& archive) {
    EFreeplayDisplay* display = GetFreeplayDisplay();
    // What the set-up made goes: the weather sounds, the events, markers and observers.
    for (EFreeplayLoopingSound* sound : {&mSound, &mSound2}) {
        // A negative handle means that no sound is playing. Releasing comes before the reset,
        // which would otherwise lose the handle of a sound still running.
        if (sound->mHandle >= 0) display->ReleaseSound(sound->mHandle);
        *sound = EFreeplayLoopingSound();
    }
    mEvents.clear();
    mTrainingEvent.reset();
    // These are plain pointers, so they are emptied together with the events, and none is left
    // pointing to an event just destroyed.
    std::fill(std::begin(mEventMembers), std::end(mEventMembers), nullptr);
    ClearMarkers();
    mObservers.clear();

    if (!EMission::SerializeFrom(archive)) return false;

    // Every marker, observer and event takes at least its four-byte type or first value.
    int32_t count = 0;
    if (!FreeplaySaveReadInt(archive, count, 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = -1;
        archive.Read(type);
        // Tested before the type is used, so that an archive that ends early isn't reported as
        // holding an unknown marker.
        if (archive.IsDamaged()) return false;
        std::unique_ptr<EFPDestructionMarker> marker(fpmarkers::Create(type));
        if (!marker) return FreeplaySaveFail("%s: unknown destruction marker type found");
        if (!marker->SerializeFrom(archive)) return false;
        // Kept whatever the markers' switch says: a fresh game's switch is still off here,
        // and the saved cleanups would otherwise be lost.
        mMarkers.push_back(std::move(marker));
    }

    // Fills the list emptied above with fresh events, which then read their own state. It has to
    // come before the comparison of the counts.
    RegisterEvents();
    if (!FreeplaySaveReadInt(archive, count, 4)) return false;
    // The number must match exactly: with no type ids in the block, one event more or less would
    // make the others read each other's data.
    if (count != int32_t(mEvents.size())) return FreeplaySaveFail("%s: invalid number of events in savegame");
    for (const auto& event : mEvents)
        if (!event->SerializeFrom(archive)) return false;

    if (!FreeplaySaveReadInt(archive, count, 4)) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = -1;
        archive.Read(type);
        if (archive.IsDamaged()) return false;
        std::unique_ptr<EFPObserver> observer(fpobservers::Create(type));
        if (!observer) return FreeplaySaveFail("%s: unknown observer type found");
        // The observer reads its whole block even if it is dropped right after, since its bytes
        // would otherwise be taken for the type of the next one.
        if (!observer->SerializeFrom(archive)) return false;
        // The lessons' observer belongs to the run that saved it.
        if (type == kFreeplaySaveTrainingObserver) continue;
        mObservers.push_back(std::move(observer));
    }

    // A temporary machine takes the data when none is running, only to move the archive past the
    // weather block.
    if (EWeatherStateMachine* weather = EWeatherStateMachine::Get())
        weather->SerializeFrom(archive);
    else
        EWeatherStateMachine().SerializeFrom(archive);
    if (archive.IsDamaged()) return false;

    uint32_t entries = 0;
    // Eight bytes at least: four for the length of the name and four for the count.
    if (!FreeplaySaveReadCount(archive, entries, 8)) return false;
    for (uint32_t i = 0; i < entries; ++i) {
        BLWString prototype;
        int32_t units = 0;
        archive.Read(prototype);
        archive.Read(units);
        if (archive.IsDamaged()) return false;
        // The base file's own counts stay.
        if (mBaseVehicles.find(prototype) == mBaseVehicles.end()) mBaseVehicles[prototype] = units;
    }

    // The halves come back through uint32_t before they are joined. A low half with its top bit
    // set is negative as int32_t, and widening it directly would fill the upper 32 bits with ones
    // and wipe out the high half.
    int32_t shiftHigh = 0, shiftLow = 0;
    archive.Read(shiftHigh);
    archive.Read(mAnnouncedCount);
    archive.Read(mStartAttempts);
    for (int32_t& value : mStatistics) archive.Read(value);
    archive.Read(mTickCount);
    archive.Read(mLastStatisticsTime);
    archive.Read(mTimeZone);
    archive.Read(mPreviousTimeZone);
    archive.Read(mTimeZoneSince);
    archive.Read(mMorning);
    archive.Read(shiftLow);
    // A save without a shift (zeros there) keeps the one this load set up.
    if (shiftHigh != 0 || shiftLow != 0) mShift = (uint64_t(uint32_t(shiftHigh)) << 32) | uint32_t(shiftLow);
    archive.Read(mPendingMusicLevel);
    archive.Read(mMusicLevelTime);
    // Read into locals first, so that the members keep their names if the archive turns out to be
    // damaged.
    BLWString soundName, sound2Name;
    archive.Read(soundName);
    archive.Read(sound2Name);
    if (archive.IsDamaged()) return false;
    mSoundName = soundName;
    mSound2Name = sound2Name;
    // Both are application-clock times of the run that saved: the statistics count again
    // at the next tick, and a music level waits no longer than it would have now.
    mLastStatisticsTime = -10.0f;
    // A saved time of 500 with the clock now at 20 becomes 20, while a saved 5 stays 5.
    mMusicLevelTime = std::min(mMusicLevelTime, GameState::GetAppTime());

    const int volume = LinearToDirectSoundVolume(a_3dvolume.GetFloat()) - 5000;
    // Handles are not saved, only names, so the loops are started anew here. An empty name leaves
    // the sound as it was reset at the top, without a handle.
    if (!mSoundName.IsEmpty()) mSound.mHandle = display->StartLoopingSound(mSoundName, 16, volume);
    if (!mSound2Name.IsEmpty()) mSound2.mHandle = display->StartLoopingSound(mSound2Name, 16, volume);

    archive.Read(mPoints);
    archive.Read(mReservedFloat);
    archive.Read(mPenaltyFactor);
    archive.Read(mNoCheats);
    archive.Read(mReservedFloat2);
    archive.Read(mUpperRatingLimit);
    archive.Read(mMode);
    archive.Read(mTrainCount);
    archive.Read(mCurrentLevelState);
    archive.Read(mFirePlaneCooldown);
    archive.Read(mFirePlaneReady);
    archive.Read(mLastEventEnd);
    archive.Read(mCampaignSolved);
    archive.Read(mNextEventNumber);
    archive.Read(mMissionSection.mStartHour);
    archive.Read(mMissionSection.mStartMinute);
    archive.Read(mMissionSection.mStartBudget);
    if (archive.IsDamaged()) return false;

    if (!FreeplaySaveReadCount(archive, entries, 4)) return false;
    mMissionSection.mEventAreas.clear();
    for (uint32_t i = 0; i < entries; ++i) {
        BLWString area;
        archive.Read(area);
        if (archive.IsDamaged()) return false;
        mMissionSection.mEventAreas.push_back(area);
    }

    // A task takes at least its eight numbers, four flags and five text lengths.
    if (!FreeplaySaveReadInt(archive, count, 40)) return false;
    mMissionSection.mQuestTasks.clear();
    for (int32_t i = 0; i < count; ++i) {
        EFPQuestTask task;
        if (!FreeplaySaveReadTask(archive, task)) return false;
        mMissionSection.mQuestTasks.push_back(task);
        // An open task of type 1 selects its vehicle again, and a fulfilled one of type 2 has its
        // upgrade applied again. A type 3 task needs nothing here, as its remaining number of
        // events came in with the task.
        if (task.mType == 1 && !task.mFulfilled)
            GetMissionDisplay()->SelectVehicle(task.mVehicleId.ToNarrow().GetText(), 0);
        else if (task.mType == 2 && task.mFulfilled)
            EFreeplay::ApplyQuestUpgrade(task);
    }

    if (!FreeplaySaveReadInt(archive, count, 4)) return false;
    mRecentEvents.clear();
    for (int32_t i = 0; i < count; ++i) {
        BLWString key;
        archive.Read(key);
        if (archive.IsDamaged()) return false;
        // Into the capacity the parameter files gave: the oldest fall out.
        PushRecentEvent(key);
    }

    archive.Read(mMissionSection.mConcurrentEvents);
    // Older archives lack the final value. Setting it equal to the current one makes the test in
    // RaiseRunningLimit fail, so the limit stays where the save had it.
    if (archive.GetVersion() >= kFreeplaySaveFinalConcurrentVersion)
        archive.Read(mMissionSection.mFinalConcurrentEvents);
    else
        mMissionSection.mFinalConcurrentEvents = mMissionSection.mConcurrentEvents;
    archive.Read(mMissionSection.mInjuredSavedReward);

    if (!FreeplaySaveReadCount(archive, entries, 4)) return false;
    mBlockedSpawns.clear();
    for (uint32_t i = 0; i < entries; ++i) {
        float time = 0.0f;
        archive.Read(time);
        if (archive.IsDamaged()) return false;
        mBlockedSpawns.push_back(time);
    }

    // Ten bytes at least: two flags of one byte, the length of the name and the object id.
    if (!FreeplaySaveReadCount(archive, entries, 10)) return false;
    mGates.clear();
    EScene* scene = GetScene();
    for (uint32_t i = 0; i < entries; ++i) {
        EFreeplayGate gate;
        BLWString name;
        int32_t id = -1;
        archive.Read(gate.mOpen);
        archive.Read(gate.mTriggered);
        archive.Read(name);
        archive.Read(id);
        if (archive.IsDamaged()) return false;
        gate.mName = name.ToNarrow();
        // The id is kept only if the scene knows such an object, so the objects have to be in the
        // scene by now, or the gate is left without one (-1).
        gate.mObjectId = id != -1 && scene && scene->FindObject(id) ? id : -1;
        mGates.push_back(gate);
    }

    archive.Read(mLastEventStart);

    // An entry is the id and the group's three values, 16 bytes together.
    if (!FreeplaySaveReadInt(archive, count, 16)) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        EFreeplayFireGroup group;
        archive.Read(id);
        archive.Read(group.mBurning);
        archive.Read(group.mPartlyBurnt);
        archive.Read(group.mObjects);
        if (archive.IsDamaged()) return false;
        mFireGroups.emplace(id, group);
    }

    archive.Read(mEventExtraPause);
    archive.Read(mMaxRunningEvents);

    if (!FreeplaySaveReadInt(archive, count, 8)) return false;
    // The stock goes into this map and not back to the display it was asked from when saving.
    mUnitCounts.clear();
    for (int32_t i = 0; i < count; ++i) {
        BLWString prototype;
        int32_t remaining = 0;
        archive.Read(prototype);
        archive.Read(remaining);
        if (archive.IsDamaged()) return false;
        mUnitCounts.emplace(prototype, remaining);
    }

    // Switched on only after all the lists have been read; a load that fails earlier doesn't get
    // here.
    mMarkersEnabled = true;
    archive.Read(mLoseGrace);
    archive.Read(mLosePending);
    // Covers the single values read since the last list, which have no test of their own.
    return !archive.IsDamaged();
}
