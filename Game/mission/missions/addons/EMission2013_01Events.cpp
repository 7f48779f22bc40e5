/*
 * Turns events on the map (fires starting and going out, people hurt or dying, vehicles arriving
 * or being lost) into hints, failure flags, objective states and progress points. MayIgnite and
 * MayBeDestroyed work as a pair on the platform's burn timer: the first starts or resumes it, the
 * second pauses it. MayBeDestroyed also leads from the first phase into the hotel approach and, in
 * the second phase, closes the fire objective. The flags set here are saved with the mission, so a
 * hint or bonus already given is not repeated after loading.
 */
#include "Game/mission/missions/addons/EMission2013_01.h"

#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstring>

using missionkit::Resolve;

namespace m13aEvents {

// The match is a case-sensitive substring, so "fire_camp" also finds "fire_camp03". A null actor
// matches nothing.
bool NameContains(Actor* actor, const char* text) {
    return actor && std::strstr(actor->GetNarrowName().GetText(), text) != nullptr;
}

bool Listed(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace m13aEvents

void EMission2013_01::Update() {
    EMission::Update();
    // The window is kept showing the survey (also after loading a game).
    if (mShownPercent != mProgressPercent) ShowProgress();
    // The fire drone's help once per configuration, after the new-unit hint has spoken.
    if (mNewUnitHintGiven && !mDroneHelpShown && !IsHintPlaying() && q4_showFireDroneHint.GetBool()) {
        // The console variable holds the help back in later missions, while the member flag does
        // so in this one.
        q4_showFireDroneHint.SetBool(false);
        mDroneHelpShown = true;
        GetMissionScriptDisplay()->ShowUnitHelp(BLString(kFireDroneHelp).ToWide().GetText());
    }
}

// Notes the first use of four orders, compared by their exact names. The crane and pull orders are
// noted in the second phase only; given earlier, they leave their flags clear.
void EMission2013_01::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                         EGenericObject* /*target*/) {
    if (!command) return;
    const BLString name(command);
    if (name.Compare("Extinguish") == 0 && !mExtinguishDone)
        mExtinguishDone = true;
    else if (name.Compare("ShipDropWater") == 0 && !mShipDropWaterDone)
        mShipDropWaterDone = true;
    else if (name.Compare("LiftWithCrane") == 0 && !mLiftWithCraneDone && mSecondPhase)
        mLiftWithCraneDone = true;
    else if (name.Compare("Pull") == 0 && !mPullDone && mSecondPhase)
        mPullDone = true;
}

void EMission2013_01::OnVehicleArrived(EVehicle* vehicle) {
    // The base's greeting of the passengers is left out: this mission only names reserves.
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn)) PlayHintVoice(u"HINT_M11_SUPPLY_06");
}

// The question for an effect name doubles as the notice of a loss: the vehicle's type goes to the
// supply list before the pair rule reads the counters.
BLString EMission2013_01::GetWreckEffectName(EVehicle* vehicle) {
    if (!vehicle) return BLString();
    const int32_t type = vehicle->GetVehicleType();
    NotifyReinforcement(type);
    // An ambulance and a rescue helicopter both lost bring one ambulance between them.
    if ((type == 24 || type == 22) && GetReinforcementCounter(24) > 0 && GetReinforcementCounter(22) > 0) {
        // The hint may be empty when none was set for this type; the ambulance then comes without
        // a voice.
        const BLWString hint = GetReinforcementHint(24);
        if (!hint.IsEmpty()) PlayHintVoice(hint.GetText());
        BringInVehicleOfType(24);
        // Both counters are cleared together, so the same two losses cannot bring a second
        // ambulance. One lost ambulance with no lost helicopter brings nothing through this rule.
        ResetReinforcementCounter(24);
        ResetReinforcementCounter(22);
    }
    return BLString();
}

// Objects that are not held may show at once. A held vehicle is refused until the second phase
// runs with no cutscene; the first question after that queues its arrival wait, takes it off the
// list and still answers no, so the next question lets it appear.
bool EMission2013_01::MayShowObject(int32_t objectId) {
    auto held = std::find(mHeldVehicleIds.begin(), mHeldVehicleIds.end(), objectId);
    if (held == mHeldVehicleIds.end()) return true;
    if (!mSecondPhase || mCutsceneState != kNoCutscene) return false;
    // Its arrival delay runs first (before its showing, which asks again): then it comes.
    EScene* scene = GetScene();
    if (auto* vehicle = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(objectId)) : nullptr)
        vehicle->PushActionWait(1, vehicle->mArrivalDelay);
    mHeldVehicleIds.erase(held);
    return false;
}

// Watches ignitions without preventing them: the answer is true on each path, and the work lies in
// the counts, hints and timer.
bool EMission2013_01::MayIgnite(EGenericObject* object, EFireObject* /*fire*/) {
    if (!object) return true;
    if (m13aEvents::NameContains(object, "fire_camp")) {
        int burning = 0;
        // Camp objects are counted, not flames: one with three burning fires adds 1.
        for (EGenericObject* camp : missionkit::ResolveAll<EGenericObject>(mCampFireIds))
            if (camp->IsAnyFireChildBurning()) ++burning;
        // With a hint count of 2 and a limit of 4, two or three burning camp objects bring the
        // hint and the fourth sets the failure.
        if (burning >= mCampFireHintCount && !mCampFireHintGiven)
            HintOnce(mCampFireHintGiven, u"M01_sw2013_hint10");
        // A limit of 0 or less (a missing key) would fail at the first camp fire: no limit.
        if (mMaxCampFiresBurning > 0 && burning >= mMaxCampFiresBurning) mFailCampFires = true;
    }
    if (m13aEvents::NameContains(object, "fire_drilling")) {
        HintOnce(mDrillingFireHintGiven, u"M01_sw2013_hint02");
    } else if (object->GetName().Compare(u"ifburnloose") == 0) {
        // The flag is tested here as well as in HintOnce, because the music is to be lowered at
        // the first ignition only.
        if (!mPlatformIgnited) {
            HintOnce(mPlatformIgnited, u"M01_sw2013_hint04");
            GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        }
        // A platform fire that went out resumes its time where it stopped.
        EMissionTimers& timers = GetTimers();
        const BLString name("TimePlatformBurning");
        // A running timer is left alone, so a further fire on the platform does not set its time
        // back.
        if (EMissionTimer* timer = timers.Find(name); timer && !timer->mRunning) {
            // The elapsed time is taken before the start and written back after it, so burn times
            // add up: 20000 ms burnt before a pause are still there when the platform burns again.
            // The timer is looked up anew after the start instead of trusting the earlier pointer.
            const uint32_t elapsed = timer->mElapsedMs;
            timers.StartTimer(name);
            if (EMissionTimer* started = timers.Find(name)) started->mElapsedMs = elapsed;
        }
    }
    return true;
}

bool EMission2013_01::MayBeDestroyed(EGenericObject* object) {
    if (!object) return true;
    EMissionTimers& timers = GetTimers();
    const BLString platformTimer("TimePlatformBurning");
    if (object->GetName().Compare(u"ifburnloose") == 0 && timers.IsRunning(platformTimer))
        timers.PauseTimer(platformTimer);
    // A sum of 1 is taken as the last fire. One burning vehicle and nothing else goes on to the
    // branches below; one vehicle and one house keep the objective open.
    const int burning =
        GetStatistic("Burning Vehicles") + GetStatistic("Burning Objects") + GetStatistic("Burning Houses");
    const BLString fires("MX01_OBJECTIVE_01");
    if (burning > 1 || mCutsceneState != kNoCutscene) {
        // A running cutscene also ends up here, so the fire objective cannot be completed while
        // one plays, even when nothing else burns.
        GetObjectives().SetDone(fires, false);
    } else if (!mSecondPhase) {
        AddProgress(30);
        StartHotelApproach();
    } else {
        GetObjectives().SetDone(fires, true);
        // The objective can reopen and close many times, but the points and the message come once.
        if (!mFiresOutBonusGiven) {
            mFiresOutBonusGiven = true;
            AddProgress(25);
            PlaySupervisorMessage(u"M01_sw2013_superv_obj01");
        }
    }
    return true;
}

// Checks after an injury whether the unit can still treat and carry people, counts hurt
// firefighters towards a reinforcement and reopens the rescue objective.
void EMission2013_01::OnPersonInjured(EPerson* person) {
    if (!person) return;
    if (person->GetRoleType() == EPerson::kRoleSquad) HintOnce(mSquadInjuredHintGiven, u"M01_sw2013_hint00");
    bool healer = false, bearer = false;
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* other = dynamic_cast<EPerson*>(n->value);
            // The person just hurt is left out whatever its state reads now, so the scan finds who
            // would be left without it.
            if (!other || other == person || !other->IsHealthy()) continue;
            healer = healer || other->CanHeal();
            bearer = bearer || other->IsStretcherBearer();
        }
    if (!healer || !bearer) {
        // The first shortage is answered with an ambulance and sets no failure. At a later injury
        // with a role still missing, that role's flag is set; both can be set by the same injury.
        if (!mAmbulanceReinforced) {
            mAmbulanceReinforced = true;
            BringInVehicleOfType(24);
            PlayHintVoice(u"M01_sw2013_hint_nachschub04");
        } else {
            if (!healer) mFailNoHealer = true;
            if (!bearer) mFailNoStretcherBearer = true;
        }
    }
    // Injuries are counted, not people. The fifth takes the count from 5 back to 0 and brings a
    // vehicle, so the tenth brings another.
    if (person->IsFirefighter() && ++mInjuredFirefighterCount == 5) {
        mInjuredFirefighterCount -= 5;
        BringInVehicleOfType(7);
        PlayHintVoice(u"M01_sw2013_hint_nachschub02");
    }
    const BLString rescue("MX01_OBJECTIVE_02");
    if (GetObjectives().IsDone(rescue)) {
        GetObjectives().SetDone(rescue, false);
        if (!mRescueUndoneMessageGiven) {
            // Clearing this flag lets the completion message be spoken again, while the message
            // about the reopened objective is given once.
            mRescueDoneMessageGiven = false;
            mRescueUndoneMessageGiven = true;
            PlaySupervisorMessage(u"M01_sw2013_superv_obj02b");
        }
    }
}

void EMission2013_01::OnPersonDied(EPerson* person) {
    if (!person) return;
    const int32_t id = person->GetID();
    // The early return leaves a dead crew member with this one reason; the tests below can both
    // apply to the same person.
    if (m13aEvents::Listed(mShipCrewIds, id)) {
        mFailShipCrewDied = true;
        return;
    }
    if (person->GetRoleType() == EPerson::kRoleSquad) mFailSquadMemberDied = true;
    // Hotel victims are known by their entry in the suspended life loss list, so a person without
    // an entry there does not fail the mission as one.
    for (const auto& [personId, rate] : mSuspendedLifeLoss)
        if (personId == id) mFailHotelPersonDied = true;
}

void EMission2013_01::OnVehicleWrecked(EVehicle* vehicle) {
    if (vehicle && vehicle->GetVehicleType() == 2) HintOnce(mWreckHintGiven, u"M01_sw2013_hint01");
}

void EMission2013_01::OnPersonLifeBelow15(EPerson* person) {
    if (!person) return;
    // The crew is tested first: a name holding both "ship_crew" and "s2" gets the crew's hint.
    if (m13aEvents::NameContains(person, "ship_crew"))
        HintOnce(mShipCrewHintGiven, u"M01_sw2013_hint06");
    else if (m13aEvents::NameContains(person, "s2"))
        HintOnce(mHotelPersonHintGiven, u"M01_sw2013_hint09");
}
