/*
 * Judges the mission. The event handlers turn injuries, deaths, wrecks, crane lifts and player
 * commands into flags and counters, and CheckResult reads these together with the game's
 * statistics to update the objectives, start the magma sequence and decide the outcome.
 * AddObjectives has to run first, since it stores the starting counts that the later sums build
 * on. Failure flags are not acted on where they are raised but become mFailReason in CheckResult,
 * which the text methods then translate. Success takes a detour through the progress window, whose
 * closing sets mSucceeded.
 */
#include "Game/mission/EAchievements.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cstring>

using missionkit::Resolve;

namespace m1304events {

const BLString kObjectiveBlocked("MX04_OBJECTIVE_01");
const BLString kObjectiveRescued("MX04_OBJECTIVE_02");
const BLString kObjectiveFires04("MX04_OBJECTIVE_03");

// Vehicle type codes the rules name.
constexpr int32_t kTechnicalType = 1;
constexpr int32_t kEngineType = 2;
constexpr int32_t kRescueType = 7;
constexpr int32_t kTankerType = 8;
constexpr int32_t kRescueHelicopterType = 22;
constexpr int32_t kAmbulanceType = 24;
constexpr int32_t kFoamTankerType = 200;

bool Lists(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace m1304events

using namespace m1304events;

// Counted afresh for each caller, unlike mBlockedRemaining, which starts from this figure and is
// then lowered by OnLoadLiftedByCrane.
int32_t EMission2013_04::GetTrappedInjured() const {
    return missionkit::CountTrappedInjured(*this);
}

void EMission2013_04::AddObjectives() {
    EObjectiveList& objectives = GetObjectives();
    // mNumBlocked stays as the total while mBlockedRemaining falls, and the difference of the two
    // is the progress shown.
    mNumBlocked = mBlockedRemaining = GetTrappedInjured();
    objectives.AddWithCounts(kObjectiveBlocked, 0, mNumBlocked);
    mInjuredAtStart = GetStatistic("Injured Persons");
    objectives.AddWithCounts(kObjectiveRescued, 0, mInjuredAtStart);
}

// Never refuses a fire. The question serves as a signal: the first one adds the fire objective,
// and each one checks the limit on burning houses and objects. Burning vehicles do not count
// towards that limit.
bool EMission2013_04::MayIgnite(EGenericObject* /*parent*/, EFireObject* /*fire*/) {
    if (!mFireObjectiveAdded) {
        mFireObjectiveAdded = true;
        GetObjectives().Add(kObjectiveFires04);
    }
    if (GetStatistic("Burning Houses") + GetStatistic("Burning Objects") >= mFailMaxBurning)
        mFailTooManyFires = true;
    return true;
}

void EMission2013_04::OnPersonInjured(EPerson* person) {
    if (!person) return;
    if (person->GetRoleType() == EPerson::kRoleSquad) {
        HintOnce(mSquadInjuredHintGiven, u"M04_sw2013_hint00");
        // The count rises only for firefighters, because the increment comes after the && test.
        // With a threshold of 5 the fifth injury brings a vehicle and the count returns to 0;
        // whatever the threshold, each further vehicle takes five more injuries.
        if (person->IsFirefighter() && ++mInjuredFirefighterCount >= mSupplyNumInjuredFireFighter) {
            // Five come off the count, whatever the threshold.
            mInjuredFirefighterCount -= 5;
            BringInVehicleOfType(kRescueType);
            PlayHintVoice(u"M04_sw2013_hint_nachschub03");
        }
        mAchievementPossible = false;
    }
    // Looks for fit helpers among the others. The person just hurt is left out by identity, so the
    // result does not depend on the life state it shows at this moment.
    bool healerLeft = false, bearerLeft = false;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* other = dynamic_cast<EPerson*>(n->value);
            if (!other || other == person || other->mLifeState >= EPerson::kInjured) continue;
            if (other->CanHeal())
                healerLeft = true;
            else if (other->IsStretcherBearer())
                bearerLeft = true;
        }
    // Healers and stretcher bearers are both needed, so losing either kind counts as long as
    // somebody is injured. The first time a rescue helicopter is called in; a later injury that
    // still finds one kind missing fails the mission.
    if ((!healerLeft || !bearerLeft) && GetStatistic("Injured Persons") > 0) {
        if (mRescueHeliCalled) {
            mFailNoMedics = true;
        } else {
            mRescueHeliCalled = true;
            BringInVehicleOfType(kRescueHelicopterType);
            PlayHintVoice(u"M04_sw2013_hint_nachschub04");
        }
    }
    if (GetStatistic("Person injuries") >= mFailMaxInjuredPersons) mFailTooManyInjured = true;
}

void EMission2013_04::OnPersonDied(EPerson* person) {
    if (!person) return;
    if (person->GetRoleType() == EPerson::kRoleCivilian) mFailCivilianDied = true;
    if (person->GetRoleType() == EPerson::kRoleSquad) mFailSquadDied = true;
}

void EMission2013_04::OnPersonLifeBelow15(EPerson* person) {
    if (person && person->GetRoleType() == EPerson::kRoleCivilian)
        HintOnce(mCivilianCriticalHintGiven, u"M04_sw2013_hint04");
}

void EMission2013_04::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (vehicle->GetVehicleType() == kEngineType) {
        HintOnce(mWreckHintGiven, u"M04_sw2013_hint01");
        mAchievementPossible = false;
    }
    // Checks whether the remaining vehicles can still finish the job. The wreck itself, hidden
    // vehicles and defective ones do not count, and a rescue helicopter serves as well as an
    // ambulance.
    bool ambulanceLeft = false, technicalLeft = false;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* other = dynamic_cast<EVehicle*>(n->value);
            if (!other || other == vehicle || other->mHidden || other->mDefective) continue;
            const int32_t type = other->GetVehicleType();
            if (type == kRescueHelicopterType || type == kAmbulanceType) ambulanceLeft = true;
            if (type == kTechnicalType) technicalLeft = true;
        }
    // Losing the last vehicle of a kind is fatal only while someone needs it: an injured person
    // for the ambulance, a trapped one for the technical vehicle.
    if (!ambulanceLeft && GetStatistic("Injured Persons") > 0) mFailNoAmbulance = true;
    if (!technicalLeft && GetTrappedInjured() > 0) mFailNoTechVehicle = true;
}

void EMission2013_04::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn)) PlayHintVoice(u"HINT_M11_SUPPLY_06");
}

// The returned name is empty in every case; the method matters for its side effect of counting
// losses and sending a replacement. UpdateAggressivePool calls it for that reason before it blows
// up a vehicle.
BLString EMission2013_04::GetWreckEffectName(EVehicle* vehicle) {
    if (!vehicle) return BLString();
    const int32_t type = vehicle->GetVehicleType();
    NotifyReinforcement(type);
    // A tanker and a foam tanker lost together are replaced by one tanker.
    if ((type == kTankerType || type == kFoamTankerType) &&
        GetReinforcementCounter(kFoamTankerType) + GetReinforcementCounter(kTankerType) >= 2) {
        PlayHintVoice(GetReinforcementHint(kTankerType).GetText());
        BringInVehicleOfType(kTankerType);
        // Both counters are reset, or the next single loss would find the sum still at 2 and bring
        // another tanker. Two losses of the same type also reach the sum.
        ResetReinforcementCounter(kTankerType);
        ResetReinforcementCounter(kFoamTankerType);
    }
    return BLString();
}

// Notes what the player has already done without help, so that the matching hint is not given any
// more.
void EMission2013_04::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                         EGenericObject* target) {
    if (!command) return;
    if (std::strcmp(command, "SendDog") == 0 && !mSendDogDone) {
        mSendDogDone = true;
        GetTimers().RemoveTimer(BLString("M04_sw2013_hint02"));
    } else if (std::strcmp(command, "LiftWithCrane") == 0 && !mLiftWithCraneDone) {
        mLiftWithCraneDone = true;
        GetTimers().RemoveTimer(BLString("M04_sw2013_hint03"));
    } else if (std::strcmp(command, "LiftWithRope") == 0 && !mLiftWithRopeDone && mMagmaPhase) {
        auto* arena = Resolve<EVirtualObject>(mArenaId);
        if (!arena) return;
        // The list of actors inside is brought up to date before the search. Only a rope lift of a
        // person within the arena counts; the hint's timer keeps running, but the flag silences
        // it.
        arena->Refresh(kRopeLiftMask);
        if (target && dynamic_cast<EPerson*>(target) &&
            std::find(arena->mInside.begin(), arena->mInside.end(), static_cast<Actor*>(target)) !=
                arena->mInside.end())
            mLiftWithRopeDone = true;
    }
}

void EMission2013_04::OnPersonDelivered(EVehicle* /*vehicle*/, EPerson* person) {
    if (!person || mDogTargetId < 0 || person->GetID() != mDogTargetId || mDogRescueBonusGiven) return;
    mDogRescueBonusGiven = true;
    // The bonuses add up to 100: 30 here, and in CheckResult 25 for the fires, 25 for the rescue
    // and 20 for the derrick.
    AddProgress(30);
}

void EMission2013_04::OnLoadLiftedByCrane(EGenericObject* load) {
    // The crane holds the enclosing object, not the person, so the person is asked from the load.
    // A load that encloses nobody changes nothing.
    EPerson* person = load ? load->GetEnclosedPerson() : nullptr;
    if (!person) return;
    --mBlockedRemaining;
    person->RemoveFlags(kFlagHiddenUntilFreed);
    const int32_t id = person->GetID();
    if (id == mDogTargetId || Lists(mBlockedPersonIds, id)) person->Show();
}

void EMission2013_04::OnProgress2013Closed() {
    // The win is only noted here. CheckResult reports it on its next call, unless a failure has
    // come up by then.
    mSucceeded = true;
}

// Returns 2 for a lost mission, 1 for a won one and 0 to go on. The objectives are updated first,
// then failure is tested, then success, so a raised failure beats a confirmed win.
int EMission2013_04::CheckResult() {
    EObjectiveList& objectives = GetObjectives();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // Nothing is counted before AddObjectives has run. With nobody trapped at the start, the
    // remaining count is 0 and the objective is done at the first check.
    if (objectives.Find(kObjectiveBlocked) && !objectives.IsDone(kObjectiveBlocked)) {
        objectives.SetCount(kObjectiveBlocked, mNumBlocked - mBlockedRemaining);
        if (mBlockedRemaining == 0) {
            if (!mBlockedDoneMessageGiven) {
                mBlockedDoneMessageGiven = true;
                PlaySupervisorMessage(u"M04_sw2013_superv_obj01");
            }
            objectives.SetDone(kObjectiveBlocked, true);
        }
    }
    const int burningVehicles = GetStatistic("Burning Vehicles");
    const int burningObjects = GetStatistic("Burning Objects");
    const int burningHouses = GetStatistic("Burning Houses");
    const int burningAll = burningVehicles + burningObjects + burningHouses;
    if (mMagmaPhase) {
        // The objective can open again: a new fire sets it back to not done below. Message and
        // bonus have flags of their own so that they come just once.
        if (burningAll == 0 && mCutsceneState == kNoCutscene) {
            objectives.SetDone(kObjectiveFires04, true);
            if (!mFiresOutMessageGiven) {
                mFiresOutMessageGiven = true;
                PlaySupervisorMessage(u"M04_sw2013_superv_obj03b");
            }
            if (!mFiresOutBonusGiven) {
                mFiresOutBonusGiven = true;
                AddProgress(25);
            }
        } else {
            objectives.SetDone(kObjectiveFires04, false);
        }
    }
    if (burningObjects + burningHouses >= mNumBurningObjectsLess)
        HintOnce(mFiresLessHintGiven, u"M04_sw2013_hint12");
    if (burningObjects + burningHouses >= mNumBurningObjectsMany)
        HintOnce(mFiresManyHintGiven, u"M04_sw2013_hint13");
    // The game's count of the injured leaves out those still under their rubble, and the
    // injured in view when the objectives came did not include them: the trapped belong to
    // the total from the start and stay open until the crane has lifted their load, after
    // which the game counts them itself until they are carried off. Counted from the game's
    // figures alone, a freed person would never be rescued and the pool would never come.
    const bool trappedCounted = objectives.Find(kObjectiveBlocked) != nullptr;
    const int trappedAll = trappedCounted ? std::max(0, mNumBlocked) : 0;
    const int trappedStill = trappedCounted ? std::clamp(mBlockedRemaining, 0, trappedAll) : 0;
    // Example with 5 injured in view and 3 trapped: the total is 8 and open is 5 + 3, so 0 are
    // rescued. When the crane frees one, open becomes 6 + 2 and rescued stays 0; once that person
    // is carried off, open is 5 + 2 and rescued is 1. New injuries raise both total and open.
    const int total = GetStatistic("Person injuries") + mInjuredAtStart + trappedAll;
    const int open = GetStatistic("Injured Persons") + trappedStill;
    const int rescued = total - open;
    objectives.SetCount(kObjectiveRescued, rescued);
    objectives.SetTotal(kObjectiveRescued, total);
    if (rescued >= mNumTransportPersonsToStart && !mMagmaPhase && mCutsceneState == kNoCutscene)
        StartPoolApproach();
    if (objectives.Find(kObjectiveRescued)) {
        if (!objectives.IsDone(kObjectiveRescued) && open == 0) {
            objectives.SetDone(kObjectiveRescued, true);
            PlaySupervisorMessage(u"M04_sw2013_superv_obj02");
            // Finishing before the magma phase brings the message but no points. A new injury
            // reopens the objective below, and completing it again in the magma phase can then
            // earn them.
            if (!mRescueBonusGiven && mMagmaPhase) {
                mRescueBonusGiven = true;
                AddProgress(25);
            }
        }
        if (open > 0) objectives.SetDone(kObjectiveRescued, false);
    }
    // Burning vehicles count here, unlike in the limit for the derrick bonus below, and one moment
    // above the limit is enough to lose the achievement.
    if (burningAll > mAchievementMaxBurning) mAchievementPossible = false;
    if (burningObjects + burningHouses <= mBurningForDerrickProgress && mMagmaPhase &&
        mCutsceneState == kNoCutscene && !mDerrickFireBonusGiven) {
        mDerrickFireBonusGiven = true;
        AddProgress(20);
    }
    const struct {
        bool raised;
        int32_t reason;
    } flags[] = {{mFailCivilianDied, 1},  {mFailSquadDied, 2},    {mFailNoAmbulance, 3},   {mFailNoMedics, 4},
                 {mFailNoTechVehicle, 3}, {mFailTooManyFires, 5}, {mFailTooManyInjured, 6}};
    // The last raised flag in the table wins: a dead civilian together with too many fires gives
    // reason 5. A missing ambulance and a missing technical vehicle share reason 3.
    for (const auto& flag : flags)
        if (flag.raised) mFailReason = flag.reason;
    // While an achievement is on display the failure waits; mFailReason is kept, so a later call
    // reports it.
    if (mFailReason > 0 && !display->IsAchievementShowing()) {
        display->SetMusicLevel(0.3f);
        return 2;
    }
    if (mSucceeded) return 1;
    if (objectives.AreAllDone() && mMagmaPhase && mCutsceneState == kNoCutscene) {
        EAchievements* achievements = GetAchievements();
        if (mAchievementPossible && achievements && !achievements->IsAchieved(kAchievement)) {
            // Clearing the flag lets the next call pass this branch and go on to the progress
            // window, which in turn waits until the achievement is no longer showing.
            mAchievementPossible = false;
            missionkit::AwardOnce(kAchievement);
            return 0;
        }
        if (!display->IsAchievementShowing()) {
            display->SetMusicLevel(0.5f);
            display->ShowProgress2013(3);
        }
    }
    return 0;
}

BLWString EMission2013_04::GetFailureTextId() {
    switch (mFailReason) {
        case 1: return BLWString(u"M04_sw2013_fail01");
        case 2: return BLWString(u"M04_sw2013_fail02");
        case 3: return BLWString(u"M04_sw2013_fail03");
        case 4: return BLWString(u"M04_sw2013_fail04");
        case 5: return BLWString(u"M04_sw2013_fail05");
        case 6: return BLWString(u"M04_sw2013_fail06");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission2013_04::GetFailureSupervisorId() {
    switch (mFailReason) {
        case 1: return BLWString(u"M04_sw2013_superv_fail01");
        case 2:
        case 3:
        case 4: return BLWString(u"M04_sw2013_superv_fail02");
        case 5:
            // Too many fires are explained differently depending on whether the pool is aggressive
            // at the moment of asking.
            return BLWString(IsPoolAggressive() ? u"M04_sw2013_superv_fail03" : u"M04_sw2013_superv_fail04");
        case 6: return BLWString(u"M04_sw2013_superv_fail05");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission2013_04::GetSuccessSupervisorId(const EMissionScore& score) {
    return BLWString(float(score.mScore) >= 0.9f ? u"M04_sw2013_superv_end01" : u"M04_sw2013_superv_end02");
}
