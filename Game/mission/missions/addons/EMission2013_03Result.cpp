// The result of the oil field: the check every step with its ten failure reasons, the
// objectives it keeps up to date, the closing voices, and the hooks on persons, vehicles,
// fires, shots and commands that raise the failure flags, bring reinforcements and give
// the hints of the whole mission.
#include "Game/effects/EFireObject.h"
#include "Game/mission/EAchievements.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

#include <cstdio>
#include <cstring>

using missionkit::Resolve;
using missionkit::ResolveAll;

namespace m1303res {

// These keys tie the counts and done marks set here to the entries in the objective list.
// EndSceneTwo spells "MX03_OBJECTIVE_03" out again when it adds the injured objective, so the two
// spellings must stay equal.
const BLString kObjectiveStop("MX03_OBJECTIVE_02");
const BLString kObjectiveInjured("MX03_OBJECTIVE_03");
const BLString kObjectiveFires("MX03_OBJECTIVE_05");

// Vehicle type codes the rules name.
constexpr int32_t kEngineType = 2;
constexpr int32_t kEquipmentTruckType = 7;
constexpr int32_t kTankerType = 8;
constexpr int32_t kRescueHelicopterType = 22;
constexpr int32_t kAmbulanceType = 24;
constexpr int32_t kFoamTankerType = 200;
constexpr int kAchievementFieldUnharmed = 32;
constexpr int kShot = 2;

bool NameContains(EGenericObject* object, const char* part) {
    return object && std::strstr(object->GetNarrowName().GetText(), part) != nullptr;
}

int CountBurning(const std::vector<int32_t>& ids) {
    int burning = 0;
    for (EGenericObject* object : ResolveAll<EGenericObject>(ids))
        if (object->IsAnyFireChildBurning()) ++burning;
    return burning;
}

bool IsListed(const std::vector<int32_t>& ids, int32_t id) {
    for (int32_t listed : ids)
        if (listed == id) return true;
    return false;
}

} // namespace m1303res

// --- The check -------------------------------------------------------------------------

int EMission2013_03::CheckResult() {
    // Returns 2 for a failure that may be shown now, 1 for a success and 0 while the mission goes
    // on. The objectives are updated first, because the closing test further down reads their done
    // marks.
    EObjectiveList& objectives = GetObjectives();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    if (!mConvoyPhase) {
        // Arrested extremists have left the records; one still free counts against the
        // objective. One gone from the scene can no longer be stopped, so he counts as
        // stopped: otherwise the mission could never be won.
        mObjective02Count = 4;
        // The count is rebuilt from 4 on each check. With two attackers on foot, one sitting in a
        // vehicle and one gone from the scene, two are subtracted and the objective shows 2.
        for (const AttackerRecord& record : mAttackers) {
            auto* person = Resolve<EPerson>(record.mPersonId);
            if (person && !IsInsideVehicle(person)) --mObjective02Count;
        }
        objectives.SetCount(m1303res::kObjectiveStop, mObjective02Count);
        if (mObjective02Count >= 4) objectives.SetDone(m1303res::kObjectiveStop, true);
    }
    if (mBombExploded) {
        mFailReason = kFailBombExploded;
    } else {
        UpdateInjuredObjective();
        // Before the convoy phase a moment without fire does not complete the objective. Later
        // this branch is entered again on each check while nothing burns, so a flag keeps the 20
        // progress from being added twice.
        if (mConvoyPhase && GetStatistic("Burning Vehicles") + GetStatistic("Burning Objects") +
                                    GetStatistic("Burning Houses") ==
                                0) {
            objectives.SetDone(m1303res::kObjectiveFires, true);
            if (!mObjective05Bonus) {
                mObjective05Bonus = true;
                AddProgress(20);
            }
            display->SetMusicLevel(0.0f);
        }
        // Tested in the order of their numbers: the highest that holds wins. A limit of 0
        // or less (a missing key) switches its test off rather than failing at once.
        const struct {
            bool holds;
            int32_t reason;
        } reasons[] = {
            {mCivilDied, 1},
            {mSquadDied, 2},
            {mMedicalVehicleLost, 3},
            {mNoMedicsLeft, 4},
            {mCampFiresLost, 5},
            {mDrillingFiresLost, 6},
            {mFailedInjuredCivil > 0 && mInjuredWorkers >= mFailedInjuredCivil, 7},
            {!mConvoyPhase && mFailedInjuredWorkers > 0 && mInjuredWorkers >= mFailedInjuredWorkers, 9},
            {mShooterEscaped, 10},
        };
        // There is no break, so a later row overwrites an earlier one: a dead squad member (2) and
        // a lost camp (5) together give 5. If no row holds, the reason of an earlier check stays,
        // since nothing here clears it.
        for (const auto& reason : reasons)
            if (reason.holds) mFailReason = reason.reason;
    }
    // A failure waits for the end of every cutscene and for the achievement pop-up.
    if (mFailReason > 0 && mCutsceneState == kNoCutscene && !display->IsAchievementShowing()) {
        display->SetMusicLevel(0.4f);
        return 2;
    }
    // mSucceeded is read here but not raised: finishing the objectives below opens the closing
    // views and still returns 0.
    if (mSucceeded) return 1;
    if (mConvoyPhase && objectives.AreAllDone()) {
        EAchievements* achievements = GetAchievements();
        // The chance is lost by a shot that hits someone (OnPersonHit) or by a fire at the
        // drilling site (MayIgnite). The award comes before the question about the pop-up, so the
        // closing views can wait until it is gone.
        if (mAchievementChance && achievements &&
            !achievements->IsAchieved(m1303res::kAchievementFieldUnharmed))
            missionkit::AwardOnce(m1303res::kAchievementFieldUnharmed);
        if (!display->IsAchievementShowing()) {
            display->SetMusicLevel(0.5f);
            display->ShowObjectivesView();
            display->ShowProgress2013(2);
        }
    }
    return 0;
}

void EMission2013_03::UpdateInjuredObjective() {
    EObjectiveList& objectives = GetObjectives();
    // The objective shows those no longer injured out of the total. With 5 recorded injuries and 2
    // still open that is 3 of 5; in the convoy phase the added 6 makes it 9 of 11.
    const int32_t all = GetStatistic("Person injuries") + (mConvoyPhase ? 6 : 0);
    const int32_t open = GetStatistic("Injured Persons");
    objectives.SetCount(m1303res::kObjectiveInjured, all - open);
    objectives.SetTotal(m1303res::kObjectiveInjured, all);
    // Before the convoy phase this branch announces the objective at the first injury and then
    // returns. Closing and reopening it belong to the convoy phase, for which EndSceneTwo adds the
    // entry itself.
    if (!mObjective03Added && !mConvoyPhase) {
        if (all > 0) {
            objectives.AddWithCounts(m1303res::kObjectiveInjured, 0, open);
            mObjective03Added = true;
            PlaySupervisorMessage(u"M03_sw2013_superv_obj03");
        }
        return;
    }
    if (!objectives.Find(m1303res::kObjectiveInjured)) return;
    const bool done = objectives.IsDone(m1303res::kObjectiveInjured);
    // New injured after completion replace the finished entry with a fresh one, whose count and
    // total the next check sets again. The two "Said" flags clear each other, so the reopened and
    // the completed message take turns instead of repeating.
    if (done && open > 0) {
        objectives.Remove(m1303res::kObjectiveInjured);
        objectives.AddWithCounts(m1303res::kObjectiveInjured, 0, open);
        if (!mObjective03ReopenedSaid) {
            mObjective03ReopenedSaid = true;
            mObjective03DoneSaid = false;
            PlaySupervisorMessage(u"M03_sw2013_superv_obj03c");
        }
    } else if (!done && open == 0) {
        objectives.SetDone(m1303res::kObjectiveInjured, true);
        if (!mObjective03DoneSaid) {
            mObjective03DoneSaid = true;
            mObjective03ReopenedSaid = false;
            PlaySupervisorMessage(u"M03_sw2013_superv_obj03b");
        }
        if (!mObjective03Bonus) {
            mObjective03Bonus = true;
            AddProgress(20);
        }
    }
}

// The number is padded to two digits, so reason 3 gives "M03_sw2013_fail03". A reason outside 1 to
// 10, such as 0 for no failure, gives "UNKNOWN".
BLWString EMission2013_03::GetFailureTextId() {
    if (mFailReason < 1 || mFailReason > 10) return BLWString(u"UNKNOWN");
    char id[32];
    std::snprintf(id, sizeof id, "M03_sw2013_fail%02d", int(mFailReason));
    return BLWString(id);
}

BLWString EMission2013_03::GetFailureSupervisorId() {
    // The supervisor's voices by reason: several reasons share one.
    static const int voices[] = {1, 2, 2, 2, 3, 3, 4, 5, 7, 6};
    // The range is tested before the lookup, because reason r reads voices[r - 1] and 0 would
    // reach before the array. Reason 9 reads voices[8], which is 7, and gives
    // "M03_sw2013_superv_fail07".
    if (mFailReason < 1 || mFailReason > 10) return BLWString(u"UNKNOWN");
    char id[40];
    std::snprintf(id, sizeof id, "M03_sw2013_superv_fail%02d", voices[mFailReason - 1]);
    return BLWString(id);
}

BLWString EMission2013_03::GetSuccessSupervisorId(const EMissionScore& score) {
    // This comes before the score: ten objects still burning in either list give this voice even
    // at a score of 0.95, while nine do not.
    if (m1303res::CountBurning(mCampFireIds) > 9 || m1303res::CountBurning(mDrillingFireIds) > 9)
        return BLWString(u"M03_sw2013_superv_end02");
    if (score.mScore >= 0.9f) return BLWString(u"M03_sw2013_superv_end01");
    return GetSupervisorResultId(score.mScore);
}

// --- Persons ---------------------------------------------------------------------------

void EMission2013_03::OnPersonDied(EPerson* person) {
    // A death just raises a flag, which the next CheckResult turns into reason 1 or 2. The death
    // of a gangster raises none; a role other than squad or gangster counts as civil.
    if (!person) return;
    const int32_t role = person->GetRoleType();
    if (role == EPerson::kRoleSquad) {
        mSquadDied = true;
    } else if (role != EPerson::kRoleGangster) {
        CheckAttackMusic();
        mCivilDied = true;
    }
}

void EMission2013_03::OnPersonInjured(EPerson* person) {
    if (!person || mBombExploded) return;
    CheckAttackMusic();
    if (m1303res::IsListed(mCivilWorkerIds, person->GetID())) {
        // This counts injuries, not persons, so a worker hurt twice counts twice. CheckResult
        // holds the number against the limits of reasons 7 and 9. The hint needs an exact match,
        // so a setting of 0 never gives it.
        ++mInjuredWorkers;
        if (mInjuredWorkers == mHint09InjuredWorkers && !mHint09Given)
            Hint(mHint09Given, u"M03_sw2013_hint09");
    }
    if (person->GetRoleType() == EPerson::kRoleSquad) {
        if (mSecondPhase && !mConvoyShown) StartAttack(nullptr);
        // The && skips the increment for anyone who is not a firefighter. The fifth injury brings
        // the counter to 5 and the subtraction takes it back to 0, so each further truck takes
        // five more injuries.
        if (person->IsFirefighter() && ++mInjuredFirefighters > 4) {
            mInjuredFirefighters -= 5;
            BringInVehicleOfType(m1303res::kEquipmentTruckType);
            PlayHintVoice(u"M03_sw2013_hint_nachschub_04");
        }
        if (!mConvoyPhase) {
            auto* led = Resolve<EPerson>(person->mLedObjectId);
            if (led && led->GetRoleType() == EPerson::kRoleGangster) ActivateAttacker(led);
        }
        if (!mHint00Given) Hint(mHint00Given, u"M03_sw2013_hint00");
    }
    // With the mark cleared here, UpdateInjuredObjective does not take its reopening branch for
    // this injury. It keeps the entry and marks it done again once nobody is injured.
    if (GetObjectives().IsDone(m1303res::kObjectiveInjured))
        GetObjectives().SetDone(m1303res::kObjectiveInjured, false);
    // Two different uninjured persons are wanted: someone who can heal is not tried as a bearer,
    // so one person cannot fill both places. The person just injured is left out by pointer,
    // whatever his life state says.
    bool healer = false, bearer = false;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPersons.First(); n && !(healer && bearer); n = scene->mPersons.Next(n)) {
            auto* other = dynamic_cast<EPerson*>(n->value);
            if (!other || other == person || other->mLifeState >= EPerson::kInjured) continue;
            if (other->CanHeal())
                healer = true;
            else if (other->IsStretcherBearer())
                bearer = true;
        }
    if (healer && bearer) return;
    if (GetStatistic("Injured Persons") <= 0) return;
    // The first time such a pair is lacking while someone is injured, an ambulance is sent. The
    // next injury that finds no pair raises reason 4 instead.
    if (!mAmbulanceReinforced) {
        BringInVehicleOfType(m1303res::kAmbulanceType);
        PlayHintVoice(u"M03_sw2013_hint_nachschub_05");
        mAmbulanceReinforced = true;
    } else {
        mNoMedicsLeft = true;
    }
}

void EMission2013_03::OnPersonHit(EPerson* person, EGenericObject* source, int kind) {
    if (!person || !source || kind != m1303res::kShot) return;
    // Cleared before the worker test, so a shot that hits any person costs the achievement, while
    // the injury below is for listed workers.
    mAchievementChance = false;
    if (!m1303res::IsListed(mCivilWorkerIds, person->GetID())) return;
    if (!mHint08Given) Hint(mHint08Given, u"M03_sw2013_hint08");
    person->Injure(2, mDamageAgainstWorker, -1, true);
}

void EMission2013_03::OnPersonLifeBelow15(EPerson* person) {
    if (person && mConvoyPhase && !mLowLifeHintGiven) Hint(mLowLifeHintGiven, u"M03_sw2013_hint12");
}

// --- Vehicles --------------------------------------------------------------------------

void EMission2013_03::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn)) PlayHintVoice(u"HINT_M11_SUPPLY_06");
}

void EMission2013_03::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (vehicle->GetVehicleType() == m1303res::kEngineType && !mHint01Given)
        Hint(mHint01Given, u"M03_sw2013_hint01");
    // Whatever type was wrecked, one intact ambulance and one intact rescue helicopter must remain
    // besides it. If either is lacking while someone is injured, reason 3 is raised; with nobody
    // injured the loss has no effect here.
    bool ambulance = false, helicopter = false;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mVehicles.First(); n && !(ambulance && helicopter);
             n = scene->mVehicles.Next(n)) {
            auto* other = dynamic_cast<EVehicle*>(n->value);
            if (!other || other == vehicle || other->mWreck) continue;
            if (other->GetVehicleType() == m1303res::kAmbulanceType) ambulance = true;
            if (other->GetVehicleType() == m1303res::kRescueHelicopterType) helicopter = true;
        }
    if (!(ambulance && helicopter) && GetStatistic("Injured Persons") > 0) mMedicalVehicleLost = true;
}

BLString EMission2013_03::GetWreckEffectName(EVehicle* vehicle) {
    if (!vehicle) return BLString();
    const int32_t type = vehicle->GetVehicleType();
    // The returned name is empty in each case; the call serves to count the loss. The notification
    // goes first because the sum below reads the counters: at 1 and 1 it is 2, which is more than
    // 1, and a tanker comes.
    NotifyReinforcement(type);
    // A tanker and a foam tanker lost together are replaced by one tanker.
    if ((type == m1303res::kTankerType || type == m1303res::kFoamTankerType) &&
        GetReinforcementCounter(m1303res::kFoamTankerType) + GetReinforcementCounter(m1303res::kTankerType) >
            1) {
        const BLWString hint = GetReinforcementHint(m1303res::kTankerType);
        if (!hint.IsEmpty()) PlayHintVoice(hint.GetText());
        BringInVehicleOfType(m1303res::kTankerType);
        ResetReinforcementCounter(m1303res::kTankerType);
        ResetReinforcementCounter(m1303res::kFoamTankerType);
    }
    return BLString();
}

void EMission2013_03::OnLoadLiftedByCrane(EGenericObject* /*load*/) {
    mCraneUsed = true;
}

// --- Fires -----------------------------------------------------------------------------

bool EMission2013_03::MayIgnite(EGenericObject* object, EFireObject* fire) {
    if (!object || !fire) return false;
    if (mBombExploded) return true;
    if (m1303res::NameContains(object, "obj_fire_camp")) {
        // The count is taken when the object asks to ignite. With a limit of 6, a request made
        // while six burn raises the flag, and the fire is still allowed.
        const int burning = m1303res::CountBurning(mCampFireIds);
        if (burning >= mHint17CampFires && !mHint17Given) Hint(mHint17Given, u"M03_sw2013_hint17");
        if (mMaxBurningCampFires > 0 && burning >= mMaxBurningCampFires) mCampFiresLost = true;
    }
    if (m1303res::NameContains(object, "obj_fire_drilling")) {
        mAchievementChance = false;
        const int burning = m1303res::CountBurning(mDrillingFireIds);
        if (!mHint18Given) Hint(mHint18Given, u"M03_sw2013_hint18");
        if (burning >= mHint19DrillingFires && !mHint19Given) Hint(mHint19Given, u"M03_sw2013_hint19");
        if (mMaxBurningDrillingFires > 0 && burning >= mMaxBurningDrillingFires) mDrillingFiresLost = true;
    }
    if (!mObjective05Added) {
        mObjective05Added = true;
        GetObjectives().Add(m1303res::kObjectiveFires);
    }
    return true;
}

// --- Commands and hint timers ----------------------------------------------------------

void EMission2013_03::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                         EGenericObject* target) {
    if (!command) return;
    const BLString name(command);
    if (name.Compare("CallDrone") == 0) {
        if (auto* revealed = Resolve<EGenericObject>(mRevealedPersonId))
            revealed->PushActionTag(0, "becomeHidden");
        mRevealedPersonId = -1;
        return;
    }
    if (name.Compare("SendDrone") == 0) mDroneSent = true;
    if (!mHealOrdered && name.Compare("Heal") == 0 && dynamic_cast<EPerson*>(target)) mHealOrdered = true;
    // Extinguishing before the convoy phase is not noted, so the timed hint still comes to a
    // player who has not done it since.
    if (mConvoyPhase && name.Compare("Extinguish") == 0) mExtinguishOrdered = true;
    if (name.Compare("Use") == 0) mUseOrdered = true;
}

bool EMission2013_03::OnConvoyHintTimer(const BLString& timer) {
    const struct {
        const char* timer;
        bool* flag;
        const char16_t* hint;
    } rows[] = {
        {"Hint11UseCrane", &mCraneUsed, u"M03_sw2013_hint11"},
        {"Hint12HealWithDoc", &mHealOrdered, u"M03_sw2013_hint12"},
        {"Hint16StartExtinguish", &mExtinguishOrdered, u"M03_sw2013_hint16"},
    };
    for (const auto& row : rows)
        if (timer.Compare(row.timer) == 0) {
            // The flag that notes the player's own action is also the one given to Hint. The timer
            // is reported as handled even when the hint is left out, so the caller need not look
            // further.
            if (!*row.flag) Hint(*row.flag, row.hint);
            return true;
        }
    return false;
}
