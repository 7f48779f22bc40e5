/*
 * Holds what happens in the valley: the acid, the dam's stages, the flood that turns scene one
 * into scene two, the collapsing house, the snow slide, and the hooks that watch the units. The
 * hooks record progress in flags, counters and identifier lists; Update and the timers in
 * EMission10Course.cpp read these and call the methods here. Actors are kept by identifier and
 * resolved at each use, so one that has gone is simply skipped. ChangeScene is the turning point,
 * and its order matters: the wave first, then the exchange of objects, then new bases and timers.
 */
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"

#include <algorithm>
#include <cmath>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m10e {

bool Is10e(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

bool Contains10(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Removes every occurrence and does nothing for an identifier that is not listed, so the hooks may
// call it without checking first.
void Erase10(std::vector<int32_t>& ids, int32_t id) {
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// The horizontal distance of two points.
float Flat10(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A missing actor gives the origin, so callers for whom that matters have to test the actor
// themselves.
VisVector_cl Where10(Actor* actor) {
    VisVector_cl at(0, 0, 0, 1);
    if (actor) actor->GetPosition(at);
    return at;
}

} // namespace m10e

using namespace m10e;

// The handle is taken by reference and reset to -1, which means no sound. A second call for the
// same sound therefore does nothing.
void EMission10::StopSound(int32_t& handle) {
    if (handle != -1) GetMissionScriptDisplay()->StopSample(handle);
    handle = -1;
}

// --- Chemicals ----------------------------------------------------------------------------

void EMission10::ContaminateChemicalZone() {
    auto* zone = Resolve<EVirtualObject>(mChemicalZoneId);
    if (!zone) return;
    zone->Refresh(kZoneMask);
    // Walks over a copy, since handling a person may change the zone's own list during the loop.
    for (Actor* actor : std::vector<Actor*>(zone->mInside)) {
        auto* person = dynamic_cast<EPerson*>(actor);
        // The last test makes contamination a single event: whoever stays in the zone is skipped
        // from the next step on. Hidden persons are passed over until OnEnclosedPersonFreed or
        // another call removes their flag.
        if (!person || (person->mObjectFlags & kFlagHidden) || person->IsDrowning() ||
            person->IsFirefighterWithoutShears() || person->IsFireResistantFirefighter() ||
            person->CanBark() || person->GetRoleType() == EPerson::kRoleAnimal ||
            person->mContaminated[kChemical])
            continue;
        person->Contaminate(kChemical);
    }
}

void EMission10::UpdateAcidPoolZone() {
    auto* zone = Resolve<EVirtualObject>(mAcidPoolZoneId);
    if (!zone) return;
    zone->Refresh(kZoneMask);
    const float step = missionkit::StepSeconds();
    const VisVector_cl centre = Where10(zone);
    for (Actor* actor : std::vector<Actor*>(zone->mInside)) {
        auto* person = dynamic_cast<EPerson*>(actor);
        // Only healthy persons are hurt, so the pool stops harming somebody as soon as they are
        // injured.
        if (!person || person->mLifeState != EPerson::kHealthy) continue;
        if (!mChemicalZoneHintGiven && person->GetRoleType() == EPerson::kRoleSquad) {
            mChemicalZoneHintGiven = true;
            PlayHintVoice(u"HINT_M10_08");
        }
        // mEnergyPercent is a share of full health per second. With 10 percent, a maximum of 100
        // and a step of 0.05 seconds, the person loses 0.5 per step and would be at zero after ten
        // seconds.
        person->Hurt(0, mEnergyPercent * person->mMaxHealth * step / 100.0f, nullptr);
        EPerson* led = person->CanCallDog() ? person->GetLedPerson() : nullptr;
        const bool leadsDog = led && led->CanBark();
        // Others stay until their health has dropped to the flee limit, by default 80 percent or
        // about two seconds in the pool. A leader with a dog on the lead leaves on the first step.
        if (person->mHealth > mFleeHealthPercent * person->mMaxHealth / 100.0f && !leadsDog) continue;
        // The tag pushed last below stays queued until the walk and the turn are over. Finding it
        // means the person is already fleeing; without this test each step would clear the flight
        // and order it again.
        if (person->HasAction("EActionTag")) continue;
        person->ClearActions();
        VisVector_cl d(centre.x - person->mPosition.x, centre.y - person->mPosition.y, 0.0f);
        const float near = d.GetLength();
        // Somebody exactly at the centre has no direction to flee in. The vector then stays zero
        // and the search for a free position starts from where they stand.
        if (near > 0.0f) d.Normalize();
        // People near the middle are sent further. At 100 units from the centre the target lies
        // 1100 units away from it, at 300 units it lies 800 away, both on the line from the centre
        // through the person.
        const float distance = near <= 200.0f ? 1000.0f : 500.0f;
        VisVector_cl target(person->mPosition.x - d.x * distance, person->mPosition.y - d.y * distance,
                            person->mPosition.z, 1.0f);
        ERouteFinder::Get().FindFreePosition(person, target, 1000.0f, 1.0f, 0x2000, nullptr);
        // The interrupting move starts the flight, and the appended actions wait for it: the
        // person turns to face the pool and then reaches the tag. OnActionTag does nothing for
        // "done".
        person->MoveToPosition(kPushInterrupt, target, false);
        person->PushActionTurnToPoint(kPushAppend, centre.x, centre.y, centre.z, 1.0f);
        person->PushActionTag(kPushAppend, "done");
    }
}

void EMission10::StopPuddleEffects() {
    mPuddleClock += missionkit::StepSeconds();
    // The clock starts at kAccumulatorStart, so the first puddle stops on the first step after the
    // valve is closed and the others follow one per interval.
    if (mPuddleClock < mBubbleStopInterval) return;
    // Tested before the entry is removed, so the bubbling sound ends together with the last
    // puddle. The caller has to make sure that the list is not empty, as back() needs an entry.
    if (mPuddleIds.size() == 1) StopSound(mAcidSoundId);
    if (auto* puddle = Resolve<EGenericObject>(mPuddleIds.back())) puddle->StopParticleEffect();
    mPuddleIds.pop_back();
    mPuddleClock = 0.0f;
}

void EMission10::CoolAcidPool() {
    // Each cooling unit takes 0.05 of the level per second. Two units take 0.1, so a liquid at 1.0
    // is gone after ten seconds.
    const float loss = 0.05f * missionkit::StepSeconds() * float(mCoolerIds.size());
    for (int32_t id : mChemicalLiquidIds) {
        auto* liquid = Resolve<ELiquid>(id);
        if (!liquid || liquid->GetFactor() <= 0.0f) continue;
        const float level = liquid->GetFactor() - loss;
        liquid->SetFactor(level);
        if (level <= 0.0f) {
            mAcidPoolDrained = true;
            liquid->SetVisible(false);
        }
    }
    if (!mAcidPoolDrained) return;
    mChemicalLiquidIds.clear();
    for (int32_t id : mContamObjectIds)
        if (auto* object = Resolve<EGenericObject>(id)) object->StopParticleEffect();
    mContamObjectIds.clear();
    if (auto* tank = Resolve<EGenericObject>(mAcidTankId)) tank->RemoveFlags(kFlagCoolable);
    PlayHintVoice(u"HINT_M10_12");
}

void EMission10::OnEquipmentUsed(EGenericObject* /*user*/, EGenericObject* object) {
    // An unset valve is -1, and the last test keeps an object with that identifier from passing as
    // the valve.
    if (!object || object->GetID() != mValveId || mValveId < 0) return;
    // Opens the way for the next phase: Update now stops the puddles and lets the coolers lower
    // the pool. It is also one of the conditions for the dam break.
    mValveClosed = true;
    object->RemoveFlags(kFlagUsable);
    PlayHintVoice(u"HINT_M10_11");
    StopSound(mFloodSoundId);
    for (int32_t id : mChemicalFloodIds)
        if (auto* flood = Resolve<EGenericObject>(id)) flood->StopParticleEffect();
    mChemicalFloodIds.clear();
}

// --- The dam ------------------------------------------------------------------------------

void EMission10::RunDamEffect(int stage) {
    // List, clock and interval are picked by stage, so one body serves three stages that can run
    // side by side. Any number other than 2 or 3 selects the last stage.
    FlagList& emitters = stage == 2 ? mDamEffect2Ids : stage == 3 ? mDamEffect3Ids : mDamEffect4Ids;
    float& clock = stage == 2 ? mDamEffect2Clock : stage == 3 ? mDamEffect3Clock : mDamEffect4Clock;
    const float interval = stage == 2   ? mDamEffect2Interval
                           : stage == 3 ? mDamEffect3Interval
                                        : mDamEffect4Interval;
    clock += missionkit::StepSeconds();
    // One emitter starts per interval, and the high starting value of the clock brings the first
    // without delay.
    if (clock < interval) return;
    clock = 0.0f;
    // A stage without emitters counts as finished on its first turn, so the course of the mission
    // does not hang on it.
    bool ended = emitters.empty();
    for (size_t i = 0; i < emitters.size(); ++i) {
        auto& [id, started] = emitters[i];
        if (started) continue;
        auto* emitter = Resolve<EGenericObject>(id);
        if (!emitter) continue;
        started = true;
        emitter->StartParticleEffect(false);
        // The stage ends with the start of its last emitter, not one interval later. Three
        // emitters at an interval of 10 seconds start at 0, 10 and 20, and the stage is over at
        // 20.
        ended = i + 1 == emitters.size();
        break;
    }
    if (!ended) return;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    auto first = [&]() -> EGenericObject* {
        return emitters.empty() ? nullptr : Resolve<EGenericObject>(emitters.front().first);
    };
    if (stage == 2) {
        // Each stage hands the dam's noise on, from light to middle to heavy, and places the new
        // loop at the stage's first emitter. The heavy loop runs until ChangeScene stops it.
        StopSound(mDamLightSoundId);
        if (EGenericObject* at = first())
            mDamMiddleSoundId =
                display->PlayLoopingSample3d(u"base:Audio/FX/misc/dam_middle_m10.wav", at->mPosition);
        mDamEffect2Running = false;
    } else if (stage == 3) {
        StopSound(mDamMiddleSoundId);
        if (EGenericObject* at = first())
            mDamHeavySoundId =
                display->PlayLoopingSample3d(u"base:Audio/FX/misc/dam_heavy_m10.wav", at->mPosition);
        mDamEffect3Running = false;
        // CheckDamBreak waits for this flag. The last stage has no such follow-up, as it already
        // runs during the dam cutscene.
        mDamStageThreeDone = true;
    } else {
        mDamEffect4Running = false;
    }
}

void EMission10::RaiseSaveSpotWater() {
    const float step = 0.4f * missionkit::StepSeconds();
    for (size_t i = 0; i < mSaveSpotLiquidIds.size(); ++i) {
        auto* liquid = Resolve<ELiquid>(mSaveSpotLiquidIds[i]);
        if (!liquid) continue;
        if (!liquid->IsVisible()) liquid->SetVisible(true);
        // The level swings between 0.4 and 1.0 at 0.4 per second, so one way takes 1.5 seconds.
        // The clamp keeps a long step from overshooting either end.
        const float level = mWaterRising ? std::min(1.0f, liquid->GetFactor() + step)
                                         : std::max(0.4f, liquid->GetFactor() - step);
        liquid->SetFactor(level);
        // Only the first liquid turns the direction, and all others follow it. If each could do
        // so, two liquids reaching the end in one step would cancel each other's change.
        if (i == 0 && (mWaterRising ? level >= 1.0f : level <= 0.4f)) mWaterRising = !mWaterRising;
    }
}

void EMission10::ThrowDamObjects(const IdList& objects) {
    // Also protects the indexing and the remainder below, which need at least one stone.
    if (mTargetStoneIds.empty()) return;
    size_t stone = 0;
    for (int32_t id : objects) {
        auto* object = Resolve<EGenericObject>(id);
        auto* target = Resolve<Actor>(mTargetStoneIds[stone]);
        if (!object || !target) continue;
        // The stones are used in turn, so five objects and two stones give the targets 0, 1, 0, 1,
        // 0.
        stone = (stone + 1) % mTargetStoneIds.size();
        // Switched on before the push so that the body can take the impulse. An object lying
        // exactly on its target gets no push but still becomes loose.
        object->EnablePhysics();
        VisVector_cl push = Where10(target) - object->mPosition;
        push.w = 0.0f;
        if (push.GetLength() <= 0.0f) continue;
        // With a unit vector each object gets the same impulse, mDamObjectsForce, however far away
        // its stone is.
        push.Normalize();
        // The engine's force of mode 1 is an impulse.
        object->ApplyForceToEntity(push * mDamObjectsForce);
    }
}

// --- The scene change ---------------------------------------------------------------------

void EMission10::ChangeScene() {
    // While this is set, OnPersonInjured and OnVehicleWrecked return before giving hints or
    // sending reserves. The losses of the wave would otherwise call in vehicles for scene one's
    // counts.
    mSceneChangeRunning = true;
    StopSound(mDamHeavySoundId);
    // The wave strikes what the first scene left behind, before the persons of the second scene
    // are shown.
    ApplyFloodWave();
    ReplaceSceneOne();
    SwitchFloodLiquids(true);
    OpenWaterZones(false);
    EScene* scene = GetScene();
    if (scene) {
        // Actors have just been removed and others shown, so the zones must list their contents
        // again before the search below reads them.
        for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n))
            if (auto* zone = dynamic_cast<EVirtualObject*>(n->value)) zone->Refresh(kZoneMask);
        // The diver-zone victims are placed again where they float, now that the water is
        // there.
        if (auto* unsafe = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("s2_unsavearea")))
            for (Actor* actor : std::vector<Actor*>(unsafe->mInside))
                if (auto* person = dynamic_cast<EPerson*>(actor);
                    person && person->GetRoleType() == EPerson::kRoleDrowning &&
                    NameBegins(person, "s2_victim_diverzone"))
                    person->SetPositionVector(person->mPosition);
    }
    // Comes after the wave, so that only vehicles that survived it are given a new base.
    ResetVehicleBases();
    GetObjectives().Remove(BLString("M03_OBJECTIVE_02"));
    // The objective goes only if nobody is left to decontaminate. With three contaminated, two
    // treated and one drowned, ApplyFloodWave has lowered the first count to 2, and 2 equals 2.
    if (mContaminatedCount == mDecontaminatedCount) GetObjectives().Remove(BLString("M10_OBJECTIVE_01"));
    GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    if (Actor* point = scene ? scene->FindVirtualObjectByName("s2_destinationPoint") : nullptr)
        for (int32_t id : mSecondVehicleIds)
            if (auto* v = Resolve<EVehicle>(id)) {
                v->MoveToPosition(kPushInterrupt, Where10(point), false);
                // Queued behind the move, so OnActionTag hears of each vehicle only when its drive
                // is over.
                v->PushActionTag(kPushAppend, "UnitArrived");
            }
    Timer("Timer_Hint22", mHint22Time);
    Timer("Timer_Hint23", mHint23Time);
    // With the defaults the house falls after 180 seconds, after the hints at 30 and 150.
    Timer("CBT", mCollapsingBuildingTime);
    Timer("Timer_Hint24", mHint24Delay);
    Timer("Achievement", 5.0f);
    Timer("Timer_Hint25", mHint25Time);
    Timer("Timer_Hint27", mHint27Time);
    // Cleared only when all losses of the change are done; from here on injuries and wrecks count
    // towards reserves again.
    mSceneChangeRunning = false;
    mBaselinePending = true;
    mSecondScene = true;
}

// Decides the fate of everyone in the unsafe area. Healthy persons become drowning victims,
// injured ones die, animals are removed without being counted as deaths, and vehicles are wrecked
// and removed. Without the zone nothing happens and mFloodDeaths keeps its value.
void EMission10::ApplyFloodWave() {
    EScene* scene = GetScene();
    auto* unsafe =
        scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("s2_unsavearea")) : nullptr;
    if (!unsafe) return;
    const int deathsBefore = GetStatistic("Person deaths");
    unsafe->Refresh(kZoneMask);
    // By identifier: removing one actor may take others with it (a vehicle its riders).
    std::vector<int32_t> inside;
    for (Actor* actor : unsafe->mInside) inside.push_back(actor->GetID());
    for (int32_t id : inside) {
        Actor* actor = scene->FindActor(id);
        if (!actor) continue;
        if (auto* person = dynamic_cast<EPerson*>(actor)) {
            // Attached persons are left out here, and so are those of the house, whose turn comes
            // with the collapse.
            if (person->mAttachedToId > 0 || NameBegins(person, "s2_db_person")) continue;
            if (person->CanBark() || person->GetRoleType() == EPerson::kRoleAnimal) {
                scene->RemoveActor(person);
                continue;
            }
            // These victims are placed in the water for the second scene and must survive the wave
            // that precedes it.
            if (NameBegins(person, "s2_victim_drowning") || NameBegins(person, "s2_victim_diverzone"))
                continue;
            const bool squad = person->GetRoleType() == EPerson::kRoleSquad;
            // One squad member in the area is enough to fail, even a healthy one who goes on as a
            // drowning victim.
            if (squad) mFailState = kCaughtByFlood;
            if (person->mLifeState == EPerson::kHealthy) {
                // The role is changed instead of killing the person, so they can still be rescued
                // and do not count among the flood's dead.
                person->SetRole(EPerson::kRoleDrowning, false);
                continue;
            }
            // Somebody who dies contaminated can no longer be treated. Without this the two
            // contamination counts could not meet again and the objective would stay.
            if (person->IsContaminated()) --mContaminatedCount;
            person->KillByAttacker(EPerson::kReasonDrown, nullptr);
            AddStatistic(squad ? "Squad deaths" : "Civil deaths", 1);
            AddStatistic("Person deaths", 1);
            scene->RemoveActor(person);
        } else if (auto* vehicle = dynamic_cast<EVehicle*>(actor)) {
            // Civil vehicles and existing wrecks stay where they are and have no effect on the
            // result.
            if (vehicle->IsCivilVehicle() || vehicle->mWreck) continue;
            // A vehicle of kFloodProofType is lost like the others below, but its loss does not
            // set the fail state.
            if (vehicle->GetVehicleType() != kFloodProofType) mFailState = kCaughtByFlood;
            // Riders are counted out before the vehicle is removed, since they may go with it and
            // could then no longer be resolved.
            for (const std::vector<int32_t>& list : {vehicle->mPassengers, vehicle->mTransports})
                for (int32_t id : list)
                    if (auto* rider = Resolve<EPerson>(id); rider && rider->IsContaminated())
                        --mContaminatedCount;
            vehicle->MakeWreck();
            scene->RemoveActor(vehicle);
        }
    }
    // Only deaths added during the wave count: 2 before and 5 after give 3. The achievement needs
    // 0.
    mFloodDeaths = GetStatistic("Person deaths") - deathsBefore;
}

// Searches from the back and puts out at most one fire, the last one that is burning and still has
// fuel.
void EMission10::ExtinguishLastFire(EGenericObject* object) {
    for (auto it = object->mFireChildren.rbegin(); it != object->mFireChildren.rend(); ++it)
        if (EFireObject* fire = *it; fire && fire->IsBurning() && fire->mFuel > 0.0f) {
            fire->Extinguish();
            return;
        }
}

void EMission10::ReplaceSceneOne() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        if (NameIs(object, "s1"))
            object->Hide();
        else if (NameIs(object, "s2"))
            object->Show();
        if (NameIs(object, "s1_phys_w1") || NameIs(object, "s1_phys_w2")) object->Hide();
        if (auto* vehicle = dynamic_cast<EVehicle*>(object))
            vehicle->SetDefective(false);
        else
            ExtinguishLastFire(object);
    }
    for (auto* n = scene->mAmbientPolygons.First(); n; n = scene->mAmbientPolygons.Next(n)) {
        if (!n->value) continue;
        if (NameBegins(n->value, "s2"))
            n->value->Show();
        else if (NameBegins(n->value, "s1"))
            n->value->Hide();
    }
    // Has to follow the loop above, which changes the visibility of the polygons.
    scene->RefreshAmbientSounds();
    if (auto* house = Resolve<EGenericObject>(mDestroyedHouseId)) house->Show();
    if (auto* house = Resolve<EGenericObject>(mDamHouseId)) scene->RemoveActor(house);
    // The house's persons are only shown. They are not yet hurt, so unlike the two groups of
    // victims below they add nothing to the injuries until the collapse.
    for (int32_t id : mBuildingPersonIds)
        if (auto* person = Resolve<EPerson>(id)) person->Show();
    for (int32_t id : mDrowningVictimIds)
        if (auto* person = Resolve<EPerson>(id)) {
            person->Show();
            AddStatistic("Person injuries", 1);
        }
    for (int32_t id : mDiverVictimIds)
        if (auto* person = Resolve<EPerson>(id)) {
            person->Show();
            // Set after Show, so the flag holds whatever Show itself does with it.
            person->AddFlags(kFlagHidden);
            AddStatistic("Person injuries", 1);
        }
    // Gives the victims their stored drain of life now that they can be reached. A negative stored
    // rate becomes 0, so nobody gains health from it.
    for (const auto& [id, rate] : mSuspendedLifeLoss)
        if (auto* person = Resolve<EPerson>(id)) person->mInjuredLifeDrain = rate > 0.0f ? rate : 0.0f;
    for (int32_t id : mSplashIds)
        if (auto* splash = Resolve<EGenericObject>(id)) splash->StartParticleEffect(false);
    // Stops the emitters of all stages whether or not they were started, as the dam they belong to
    // is gone.
    for (FlagList* stage : {&mDamEffect1Ids, &mDamEffect2Ids, &mDamEffect3Ids, &mDamEffect4Ids})
        for (const auto& [id, started] : *stage)
            if (auto* emitter = Resolve<EGenericObject>(id)) emitter->StopParticleEffect();
}

void EMission10::ResetVehicleBases() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Each name stands for two things, an entry point and a zone. Both must exist, or that save
    // spot is passed over.
    for (const char* name : {"savespot1", "savespot2"}) {
        Actor* point = scene->FindStartEntryPointByName(name);
        auto* zone = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName(name));
        if (!point || !zone) continue;
        zone->Refresh(kZoneMask);
        for (Actor* actor : zone->mInside)
            if (auto* v = dynamic_cast<EVehicle*>(actor); v && !v->IsCivilVehicle()) {
                // Identifier and pointer describe the same point and must be changed together.
                v->mStartEntryPointId = point->GetID();
                v->mStartEntryPoint = point;
            }
    }
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = dynamic_cast<EVehicle*>(n->value); v && !v->IsCivilVehicle()) {
            // This covers all squad vehicles, also those outside the save spots: where they stand
            // now becomes their home.
            v->mHomePosition = v->mPosition;
            v->mHomeRotation = v->mRotation;
        }
}

// --- The house ----------------------------------------------------------------------------

void EMission10::RunHouseCollapse() {
    mHousePartTimer += missionkit::StepSeconds();
    // mHousePartTimer starts far above the interval, so the first group falls as soon as the
    // camera has arrived and the next ones follow one interval apart.
    if (mHousePartTimer < mHousePartInterval) return;
    mHousePartTimer = 0.0f;
    if (mHousePartIds.empty()) return;
    // Parts and effects share the same step numbers, so the effects listed for a step start
    // together with its parts.
    const int32_t step = mHouseCollapseStep;
    bool found = false;
    for (const auto& [id, partStep] : mHousePartIds) {
        if (partStep != step) continue;
        found = true;
        if (auto* part = Resolve<EGenericObject>(id)) {
            part->EnablePhysics();
            // Lets OnObjectContact hear of the part's first touch, where it makes its splash.
            part->SetContactReporting(true, -1.0f);
        }
    }
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    if (found) {
        if (step == 0) {
            if (ECutscene* cutscene = GetCutscene()) cutscene->StartCameraShake(10.0f, 10.0f, true);
            // Everyone still listed falls with the house. Persons whose evacuation has begun are
            // no longer in the list.
            for (int32_t id : mBuildingPersonIds)
                if (auto* person = Resolve<EPerson>(id)) {
                    person->SetPlacementMode(0);
                    person->EnablePhysics();
                }
            // Counted from the first falling group. With the default length of 8 seconds the
            // deaths come about two seconds after the cutscene.
            Timer("DPACH", 10.0f);
        }
        const bool even = step % 2 == 0;
        display->PlaySample2d(even ? u"mod:Audio/FX/destruction/mission_building_breakdown2.wav"
                                   : u"mod:Audio/FX/destruction/mission_building_breakdown.wav");
        display->PlaySample2d(even ? u"mod:Audio/FX/misc/Watersplash02.wav"
                                   : u"mod:Audio/FX/misc/Watersplash03.wav");
        // Goes backwards because erasing an entry shifts only those behind it, so the indices
        // still to come stay valid.
        for (size_t i = mHouseEffectIds.size(); i-- > 0;) {
            if (mHouseEffectIds[i].second != step) continue;
            if (auto* effect = Resolve<EGenericObject>(mHouseEffectIds[i].first))
                effect->StartParticleEffect(false);
            mHouseEffectIds.erase(mHouseEffectIds.begin() + std::ptrdiff_t(i));
        }
    } else {
        // A step without parts means the collapse is complete. The step numbers must therefore run
        // from 0 without a gap: with 0, 1 and 3, step 2 would drop the effects of step 3 and start
        // the "DPXA" timer too soon.
        mHouseEffectIds.clear();
        Timer("DPXA", 10.0f);
    }
    ++mHouseCollapseStep;
}

void EMission10::KillHousePersons() {
    EScene* scene = GetScene();
    // Works on a copy, so the hooks called in the loop may change the member list.
    for (int32_t id : IdList(mBuildingPersonIds)) {
        auto* person = Resolve<EPerson>(id);
        if (!person) continue;
        OnPersonDied(person);
        AddStatistic("Civil deaths", 1);
        AddStatistic("Person deaths", 1);
        // A healthy person killed here counts as injured as well as dead. With three inside, one
        // of them already injured, the deaths rise by 3 and the injuries by 2.
        if (person->mLifeState == EPerson::kHealthy) {
            OnPersonInjured(person);
            AddStatistic("Civil injuries", 1);
            AddStatistic("Person injuries", 1);
            ++mCollapseInjuredCount;
        }
        // Last, because the lines above still read the person.
        if (scene) scene->RemoveActor(person);
    }
    mBuildingPersonIds.clear();
}

void EMission10::OnObjectContact(EGenericObject* a, EGenericObject* b, const VisVector_cl& pointA,
                                 const VisVector_cl& /*pointB*/, float /*force*/) {
    EGenericObject* part = a ? a : b;
    if (!part) return;
    const bool isPart = std::any_of(mHousePartIds.begin(), mHousePartIds.end(),
                                    [&](const auto& entry) { return entry.first == part->GetID(); });
    if (!isPart) return;
    // Switched off at the first touch, so each part makes one splash instead of one for every
    // contact while it settles.
    part->SetContactReporting(false, -1.0f);
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    display->StartEffect("watersplash02", pointA);
    if (a) display->StartEffect("watersplash03", pointA);
}

// Starts one group of effects per interval and ends at the first step number without any. Steps 0
// to 3 at one second start at 0, 1, 2 and 3, and the cutscene closes at 4. A gap in the numbers
// would end the slide early.
void EMission10::RunSnowslide() {
    mSnowslideTimer += missionkit::StepSeconds();
    if (mSnowslideTimer < mSnowslideInterval) return;
    mSnowslideTimer = 0.0f;
    bool any = false;
    for (const auto& [id, step] : mSnowslideEffectIds) {
        if (step != mSnowslideStep) continue;
        any = true;
        if (auto* effect = Resolve<EGenericObject>(id)) effect->StartParticleEffect(false);
    }
    ++mSnowslideStep;
    if (any) return;
    mSnowslideRunning = false;
    EndSnowslideCutscene();
}

// --- Action hooks -------------------------------------------------------------------------

int EMission10::OnActionStart(const char* action, EActionInfo* info) {
    // For the actions handled here Data0 is read as the identifier of the target, and negative
    // values are kept from matching an unset member.
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    const int32_t target = info->Data0.GetInt();
    if (Is10e(action, "EActionCool")) {
        // Entered at the start of cooling and taken out again when the action finishes or is
        // interrupted. All three hooks must agree, or the pool would go on sinking without a unit
        // at work.
        if (owner && target >= 0 && target == mAcidTankId) mCoolerIds.push_back(owner->GetID());
    } else if (Is10e(action, "EActionUse")) {
        float* duration = info->Data2.GetPointerAs<float>();
        // Writes through the pointer in the action's data, so the valve takes mAcidTankUseTime
        // instead of the usual time.
        if (duration && target >= 0 && target == mValveId) *duration = mAcidTankUseTime;
    } else if (Is10e(action, "EActionEvacuatePerson")) {
        if (Contains10(mBuildingPersonIds, target)) {
            mEvacuationStarted = true;
            // Taken off the list when the evacuation starts, not when it ends. A person just being
            // led out is thus spared by KillHousePersons.
            Erase10(mBuildingPersonIds, target);
        }
    } else if (Is10e(action, "EActionLiftPerson")) {
        auto* diver = dynamic_cast<EPerson*>(owner);
        auto* victim = Resolve<EPerson>(target);
        if (mSecondScene && !mDrowningVictimRescued && diver && diver->CanDive() && victim &&
            victim->GetRoleType() == EPerson::kRoleDrowning)
            mDrowningVictimRescued = true;
    } else if (Is10e(action, "EActionUnloadPerson")) {
        if (auto* diver = dynamic_cast<EPerson*>(owner); diver && diver->CanDive())
            Erase10(mDiverVictimIds, target);
    }
    return 0;
}

int EMission10::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    const int32_t target = info->Data0.GetInt();
    if (Is10e(action, "EActionDive")) {
        if (target == -1) PlayHintVoice(u"HINT_M10_26");
        // A diver quiets the splashes within 600 units. The distance is horizontal, so the depth
        // of the dive makes no difference.
        if (owner)
            for (int32_t id : mSplashIds)
                if (auto* splash = Resolve<EGenericObject>(id);
                    splash && Flat10(splash->mPosition, owner->mPosition) <= 600.0f)
                    splash->StopParticleEffect();
    } else if (Is10e(action, "EActionCool")) {
        if (owner && target >= 0 && target == mAcidTankId) Erase10(mCoolerIds, owner->GetID());
    } else if (Is10e(action, "EActionUnlinkPerson")) {
        if (auto* leader = dynamic_cast<EPerson*>(owner); leader && leader->CanCallDog()) mDogUnlinked = true;
    } else if (Is10e(action, "EActionPickUp")) {
        auto* boat = dynamic_cast<EVehicle*>(owner);
        if (mSecondScene && !mDrowningVictimRescued && boat && boat->GetVehicleType() == kBoatType &&
            Resolve<EPerson>(target))
            mDrowningVictimRescued = true;
    } else if (Is10e(action, "EActionLiftWithCrane")) {
        // Worked out afresh after each crane lift: true once no listed debris holds a person.
        // Debris that no longer exists counts as cleared, while rubble that holds nobody need not
        // be lifted.
        mDebrisCleared = std::none_of(mDebrisIds.begin(), mDebrisIds.end(), [](int32_t id) {
            auto* debris = Resolve<EGenericObject>(id);
            return debris && debris->GetEnclosedPerson() != nullptr;
        });
    }
    return 0;
}

// Cooling that is broken off must leave the list just like cooling that finishes.
int EMission10::OnActionInterrupted(const char* action, EActionInfo* info) {
    if (!info || !Is10e(action, "EActionCool")) return 0;
    if (info->Owner && info->Data0.GetInt() >= 0 && info->Data0.GetInt() == mAcidTankId)
        Erase10(mCoolerIds, info->Owner->GetID());
    return 0;
}

int EMission10::OnActionTag(EGenericObject* /*owner*/, const char* tag) {
    // The counter rises only for this tag, because the second half is not evaluated otherwise. The
    // hint comes with the last arrival: with three vehicles, on the third.
    if (Is10e(tag, "UnitArrived") && ++mArrivedSecondVehicles == int32_t(mSecondVehicleIds.size()))
        PlayHintVoice(u"HINT_M10_21");
    return 1;
}

void EMission10::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/, EGenericObject* target) {
    if (!mSecondScene) {
        if (!Is10e(command, "Extinguish") && !Is10e(command, "Cool")) return;
        // Any order to extinguish silences the fire hint, whatever its target; only the acid tank
        // leads on to the lines below.
        if (Is10e(command, "Extinguish")) mExtinguishUsed = true;
        if (!target || mAcidTankId < 0 || target->GetID() != mAcidTankId) return;
        mAcidTargeted = true;
        // Further orders against the tank do not restart the reminder, and with the valve closed
        // it has no purpose.
        if (!mAcidHintTimerStarted && !mValveClosed) {
            mAcidHintTimerStarted = true;
            Timer("Timer_Hint101", mHint10Time1);
        }
    } else if (Is10e(command, "Dive")) {
        mDiveUsed = true;
    }
}

// Refuses a single case: a firefighter on foot with an extinguisher against the acid tank.
// Vehicles and persons with other equipment may go ahead.
bool EMission10::MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    if (!Is10e(command, "Extinguish") && !Is10e(command, "Cool")) return true;
    if (!target || mAcidTankId < 0 || target->GetID() != mAcidTankId) return true;
    auto* person = dynamic_cast<EPerson*>(unit);
    return !(person && person->IsFirefighter() && uint32_t(person->mEquipment) == equipment::kExtinguisher);
}

// --- Units --------------------------------------------------------------------------------

void EMission10::Reserve(const char16_t* hint, int32_t type) {
    PlayHintVoice(hint);
    BringInVehicleOfType(type);
}

void EMission10::OnPersonInjured(EPerson* person) {
    if (!person || mSceneChangeRunning) return;
    if (!mSquadInjuredHintGiven && person->GetRoleType() == EPerson::kRoleSquad) {
        mSquadInjuredHintGiven = true;
        PlayHintVoice(u"HINT_M10_00");
    }
    if (!mMedicalSupplyDone) {
        if (person->CanHeal()) {
            --mSupplyCountDoctors1;
            --mSupplyCountDoctors2;
        } else if (person->IsStretcherBearer()) {
            --mSupplyCountParamedicTeams1;
            --mSupplyCountParamedicTeams2;
        }
        // Two limits work together. By default three injured doctors or three stretcher bearers
        // are enough alone, while two of each bring the reserve as well.
        if (mSupplyCountDoctors2 <= 0 || mSupplyCountParamedicTeams2 <= 0 ||
            (mSupplyCountDoctors1 <= 0 && mSupplyCountParamedicTeams1 <= 0)) {
            mSupplyCountDoctors1 = mSupplyCountDoctors2 = mSupplyCountParamedicTeams1 =
                mSupplyCountParamedicTeams2 = 0;
            mMedicalSupplyDone = true;
            Reserve(u"HINT_M10_SUPPLY_08", 22);
            // Returns so that one injury does not set off a second reserve in the blocks below.
            return;
        }
    }
    if (!mDogSupplyDone) {
        if (person->CanCallDog()) {
            --mSupplyCountDogLeaders1;
            --mSupplyCountDogLeaders2;
        } else if (person->CanBark()) {
            --mSupplyCountDogs;
        }
        // By default two injured leaders bring the reserve, or one leader and one dog.
        if (mSupplyCountDogLeaders2 <= 0 || (mSupplyCountDogLeaders1 <= 0 && mSupplyCountDogs <= 0)) {
            mSupplyCountDogLeaders1 = mSupplyCountDogLeaders2 = mSupplyCountDogs = 0;
            mDogSupplyDone = true;
            Reserve(u"HINT_M10_SUPPLY_09", 23);
            return;
        }
    }
    if (!mRwSupplyDone) {
        if (person->IsStandardFirefighter() && mSupplyCountFirefighters > 0) --mSupplyCountFirefighters;
        if (person->IsFirefighterWithoutShears() && mSupplyCountAbcFirefighters1 > 0)
            --mSupplyCountAbcFirefighters1;
        if (mSupplyCountFirefighters == 0 || mSupplyCountAbcFirefighters1 == 0) {
            mSupplyCountFirefighters = mSupplyCountAbcFirefighters1 = 0;
            Reserve(u"HINT_M10_SUPPLY_10", kEquipmentTruckType);
            // The flag is shared with OnVehicleWrecked, so an equipment truck comes only once, for
            // injured crew or for a wrecked truck, whichever is first. There is no return here:
            // the same injury may still count for the next block.
            mRwSupplyDone = true;
        }
    }
    // The order of the tests matters, as the count is lowered only when all those before it hold.
    // By default the second such injury brings the reserve.
    if (!mDekonSupplyDone && person->IsFirefighterWithoutShears() && mSupplyCountAbcFirefighters2 > 0 &&
        --mSupplyCountAbcFirefighters2 == 0) {
        Reserve(u"HINT_M10_SUPPLY_11", 5);
        mDekonSupplyDone = true;
        return;
    }
    if (person->CanRepair()) {
        // No flag is needed: the count stops at 0, and the first test then keeps the reserve from
        // coming again.
        if (mSupplyCountEngineers > 0 && --mSupplyCountEngineers == 0) Reserve(u"HINT_M10_SUPPLY_12", 3);
    } else if (person->CanUseRoadBlock()) {
        if (mSupplyCountPolicemen > 0 && --mSupplyCountPolicemen == 0) Reserve(u"HINT_M10_SUPPLY_13", 17);
    }
}

void EMission10::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!mVehicleWreckedHintGiven && !vehicle->IsCivilVehicle() && !mSceneChangeRunning) {
        mVehicleWreckedHintGiven = true;
        PlayHintVoice(u"HINT_M10_01");
    }
    if (mSceneChangeRunning) return;
    struct Row {
        int32_t type;
        int32_t* count;
        const char16_t* hint;
        bool* sent;
    };
    // The rows hold pointers to the members, so counting down here lasts beyond the call. A row
    // without a flag is limited by its count alone.
    const Row rows[] = {
        {21, &mSupplyCountNef, u"HINT_M10_SUPPLY_01", nullptr},
        {24, &mSupplyCountRtw, u"HINT_M10_SUPPLY_02", nullptr},
        {kEquipmentTruckType, &mSupplyCountRw, u"HINT_M10_SUPPLY_03", &mRwSupplyDone},
        {8, &mSupplyCountTlf, u"HINT_M10_SUPPLY_04", nullptr},
        {5, &mSupplyCountDekonp, u"HINT_M10_SUPPLY_05", &mDekonSupplyDone},
        {1, &mSupplyCountBkf, u"HINT_M10_SUPPLY_06", nullptr},
        {102, &mSupplyCountBh, u"HINT_M10_SUPPLY_07", nullptr},
    };
    const int32_t type = vehicle->GetVehicleType();
    for (const Row& row : rows) {
        if (row.type != type || (row.sent && *row.sent)) continue;
        // With a count of 2 the first wreck leaves 1, the second reaches 0 and brings the reserve,
        // and a third changes nothing.
        if (*row.count > 0 && --*row.count == 0) {
            Reserve(row.hint, type);
            if (row.sent) *row.sent = true;
        }
        return;
    }
}

// Adds nothing of its own; the flood and the collapse enter their deaths into the statistics
// themselves.
void EMission10::OnPersonDied(EPerson* /*person*/) {}

void EMission10::OnVehicleArrived(EVehicle* vehicle) {
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn)) PlayHintVoice(u"HINT_M10_SUPPLY_14");
}

void EMission10::OnObjectFound(EGenericObject* object) {
    if (!object) return;
    if (NameBegins(object, "victim_snow")) {
        PlayHintVoice(u"HINT_M10_05");
        // CheckDamBreak compares this with the number of snow victims, so it must rise once per
        // victim. Debris victims are not counted here, as their condition is mDebrisCleared.
        ++mSnowVictimsFound;
        if (!mSnowVictimHintGiven) {
            mSnowVictimHintGiven = true;
            PlayHintVoice(u"HINT_M10_15");
        }
        mSnowVictimFound = true;
    } else if (NameBegins(object, "victim_debris")) {
        PlayHintVoice(u"HINT_M10_06");
        mDebrisVictimFound = true;
    }
}

void EMission10::OnPersonUnloadedFromBoat(EPerson* person) {
    // The second way off the list besides a diver's unloading. It does no harm if both happen for
    // one person.
    if (person) Erase10(mDiverVictimIds, person->GetID());
}

void EMission10::OnEnclosedPersonFreed(EPerson* person) {
    // From now on ContaminateChemicalZone no longer passes over this person.
    if (person) person->RemoveFlags(kFlagHidden);
}

void EMission10::OnPersonContaminated(EPerson* person, int kind) {
    // Tests the mark first, so a person who already carries it is not counted twice.
    if (person && !person->mContaminated[kChemical]) ++mContaminatedCount;
    if (mResultChecked && !mContaminationHintGiven && kind == kChemical) {
        mContaminationHintGiven = true;
        PlayHintVoice(u"HINT_M10_13");
    }
}

void EMission10::OnPersonDecontaminated(EPerson* /*person*/, int kind) {
    if (kind != kChemical) return;
    // Compared with mContaminatedCount at the scene change; the first treated person also silences
    // the reminders 141 and 142.
    ++mDecontaminatedCount;
    mDecontaminationDone = true;
}

void EMission10::GetVehicleCrew(EVehicle* vehicle, BLString& crew) {
    if (!vehicle || !NameBegins(vehicle, "second") || vehicle->GetVehicleType() != kEquipmentTruckType)
        return;
    // The capacity is set to four to match the four divers named in the crew text, so the two have
    // to be changed together.
    vehicle->SetPassengerCapacity(4, false);
    crew = BLString("DIVER,DIVER,DIVER,DIVER");
}
