// What the meteor mission does as things happen on the map: the clouds' contamination,
// the spark groups, the fire counts, defective squad vehicles, injuries and deaths, the
// contamination objective, and the result through the pack's progress window.

#include "Game/mission/missions/addons/EMission2014_02.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/sound/Supervisor.h"
#include "Game/vehicles/EVehicle.h"

#include <string>
#include <strings.h>

namespace m1402events {

// The game calls these hooks as things burn, break or hurt, and they keep counters, objectives and
// failure reasons up to date. CheckResult draws the outcome from that shared state. An objective
// once done can be opened again by a new fire, injury or contamination. MayIgnite and
// MayBeDestroyed answer true in every case and serve as notices: the first starts a spark group's
// countdown, the second stops it and can start the meteor. CheckResult holds back objectives for
// fires and injured, failure and the progress window while a flight's state is set.
bool NoCaseEvents1402(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

bool SupervisorBusy1402() {
    return Supervisor::IsBusy();
}

} // namespace m1402events

using namespace m1402events;

// --- Clouds -----------------------------------------------------------------------------

void EMission2014_02::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    // The cast also yields null for a null object, so one test covers both that and things that
    // are no persons.
    auto* person = dynamic_cast<EPerson*>(object);
    if (!triggerName || !person) return;
    for (const EMissionToxicCloud& cloud : mClouds) {
        // This comparison heeds upper and lower case, unlike the other name tests here.
        if (cloud.mName != triggerName) continue;
        // Skipping those already contaminated keeps a person who walks through again, or into a
        // second cloud, from being contaminated twice.
        if (person->mContaminated[kChemical] || person->IsFirefighterWithoutShears()) continue;
        person->Contaminate(kChemical);
        // Written after Contaminate, so the mission's own rate is the one that stands. A negative
        // parameter becomes 0, which keeps contamination from giving life back.
        person->mContaminationLifeDrain = mContaminationLifeDrain < 0.0f ? 0.0f : mContaminationLifeDrain;
        if (person->IsSquadUnit() || NoCaseEvents1402(person->GetNarrowName().GetText(), "civil"))
            mNoContamination = false;
    }
}

// --- Fires ------------------------------------------------------------------------------

bool EMission2014_02::MayIgnite(EGenericObject* parent, EFireObject* /*fire*/) {
    if (!parent) return true;
    const BLString narrow = parent->GetNarrowName();
    const char* name = narrow.GetText();
    // For a group named "a", a fire on the object "a_start" starts the timer "a_timer" with the
    // group's delay and shows its effects. When the timer ends, OnTimer ignites the receiver.
    for (EMissionObjectGroup& group : mSparkGroups.GetGroups()) {
        const std::string groupName = group.mName.GetText();
        if (!group.mEnabled || !NoCaseEvents1402(name, (groupName + "_start").c_str())) continue;
        missionkit::StartTimer(*this, (groupName + "_timer").c_str(), group.mDelay);
        ShowEffectObjects(group.mMemberIds, true);
        break;
    }
    // Fires lit before the objectives are set may start spark groups, but they bring no hints,
    // failures or messages.
    if (!mObjectivesSet) return true;
    EMissionFlagList& flags = GetFlagList();
    if (missionkit::NameIs(parent, "firelose")) GetFailList().Raise(u"M02_sw2014_fail04");
    // The flag is tested as well because the music level must not be changed again by each later
    // fire on such an object.
    if (missionkit::NameIs(parent, "stage1firewarning") && !flags.IsSet(u"M02_sw2014_hint02")) {
        GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        flags.GiveHintOnce(u"M02_sw2014_hint02");
    }
    // The object now catching fire counts with those that burn.
    const int burning = GetStatistic("Burning Vehicles") + GetStatistic("Burning Houses") +
                        GetStatistic("Burning Objects") + 1;
    if (burning >= mHint03BurningObjects) flags.GiveHintOnce(u"M02_sw2014_hint03");
    if (burning >= mHint04BurningObjects) flags.GiveHintOnce(u"M02_sw2014_hint04");
    // With the default of 25, a fire that starts while 24 others burn raises the failure.
    if (burning >= mMaxBurningObjects) GetFailList().Raise(u"M02_sw2014_fail04");
    const BLString fires(kObjectiveFires);
    if (GetObjectives().IsDone(fires)) {
        GetObjectives().SetDone(fires, false);
        PlaySupervisorMessage(u"M02_sw2014_superv_obj02b");
    }
    return true;
}

bool EMission2014_02::MayBeDestroyed(EGenericObject* object) {
    if (!object) return true;
    const BLString narrow = object->GetNarrowName();
    for (const EMissionObjectGroup& group : mSparkGroups.GetGroups()) {
        const std::string groupName = group.mName.GetText();
        if (!NoCaseEvents1402(narrow.GetText(), (groupName + "_start").c_str())) continue;
        const BLString timer((groupName + "_timer").c_str());
        // The group stays enabled, so if its start object catches fire again the countdown begins
        // anew with the full delay.
        GetTimers().PauseTimer(timer);
        GetTimers().RemoveTimer(timer);
        ShowEffectObjects(group.mMemberIds, false);
        break;
    }
    // The fire going out still counts among the burning.
    const int burning =
        GetStatistic("Burning Objects") + GetStatistic("Burning Houses") + GetStatistic("Burning Vehicles");
    // With the default trigger of 1 the meteor comes as the last fire goes out, since that fire is
    // still in the count. During the opening flight nothing starts, and mMeteorStarted keeps later
    // fires from starting it twice.
    if (burning <= mStageTwoTrigger && mCutsceneState == kNoCutscene && !mMeteorStarted) StartMeteor();
    return true;
}

// --- Vehicles and persons ---------------------------------------------------------------

BLString EMission2014_02::GetWreckEffectName(EVehicle* vehicle) {
    if (!vehicle) return BLString();
    // The count can be kept here because the question is asked once for each vehicle that becomes
    // defective.
    NotifyReinforcement(vehicle->GetVehicleType());
    if (vehicle->IsSquadUnit()) {
        GetFlagList().GiveHintOnce(u"M02_sw2014_hint01");
        // With the default limit of 1 the first squad vehicle lost already raises the failure.
        if (++mSquadCarsLost >= mMaxSquadCarsLost) GetFailList().Raise(u"M02_sw2014_fail03");
    }
    // The vehicle's own smoke.
    return BLString();
}

void EMission2014_02::OnPersonDied(EPerson* person) {
    if (!person) return;
    // Any death raises a failure; squad membership decides just which reason is given.
    GetFailList().Raise(person->IsSquadUnit() ? u"M02_sw2014_fail02" : u"M02_sw2014_fail01");
}

void EMission2014_02::OnPersonLifeBelow10(EPerson* person) {
    if (person) GetFlagList().GiveHintOnce(u"M02_sw2014_hint06");
}

void EMission2014_02::OnPersonInjured(EPerson* person) {
    if (!person) return;
    EMissionFlagList& flags = GetFlagList();
    if (person->IsContaminated()) flags.GiveHintOnce(u"M02_sw2014_hint08");
    if (person->GetRoleType() == 2) {
        flags.GiveHintOnce(u"M02_sw2014_hint00");
        const bool withoutShears = person->IsFirefighterWithoutShears();
        // A firefighter for whom IsFirefighterWithoutShears holds is left out here and counted
        // below, so no injury enters both counters.
        if ((person->IsFirefighter() || person->IsFireResistantFirefighter()) && !withoutShears) {
            ++mInjuredFirefighters;
            // The hint's flag doubles as the memory that the vehicle was sent. Injuries beyond the
            // limit therefore bring no second one.
            if (mInjuredFirefighters >= mSupplyInjuredFF && !flags.IsSet(u"M02_sw2014_hint_supply05")) {
                BringInVehicleOfType(7);
                flags.GiveHintOnce(u"M02_sw2014_hint_supply05");
            }
        }
        if (withoutShears) {
            ++mInjuredAbcFirefighters;
            if (mInjuredAbcFirefighters >= mSupplyInjuredFFABC && !flags.IsSet(u"M02_sw2014_hint_supply07")) {
                // Nothing is brought in here: the flag releases the waiting "special_rw" object.
                mSpecialRwReleased = true;
                flags.GiveHintOnce(u"M02_sw2014_hint_supply07");
            }
        }
        if ((person->CanHeal() || person->IsStretcherBearer()) && !flags.IsSet(u"M02_sw2014_hint_supply06")) {
            BringInVehicleOfType(22);
            flags.GiveHintOnce(u"M02_sw2014_hint_supply06");
        }
    }
    // An objective not added yet counts as done, so an early injury plays the message too.
    const BLString injured(kObjectiveInjured);
    if (GetObjectives().IsDone(injured)) {
        GetObjectives().SetDone(injured, false);
        PlaySupervisorMessage(u"M02_sw2014_superv_obj01b");
    }
}

// The total grows with each case, so a new contamination opens a finished objective again.
void EMission2014_02::OnPersonContaminated(EPerson* person, int kind) {
    if (!person || kind != kChemical) return;
    ++mContaminatedTotal;
    EObjectiveList& objectives = GetObjectives();
    const BLString objective(kObjectiveContaminated);
    objectives.SetCount(objective, mDecontaminatedCount);
    objectives.SetTotal(objective, mContaminatedTotal);
    if (objectives.IsDone(objective)) {
        objectives.SetDone(objective, false);
        PlaySupervisorMessage(u"M02_sw2014_superv_obj03b");
    }
}

void EMission2014_02::OnPersonDecontaminated(EPerson* person, int kind) {
    if (!person || kind != kChemical) return;
    // One who died leaves the objective's total.
    if (person->mLifeState == EPerson::kDead)
        --mContaminatedTotal;
    else
        ++mDecontaminatedCount;
    EObjectiveList& objectives = GetObjectives();
    const BLString objective(kObjectiveContaminated);
    objectives.SetCount(objective, mDecontaminatedCount);
    objectives.SetTotal(objective, mContaminatedTotal);
    if (mDecontaminatedCount == mContaminatedTotal && !objectives.IsDone(objective)) {
        objectives.SetDone(objective, true);
        // The message is left out when this was the last open objective, as CheckResult waits for
        // the supervisor to fall silent before it shows the progress window.
        if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M02_sw2014_superv_obj03c");
    }
}

// --- Result -----------------------------------------------------------------------------

int EMission2014_02::CheckResult() {
    // The result is 0 while the mission runs, 1 when won and 2 when lost. Objectives are settled
    // first, so the tests further down see their state of this same call.
    EObjectiveList& objectives = GetObjectives();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    const BLString fires(kObjectiveFires);
    const BLString injured(kObjectiveInjured);
    const int burning =
        GetStatistic("Burning Vehicles") + GetStatistic("Burning Houses") + GetStatistic("Burning Objects");
    if (!objectives.IsDone(fires) && burning == 0 && mCutsceneState == kNoCutscene) {
        objectives.SetDone(fires, true);
        if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M02_sw2014_superv_obj02a");
    }
    if (!objectives.IsDone(injured) && mCutsceneState == kNoCutscene) {
        // Those no longer injured are found by subtraction. With 6 injuries during play, 4 from
        // the start and 3 persons still injured, the objective shows 7 of 10.
        const int total = GetStatistic("Person injuries") + mInitialInjured;
        const int open = GetStatistic("Injured Persons");
        objectives.SetCount(injured, total - open);
        objectives.SetTotal(injured, total);
        if (open == 0) {
            objectives.SetDone(injured, true);
            if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M02_sw2014_superv_obj01a");
        }
    }
    // Tested before success, so a failure raised while the progress window is open still loses the
    // mission.
    if (GetFailList().IsAnyRaised() && mCutsceneState == kNoCutscene) {
        display->SetMusicLevel(0.5f);
        return 2;
    }
    // Set by OnProgress2014Closed, so the win comes with the first check after the player has
    // closed the progress window.
    if (mSucceeded) return 1;
    // mMeteorStarted is needed because the objectives of the first scene can all be done before
    // the meteor has come.
    if (mMeteorStarted && objectives.AreAllDone() && !SupervisorBusy1402() && mCutsceneState == kNoCutscene) {
        if (mNoContamination) missionkit::AwardOnce(kAchievement);
        // The progress window waits until the achievement's window has closed.
        if (display->IsAchievementShowing()) return 0;
        display->SetMusicLevel(0.6f);
        display->ShowObjectivesView();
        display->ShowProgress2014(0);
    }
    return 0;
}

BLWString EMission2014_02::GetSuccessSupervisorId(const EMissionScore& score) {
    // The order sets the rank: a score of 0.9 or more hides both flags, and with 0.7 and both
    // hints given the one for many fires wins over the one for a person near death.
    if (score.mScore >= 0.9f) return BLWString(u"M02_sw2014_superv_end01");
    if (GetFlagList().IsSet(u"M02_sw2014_hint04")) return BLWString(u"M02_sw2014_superv_end02");
    if (GetFlagList().IsSet(u"M02_sw2014_hint06")) return BLWString(u"M02_sw2014_superv_end03");
    return GetSupervisorResultId(score.mScore);
}
