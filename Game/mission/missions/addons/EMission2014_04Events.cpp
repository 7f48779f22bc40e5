// The objectives and the result, the event hooks and the scripted reinforcements.
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/vehicles/EVehicle.h"

#include <cstring>

using missionkit::Resolve;

namespace m1404e {

// Vehicle types as GetVehicleType reports them and BringInVehicleOfType takes them. The police
// team type serves both the shooters' and the sharpshooters' vehicle, so MayShowObject tells those
// two apart by object id.
constexpr int32_t kRescueVehicle = 7;
constexpr int32_t kPoliceTeamVehicle = 15;
constexpr int32_t kRescueHelicopter = 22;
constexpr int32_t kTechnicalCrane = 14;

bool SupervisorBusy1404() {
    return Supervisor::IsBusy();
}

// The flag set and the hint played.
void FlagAndPlay1404(EMissionFlagList& flags, const char16_t* id) {
    // An id the list does not hold sets nothing, but its voice still plays. Callers test IsSet
    // beforehand, since nothing here stops a second playing.
    if (EMissionFlag* flag = flags.Find(id)) flag->mSet = true;
    PlayHintVoice(id);
}

} // namespace m1404e

using namespace m1404e;

// --- Objectives -------------------------------------------------------------------------

void EMission2014_04::SetupObjectives() {
    EObjectiveList& objectives = GetObjectives();
    objectives.Add(BLString(kObjectiveFires));
    // The injured objective may already be listed, and then it is not added twice. The starting
    // number of injured is stored either way, because CheckResult adds it to the injuries that
    // come later.
    if (!objectives.Find(BLString(kObjectiveInjured)))
        objectives.AddWithCounts(BLString(kObjectiveInjured), 0, GetStatistic("Injured Persons"));
    mInitialInjured = GetStatistic("Injured Persons");
}

// Someone who cannot be found counts as down, so a fanatic who has left the scene does not hold up
// the objective. Without a scene all of them count as down.
bool EMission2014_04::IsFanaticDown(int32_t id) const {
    EScene* scene = GetScene();
    auto* person = scene ? dynamic_cast<EPerson*>(scene->FindPerson(id)) : nullptr;
    return !person || person->mLifeState >= EPerson::kInjured;
}

// Counts afresh instead of adding one, so a fanatic injured twice still counts once. CheckResult
// compares the stored number with the size of mFanaticIds.
void EMission2014_04::CountFanaticsDown() {
    int32_t down = 0;
    for (int32_t id : mFanaticIds)
        if (IsFanaticDown(id)) ++down;
    mFanaticsDown = down;
}

// Adds the unhurt fanatics who are aboard a vehicle to those who are down. With six fanatics, four
// down and two aboard, it returns 6, and MayPutInBase then agrees.
int32_t EMission2014_04::CountFanaticsStopped() {
    int32_t stopped = 0;
    for (int32_t id : mFanaticIds) {
        if (IsFanaticDown(id)) {
            ++stopped;
        } else if (auto* person = Resolve<EPerson>(id); person && person->mTransportVehicleId != -1) {
            ++stopped;
        }
    }
    return stopped;
}

// --- The result -------------------------------------------------------------------------

int EMission2014_04::CheckResult() {
    // Returns 0 while the mission goes on, 1 when it is won and 2 when it is lost. Once
    // mRocketLaunchActive is set, neither the objectives nor the fail list are looked at any more,
    // and during a cutscene no objective is closed.
    EObjectiveList& objectives = GetObjectives();
    const bool idle = mCutsceneState == kNoCutscene;
    if (!mRocketLaunchActive) {
        const BLString fires(kObjectiveFires), fanatics(kObjectiveFanatics), injured(kObjectiveInjured);
        if (objectives.Find(fires) && !objectives.IsDone(fires) && idle &&
            GetStatistic("Burning Vehicles") + GetStatistic("Burning Houses") +
                    GetStatistic("Burning Objects") ==
                0) {
            objectives.SetDone(fires, true);
            // Spoken only while another objective is still open; closing the last one leads on to
            // the rocket flight below.
            if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M04_sw2014_superv_obj05a");
        }
        if (objectives.Find(fanatics) && !objectives.IsDone(fanatics) && idle) {
            const int32_t total = int32_t(mFanaticIds.size());
            objectives.SetCount(fanatics, mFanaticsDown);
            objectives.SetTotal(fanatics, total);
            if (mFanaticsDown == total) {
                objectives.SetDone(fanatics, true);
                if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M04_sw2014_superv_obj06");
            }
        }
        if (objectives.Find(injured) && !objectives.IsDone(injured) && idle) {
            // Everyone ever hurt against those still hurt: 4 at the start, 3 injuries since and 2
            // still open show as 5 of 7. The total grows with each new injury.
            const int all = GetStatistic("Person injuries") + mInitialInjured;
            const int open = GetStatistic("Injured Persons");
            objectives.SetCount(injured, all - open);
            objectives.SetTotal(injured, all);
            if (open == 0) {
                objectives.SetDone(injured, true);
                if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M04_sw2014_superv_obj04a");
            }
        }
        // The event hooks only raise flags; defeat is declared here, so a failure raised during a
        // cutscene waits for its end.
        if (GetFailList().IsAnyRaised() && idle) {
            GetMissionScriptDisplay()->SetMusicLevel(0.5f);
            return 2;
        }
    }
    // Before the opening flight has ended there is nothing to have done.
    const bool allDone = objectives.GetCount() > 0 && objectives.AreAllDone();
    // The end takes two passes. The first starts the rocket's flight and returns 0; a later one,
    // with the launch active, gives the award and wins. mRocketRising opens the way even if an
    // objective is no longer done, and a talking supervisor delays both passes.
    if ((allDone || mRocketRising) && !SupervisorBusy1404() && idle) {
        if (!mRocketLaunchActive) {
            StartRocketFlight();
            return 0;
        }
        if (mNoFanaticInjured) missionkit::AwardOnce(kAchievement);
        EMissionScriptDisplay* display = GetMissionScriptDisplay();
        // Victory waits until the achievement has left the screen, so the award above can be
        // reached on several checks in a row.
        if (display->IsAchievementShowing()) return 0;
        display->ShowObjectivesView();
        return 1;
    }
    return 0;
}

BLWString EMission2014_04::GetSuccessSupervisorId(const EMissionScore& score) {
    if (score.mScore >= 0.9f) return BLWString(u"M04_sw2014_superv_end01");
    return GetSupervisorResultId(score.mScore);
}

// --- Persons ----------------------------------------------------------------------------

void EMission2014_04::OnPersonInjured(EPerson* person) {
    if (!person) return;
    EMissionFlagList& flags = GetFlagList();
    if (person->IsSquadUnit()) {
        flags.GiveHintOnce(u"M04_sw2014_hint00");
        // The counter stands before the flag test, so each injured firefighter is counted even
        // after the vehicle has come. With a limit of 3, the third injury brings it in, and the
        // fourth is counted but stopped by the flag.
        if (person->IsFirefighter() && ++mInjuredFirefighters >= mSupplyInjuredFF &&
            !flags.IsSet(u"M04_sw2014_hint_supply05")) {
            BringInVehicleOfType(kRescueVehicle);
            FlagAndPlay1404(flags, u"M04_sw2014_hint_supply05");
        }
        if (person->CanGetFlashgrenade() && ++mInjuredShooters >= mSupplyInjuredShooter &&
            !flags.IsSet(u"M04_sw2014_hint_supply06")) {
            // MayShowObject withholds the shooters' vehicle until this is set, so it comes before
            // the call that brings the vehicle in. The sharpshooters' case below follows the same
            // order.
            mShooterVehicleReleased = true;
            BringInVehicleOfType(kPoliceTeamVehicle);
            FlagAndPlay1404(flags, u"M04_sw2014_hint_supply06");
        }
        if (person->CanAimedShot() && ++mInjuredSharpShooters >= mSupplyInjuredSharpShooter &&
            !flags.IsSet(u"M04_sw2014_hint_supply07")) {
            mSharpShooterVehicleReleased = true;
            BringInVehicleOfType(kPoliceTeamVehicle);
            FlagAndPlay1404(flags, u"M04_sw2014_hint_supply07");
        }
        // The medical reinforcement comes once, with the first injured healer or stretcher
        // bearer: a rescue helicopter, announced with the rescue helicopters' own hint.
        const bool medicsHurtBefore = mDoctorInjured || mStretcherBearerInjured;
        if (person->CanHeal())
            mDoctorInjured = true;
        else if (person->IsStretcherBearer())
            mStretcherBearerInjured = true;
        if (!medicsHurtBefore && (mDoctorInjured || mStretcherBearerInjured)) {
            BringInVehicleOfType(kRescueHelicopter);
            PlayHintVoice(u"M04_sw2014_hint_supply04");
        }
    } else if (person->GetRoleType() == EPerson::kRoleGangster) {
        // The fanatics' count is refreshed on each injury among them, and a single one is enough
        // to lose the achievement that CheckResult awards.
        CountFanaticsDown();
        mNoFanaticInjured = false;
    }
    const BLString injured(kObjectiveInjured);
    // Whoever was hurt, a finished objective is opened again here; CheckResult closes it once
    // nobody is left injured.
    if (GetObjectives().IsDone(injured)) {
        GetObjectives().SetDone(injured, false);
        PlaySupervisorMessage(u"M04_sw2014_superv_obj04b");
    }
}

void EMission2014_04::OnPersonDied(EPerson* person) {
    if (!person) return;
    // Squad members and bystanders raise different flags, while a dead gangster raises none.
    if (person->IsSquadUnit())
        GetFailList().Raise(u"M04_sw2014_fail02");
    else if (person->GetRoleType() != EPerson::kRoleGangster)
        GetFailList().Raise(u"M04_sw2014_fail01");
}

void EMission2014_04::OnPersonLifeBelow10(EPerson* person) {
    if (person) GetFlagList().GiveHintOnce(u"M04_sw2014_hint03");
}

void EMission2014_04::OnPersonUnloaded(EVehicle* /*vehicle*/, EPerson* person) {
    // The name decides here, not the role: a person whose name lacks "terrorist" changes nothing.
    if (!person || !std::strstr(person->GetNarrowName().GetText(), "terrorist")) return;
    CountFanaticsDown();
    ++mFanaticsDown;
}

// --- Vehicles ---------------------------------------------------------------------------

BLString EMission2014_04::GetWreckEffectName(EVehicle* vehicle) {
    // The returned name is always empty; the call serves as the hook for a wrecked vehicle. Each
    // wreck is reported to the reinforcements, but only squad vehicles give the hint and count
    // towards the helicopter limit.
    if (!vehicle) return BLString();
    NotifyReinforcement(vehicle->GetVehicleType());
    if (vehicle->IsSquadUnit()) {
        GetFlagList().GiveHintOnce(u"M04_sw2014_hint01");
        if (vehicle->GetVehicleType() == kRescueHelicopter && ++mRescueHelisLost >= mMaxRescueHelisLost)
            GetFailList().Raise(u"M04_sw2014_fail03");
    }
    return BLString();
}

void EMission2014_04::OnVehicleArrived(EVehicle* vehicle) {
    if (!vehicle) return;
    vehicle->RemoveFlags(EGenericObject::kFlagNotSelectable);
    EScene* scene = GetScene();
    // Helicopters and the technical crane keep their crews aboard; from other vehicles the
    // passengers get out on arrival.
    if (scene && !vehicle->IsHelicopter() && vehicle->GetVehicleType() != kTechnicalCrane) {
        // A copy: getting out changes the vehicle's passenger list.
        const std::vector<int32_t> passengers = vehicle->mPassengers;
        for (int32_t id : passengers) {
            auto* person = dynamic_cast<EPerson*>(scene->FindPerson(id));
            // Persons under physics control and those whose current action may not be interrupted
            // stay as they are.
            if (!person || person->mPhysicsActive) continue;
            EActionList* actions = person->GetActionList();
            EAction* first = actions ? actions->GetFirst() : nullptr;
            if (first && !first->mInterruptible) continue;
            person->PushActionLeaveCar(kPushInterrupt, vehicle, -1, -1);
        }
    }
    if (vehicle->IsHelicopter() && vehicle->GetVehicleType() == kRescueHelicopter &&
        !vehicle->HasAction("EActionUnloadPerson")) {
        const VisVector_cl& at = vehicle->mPosition;
        vehicle->PushActionFlyTo(2, at.x, at.y, at.z, true, -1.0f);
    }
}

bool EMission2014_04::MayShowObject(int32_t objectId) {
    for (auto it = mWaveTwoIds.begin(); it != mWaveTwoIds.end(); ++it) {
        // A vehicle of the second wave is refused until the wave is released and no cutscene runs.
        // The query that finds both true still answers no, but queues the arrival delay and
        // strikes the id, so the next query gets past this loop. Returning at once also keeps the
        // erased iterator from being used.
        if (*it != objectId) continue;
        if (mWaveTwoReleased && mCutsceneState == kNoCutscene) {
            if (auto* vehicle = Resolve<EVehicle>(objectId))
                vehicle->PushActionWait(0, vehicle->mArrivalDelay);
            mWaveTwoIds.erase(it);
        }
        return false;
    }
    if (objectId == mSharpShooterVehicleId && !mSharpShooterVehicleReleased) return false;
    if (objectId == mShooterVehicleId && !mShooterVehicleReleased) return false;
    EScene* scene = GetScene();
    Actor* laterCars = scene ? scene->FindStartEntryPointByName("later_cars") : nullptr;
    // While first-wave ids remain listed, ground vehicles are given the separate entry point;
    // helicopters keep theirs.
    if (laterCars && !mWaveOneIds.empty())
        if (auto* vehicle = Resolve<EVehicle>(objectId); vehicle && !vehicle->IsHelicopter())
            vehicle->mStartEntryPointId = laterCars->GetID();
    return true;
}

// Only the two named vehicles get a crew of three; for others the caller's string is left
// untouched.
void EMission2014_04::GetVehicleCrew(EVehicle* vehicle, BLString& crew) {
    if (!vehicle) return;
    if (vehicle->GetName().Compare(u"mtw_shooter") == 0)
        crew = BLString("SHOOTER,SHOOTER,SHOOTER");
    else if (vehicle->GetName().Compare(u"mtw_sharpshooter") == 0)
        crew = BLString("SHARP SHOOTER,SHARP SHOOTER,SHARP SHOOTER");
}

bool EMission2014_04::MayPutInBase(EVehicle* vehicle) {
    return !vehicle || CountFanaticsStopped() >= int32_t(mFanaticIds.size());
}

// --- Fires and explosions ---------------------------------------------------------------

bool EMission2014_04::MayIgnite(EGenericObject* object, EFireObject* /*fire*/) {
    // Ignition is never refused; the hook only watches. Before the objectives are set, fires have
    // no effect on them or on the fail list.
    if (!object || !mObjectivesSet) return true;
    if (object->GetName().Compare(u"firelose") == 0) GetFailList().Raise(u"M04_sw2014_fail05");
    const BLString fires(kObjectiveFires);
    // Fires during the rocket's approach and launch do not reopen the finished objective, which
    // would otherwise undo the state that led to the flight.
    if (GetObjectives().IsDone(fires) && mCutsceneState != kRocketApproach &&
        mCutsceneState != kRocketLaunch && !mRocketLaunchActive) {
        GetObjectives().SetDone(fires, false);
        PlaySupervisorMessage(u"M04_sw2014_superv_obj05b");
    }
    return true;
}

bool EMission2014_04::MayExplode(EGenericObject* object) {
    // Only houses matter: the first explosion gives a hint and marks it, a further one fails the
    // mission. The explosion itself is allowed in both cases.
    if (!dynamic_cast<EHouse*>(object)) return true;
    EMissionFlagList& flags = GetFlagList();
    if (!flags.IsSet(u"M04_sw2014_hint02"))
        FlagAndPlay1404(flags, u"M04_sw2014_hint02");
    else
        GetFailList().Raise(u"M04_sw2014_fail06");
    return true;
}
