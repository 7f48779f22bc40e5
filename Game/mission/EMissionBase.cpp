/*
 * Runs the shared state of a mission and keeps track of which mission is current. A mission built
 * while a game state exists registers itself as the running one, and screen output goes through a
 * replaceable display object that is never null. On each step, Update moves the countdown and the
 * timers, while PreUpdate reports the objects of active triggers. Saving and loading walk the same
 * fields in the same order, with one section that depends on the archive version, so the two must
 * be changed together.
 */
#include "Game/mission/EMission.h"

#include "Game/common/archive.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionStatisticNames.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/variable.h"

#include <climits>
#include <cstdio>

namespace {

EMission* gRunningMission = nullptr;

EMissionDisplay gSilentDisplay;
// Starts at the silent display and returns to it when null is set, so callers use
// GetMissionDisplay() without a null check.
EMissionDisplay* gDisplay = &gSilentDisplay;

// The navigator shows the countdown at this fixed rate, whatever the step rate.
constexpr int kCountdownDisplayTicks = 20;

// Milliseconds of one simulation step.
uint32_t StepMilliseconds() {
    // Prefers the step time of the current game state and falls back to the tick rate when there
    // is none. The result is cut to whole milliseconds: 30 ticks per second give 33, not 33.3.
    // With neither source, or a step that is not positive, it is 0.
    float step = 0.0f;
    if (GameState* game = GameState::Current())
        step = game->GetStepTime();
    else if (GetTicksPerSecond() > 0)
        step = 1.0f / float(GetTicksPerSecond());
    return step > 0.0f ? uint32_t(step * 1000.0f) : 0u;
}

} // namespace

EMission* GetRunningMission() {
    return gRunningMission;
}

void SetRunningMission(EMission* mission) {
    gRunningMission = mission;
}

EMissionDisplay* GetMissionDisplay() {
    return gDisplay;
}

void SetMissionDisplay(EMissionDisplay* display) {
    gDisplay = display ? display : &gSilentDisplay;
}

// --- Life -----------------------------------------------------------------------------

EMission::EMission() {
    // The qualified call names the base version on purpose: during base construction no derived
    // override could run anyway. It must come first, since it gives the members their starting
    // values.
    EMission::Reset();
    // Without a game state the mission is still built, but it neither becomes the running one nor
    // clears the mission result.
    if (GameState* game = GameState::Current()) {
        SetRunningMission(this);
        game->SetMissionResult(0);
    }
    SetGameSpeed(1.0f);
    GetMissionDisplay()->RefreshGameSpeedWindow();
    GetMissionDisplay()->CloseDialog();
}

EMission::~EMission() {
    // Clears the global pointer only if it still refers to this object, so destroying an old
    // mission after its successor was built leaves the successor registered.
    if (GetRunningMission() == this) SetRunningMission(nullptr);
}

// Restores the starting values and replaces the cutscene. The statistics, objectives, timers and
// reinforcements are not touched here.
void EMission::Reset() {
    mStarted = false;
    mForcedResult = 0;
    mMoney = kFullMoney;
    mCountdownTicks = 0;
    mCountdownRunning = false;
    mMissionIndex = -1;
    mInputLock = false;
    // The markers-hidden slot is skipped, so its flag survives a reset.
    for (int i = 0; i < kTextSlotCount; ++i)
        if (i != kMarkersHiddenSlot) mTextSlots[i].mFlag = false;
    // A failed nothrow allocation leaves the pointer null, as Shutdown does, which is why the
    // letterbox methods test it before use.
    mCutscene.reset(new (std::nothrow) ECutscene(this));
}

void EMission::Shutdown() {
    mCutscene.reset();
}

// --- Steps ----------------------------------------------------------------------------

void EMission::Update() {
    if (mCountdownRunning) {
        --mCountdownTicks;
        // Integer divisions split the ticks into whole units. For example, 73220 ticks give 3661
        // seconds, 61 minutes and 1 hour, shown as "01:01:01".
        const int seconds = mCountdownTicks / kCountdownDisplayTicks;
        const int minutes = seconds / 60;
        const int hours = minutes / 60;
        char text[48];
        std::snprintf(text, sizeof text, "%02i:%02i:%02i", hours, minutes % 60, seconds % 60);
        GetMissionDisplay()->SetCountdownText(text);
        if (mCountdownRunning && mCountdownTicks == 0) {
            OnCountdownExpired();
            mCountdownRunning = false;
        }
    }
    // Timers advance on every update, whether or not a countdown runs, and after the expiry hook
    // has had its turn.
    mTimers.Update(this, StepMilliseconds());
}

// A negative id, an absent scene and an object that is not found all give 0, the same as an object
// whose scan value is 0.
int EMission::GetDroneScanState(int32_t objectId) {
    EScene* scene = GetScene();
    EGenericObject* object = scene && objectId >= 0 ? scene->FindObject(objectId) : nullptr;
    return object ? GetScanValue(object) : 0;
}

void EMission::PreUpdate() {
    EScene* scene = GetScene();
    if (!scene) return;
    // A hook may add or remove triggers; the walk keeps removed nodes until it ends.
    scene->mTriggers.Lock();
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n)) {
        auto* trigger = static_cast<ETrigger*>(n->value);
        if (trigger && trigger->mActive) ReportTriggerObjects(trigger);
    }
    // Every Lock needs this Unlock, so a new early exit from the loop must still pass through
    // here.
    scene->mTriggers.Unlock();
}

// --- Cinema bars -----------------------------------------------------------------------

void EMission::BeginLetterbox(float duration) {
    if (mCutscene) mCutscene->BeginLetterbox(duration);
    // The hardware cursor is the system's; only the program's own cursor is moved.
    if (!GetMissionDisplay()->UsesHardwareCursor()) GetMissionDisplay()->CenterCursor();
}

void EMission::EndLetterbox(float duration) {
    if (mCutscene) mCutscene->EndLetterbox(duration, false, 3.0f);
}

// --- Hooks with a base behaviour --------------------------------------------------------

int EMission::OnPathEndReached(EPath* path, EGenericObject* /*object*/) {
    // Returns 1 only for a path that is marked for deletion at its end and has type 0 or 1; a null
    // path or any other type gives 0.
    if (!path) return 0;
    return path->mDeleteAtEnd && (path->mPathType == 0 || path->mPathType == 1) ? 1 : 0;
}

// --- Money and countdown ---------------------------------------------------------------

void EMission::SetMoney(int32_t amount) {
    mMoney = amount;
    GetMissionDisplay()->RefreshMoney();
}

void EMission::SpendMoney(int32_t amount) {
    // With the cheat on, neither the balance nor its display changes. Otherwise the amount is
    // subtracted with no check of funds, so a caller that cares must compare first.
    if (cheat_endlessmoney.GetBool()) return;
    mMoney -= amount;
    GetMissionDisplay()->RefreshMoney();
}

void EMission::StartCountdown(int seconds) {
    // Held to the 32-bit range: a long countdown must not wrap into a negative one.
    const int64_t ticks = int64_t(seconds) * int64_t(GetTicksPerSecond());
    mCountdownTicks = int32_t(ticks > INT32_MAX ? INT32_MAX : ticks < INT32_MIN ? INT32_MIN : ticks);
    mCountdownRunning = true;
}

// Uses the real tick rate, not the navigator's fixed one, so at other rates the two can differ.
// Part seconds are dropped: 59 ticks at 20 per second give 2. A rate of zero or less gives 0
// instead of a division by zero.
int EMission::GetCountdownSeconds() const {
    const int tps = GetTicksPerSecond();
    return tps > 0 ? mCountdownTicks / tps : 0;
}

void EMission::SetCountdownDisplay(float a, float b, float c) {
    GetMissionDisplay()->SetCountdownDisplay(a, b, c);
}

// --- Saved form ------------------------------------------------------------------------

bool EMission::SerializeTo(EArchive& archive) {
    archive.Write(int32_t(mStatisticNames.GetCount()));
    for (auto* n = mStatisticNames.First(); n; n = mStatisticNames.Next(n)) {
        archive.Write(n->key);
        archive.Write(n->value);
    }
    archive.Write(int32_t(mStatisticValues.GetCount()));
    for (auto* n = mStatisticValues.First(); n; n = mStatisticValues.Next(n)) {
        archive.Write(n->key);
        archive.Write(n->value);
    }
    if (!mObjectives.SerializeTo(archive)) return false;
    if (!mTimers.SerializeTo(archive)) return false;
    archive.Write(mMissionIndex);
    archive.Write(mForcedResult);
    archive.Write(mMoney);
    // An archive of an older version has no list, as its reader expects.
    if (archive.GetVersion() >= kReinforcementVersion) {
        archive.Write(int32_t(mReinforcements.size()));
        for (const EReinforcementRequest& r : mReinforcements) {
            archive.Write(r.mVehicleType);
            archive.Write(r.mDone);
            archive.Write(r.mCounter);
            archive.Write(r.mThreshold);
            archive.Write(r.mKey);
        }
    }
    archive.Write(mCountdownTicks);
    archive.Write(mCountdownRunning);
    // The flags and fail conditions are written without a count, so the loading mission must
    // already hold lists of the same length, or every later read shifts.
    for (const EMissionFlag& flag : mFlagList) {
        archive.Write(flag.mSet);
        archive.Write(flag.mValue);
    }
    for (const EMissionFailCondition& condition : mFailList) {
        archive.Write(condition.mRaised);
        archive.Write(condition.mValue);
    }
    return true;
}

// Most fields are read straight into the mission, so a false return can leave it partly loaded.
// The damage checks inside the loops also stop a huge count from running on after the data has
// ended.
bool EMission::SerializeFrom(EArchive& archive) {
    // Counts come from the file: entries are read one by one and nothing is reserved
    // for them, so a count beyond the data ends at the first missing entry.
    auto readCount = [&archive](int32_t& count) {
        count = 0;
        archive.Read(count);
        return !archive.IsDamaged() && count >= 0;
    };
    int32_t count = 0;
    if (!readCount(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        BLString name;
        int32_t value = 0;
        archive.Read(name);
        archive.Read(value);
        if (archive.IsDamaged()) return false;
        // A name that is already present keeps its current value; the archived one is read only to
        // move past it. The hash map below follows the same rule.
        if (!mStatisticNames.Find(name)) mStatisticNames.Insert(name, value);
    }
    if (!readCount(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t hash = 0;
        int32_t value = 0;
        archive.Read(hash);
        archive.Read(value);
        if (archive.IsDamaged()) return false;
        if (!mStatisticValues.Find(hash)) mStatisticValues.Insert(hash, value);
    }
    if (!mObjectives.SerializeFrom(archive)) return false;
    if (!mTimers.SerializeFrom(archive)) return false;
    archive.Read(mMissionIndex);
    archive.Read(mForcedResult);
    archive.Read(mMoney);
    if (archive.IsDamaged()) return false;
    if (archive.GetVersion() >= kReinforcementVersion) {
        if (!readCount(count)) return false;
        // Built apart from the member, so damage in the middle of this section leaves the present
        // list as it was.
        std::vector<EReinforcementRequest> requests;
        for (int32_t i = 0; i < count; ++i) {
            EReinforcementRequest r;
            archive.Read(r.mVehicleType);
            archive.Read(r.mDone);
            archive.Read(r.mCounter);
            archive.Read(r.mThreshold);
            archive.Read(r.mKey);
            if (archive.IsDamaged()) return false;
            requests.push_back(r);
        }
        // The hint ids are not saved: records that stay keep theirs.
        for (size_t i = 0; i < requests.size() && i < mReinforcements.size(); ++i)
            requests[i].mHintId = mReinforcements[i].mHintId;
        mReinforcements = std::move(requests);
    }
    archive.Read(mCountdownTicks);
    archive.Read(mCountdownRunning);
    // Fills the existing entries in place; the lists must have been set up before loading, since
    // their lengths are not in the archive.
    for (EMissionFlag& flag : mFlagList) {
        archive.Read(flag.mSet);
        archive.Read(flag.mValue);
    }
    for (EMissionFailCondition& condition : mFailList) {
        archive.Read(condition.mRaised);
        archive.Read(condition.mValue);
    }
    return !archive.IsDamaged();
}

// Stores a count and then the values, the layout ReadIntList expects.
void EMission::WriteIntList(EArchive& archive, const std::vector<int32_t>& list) {
    archive.Write(int32_t(list.size()));
    for (int32_t value : list) archive.Write(value);
}

// The old content is dropped first. On failure the list holds the values read before the damage,
// so callers must check the result before using it.
bool EMission::ReadIntList(EArchive& archive, std::vector<int32_t>& list) {
    list.clear();
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        archive.Read(value);
        if (archive.IsDamaged()) return false;
        list.push_back(value);
    }
    return true;
}

void EMission::WriteBoolList(EArchive& archive, const std::vector<bool>& list) {
    archive.Write(int32_t(list.size()));
    for (bool value : list) archive.Write(value);
}

// Same layout and failure behaviour as ReadIntList. Values pass through a plain bool because the
// elements of std::vector<bool> are packed and cannot be bound to a bool reference.
bool EMission::ReadBoolList(EArchive& archive, std::vector<bool>& list) {
    list.clear();
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        bool value = false;
        archive.Read(value);
        if (archive.IsDamaged()) return false;
        list.push_back(value);
    }
    return true;
}
