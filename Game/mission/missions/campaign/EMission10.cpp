/*
 * Prepares a mission of two scenes when its map loads and later judges how it stands. OnMapLoaded
 * reads the parameters, files the map's actors by name into id lists, hides what must not be seen
 * yet, then starts the timers and the opening flight. Filing has to come before the effect
 * intervals are worked out, because these depend on the list sizes. CheckResult updates the
 * objectives and decides between running, won and lost; for a loss it relies on mFailState, from
 * which the text methods choose their message.
 */
#include "Game/mission/missions/campaign/EMission10.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "render/ViewHelper.h"

#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m10 {

// The digit a name ends in after the prefix ("s3_w4" gives 4), -1 when the rest is not
// one digit from first to last.
int TrailingDigit10(Actor* actor, size_t prefix, int first, int last) {
    const std::string name = actor->GetNarrowName().GetText();
    // Exactly one character may follow the prefix, so "s3_w12" is refused rather than read as 1.
    // This also keeps name[prefix] inside the string.
    if (name.size() != prefix + 1) return -1;
    const int digit = name[prefix] - '0';
    return digit >= first && digit <= last ? digit : -1;
}

} // namespace m10

using namespace m10;

EMission10::EMission10() {
    SetMissionIndex(kMissionIndex);
}

EMission10::~EMission10() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission10::ReadParameters() {
    EMissionInfo& info = GetInfo();
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    mMaxDeadCivilians = info.GetInt("MaxAllowedDeadCivilianToMissionFail");
    mMaxDeadSquads = info.GetInt("MaxAllowedDeadSquadsToMissionFail");
    mSupplyCountNef = info.GetInt("SupplyCountNEF");
    mSupplyCountRtw = info.GetInt("SupplyCountRTW");
    mSupplyCountRw = info.GetInt("SupplyCountRW");
    mSupplyCountTlf = info.GetInt("SupplyCountTLF");
    mSupplyCountDekonp = info.GetInt("SupplyCountDEKONP");
    mSupplyCountBkf = info.GetInt("SupplyCountBKF");
    mSupplyCountBh = info.GetInt("SupplyCountBH");
    mSupplyCountDoctors1 = info.GetInt("SupplyCountDoctors1");
    mSupplyCountDoctors2 = info.GetInt("SupplyCountDoctors2");
    mSupplyCountParamedicTeams1 = info.GetInt("SupplyCountParamedicTeams1");
    mSupplyCountParamedicTeams2 = info.GetInt("SupplyCountParamedicTeams2");
    mSupplyCountDogLeaders1 = info.GetInt("SupplyCountRescueDogLeader1");
    mSupplyCountDogLeaders2 = info.GetInt("SupplyCountRescueDogLeader2");
    mSupplyCountDogs = info.GetInt("SupplyCountRescueDog1");
    mSupplyCountFirefighters = info.GetInt("SupplyCountFirefighter");
    mSupplyCountAbcFirefighters1 = info.GetInt("SupplyCountABCFirefighterPart1");
    mSupplyCountAbcFirefighters2 = info.GetInt("SupplyCountABCFirefighterPart2");
    mSupplyCountEngineers = info.GetInt("SupplyCountEngineers");
    mSupplyCountPolicemen = info.GetInt("SupplyCountPolicemen");
    ReadFloat(info, "Hint02Time", mHint02Time);
    ReadFloat(info, "Hint03Time", mHint03Time);
    ReadFloat(info, "Hint04Time", mHint04Time);
    ReadFloat(info, "Hint07Time1", mHint07Time1);
    ReadFloat(info, "Hint07Time2", mHint07Time2);
    ReadFloat(info, "Hint09Time1", mHint09Time1);
    ReadFloat(info, "Hint09Time2", mHint09Time2);
    ReadFloat(info, "Hint10Time1", mHint10Time1);
    ReadFloat(info, "Hint10Time2", mHint10Time2);
    ReadFloat(info, "Hint14Time1", mHint14Time1);
    ReadFloat(info, "Hint14Time2", mHint14Time2);
    ReadFloat(info, "Hint19Time", mHint19Time);
    ReadFloat(info, "PlayCutsceneDam_Time", mDamCutsceneTime);
    // The file gives some hints as a lead before an event, while a timer needs a delay from the
    // start. With the dam cutscene at 60 seconds and a lead of 10, the delay is 50.
    float lead = 0.0f;
    ReadFloat(info, "Hint20Time", lead);
    mHint20Delay = mDamCutsceneTime - lead;
    ReadFloat(info, "Hint22Time", mHint22Time);
    ReadFloat(info, "Hint23Time", mHint23Time);
    ReadFloat(info, "CollapsingBuildingTime", mCollapsingBuildingTime);
    // Reset before each use, so the lead of an earlier hint can't slip into this one if the key
    // leaves the variable untouched.
    lead = 0.0f;
    ReadFloat(info, "Hint24Time", lead);
    mHint24Delay = mCollapsingBuildingTime - lead;
    ReadFloat(info, "Hint25Time", mHint25Time);
    ReadFloat(info, "Hint27Time", mHint27Time);
    ReadFloat(info, "MissionEndTime", mMissionEndTime);
    lead = 0.0f;
    ReadFloat(info, "Hint29Time", lead);
    mHint29Delay = mMissionEndTime - lead;
    lead = 0.0f;
    ReadFloat(info, "Hint30Time", lead);
    // Hints 29 and 30 both count back from the end of the mission, so changing MissionEndTime
    // moves them together.
    mHint30Delay = mMissionEndTime - lead;
    ReadFloat(info, "StartDamParticleEffect2_Time", mDamEffect2Time);
    ReadFloat(info, "StartDamParticleEffect3_Time", mDamEffect3Time);
    ReadFloat(info, "DamObjectsForce", mDamObjectsForce);
    ReadFloat(info, "TimeIntervalForDamParticleEffects2", mDamEffect2Interval);
    ReadFloat(info, "TimeIntervalForDamParticleEffects3", mDamEffect3Interval);
    ReadFloat(info, "TimeIntervalForDamParticleEffects4", mDamEffect4Interval);
    ReadFloat(info, "EnablePhysicObjects1_Time", mPhysicsPush1Time);
    ReadFloat(info, "EnablePhysicObjects2_Time", mPhysicsPush2Time);
    ReadFloat(info, "S2TimeInterval_CollapsingHouseParts", mHousePartInterval);
    ReadFloat(info, "S2TimeInterval_SnowSlideEffects", mSnowslideInterval);
    ReadFloat(info, "EnergyAmountInPercent", mEnergyPercent);
    ReadFloat(info, "HealthInPercentToStartFleeing", mFleeHealthPercent);
    ReadFloat(info, "UseAcidTankTimeDuration", mAcidTankUseTime);
    ReadFloat(info, "DissableBubbleEffectTimeInterval", mBubbleStopInterval);
    // The file holds the camera speed in metres; it is converted once here, and StartOpeningFlight
    // passes on the converted value.
    float metres = 0.0f;
    ReadFloat(info, "CutsceneIntroCamSpeed", metres);
    mIntroCameraSpeed = MetersToUnits(metres);
    ReadFloat(info, "Cutscene_Dam_CameraTransitionTime", mDamCameraTransitionTime);
    ReadFloat(info, "EndCutsceneDam_Time", mDamCutsceneLength);
    ReadFloat(info, "Cutscene_CollapsingHouse_CameraTransitionTime", mHouseCameraTransitionTime);
    ReadFloat(info, "EndCutsceneCollapsingHouse_Time", mHouseCutsceneLength);
    ReadFloat(info, "Cutscene_Snowslide_CameraTransitionTime", mSnowslideCameraTransitionTime);
    ReadFloat(info, "EndCutsceneSnowslide_Time", mSnowslideCutsceneLength);
}

// Runs the whole set-up in a fixed order: parameters, actors, intervals, water, timers, flight.
// The timers need the times from ReadParameters, and the intervals need the lists from FileActors.
void EMission10::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("10", 0.0f);
    ReadParameters();
    FileActors();
    // An empty stage has no emitter to wait for: its interval stays 0 and the stage ends
    // at its first step (30 / 0 would never start the next stage's sound).
    mDamEffect2Interval = mDamEffect2Ids.empty() ? 0.0f : 30.0f / float(mDamEffect2Ids.size());
    // The stage's 30 seconds are shared out among its emitters: six of them give one every 5
    // seconds. The result replaces the interval read from the parameter file.
    mDamEffect3Interval = mDamEffect3Ids.empty() ? 0.0f : 30.0f / float(mDamEffect3Ids.size());
    mDamEffect4Interval = 0.0f;
    // Opening also records the zones' own terrain types, which a later call with false puts back.
    OpenWaterZones(true);
    SwitchFloodLiquids(false);
    Timer("Timer_Hint02", mHint02Time);
    Timer("Timer_Hint071", mHint07Time1);
    Timer("Timer_Hint091", mHint09Time1);
    Timer("Timer_Hint141", mHint14Time1);
    Timer("SDPE2", mDamEffect2Time);
    // Comes last because the flight can end at once on a map without a camera course; by then the
    // rest of the set-up is complete.
    StartOpeningFlight();
}

void EMission10::Timer(const char* name, float seconds) {
    missionkit::StartTimer(*this, name, seconds);
}

// Walks the scene's lists once and sorts actors by name. Ids are kept instead of pointers and are
// looked up again when needed, so an actor that has gone can be noticed rather than reached
// through a stale pointer.
void EMission10::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* v = dynamic_cast<EVehicle*>(n->value);
        if (!v) continue;
        // Any name with this beginning counts, while the physics groups need the exact name.
        // FileObject adds objects to the same two physics groups.
        if (NameBegins(v, "second"))
            mSecondVehicleIds.push_back(v->GetID());
        else if (NameIs(v, "s1_phys_w1"))
            mPhysicsGroup1Ids.push_back(v->GetID());
        else if (NameIs(v, "s1_phys_w2"))
            mPhysicsGroup2Ids.push_back(v->GetID());
    }
    for (auto* n = scene->mAmbientPolygons.First(); n; n = scene->mAmbientPolygons.Next(n))
        if (n->value && NameBegins(n->value, "s2")) n->value->Hide();
    // Done after the loop, so the ambient sounds are refreshed with all the "s2" polygons already
    // hidden.
    scene->RefreshAmbientSounds();
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        if (NameIs(person, "victim_snow")) {
            // Counted rather than filed by id, so the number of snow victims is known although
            // they are hidden.
            ++mSnowVictimCount;
            person->AddFlags(kFlagHidden);
        } else if (NameBegins(person, "victim_debris")) {
            person->AddFlags(kFlagHidden);
        } else if (NameBegins(person, "s2_db_person")) {
            person->Hide();
            // Marked as a person of a house but tied to none yet; the id list is what leads back
            // to these persons.
            person->AddFlags(kFlagHousePerson);
            person->SetContainingHouse(nullptr);
            mBuildingPersonIds.push_back(person->GetID());
        } else if (NameBegins(person, "s2_victim_drowning") || NameBegins(person, "s2_victim_diverzone")) {
            // Both kinds of water victim get the drowning role and are hidden; only the list they
            // go into differs.
            person->SetRole(EPerson::kRoleDrowning, false);
            person->Hide();
            (NameBegins(person, "s2_victim_drowning") ? mDrowningVictimIds : mDiverVictimIds)
                .push_back(person->GetID());
            // The drain is saved with the id before it is set to zero, so the victim loses no life
            // through it while hidden and the old value can be restored. Swapping these two lines
            // would save 0.
            mSuspendedLifeLoss.emplace_back(person->GetID(), person->mInjuredLifeDrain);
            person->mInjuredLifeDrain = 0.0f;
        }
    }
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        auto* house = dynamic_cast<EOpenHouse*>(n->value);
        if (!house || !NameIs(house, "s2_db_destroyed1")) continue;
        mDestroyedHouseId = house->GetID();
        // Its walls, doors and ceiling are parts of its own model: they go with it.
        house->Hide();
    }
    // A single id is kept, so if several houses bear this name the last one in the list counts.
    for (auto* n = scene->mHouses.First(); n; n = scene->mHouses.Next(n))
        if (n->value && NameIs(n->value, "s1_db")) mDamHouseId = n->value->GetID();
    // Objects are filed before the virtual objects below, so the object lists are complete when
    // ContaminateChemicalZone is called.
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value)) FileObject(object);
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        Actor* zone = n->value;
        if (!zone) continue;
        if (NameIs(zone, "chemical_vo2")) {
            // The id is stored before the call, so the zone can already be found by it.
            mChemicalZoneId = zone->GetID();
            ContaminateChemicalZone();
        } else if (NameIs(zone, "chemical_vo")) {
            mAcidPoolZoneId = zone->GetID();
        } else if (NameIs(zone, "dest_stone")) {
            mTargetStoneIds.push_back(zone->GetID());
        }
    }
    for (auto* n = scene->mLiquids.First(); n; n = scene->mLiquids.Next(n)) {
        auto* liquid = dynamic_cast<ELiquid*>(n->value);
        if (!liquid) continue;
        if (NameIs(liquid, "chemical")) {
            liquid->SetVisible(true);
            liquid->SetFactor(1.0f);
            mChemicalLiquidIds.push_back(liquid->GetID());
        } else if (NameBegins(liquid, "savespot")) {
            liquid->SetVisible(true);
            // Savespot liquids start at a factor of 0.51, the "chemical" ones above at a full 1.0.
            liquid->SetFactor(0.51f);
            mSaveSpotLiquidIds.push_back(liquid->GetID());
        }
    }
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        if (n->value && NameIs(n->value, "s2")) n->value->Hide();
}

// Sorts one object by name. The groups of tests are separate on purpose, so one object can be
// filed in several lists, while inside an else chain the first match wins.
void EMission10::FileObject(EGenericObject* object) {
    // The mark is removed from every object before sorting, whatever its name, so none starts the
    // mission with it.
    object->RemoveFlags(kFlagSecondSceneMark);
    const int32_t id = object->GetID();
    if (NameIs(object, "chemical_contam"))
        mContamObjectIds.push_back(id);
    else if (NameIs(object, "cemical_swich"))
        mValveId = id;
    else if (NameIs(object, "chemical_flood"))
        mChemicalFloodIds.push_back(id);
    else if (NameIs(object, "chemical_puddle"))
        mPuddleIds.push_back(id);
    if (NameIs(object, "s2_watersplash")) {
        // Effects that belong to later moments are stopped here and filed by id, so they can be
        // started when their turn comes.
        object->StopParticleEffect();
        mSplashIds.push_back(id);
    }
    if (NameIs(object, "chemical_acid"))
        mAcidTankId = id;
    else if (NameBegins(object, "debris"))
        mDebrisIds.push_back(id);
    // With a prefix of 0 the whole name must be a single digit: "0" to "8" are house parts, and
    // the digit is stored as their step.
    if (const int step = TrailingDigit10(object, 0, 0, 8); step >= 0) mHousePartIds.emplace_back(id, step);
    // The prefix has 11 characters, so "s2_db_par_w3" yields the digit 3. It is stored as 2,
    // because steps count from 0 while the names count from 1.
    if (NameBegins(object, "s2_db_par_w"))
        if (const int digit = TrailingDigit10(object, 11, 1, 9); digit >= 0) {
            object->StopParticleEffect();
            mHouseEffectIds.emplace_back(id, digit - 1);
        }
    if (NameIs(object, "s1_par_w1")) {
        object->StartParticleEffect(false);
        // The flag beside the id matches the effect's state: true here, where it has just been
        // started, and false for the later dam stages, which are stopped.
        mDamEffect1Ids.emplace_back(id, true);
    } else if (NameIs(object, "s1_par_w2") || NameIs(object, "s1_par_w3") || NameIs(object, "phys_w4")) {
        object->StopParticleEffect();
        (NameIs(object, "s1_par_w2")   ? mDamEffect2Ids
         : NameIs(object, "s1_par_w3") ? mDamEffect3Ids
                                       : mDamEffect4Ids)
            .emplace_back(id, false);
    } else if (NameBegins(object, "s3_w")) {
        object->StopParticleEffect();
        // Only "s3_w1" to "s3_w6" have a step; any other such name takes no part.
        if (const int digit = TrailingDigit10(object, 4, 1, 6); digit >= 0)
            mSnowslideEffectIds.emplace_back(id, digit - 1);
    }
    // Tested apart from the effect names above; vehicles with these names are added to the same
    // lists in FileActors.
    if (NameIs(object, "s1_phys_w1"))
        mPhysicsGroup1Ids.push_back(id);
    else if (NameIs(object, "s1_phys_w2"))
        mPhysicsGroup2Ids.push_back(id);
}

// Switches the diver and deep-water zones between walkable ground and water. Call it with true
// first: that call records the diver terrain types which the call with false writes back.
void EMission10::OpenWaterZones(bool open) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        auto* zone = dynamic_cast<EVirtualObject*>(n->value);
        if (!zone) continue;
        // The victim zones must be tested first, since "s2_diverzonevictim" also begins with
        // "s2_diverzone". The later tests exclude what has matched already, so a zone has just one
        // kind.
        const bool victims = NameBegins(zone, "s2_diverzonevictim");
        const bool divers = !victims && NameBegins(zone, "s2_diverzone");
        const bool deep = !victims && !divers && NameBegins(zone, "s2_deepwater");
        if (!victims && !divers && !deep) continue;
        if (open) {
            // One value is kept for all zones of a kind, so the last one read stands for the rest.
            // Opening a second time without closing would record "Freely accessible" as the type
            // to restore.
            if (victims) mDiverVictimZoneTerrain = zone->GetTerrainType();
            if (divers) mDiverZoneTerrain = zone->GetTerrainType();
            zone->SetTerrainType("Freely accessible");
        } else {
            // Deep-water zones have no saved type; they get this fixed name back.
            zone->SetTerrainType(victims  ? mDiverVictimZoneTerrain.GetText()
                                 : divers ? mDiverZoneTerrain.GetText()
                                          : "Deep Water");
        }
        // The route finder is told about each changed zone, so that its areas match the new
        // terrain type.
        ERouteFinder::Get().UpdateObjectAreas(zone);
    }
}

// Shows or hides the liquids whose names begin with "s2_flood"; the set-up hides them.
void EMission10::SwitchFloodLiquids(bool on) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mLiquids.First(); n; n = scene->mLiquids.Next(n))
        if (auto* liquid = dynamic_cast<ELiquid*>(n->value); liquid && NameBegins(liquid, "s2_flood"))
            liquid->SetVisible(on);
}

void EMission10::StartOpeningFlight() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // Set before the flight starts, since OnCameraPathEnded may be called directly below and must
    // find the state in place.
    mCutsceneState = kOpeningFlight;
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene for ever: the flight ends
    // at once instead.
    if (!scene || scene->StartCameraPath("cutscene", mIntroCameraSpeed, 0.0f) == 0) OnCameraPathEnded();
}

// The first two objectives start at 0 of 0; CheckResult fills in the real numbers.
void EMission10::SetupObjectives() {
    GetObjectives().AddWithCounts(BLString("M10_OBJECTIVE_01"), 0, 0);
    GetObjectives().AddWithCounts(BLString("M10_OBJECTIVE_02"), 0, 0);
    GetObjectives().Add(BLString("M03_OBJECTIVE_02"));
    // Persons already injured at the start are remembered here and added to the total in
    // CheckResult, which otherwise counts only the injuries in the statistic.
    mInitialInjured = GetStatistic("Injured Persons");
}

// --- The result -------------------------------------------------------------------------

void EMission10::StartLoopingSounds() {
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    auto at = [](int32_t id) { return Resolve<EGenericObject>(id); };
    if (!mChemicalFloodIds.empty())
        if (EGenericObject* o = at(mChemicalFloodIds.front()))
            mFloodSoundId =
                display->PlayLoopingSample3d(u"base:Audio/FX/misc/dam_light_m10.wav", o->mPosition);
    if (EGenericObject* o = at(mAcidTankId))
        mAcidSoundId = display->PlayLoopingSample3d(u"base:Audio/FX/misc/acid_m10.wav", o->mPosition);
    if (!mDamEffect1Ids.empty())
        if (EGenericObject* o = at(mDamEffect1Ids.front().first))
            mDamLightSoundId =
                display->PlayLoopingSample3d(u"base:Audio/FX/misc/dam_light_m10.wav", o->mPosition);
}

// Returns 0 while the mission goes on, 1 when it is won and 2 when it is lost. Losses are tested
// before the win, so a mission that meets both conditions in one check is lost.
int EMission10::CheckResult() {
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // The flag makes the loops start at the first check only; without it each check would add
    // another set.
    if (!mLoopSoundsStarted) {
        mLoopSoundsStarted = true;
        StartLoopingSounds();
    }
    EObjectiveList& objectives = GetObjectives();
    const BLString chemicals("M10_OBJECTIVE_01");
    if (objectives.Find(chemicals)) {
        objectives.SetCount(chemicals, mDecontaminatedCount);
        objectives.SetTotal(chemicals, mContaminatedCount);
        // Done follows the counts in both directions: new contamination after the clean-up reopens
        // the objective with its own message. A message is played only when the state changes, not
        // at each check.
        const bool equal = mDecontaminatedCount == mContaminatedCount;
        if (!objectives.IsDone(chemicals) && equal) {
            PlaySupervisorMessage(u"HINT_M10_OBJ_01a");
            objectives.SetDone(chemicals, true);
        } else if (objectives.IsDone(chemicals) && !equal) {
            PlaySupervisorMessage(u"HINT_M10_OBJ_01b");
            objectives.SetDone(chemicals, false);
        }
    }
    // A limit of 0 or less (a missing key) leaves its test out: the mission would be
    // lost at its first check otherwise.
    if ((mMaxDeadCivilians > 0 && GetStatistic("Civil deaths") >= mMaxDeadCivilians) ||
        (mMaxDeadSquads > 0 && GetStatistic("Squad deaths") >= mMaxDeadSquads)) {
        // Scene-specific reasons share one failure text but have different supervisor messages.
        // The baseline flag decides which scene the deaths count for.
        mFailState = mBaselineTaken ? kTooManyDiedSecondScene : kTooManyDiedFirstScene;
        display->SetMusicLevel(0.7f);
        return 2;
    }
    const BLString injured("M10_OBJECTIVE_02");
    if (!mBaselinePending) {
        if (objectives.Find(injured)) {
            // With 3 injured at the start, 5 injuries since and 2 still injured, the total is 8
            // and the treated count 6.
            int total = GetStatistic("Person injuries") + mInitialInjured;
            int count = total - GetStatistic("Injured Persons");
            if (mSecondScene) {
                // Takes out what was dealt with before the second scene. With a baseline of 6, the
                // example of 6 of 8 becomes 0 of 2: the two still injured carry over as open
                // cases.
                total -= mSecondSceneBaseline;
                count -= mSecondSceneBaseline;
            }
            objectives.SetCount(injured, count);
            objectives.SetTotal(injured, total);
            // Both numbers are lowered by the same baseline, so they are equal exactly when nobody
            // is injured any more, in either scene.
            if (!objectives.IsDone(injured) && count == total) {
                PlaySupervisorMessage(u"HINT_M10_OBJ_02A");
                objectives.SetDone(injured, true);
            } else if (objectives.IsDone(injured) && count != total) {
                PlaySupervisorMessage(u"HINT_M10_OBJ_02B");
                objectives.SetDone(injured, false);
            }
        }
    } else {
        // While the baseline is pending, the injured objective stands still. Counting from 0, two
        // checks pass and the third takes the baseline, after which the next check updates the
        // objective again.
        if (mBaselineCountdown == 2) {
            mBaselinePending = false;
            mBaselineTaken = true;
            // The same sum as the treated count above, without any baseline taken off.
            mSecondSceneBaseline =
                GetStatistic("Person injuries") + mInitialInjured - GetStatistic("Injured Persons");
        }
        ++mBaselineCountdown;
    }
    const BLString fires("M03_OBJECTIVE_02");
    if (objectives.Find(fires)) {
        // Houses and objects are added together, so a single fire of either kind keeps the
        // objective open or reopens it.
        const int burning = GetStatistic("Burning Houses") + GetStatistic("Burning Objects");
        if (!objectives.IsDone(fires) && burning == 0) {
            objectives.SetDone(fires, true);
            PlaySupervisorMessage(u"HINT_M03_OBJ_02");
        } else if (objectives.IsDone(fires) && burning > 0) {
            objectives.SetDone(fires, false);
            PlaySupervisorMessage(u"HINT_M03_OBJ_03");
        }
    }
    // These two reasons are set outside this method. They are tested after the objectives, so the
    // displayed counts are still brought up to date in the check that ends the mission.
    if (mFailState == kSnowslideEnded || mFailState == kCaughtByFlood) {
        display->SetMusicLevel(0.7f);
        return 2;
    }
    // The win needs the second scene, the rescued drowning victim, time left, no contamination and
    // the injured objective done. Burning fires do not hold it back.
    if (mDrowningVictimRescued && !mMissionTimeOver && mSecondScene &&
        mDecontaminatedCount == mContaminatedCount && objectives.Find(injured) &&
        objectives.IsDone(injured)) {
        display->SetMusicLevel(0.8f);
        return 1;
    }
    // Reached only when the mission goes on; a check that ends it returns earlier.
    mResultChecked = true;
    return 0;
}

// Turns the reason left by CheckResult into the text of the failure screen. Both scenes share one
// text for too many deaths.
BLWString EMission10::GetFailureTextId() {
    switch (mFailState) {
        case kTooManyDiedFirstScene:
        case kTooManyDiedSecondScene: return BLWString(u"TOO_MANY_DIED");
        case kSnowslideEnded: return BLWString(u"M10_FAIL03");
        case kCaughtByFlood: return BLWString(u"M10_FAIL04");
        default: return BLWString(u"UNKNOWN");
    }
}

// Groups the reasons differently from GetFailureTextId: too many deaths in the second scene shares
// its message with the snowslide, not with the first scene.
BLWString EMission10::GetFailureSupervisorId() {
    switch (mFailState) {
        case kTooManyDiedFirstScene: return BLWString(u"SUPERV_M10_FAIL01");
        case kTooManyDiedSecondScene:
        case kSnowslideEnded: return BLWString(u"SUPERV_M10_FAIL02");
        case kCaughtByFlood: return BLWString(u"SUPERV_M10_FAIL04");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission10::GetSuccessSupervisorId(const EMissionScore& score) {
    // A score of exactly 0.9 already earns the mission's own message; anything lower gets the
    // general one for its score.
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M10_RES01");
    return GetSupervisorResultId(score.mScore);
}
