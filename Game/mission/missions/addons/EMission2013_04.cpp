/*
 * Prepares the mission when its map is loaded and carries its state through saving and loading.
 * OnMapLoaded reads the parameter file into members, camera flights and timers, then sorts the
 * map's objects by name into id lists, draws at random who is trapped, and starts the intro
 * flight. The order matters, because the draw needs both the number from the file and the finished
 * lists. Objects are remembered by id rather than by pointer, which lets SerializeTo and
 * SerializeFrom store them; both walk the members in one fixed order. What the save leaves out is
 * read again from the parameter file or rebuilt from the ids.
 */
#include "Game/mission/missions/addons/EMission2013_04.h"

#include "Game/common/archive.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cstring>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

EMission2013_04::EMission2013_04() {
    SetMissionIndex(kMissionIndex);
}

EMission2013_04::~EMission2013_04() = default;

// The flag belongs to the caller and is set before the voice is played, so a second call with the
// same flag does nothing. Two hints that share one flag would therefore silence each other.
void EMission2013_04::HintOnce(bool& flag, const char16_t* id) {
    if (flag) return;
    flag = true;
    PlayHintVoice(id);
}

// The remainder keeps the result below size: a random value of 17 with size 5 gives 2. For size 0
// the answer is 0, which avoids a division by zero but is no valid index, so callers have to rule
// out an empty list first.
size_t EMission2013_04::RandomIndex(size_t size) {
    return size ? size_t(os::rand()) % size : 0;
}

// The display gets the new total and not the step: 20 points followed by 15 shows 35. Changing
// mProgressPercent directly would leave the display behind.
void EMission2013_04::AddProgress(int32_t points) {
    mProgressPercent += points;
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
}

// --- Set-up -----------------------------------------------------------------------------

namespace m1304 {

// The timers whose durations come straight from the parameter file, in the order they are
// added; "M04_sw2013_hint02" and "M04_sw2013_hint03" run from the start.
struct TimerKey {
    // The name under which the timer is registered; the key below is the one looked up in the
    // parameter file.
    const char* timer;
    const char* key;
    float fallback; // the duration when the file cannot be read
};
// The fallbacks are staggered, so without the file the four sounds still get durations of 0, 1, 2
// and 3 seconds instead of falling together.
constexpr TimerKey kActionSounds[] = {{"actionsound1", "StartMagmaActionSound01", 0.0f},
                                      {"actionsound2", "StartMagmaActionSound02", 1.0f},
                                      {"actionsound3", "StartMagmaActionSound03", 2.0f},
                                      {"actionsound4", "StartMagmaActionSound04", 3.0f}};
// Runs parallel to kActionNames: index i ties together a duration key, a timer name and the effect
// list mActionEffectIds[i].
constexpr const char* kActionKeys[5] = {"StartMagmaParticle01", "StartMagmaParticle02",
                                        "StartMagmaParticle03", "StartMagmaParticle04",
                                        "StartMagmaParticle05"};
// These names serve twice, as timer names in ReadParameters and as the text searched for in object
// names by ClassifyMapObjects. Renaming one affects both uses.
constexpr const char* kActionNames[5] = {"action1", "action2", "action3", "action4", "action5"};

// The fallback depends on whether the file was loaded, not on whether the key exists; with a
// loaded file the result is whatever GetFloat returns for that key.
float Value(EMissionInfo& info, bool loaded, const char* key, float fallback) {
    return loaded ? info.GetFloat(key) : fallback;
}

} // namespace m1304

// Handles a missing file in two ways. Members are overwritten only when the file was loaded and
// otherwise keep the values they had, while values needed only in this method come from Value with
// a fallback. Either way all flights and timers are set up, so later code finds them by name.
void EMission2013_04::ReadParameters() {
    using m1304::Value;
    EMissionInfo& info = GetInfo();
    const bool loaded = info.Load(kParameterFile);
    // An unreadable file is reported but does not stop the mission.
    if (!loaded) ConPrintAndLog("?Mission parameters: cannot read %s", kParameterFile);
    if (loaded) {
        mNumBlocked = info.GetInt("NumBlockedPersons");
        mNumTransportPersonsToStart = info.GetInt("NumTransportPersonsToStartMagmapool");
        mTimeAggressiveToWeak = info.GetFloat("TimeMagmapoolAggressivToWeak");
        mTimeWeakToAggressive = info.GetFloat("TimeMagmapoolWeakToAggressiv");
        mIgniteCooldown = info.GetFloat("TimeMagmapoolIgniteCooldown");
    }
    // Kept in a local because it only becomes a timer's duration further down; the same goes for
    // the other values read through Value that do not feed a camera flight.
    const float randomEffect = Value(info, loaded, "TimeMagmapoolRandomEffect", 0.0f);
    const float sendDog = Value(info, loaded, "TimeSendDog", 0.0f);
    const float usingBkf = Value(info, loaded, "TimeUsingBKF", 0.0f);
    const float coolingAfterCutscene = Value(info, loaded, "TimeMagmaCoolingAfterCutScene", 0.0f);
    if (loaded) mTimeMagmaCooling = info.GetFloat("TimeMagmaCooling");
    const float liftWithRhc = Value(info, loaded, "TimeLiftFirstInjureWithRHC", 0.0f);
    if (loaded) {
        mNumBurningObjectsLess = info.GetInt("NumBurningObjectsLess");
        mNumBurningObjectsMany = info.GetInt("NumBurningObjectsMany");
        mSupplyNumInjuredFireFighter = info.GetInt("SupplyNumInjuredFireFighter");
    }
    EMissionCameraFlight& intro = mCameraPaths[kPathIntro];
    EMissionCameraFlight& tower = mCameraPaths[kPathDrillTower];
    EMissionCameraFlight& pool = mCameraPaths[kPathPool];
    EMissionCameraFlight& toPool = mCameraPaths[kPathToPool];
    const float introStart = Value(info, loaded, "CutSceneStart_CameraStartSpeed", 0.0f);
    const float introEnd = Value(info, loaded, "CutSceneStart_CameraEndSpeed", 100.0f);
    const float watchTower = Value(info, loaded, "CutSceneStart_WatchDrillTower", 1.0f);
    const float towerStart = Value(info, loaded, "CutSceneStart_Part2_CamStartSpeed", 10.0f);
    const float towerEnd = Value(info, loaded, "CutSceneStart_Part2_CamEndSpeed", 100.0f);
    const float poolStart = Value(info, loaded, "CutSceneMagmapool_CameraStartSpeed", 0.0f);
    const float poolEnd = Value(info, loaded, "CutSceneMagmapool_CameraEndSpeed", 100.0f);
    if (loaded) mTimeStartAction = info.GetFloat("TimeMagmapoolStartAction");
    const float fountain = Value(info, loaded, "CutSceneMagmapool_StartFountainAnim", 0.0f);
    const float cameraWait = Value(info, loaded, "CutSceneMagmapool_WaitAfterCameraPath", 0.0f);
    // Collected here and turned into timers at the end of the method, where the same index picks
    // the timer's name.
    float actions[5];
    for (int i = 0; i < 5; ++i) actions[i] = Value(info, loaded, m1304::kActionKeys[i], 0.0f);
    float sounds[4];
    for (int i = 0; i < 4; ++i)
        sounds[i] = Value(info, loaded, m1304::kActionSounds[i].key, m1304::kActionSounds[i].fallback);
    if (loaded) {
        mCivilRunStart = info.GetFloat("CivilRun_Start");
        mCivilRunVarianzMin = info.GetFloat("CivilRun_VarianzMin");
        mCivilRunVarianzMax = info.GetFloat("CivilRun_VarianzMax");
        mShakeStartTime = info.GetFloat("CameraShake_Start");
        mShakeDuration = info.GetFloat("CameraShake_Duration");
        mShakePower = info.GetFloat("CameraShake_Power");
    }
    const float toPoolStart = Value(info, loaded, "CS_MPGoto_CameraStartSpeed", 0.0f);
    const float toPoolEnd = Value(info, loaded, "CS_MPGoto_CameraEndSpeed", 50.0f);
    if (loaded) {
        mAchievementMaxBurning = info.GetInt("AchievementMaxBurningObjects");
        mBurningForDerrickProgress = info.GetInt("BurningForDerrickProgress");
        mFailMaxBurning = info.GetInt("FailMaxBurning");
        mFailMaxInjuredPersons = info.GetInt("FailMaxInjuredPersons");
    }

    // The four flights, in the order they are set.
    const auto set = [](EMissionCameraFlight& path, const char16_t* name, float end, float start) {
        // The end speed comes before the start speed in the parameter list. Both are floats, so
        // swapped arguments would compile and make the flight run with its speeds reversed.
        path.mName = BLWString(name);
        path.mSpeed = end;
        path.mStartSpeed = start;
        path.mSkip = false;
        path.mSecondFlag = false;
    };
    set(toPool, u"magmapool0", toPoolEnd, toPoolStart);
    set(intro, u"cutscene", introEnd, introStart);
    set(tower, u"playerstartpos", towerEnd, towerStart);
    set(pool, u"magmapool", poolEnd, poolStart);

    EMissionTimers& timers = GetTimers();
    const auto add = [&](const char* name, int32_t mode, float seconds) {
        timers.AddTimer(BLString(name), mode, seconds);
    };
    add("CameraWatchAtDrillTower", 1, watchTower);
    // The one timer here added with mode 0; the others use 1.
    add("startparticlehigh", 0, randomEffect);
    add("M04_sw2013_hint02", 1, sendDog);
    // This timer and the next hint timer are started at once. The remaining ones are only
    // registered here and need a StartTimer call of their own.
    timers.StartTimer(BLString("M04_sw2013_hint02"));
    add("M04_sw2013_hint03", 1, usingBkf);
    timers.StartTimer(BLString("M04_sw2013_hint03"));
    // Takes the member rather than a local, so without the file the timer gets the value
    // mShakeStartTime already had.
    add("camerashaketimer", 1, mShakeStartTime);
    add("CutsceneMagmapool_camerawait", 1, cameraWait);
    add("CutsceneMagmapool_Startfountain", 1, fountain);
    for (int i = 0; i < 4; ++i) add(m1304::kActionSounds[i].timer, 1, sounds[i]);
    add("M04_sw2013_hint11", 1, liftWithRhc);
    add("M04_sw2013_hint05", 1, coolingAfterCutscene);
    for (int i = 0; i < 5; ++i) add(m1304::kActionNames[i], 1, actions[i]);
}

// ReadParameters has to run before ClassifyMapObjects, which ends by drawing the trapped persons
// and needs mNumBlocked for it. The intro flight comes last, because ReadParameters gives it its
// name and speeds.
void EMission2013_04::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2013_04", 0.0f);
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
    ReadParameters();
    ClassifyMapObjects();
    SetupSupplyHints();
    EScene* scene = GetScene();
    // The pool is entered in the scene's grid by hand. SerializeFrom repeats this after a load,
    // there by the saved id instead of the name.
    if (scene)
        if (auto* pool = dynamic_cast<EGenericObject*>(scene->FindPlainObjectByName("magmapool")))
            scene->GetGrid().AddActor(pool);
    SetPoolAmbience(true, false);
    // A missing cutscene object skips only this call; the flight is played and the state set
    // regardless.
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    mCameraPaths[kPathIntro].Play(true);
    mCutsceneState = kIntroFlight;
}

// One walk over the scene's objects with two separate tests for each. The first chain sorts by
// role and picks one branch at most; the second looks for effect and runaway names and runs
// whatever the first one found. Without a scene nothing is sorted and nobody is drawn.
void EMission2013_04::ClassifyMapObjects() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const int32_t id = object->GetID();
        // The "contains" tests look for the exact text in the narrow name.
        const BLString narrowName = object->GetNarrowName();
        // A null text becomes an empty string, because strstr and strcmp must not be given null.
        // The pointer refers to text held by narrowName, which is why that is a named local that
        // lives as long as the loop pass.
        const char* narrow = narrowName.GetText() ? narrowName.GetText() : "";
        if (NameBegins(object, "BB")) {
            mBlockedCandidateIds.push_back(id);
            // All candidates get the flag here, before it is known who stays; those not drawn are
            // removed from the scene later.
            object->AddFlags(kFlagHiddenUntilFreed);
        } else if (NameBegins(object, "BA")) {
            mBlockedPoolIds.push_back(id);
            object->AddFlags(kFlagHiddenUntilFreed);
        } else if (NameIs(object, "obj_magma")) {
            mMagmaObjectIds.push_back(id);
            // One timer is added for each magma object in the same step, so both lists share their
            // index. Code that adds or removes an entry in one must do it in the other.
            mMagmaIgniteTimers.push_back(0.0f);
        } else if (NameIs(object, "magmapool")) {
            // Holds a single id, so with several objects of this name the last one visited counts.
            mMagmaPoolId = id;
        } else if (NameIs(object, "s2")) {
            mDelayedVehicleIds.push_back(id);
        } else if (NameIs(object, "earthcrack")) {
            mEarthCrackId = id;
        } else {
            // Reached only when none of the names above matched. The text may stand anywhere in
            // the name: "fx_action3" goes to index 2. The break puts an object into one action
            // list at most.
            for (int i = 0; i < 5; ++i)
                if (std::strstr(narrow, m1304::kActionNames[i])) {
                    mActionEffectIds[i].push_back(id);
                    object->StopParticleEffect();
                    break;
                }
        }
        // A new if and not part of the chain above, so an object named "action2_low" lands in both
        // mActionEffectIds[1] and mLowEffectIds. A name with both "low" and "high" counts as low,
        // since that is tested first.
        if (std::strstr(narrow, "low")) {
            mLowEffectIds.push_back(id);
            object->StopParticleEffect();
        } else if (std::strstr(narrow, "high")) {
            mHighEffectIds.push_back(id);
            object->StopParticleEffect();
        } else if (std::strcmp(narrow, "runaway") == 0) {
            // Unlike the two tests above, this one needs the whole name to match, so "runaway2" is
            // not taken.
            mRunawayIds.push_back(id);
        }
    }
    // If the map has no such object, mArenaId keeps its former value.
    if (Actor* arena = scene->FindVirtualObjectByName("magmapoolarena")) mArenaId = arena->GetID();
    // Has to wait until the walk is over, since it draws from the complete lists and also removes
    // persons from the scene being walked.
    ChooseBlockedPersons();
}

// Splits the collected persons into the dog's target, the trapped ones and the rest, and takes the
// rest out of the scene. Both working lists are empty afterwards, which is why the save does not
// contain them.
void EMission2013_04::ChooseBlockedPersons() {
    // A map that lacks the dog's person or enough trapped ones keeps every "BA" person
    // trapped and gives the dog nobody to find: a pick from an empty list has no answer.
    const bool complete =
        !mBlockedCandidateIds.empty() && mNumBlocked >= 0 && size_t(mNumBlocked) <= mBlockedPoolIds.size();
    // With mNumBlocked at 3 and five "BA" persons, three are drawn and two are left over for
    // removal. The size check also means the pool cannot run empty during the draw.
    if (complete) {
        const size_t dog = RandomIndex(mBlockedCandidateIds.size());
        mDogTargetId = mBlockedCandidateIds[dog];
        // Taken out of the list so that the clean-up at the end does not remove the dog's target
        // as well.
        mBlockedCandidateIds.erase(mBlockedCandidateIds.begin() + std::ptrdiff_t(dog));
        for (int32_t i = 0; i < mNumBlocked; ++i) {
            const size_t pick = RandomIndex(mBlockedPoolIds.size());
            mBlockedPersonIds.push_back(mBlockedPoolIds[pick]);
            // Erasing the pick makes this a draw without repeats; otherwise one person could be
            // counted twice among the trapped.
            mBlockedPoolIds.erase(mBlockedPoolIds.begin() + std::ptrdiff_t(pick));
        }
    } else {
        ConPrintAndLog("?Mission map: %zu \"BB\" and %zu \"BA\" persons for %d trapped; all stay",
                       mBlockedCandidateIds.size(), mBlockedPoolIds.size(), mNumBlocked);
        mBlockedPersonIds = mBlockedPoolIds;
        // Emptied because the clean-up below removes everyone still listed here, and in this case
        // the "BA" persons are meant to stay. The "BB" candidates remain listed and are removed.
        mBlockedPoolIds.clear();
    }
    // The draw leaves the ids in random order; from here on the list is ascending.
    std::sort(mBlockedPersonIds.begin(), mBlockedPersonIds.end());
    EScene* scene = GetScene();
    for (std::vector<int32_t>* list : {&mBlockedCandidateIds, &mBlockedPoolIds}) {
        // The front entry is erased whether or not the person was found, so the loop always ends
        // and the lists are emptied even without a scene.
        while (!list->empty()) {
            if (scene)
                if (Actor* person = scene->FindPerson(list->front())) scene->RemoveActor(person);
            list->erase(list->begin());
        }
    }
}

void EMission2013_04::SetupSupplyHints() {
    // The threshold of a row counts only when setThreshold is true; the 0 in the other rows is a
    // filler and is not passed on.
    const struct {
        int32_t type;
        const char16_t* hint;
        bool setThreshold;
        int32_t threshold;
        int32_t replacement;
    } rows[] = {
        {8, u"M04_sw2013_hint_nachschub00", true, 2, 8},
        {200, u"M04_sw2013_hint_nachschub00", true, -1, 200},
        {7, u"M04_sw2013_hint_nachschub01", false, 0, 7},
        {24, u"M04_sw2013_hint_nachschub02", false, 0, 24},
        {22, u"M04_sw2013_hint_nachschub02", false, 0, 24},
        {1, u"M04_sw2013_hint_nachschub05", false, 0, 1},
    };
    for (const auto& row : rows) {
        SetReinforcementHint(row.type, BLWString(row.hint));
        if (row.setThreshold) SetReinforcementThreshold(row.type, row.threshold);
        // The replacement equals the type itself in all rows but one: type 22 is given 24, and it
        // also shares the hint of 24.
        SetReinforcementVehicle(row.type, row.replacement);
    }
}

// --- Saved form -------------------------------------------------------------------------

bool EMission2013_04::SerializeTo(EArchive& a) {
    using namespace missionkit;
    if (!EMission::SerializeTo(a)) return false;
    // From here to the end the order is the file format, and SerializeFrom repeats it member by
    // member.
    a.Write(mDogTargetId);
    WriteIdList(a, mBlockedPersonIds);
    WriteIdList(a, mMagmaObjectIds);
    WriteInts(a, {mArenaId, mMagmaPoolId});
    WriteIdList(a, mDelayedVehicleIds);
    a.Write(mEarthCrackId);
    WriteIdList(a, mCoolerIds);
    // The lists are written without saying how many there are, so the size of mActionEffectIds is
    // part of the format.
    for (const std::vector<int32_t>& list : mActionEffectIds) WriteIdList(a, list);
    WriteIdList(a, mLowEffectIds);
    WriteIdList(a, mHighEffectIds);
    // The count is written as 32 bits without sign and read back the same way, followed by one
    // float per timer. The order is kept, so each timer still belongs to the magma object at its
    // index.
    a.Write(uint32_t(mMagmaIgniteTimers.size()));
    for (float seconds : mMagmaIgniteTimers) a.Write(seconds);
    // The spare flags are written like the others, because leaving one out would shift every value
    // after it.
    WriteBools(a, {mSquadInjuredHintGiven,
                   mWreckHintGiven,
                   mSendDogDone,
                   mLiftWithCraneDone,
                   mCivilianCriticalHintGiven,
                   mCoolingHintGiven,
                   mMagmaDamageHintGiven,
                   mVehicleLostHintGiven,
                   mSquadBurnHintGiven,
                   mLiftWithRopeDone,
                   mFiresLessHintGiven,
                   mFiresManyHintGiven,
                   mFiresOutBonusGiven,
                   mDerrickFireBonusGiven,
                   mDogRescueBonusGiven,
                   mRescueBonusGiven,
                   mBlockedDoneMessageGiven,
                   mSpareFlag,
                   mFiresOutMessageGiven,
                   mSpareFlag2});
    WriteIdList(a, mRunawayIds);
    WriteFloats(a, {mCivilRunStart, mCivilRunVarianzMin, mCivilRunVarianzMax});
    WriteInts(a, {mInjuredFirefighterCount, mSupplyNumInjuredFireFighter, mNumBurningObjectsLess,
                  mNumBurningObjectsMany});
    WriteBools(a, {mFireObjectiveAdded, mRescueHeliCalled});
    WriteFloats(a, {mCoolingTime, mTimeAggressiveToWeak, mWeakTime, mTimeWeakToAggressive, mReservedTime,
                    mTimeMagmaCooling, mTimeStartAction});
    a.Write(mSucceeded);
    WriteInts(a, {mProgressPercent, mNumTransportPersonsToStart});
    WriteBools(a, {mMagmaPhase, mPoolAggressive});
    WriteInts(a, {mInjuredAtStart, mNumBlocked, mBlockedRemaining, mBurningForDerrickProgress});
    a.Write(mAchievementPossible);
    WriteInts(a, {mAchievementMaxBurning, mFailReason});
    WriteBools(a, {mFailCivilianDied, mFailSquadDied, mFailNoAmbulance, mFailNoMedics, mFailNoTechVehicle,
                   mFailTooManyFires, mFailTooManyInjured});
    WriteInts(a, {mFailMaxBurning, mFailMaxInjuredPersons});
    for (EMissionCameraFlight& path : mCameraPaths) path.SerializeTo(a);
    a.Write(mCutsceneState);
    WriteFloats(a, {mShakeStartTime, mShakeDuration, mShakePower});
    return !a.HasWriteFailed();
}

bool EMission2013_04::SerializeFrom(EArchive& a) {
    using namespace missionkit;
    if (!EMission::SerializeFrom(a)) return false;
    // The two working lists are not in the save, so anything left from an earlier set-up is
    // dropped here.
    mBlockedCandidateIds.clear();
    mBlockedPoolIds.clear();
    ReadInts(a, {&mDogTargetId});
    // Damage is tested before a list is read, so that no list is started on an archive where the
    // preceding plain values already failed. The same pattern recurs down to the camera flights.
    if (a.IsDamaged() || !ReadIdList(a, mBlockedPersonIds) || !ReadIdList(a, mMagmaObjectIds)) return false;
    ReadInts(a, {&mArenaId, &mMagmaPoolId});
    if (a.IsDamaged() || !ReadIdList(a, mDelayedVehicleIds)) return false;
    ReadInts(a, {&mEarthCrackId});
    if (a.IsDamaged() || !ReadIdList(a, mCoolerIds)) return false;
    for (std::vector<int32_t>& list : mActionEffectIds)
        if (a.IsDamaged() || !ReadIdList(a, list)) return false;
    if (a.IsDamaged() || !ReadIdList(a, mLowEffectIds) || !ReadIdList(a, mHighEffectIds)) return false;
    uint32_t count = 0;
    a.Read(count);
    // Four bytes a timer: a count beyond what remains is refused before anything is made.
    if (a.IsDamaged() || int64_t(count) * 4 > int64_t(a.GetRemainingBytes())) return false;
    mMagmaIgniteTimers.assign(count, 0.0f);
    for (float& seconds : mMagmaIgniteTimers) a.Read(seconds);
    ReadBools(a, {&mSquadInjuredHintGiven,
                  &mWreckHintGiven,
                  &mSendDogDone,
                  &mLiftWithCraneDone,
                  &mCivilianCriticalHintGiven,
                  &mCoolingHintGiven,
                  &mMagmaDamageHintGiven,
                  &mVehicleLostHintGiven,
                  &mSquadBurnHintGiven,
                  &mLiftWithRopeDone,
                  &mFiresLessHintGiven,
                  &mFiresManyHintGiven,
                  &mFiresOutBonusGiven,
                  &mDerrickFireBonusGiven,
                  &mDogRescueBonusGiven,
                  &mRescueBonusGiven,
                  &mBlockedDoneMessageGiven,
                  &mSpareFlag,
                  &mFiresOutMessageGiven,
                  &mSpareFlag2});
    if (a.IsDamaged() || !ReadIdList(a, mRunawayIds)) return false;
    ReadFloats(a, {&mCivilRunStart, &mCivilRunVarianzMin, &mCivilRunVarianzMax});
    ReadInts(a, {&mInjuredFirefighterCount, &mSupplyNumInjuredFireFighter, &mNumBurningObjectsLess,
                 &mNumBurningObjectsMany});
    ReadBools(a, {&mFireObjectiveAdded, &mRescueHeliCalled});
    ReadFloats(a, {&mCoolingTime, &mTimeAggressiveToWeak, &mWeakTime, &mTimeWeakToAggressive, &mReservedTime,
                   &mTimeMagmaCooling, &mTimeStartAction});
    ReadBools(a, {&mSucceeded});
    ReadInts(a, {&mProgressPercent, &mNumTransportPersonsToStart});
    ReadBools(a, {&mMagmaPhase, &mPoolAggressive});
    ReadInts(a, {&mInjuredAtStart, &mNumBlocked, &mBlockedRemaining, &mBurningForDerrickProgress});
    ReadBools(a, {&mAchievementPossible});
    ReadInts(a, {&mAchievementMaxBurning, &mFailReason});
    ReadBools(a, {&mFailCivilianDied, &mFailSquadDied, &mFailNoAmbulance, &mFailNoMedics, &mFailNoTechVehicle,
                  &mFailTooManyFires, &mFailTooManyInjured});
    ReadInts(a, {&mFailMaxBurning, &mFailMaxInjuredPersons});
    // Each flight reads its own part, and the first failure ends the load before the next one is
    // touched.
    for (EMissionCameraFlight& path : mCameraPaths)
        if (a.IsDamaged() || !path.SerializeFrom(a)) return false;
    ReadInts(a, {&mCutsceneState});
    ReadFloats(a, {&mShakeStartTime, &mShakeDuration, &mShakePower});
    // The last test comes before the scene is touched, so a damaged save adds nothing to the grid.
    if (a.IsDamaged()) return false;
    // The ignite cooldown is not saved: the shipped file gives it again, as at the start.
    EMissionInfo& info = GetInfo();
    // If the file cannot be loaded, the cooldown keeps its present value and the load still
    // succeeds.
    if (info.Load(kParameterFile)) mIgniteCooldown = info.GetFloat("TimeMagmapoolIgniteCooldown");
    // The pool is looked up only now, because its id has just been read. If the id leads to no
    // such object, the steps inside are skipped without failing the load.
    if (auto* pool = Resolve<EGenericObject>(mMagmaPoolId)) {
        if (EScene* scene = GetScene()) scene->GetGrid().AddActor(pool);
        // Set again only when the save was made in the magma phase, and only if the pool has an
        // entity to carry the setting.
        if (mMagmaPhase && pool->mEntity) pool->mEntity->SetTraceAccuracy(2);
    }
    return true;
}
