#include "tests/support/missions/winrecipes.h"

#include "Game/effects/EFireObject.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/EMissionSandbox.h"
#include "Game/mission/missions/addons/EMission2013_01.h"
#include "Game/mission/missions/addons/EMission2013_02.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/mission/missions/addons/EMission2014_01.h"
#include "Game/mission/missions/addons/EMission2014_02.h"
#include "Game/mission/missions/addons/EMission2014_03.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/mission/missions/addons/EMissionD01.h"
#include "Game/mission/missions/addons/EMissionD02.h"
#include "Game/mission/missions/addons/EMissionD03.h"
#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/mission/missions/campaign/EMission02.h"
#include "Game/mission/missions/campaign/EMission03.h"
#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/mission/missions/campaign/EMission06.h"
#include "Game/mission/missions/campaign/EMission07.h"
#include "Game/mission/missions/campaign/EMission08.h"
#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/mission/missions/campaign/EMission11.h"
#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <vector>

namespace missionwin {

void PutOutEveryFire() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mFireObjects.First(); n; n = scene->mFireObjects.Next(n))
        if (auto* fire = dynamic_cast<EFireObject*>(n->GetValue()); fire && fire->IsBurning())
            fire->AddHeat(-100000.0f, 1.0f, nullptr);
    // The fire points the objects carry themselves.
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        if (!object || !object->mBurning) continue;
        for (EFireObject* fire : object->mFireChildren)
            if (fire && fire->IsBurning()) fire->AddHeat(-100000.0f, 1.0f, nullptr);
    }
}

void CareForEveryone(EMission& mission) {
    // The game counts the injured and those in the water anew at every step: the people
    // themselves leave those counts, as the squad's work makes them leave: the ones in
    // the water brought to the shore, the injured and the dead carried off the map.
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            auto* person = dynamic_cast<EPerson*>(n->GetValue());
            if (!person || person->IsAnimal()) continue;
            if (person->GetRoleType() == EPerson::kRoleDrowning)
                person->SetRole(EPerson::kRoleCivilian, false);
            if (person->mLifeState <= EPerson::kHealthy || person->mHidden) continue;
            // Brought to the hospital as the ambulance's crew puts them in there: gone from
            // the map (hidden they would go on dying); an injured squad member leaves the
            // field.
            if (person->GetRoleType() == EPerson::kRoleSquad)
                person->mHidden = true;
            else if (!person->HasAction("EActionDeleteOwner"))
                person->PushActionDeleteOwner(kPushInterrupt);
        }
    if (mission.GetStatistic("Contaminated Persons") != 0) mission.SetStatistic("Contaminated Persons", 0);
}

void TreatEveryInjured() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (auto* person = dynamic_cast<EPerson*>(n->GetValue());
            person && person->mLifeState == EPerson::kInjured) {
            person->mLifeState = EPerson::kHealthy;
            person->mLife = person->mMaxLife;
        }
}

std::string DescribeObjectives(EMission& mission) {
    std::string text;
    auto& map = mission.GetObjectives().GetObjectives();
    for (auto* n = map.First(); n; n = map.Next(n)) {
        if (!text.empty()) text += ", ";
        text +=
            std::string(n->GetKey().GetText()) + (n->GetValue() && n->GetValue()->mDone ? " done" : " open");
    }
    if (text.empty()) text = "no objectives";
    for (const char* counter : {"Burning Houses", "Burning Objects", "Burning Vehicles", "Injured Persons",
                                "Person injuries", "Drowning"})
        text += std::string("; ") + counter + " " + std::to_string(mission.GetStatistic(counter));
    if (EScene* scene = GetScene())
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (object && (object->mBurning || object->IsAnyFireChildBurning()))
                text += std::string("; burning: ") + object->GetNarrowName().GetText() +
                        (object->mBurning ? " b" : "") + (object->IsAnyFireChildBurning() ? " c" : "");
        }
    return text;
}

void FinishLaboratories(EMissionD01& mission) {
    PutOutEveryFire();
    CareForEveryone(mission);
    EScene* scene = GetScene();
    if (!scene) return;
    EPerson* engineer = nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->GetValue());
        if (!person) continue;
        if (person->mContaminated[EMissionD01::kChemical]) {
            // Led out of the fumes to the decontamination unit at the gate first.
            person->SetPosition(-400, 200, person->mPosition.z);
            person->Decontaminate(EMissionD01::kChemical);
        }
        if (!engineer && person->CanRepair()) engineer = person;
    }
    if (!engineer) return;
    for (int32_t id : mission.mTerminalIds)
        mission.OnEquipmentUsed(engineer, dynamic_cast<EGenericObject*>(scene->FindActor(id)));
}

void MakeBombsSafe(EMission2013_03& mission) {
    auto* technician = missionkit::Resolve<EPerson>(mission.mTechnicianIds[0]);
    if (!technician) return;
    for (int32_t id : mission.mBombIds)
        mission.OnEquipmentUsed(technician, missionkit::Resolve<EGenericObject>(id));
    // The technician's last use ends: the mission's second phase.
    mission.BeginSecondPhase();
}

EVehicle* FindPatrolCar() {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->GetValue()); v && missionkit::NameIs(v, "squad_patrol"))
            return v;
    return nullptr;
}

bool ArrestOneExtremist(EMission2013_03& mission) {
    EVehicle* patrol = FindPatrolCar();
    if (!patrol || mission.mAttackers.empty()) return false;
    auto* person = missionkit::Resolve<EPerson>(mission.mAttackers.front().mPersonId);
    if (!person) return false;
    if (patrol->GetFreeTransportCount() < 1) patrol->SetTransportCapacity(8, true);
    return patrol->AddTransport(person);
}

void ArrestTheShooter(EMission2013_03& mission) {
    if (mission.GetObjectives().IsDone(BLString("MX03_OBJECTIVE_06"))) return;
    EVehicle* patrol = FindPatrolCar();
    auto* shooter = missionkit::Resolve<EPerson>(mission.mRocketScene.mShooterId);
    if (!patrol || !shooter || shooter->mHidden) return;
    if (patrol->GetFreeTransportCount() < 1) patrol->SetTransportCapacity(8, true);
    shooter->ClearActions();
    patrol->AddTransport(shooter);
}

void StopFreeFanatics(EMission2014_04& mission) {
    for (int32_t id : mission.mFanaticIds) {
        auto* person = missionkit::Resolve<EPerson>(id);
        if (!person || person->mHidden || !EMission2014_04::FreeFanatic(person)) continue;
        person->ClearActions();
        person->SetPath(nullptr, true, 0.0f, false);
        person->Injure(0, person->mHealth + 1.0f, -1, true);
        if (person->mLifeState != EPerson::kHealthy && !person->HasAction("EActionDeleteOwner"))
            person->PushActionDeleteOwner(kPushInterrupt);
    }
}

namespace {

// The actor set down in the middle of the named trigger, where its next scan finds it.
void BringIntoTrigger(int32_t id, const char* trigger) {
    EScene* scene = GetScene();
    auto* area = scene ? dynamic_cast<ETrigger*>(scene->FindTriggerByName(trigger)) : nullptr;
    auto* actor = scene ? dynamic_cast<EGenericObject*>(scene->FindActor(id)) : nullptr;
    if (!area || !actor || area->mPolygon.GetPointCount() == 0) return;
    VisVector_cl centre;
    area->mPolygon.GetCenter(centre);
    actor->SetPosition(centre.x, centre.y, actor->mPosition.z);
}

template <class M>
M& As(EMission& mission) {
    return static_cast<M&>(mission);
}

// The first mission's last task: the car's victim, cut free with the shears, driven off
// in the ambulance (its objective appears with the cut and is done as the ambulance leaves).
bool Ready01(EMission& m) {
    auto& x = As<EMission01>(m);
    return x.mActive && x.mCutsceneState == EMission01::kNoCutscene;
}
void Win01(EMission& m) {
    auto& x = As<EMission01>(m);
    const BLString last("M01_OBJECTIVE_08");
    x.mObjective08Added = true;
    x.GetObjectives().AddWithCounts(last, 1, 1);
    x.GetObjectives().SetDone(last, true);
}

// The library burns as the day's end: with nobody injured the convoy comes and the day ends.
bool Ready02(EMission& m) {
    auto& x = As<EMission02>(m);
    return x.mCutsceneState == EMission02::kNoCutscene && !x.GetCutscene()->IsRunning();
}
void Win02(EMission& m) {
    auto& x = As<EMission02>(m);
    CareForEveryone(x);
    if (x.mFinalStarted) return;
    if (auto* library = dynamic_cast<EGenericObject*>(GetScene()->FindActor(x.mMaxlib)))
        for (EFireObject* fire : library->mFireChildren)
            if (fire && !fire->IsBurning()) {
                fire->Ignite();
                break;
            }
}

// Everybody trapped freed, the fires out, the injured cared for.
bool Ready03(EMission& m) {
    return As<EMission03>(m).mObjectivesReady;
}
void Win03(EMission& m) {
    auto& x = As<EMission03>(m);
    x.mTrappedLeft = 0;
    PutOutEveryFire();
    CareForEveryone(x);
}

// The buried found and everybody in danger evacuated.
bool Ready04(EMission& m) {
    return As<EMission04>(m).mCutsceneState == EMission04::kNoCutscene;
}
void Win04(EMission& m) {
    auto& x = As<EMission04>(m);
    x.mBuriedFound = x.mBuriedTotal;
    // Those in the wolves' reach walk into the safe area, whose trigger takes them off the
    // list; the ones to be rescued have left the bus there.
    for (int32_t id : x.mDanger) BringIntoTrigger(id, "nowolf");
    x.mRescue.clear();
}

// The freighter's crew and the high-rise's people rescued, nobody left in the water.
bool Ready05(EMission& m) {
    auto& x = As<EMission05>(m);
    return x.mActive && x.mCutsceneState == EMission05::kNoCutscene;
}
void Win05(EMission& m) {
    auto& x = As<EMission05>(m);
    x.mCrew.clear();
    x.mHighrise.clear();
    // The cars opened as the jaws open them: each trapped driver comes out to be cared for.
    for (const EMission05::SunkenCar& entry : x.mSunkenCars)
        if (auto* car = missionkit::Resolve<EVehicle>(entry.mCar))
            if (EPerson* driver = car->GetEnclosedPerson()) {
                driver->mTransportVehicleId = -1;
                driver->Show();
                car->mEnclosedPersonName = BLWString();
                car->RemoveFlags(EVehicle::kFlagEnclosedPerson);
            }
    CareForEveryone(x);
}

// Every ringleader arrested.
bool Ready06(EMission& m) {
    return As<EMission06>(m).mCutsceneState == EMission06::kNoCutscene &&
           m.GetObjectives().Find(BLString("M06_OBJECTIVE_01"));
}
void Win06(EMission& m) {
    auto& x = As<EMission06>(m);
    x.mRingleadersCaught = x.mRingleadersTotal;
    x.mFireRaisersCaught = x.mFireRaisersWanted;
    x.mPlunderersCaught = x.mPlunderersTotal;
    PutOutEveryFire();
    CareForEveryone(x);
}

// The towers' fires out, the injured cared for.
bool Ready07(EMission& m) {
    return As<EMission07>(m).mObjectivesSet;
}
void Win07(EMission& m) {
    PutOutEveryFire();
    CareForEveryone(m);
}

// The old district's fires out, its injured cared for.
bool Ready08(EMission& m) {
    return m.GetObjectives().Find(BLString("M08_OBJECTIVE_02")) && As<EMission08>(m).mCutsceneState == 0;
}
void Win08(EMission& m) {
    PutOutEveryFire();
    CareForEveryone(m);
}

// The harbour: the contaminated washed, the ship's people off board, the injured cared
// for and the fires out; the course hands out its four tasks as it goes, which the recipe
// does at once.
bool Ready09(EMission& m) {
    return As<EMission09>(m).mCutsceneState == EMission09::kNoCutscene && m.GetObjectives().GetCount() > 0;
}
void Win09(EMission& m) {
    auto& x = As<EMission09>(m);
    EObjectiveList& o = x.GetObjectives();
    for (const char* id : {"M09_OBJECTIVE_02", "M09_OBJECTIVE_03", "M09_OBJECTIVE_04", "M09_OBJECTIVE_05"})
        o.Add(BLString(id));
    x.mObjective02Set = x.mObjective03Set = x.mObjective04Set = x.mObjective05Set = true;
    x.mDecontaminatedCount = x.mContaminatedCount;
    x.mShipPersonsRescued = x.mShipPersonCount;
    PutOutEveryFire();
    CareForEveryone(x);
}

// The valley cleared (valve shut, acid drained, debris lifted, the snow's victims found):
// the dam breaks and the flood changes the scene; there the drowning victim is pulled out.
bool Ready10(EMission& m) {
    return As<EMission10>(m).mCutsceneState == EMission10::kNoCutscene;
}
void Win10(EMission& m) {
    auto& x = As<EMission10>(m);
    CareForEveryone(x);
    x.mDecontaminatedCount = x.mContaminatedCount;
    if (!x.mSecondScene) {
        x.mValveClosed = x.mAcidPoolDrained = x.mDebrisCleared = x.mDamStageThreeDone = true;
        x.mSnowVictimsFound = x.mSnowVictimCount;
        return;
    }
    if (x.mCutsceneState == EMission10::kNoCutscene && !x.mBaselinePending) x.mDrowningVictimRescued = true;
}

// Everybody in the houses found, the fires out, the injured cared for.
bool Ready11(EMission& m) {
    return As<EMission11>(m).mObjectivesShown;
}
void Win11(EMission& m) {
    auto& x = As<EMission11>(m);
    std::fill(x.mPersonsFound.begin(), x.mPersonsFound.end(), true);
    PutOutEveryFire();
    CareForEveryone(x);
}

// The gang's leader delivered.
bool Ready12(EMission& m) {
    return As<EMission12>(m).mCutsceneState == 0 && m.GetObjectives().Find(BLString("M12_OBJECTIVE_01"));
}
void Win12(EMission& m) {
    auto& x = As<EMission12>(m);
    x.mLeaderDelivered = true;
    CareForEveryone(x);
}

// The platform's fires out bring the hotel; its people cared for, the progress window opens.
bool Ready2013_01(EMission& m) {
    return As<EMission2013_01>(m).mCutsceneState == EMission2013_01::kNoCutscene;
}
void Win2013_01(EMission& m) {
    auto& x = As<EMission2013_01>(m);
    PutOutEveryFire();
    if (x.mSecondPhase && x.mCutsceneState == EMission2013_01::kNoCutscene) CareForEveryone(x);
}

// The fires at the site out bring the gas and then the magma; the lava's fires out too.
bool Ready2013_02(EMission& m) {
    return As<EMission2013_02>(m).mCutsceneState == EMission2013_02::kNoCutscene;
}
void Win2013_02(EMission& m) {
    auto& x = As<EMission2013_02>(m);
    PutOutEveryFire();
    CareForEveryone(x);
    if (x.mPhase == 2) x.mLavaFireSeen = true;
}

// The blocked freed, the injured taken away (which brings the pool), the fires out.
bool Ready2013_04(EMission& m) {
    return As<EMission2013_04>(m).mCutsceneState == EMission2013_04::kNoCutscene;
}
void Win2013_04(EMission& m) {
    auto& x = As<EMission2013_04>(m);
    // The crane lifts the rubble off each trapped person and the dog's find; the freed are
    // then counted among the injured until they are carried off.
    if (x.mBlockedRemaining > 0) {
        std::vector<int32_t> trapped = x.mBlockedPersonIds;
        if (x.mDogTargetId >= 0) trapped.push_back(x.mDogTargetId);
        for (int32_t id : trapped)
            if (auto* person = dynamic_cast<EGenericObject*>(GetScene()->FindActor(id)))
                if (auto* rubble = dynamic_cast<EGenericObject*>(GetScene()->FindPlainObjectByName(
                        (std::string("rubble_") + person->GetNarrowName().GetText()).c_str()));
                    rubble && rubble->mHasEnclosedPerson) {
                    x.OnLoadLiftedByCrane(rubble);
                    rubble->mHasEnclosedPerson = false; // the load holds nobody any more
                }
    }
    CareForEveryone(x);
    if (x.mMagmaPhase) PutOutEveryFire();
}

// The historic town's fires out; the end timer then wins.
bool Ready2014_01(EMission& m) {
    auto& x = As<EMission2014_01>(m);
    return x.mGameStarted && x.mCutsceneState == 0;
}
void Win2014_01(EMission&) {
    PutOutEveryFire();
}

// The harbour's moorings put out and its people out of the water.
bool ReadyD02(EMission& m) {
    return As<EMissionD02>(m).mObjectivesAdded && As<EMissionD02>(m).mCutsceneState == 0;
}
void WinD02(EMission& m) {
    PutOutEveryFire();
    CareForEveryone(m);
}

// The laboratories: the fires out, the injured cared for, the workers led out of the fumes
// and cleaned, and an engineer at each terminal shutting its laboratory down.
bool ReadyD01(EMission& m) {
    auto& x = As<EMissionD01>(m);
    return x.mObjectivesAdded && x.mCutsceneState == 0;
}
void WinD01(EMission& m) {
    FinishLaboratories(As<EMissionD01>(m));
}

// The cable car's passenger, the woman in the open house and the man by the water brought
// to safety; the injured cared for and the fires out.
bool ReadyD03(EMission& m) {
    auto& x = As<EMissionD03>(m);
    return x.mObjectivesAdded && x.mCutsceneState == 0;
}
void WinD03(EMission& m) {
    auto& x = As<EMissionD03>(m);
    x.mW01Rescued = x.mW02Rescued = x.mW03Rescued = true;
    PutOutEveryFire();
    // The cable car's passenger stays in his cabin: the doctor treats the injured where
    // they are.
    TreatEveryInjured();
}

// The oil field: the bombs made safe, the extremists arrested one by one (the fourth brings
// the convoy and the rocket attack, whose flights run on their own); in the convoy phase
// the shooter arrested, the injured cared for and the fires out.
bool Ready2013_03(EMission& m) {
    auto& x = As<EMission2013_03>(m);
    return x.mCutsceneState == EMission2013_03::kNoCutscene &&
           x.GetObjectives().Find(BLString("MX03_OBJECTIVE_01"));
}
void Win2013_03(EMission& m) {
    auto& x = As<EMission2013_03>(m);
    if (x.mCutsceneState != EMission2013_03::kNoCutscene) return;
    if (!x.mSecondPhase) {
        MakeBombsSafe(x);
        return;
    }
    if (!x.mAttackers.empty()) {
        ArrestOneExtremist(x);
        return;
    }
    if (!x.mConvoyPhase) return;
    ArrestTheShooter(x);
    PutOutEveryFire();
    CareForEveryone(x);
}

// The meteor town: the first scene's fires out bring the meteor; once its flights are over
// the impact's fires are put out and the injured and contaminated cared for.
bool Ready2014_02(EMission& m) {
    auto& x = As<EMission2014_02>(m);
    return x.mCutsceneState == EMission2014_02::kNoCutscene &&
           x.GetObjectives().Find(BLString(EMission2014_02::kObjectiveFires));
}
void Win2014_02(EMission& m) {
    auto& x = As<EMission2014_02>(m);
    PutOutEveryFire();
    if (!x.mMeteorDone || x.mCutsceneState != EMission2014_02::kNoCutscene) return;
    CareForEveryone(x);
    for (const char* objective : {EMission2014_02::kObjectiveFires, EMission2014_02::kObjectiveInjured,
                                  EMission2014_02::kObjectiveContaminated})
        x.GetObjectives().SetDone(BLString(objective), true);
}

// The meteor shower: every fire out, the trapped freed from their debris, the injured
// cared for.
bool Ready2014_03(EMission& m) {
    auto& x = As<EMission2014_03>(m);
    return x.mCutsceneState == EMission2014_03::kNoCutscene &&
           x.GetObjectives().Find(BLString("M2014_03_OBJECTIVE_01"));
}
void Win2014_03(EMission& m) {
    auto& x = As<EMission2014_03>(m);
    PutOutEveryFire();
    x.mBlockedRemaining = 0;
    x.GetObjectives().SetDone(BLString("M2014_03_OBJECTIVE_02"), true);
}

// The launch site: the fuel stores put out, the injured workers cared for, and every
// fanatic stopped as he comes; with nothing burning, nobody hurt and the fanatics down the
// rocket launches and wins.
bool Ready2014_04(EMission& m) {
    return As<EMission2014_04>(m).mCutsceneState == EMission2014_04::kNoCutscene &&
           m.GetObjectives().Find(BLString(EMission2014_04::kObjectiveFires));
}
void Win2014_04(EMission& m) {
    auto& x = As<EMission2014_04>(m);
    PutOutEveryFire();
    if (x.mCutsceneState == EMission2014_04::kNoCutscene) StopFreeFanatics(x);
    CareForEveryone(x);
}

// The test ground never ends: nothing to do but look around.
bool ReadyAtOnce(EMission&) {
    return true;
}

const WinRecipe kRecipes[] = {
    {EMission01::kMissionIndex, Ready01, Win01, 30.0f},
    {EMission02::kMissionIndex, Ready02, Win02, 180.0f},
    {EMission03::kMissionIndex, Ready03, Win03, 30.0f},
    {EMission04::kMissionIndex, Ready04, Win04, 60.0f},
    {EMission05::kMissionIndex, Ready05, Win05, 60.0f},
    {EMission06::kMissionIndex, Ready06, Win06, 60.0f},
    {EMission07::kMissionIndex, Ready07, Win07, 60.0f},
    {EMission08::kMissionIndex, Ready08, Win08, 90.0f},
    {EMission09::kMissionIndex, Ready09, Win09, 60.0f},
    {EMission10::kMissionIndex, Ready10, Win10, 400.0f},
    {EMission11::kMissionIndex, Ready11, Win11, 60.0f},
    {EMission12::kMissionIndex, Ready12, Win12, 60.0f},
    {EMission2013_01::kMissionIndex, Ready2013_01, Win2013_01, 240.0f},
    {EMission2013_02::kMissionIndex, Ready2013_02, Win2013_02, 400.0f},
    {EMission2013_04::kMissionIndex, Ready2013_04, Win2013_04, 300.0f},
    {EMission2014_01::kMissionIndex, Ready2014_01, Win2014_01, 60.0f},
    {EMissionD02::kMissionIndex, ReadyD02, WinD02, 60.0f},
    {EMissionSandbox::kMissionIndex, ReadyAtOnce, nullptr, 5.0f},
    {EMissionD01::kMissionIndex, ReadyD01, WinD01, 60.0f},
    {EMissionD03::kMissionIndex, ReadyD03, WinD03, 60.0f},
    {EMission2013_03::kMissionIndex, Ready2013_03, Win2013_03, 300.0f},
    {EMission2014_02::kMissionIndex, Ready2014_02, Win2014_02, 300.0f},
    {EMission2014_03::kMissionIndex, Ready2014_03, Win2014_03, 120.0f},
    {EMission2014_04::kMissionIndex, Ready2014_04, Win2014_04, 240.0f},
};

} // namespace

const WinRecipe* FindWinRecipe(int32_t index) {
    for (const WinRecipe& recipe : kRecipes)
        if (recipe.index == index) return &recipe;
    return nullptr;
}

} // namespace missionwin
