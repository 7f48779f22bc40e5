/*
 * Runs the magma pool, which switches between aggressive and weak. Update first lets an aggressive
 * pool do its harm and then lets UpdatePoolState decide on a switch, so a change affects the harm
 * from the following tick. OnActionStart enters units that begin to cool the pool in mCoolerIds;
 * UpdatePoolState removes them again and derives its clocks from the length of that list. The
 * remaining methods answer questions about scanning, path finding and cooling from the same pool,
 * arena and lava object identifiers.
 */
#include "Game/actions/rescue/Extinguish.h"
#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cstring>
#include <set>

using missionkit::Resolve;

namespace m1304pool {

// OnTimer compares against these same names, so a name changed here has to change there as well.
const BLString kEruptionTimer("startparticlehigh");
const BLString kCoolingHintTimer("M04_sw2013_hint05");
const BLString kRunawayTimer("runaway");

float TickSeconds() {
    const int ticks = GetTicksPerSecond();
    // 50 ticks per second give 0.02. Without a tick rate the result is 0 and the pool's clocks
    // stand still.
    return ticks > 0 ? 1.0f / float(ticks) : 0.0f;
}

bool Holds(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The identifier an action's information names as its target.
int32_t TargetOf(EAction* action) {
    if (!action) return -1;
    EActionInfo info;
    return action->GetInfo(info).Data0.GetInt();
}

bool IsAction(EAction* action, const char* name) {
    return action && std::strcmp(action->GetName(), name) == 0;
}

// Vehicle types the pool leaves alone: boats, planes and such that do not stand in it.
bool IsSpared(int32_t type) {
    switch (type) {
        case 11:
        case 411:
        case 9:
        case 201:
        case 203:
        case 202: return true;
        default: return false;
    }
}

// Either state means that the effect may be started again; one that is still playing is left
// alone.
bool EffectHasEnded(const EGenericObject& object) {
    return object.IsParticleEffectIdle() || object.IsParticleEffectFinished();
}

} // namespace m1304pool

using namespace m1304pool;

void EMission2013_04::Update() {
    EMission::Update();
    EMissionTimers& timers = GetTimers();
    // When the pool is weak or a cutscene runs, the eruption timer is paused, or eruptions would
    // go on without the pool's harm.
    if (IsPoolAggressive() && mCutsceneState == kNoCutscene)
        UpdateAggressivePool();
    else if (timers.IsRunning(kEruptionTimer))
        timers.PauseTimer(kEruptionTimer);
    if (mMagmaPhase && mCutsceneState == kNoCutscene) UpdatePoolState();
    // A timer that is not running has fired, so the next runaway gets a fresh random delay. With
    // limits of 2 and 6 and a draw of 0.5 it is 2 + 4 * 0.5 = 4 seconds. Once everyone has fled,
    // no timer is set up any more.
    if (mMagmaPhase && !timers.IsRunning(kRunawayTimer) && !mRunawayIds.empty()) {
        const float r = float(os::rand()) / 32767.0f;
        const float delay = mCivilRunVarianzMin + (mCivilRunVarianzMax - mCivilRunVarianzMin) * r;
        timers.RemoveTimer(kRunawayTimer);
        timers.AddTimer(kRunawayTimer, 1, delay);
        timers.StartTimer(kRunawayTimer);
    }
    // The derrick window is kept open and shows the survey as it stands.
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
}

int EMission2013_04::OnActionStart(const char* action, EActionInfo* info) {
    // A unit is entered once even if it starts cooling repeatedly, because UpdatePoolState takes
    // the list's length as the number of coolers.
    if (action && info && std::strcmp(action, EActionCool::kClassName) == 0 && mMagmaPoolId >= 0 &&
        info->Data0.GetInt() == mMagmaPoolId && info->Owner && !Holds(mCoolerIds, info->Owner->GetID()))
        mCoolerIds.push_back(info->Owner->GetID());
    return 0;
}

void EMission2013_04::UpdatePoolState() {
    // At most one cooler that has stopped cooling the pool leaves the list each tick; one
    // the scene no longer knows stays.
    for (auto it = mCoolerIds.begin(); it != mCoolerIds.end(); ++it) {
        EGenericObject* cooler = Resolve<EGenericObject>(*it);
        if (!cooler) continue;
        if (!cooler->IsNextAction(EActionCool::kClassName) ||
            TargetOf(cooler->GetSecondAction()) != mMagmaPoolId) {
            // Erasing makes the iterator invalid, so the loop has to end here; a second unit that
            // has stopped is found on the next tick.
            mCoolerIds.erase(it);
            break;
        }
    }
    const bool enough = mCoolerIds.size() >= 2;
    const float tick = TickSeconds();
    // Just one clock runs at a time: the cooling time while an aggressive pool has two coolers,
    // the weak time while a weak pool has fewer. Any other case sets it to 0, so a single tick
    // with one cooler too few makes the cooling start over, and two coolers keep a weak pool weak.
    if (!enough && mPoolAggressive) {
        mCoolingTime = 0.0f;
        mWeakTime = 0.0f;
    } else if (!enough) {
        mWeakTime += tick;
        mCoolingTime = 0.0f;
    } else if (mPoolAggressive) {
        mCoolingTime += tick;
        mWeakTime = 0.0f;
    } else {
        mCoolingTime = 0.0f;
        mWeakTime = 0.0f;
    }
    EMissionTimers& timers = GetTimers();
    if (!timers.IsRunning(kCoolingHintTimer) && mCoolerIds.empty()) {
        timers.StartTimer(kCoolingHintTimer);
    } else if (timers.IsRunning(kCoolingHintTimer) && !mCoolerIds.empty()) {
        // Cooling has begun, so the hint is made available again. It can sound once more if the
        // pool is later left alone for the timer's whole delay.
        mCoolingHintGiven = false;
        timers.PauseTimer(kCoolingHintTimer);
    }
    if (mPoolAggressive && mCoolingTime >= mTimeAggressiveToWeak) {
        // Both clocks start at 0 after a switch, so the new state has to last its own full time
        // before the next one.
        mCoolingTime = mWeakTime = 0.0f;
        mPoolAggressive = false;
        PlayHintVoice(u"M04_sw2013_hint09");
        ShowEffectObjects(mLowEffectIds, false);
        timers.PauseTimer(kEruptionTimer);
        SetPoolAmbience(false, true);
    } else if (!mPoolAggressive && mWeakTime >= mTimeWeakToAggressive) {
        mCoolingTime = mWeakTime = 0.0f;
        mPoolAggressive = true;
        PlayHintVoice(u"M04_sw2013_hint10");
        ShowEffectObjects(mLowEffectIds, true);
        timers.StartTimer(kEruptionTimer);
        SetPoolAmbience(true, true);
    }
}

void EMission2013_04::UpdateAggressivePool() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Without its arena the pool harms nobody (the rest of its work goes on).
    if (auto* arena = dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(mArenaId));
        arena && mArenaId >= 0) {
        arena->Refresh(kArenaMask);
        // Falls back to 1 so that the division by it below cannot be by zero.
        const float ticks = float(GetTicksPerSecond() > 0 ? GetTicksPerSecond() : 1);
        // By identifier: an explosion below may take actors of the list off the map.
        std::vector<int32_t> inside;
        for (Actor* actor : arena->mInside)
            if (actor) inside.push_back(actor->GetID());
        for (int32_t id : inside) {
            Actor* actor = scene->FindActor(id);
            if (auto* person = dynamic_cast<EPerson*>(actor)) {
                // Persons already injured or worse are not hurt again on every tick, and those
                // that can bark are spared.
                if (person->mLifeState >= EPerson::kInjured || person->CanBark()) continue;
                const float r = float(os::rand()) / 32767.0f;
                person->Kill(1, true, -1);
                // Set after Kill, so this value stands whatever Kill leaves behind. It lies
                // between 50 and 70 percent of the maximum: with a maximum of 100 and a draw of
                // 0.5 the person keeps 60.
                person->mLife = person->mMaxLife * (r * 20.0f + 50.0f) / 100.0f;
                if (person->GetRoleType() == EPerson::kRoleSquad)
                    HintOnce(mSquadBurnHintGiven, u"M04_sw2013_hint08");
            } else if (auto* vehicle = dynamic_cast<EVehicle*>(actor)) {
                if (vehicle->mDefective) continue;
                // A helicopter is harmed only while it stands on the ground; in the air it may
                // cross the arena.
                if (vehicle->IsHelicopter() && vehicle->GetKind()) {
                    if (!vehicle->IsOnGround()) continue;
                } else if (IsSpared(vehicle->GetVehicleType())) {
                    continue;
                }
                // Takes a tenth of the maximum health per second, spread over the ticks. At 50
                // ticks that is 0.2 percent each, so an undamaged vehicle lasts about ten seconds.
                vehicle->ChangeHealth(vehicle->mMaxHealth * 0.1f / ticks, 1);
                if (!vehicle->mDefective && vehicle->mHealth <= 0.0f) {
                    // Called for the tanker count and its replacement; the returned name is not
                    // used.
                    GetWreckEffectName(vehicle);
                    vehicle->Explode();
                    HintOnce(mVehicleLostHintGiven, u"M04_sw2013_hint07");
                }
            }
        }
    }
    // What the units are cooling or putting out right now keeps its full cooldown.
    std::set<int32_t> worked;
    for (auto* map : {&scene->mVehicles, &scene->mPersons})
        for (auto* n = map->First(); n; n = map->Next(n)) {
            auto* unit = dynamic_cast<EGenericObject*>(n->value);
            EAction* action = unit ? unit->GetCurrentAction() : nullptr;
            if (IsAction(action, EActionCool::kClassName) || IsAction(action, EActionExtinguish::kClassName))
                worked.insert(TargetOf(action));
        }
    const float step = missionkit::StepSeconds();
    // Objects and timers belong together by index, and the loop stops at the end of the shorter
    // list.
    for (size_t i = 0; i < mMagmaObjectIds.size() && i < mMagmaIgniteTimers.size(); ++i) {
        EGenericObject* magma = Resolve<EGenericObject>(mMagmaObjectIds[i]);
        // The cooldown stands still while the object burns and goes on once its fire is out.
        if (!magma || magma->IsAnyFireChildBurning()) continue;
        if (worked.count(mMagmaObjectIds[i])) {
            mMagmaIgniteTimers[i] = mIgniteCooldown;
        } else if (mMagmaIgniteTimers[i] > 0.0f) {
            mMagmaIgniteTimers[i] -= step;
        } else {
            // The object has been out and unattended for its whole cooldown, so it is lit again
            // and the wait is reset for the next time.
            magma->IgniteFireChildren();
            mMagmaIgniteTimers[i] = mIgniteCooldown;
        }
    }
    EMissionTimers& timers = GetTimers();
    // The timer has run out or was paused; starting it again keeps the eruptions coming as long as
    // the pool is aggressive.
    if (!timers.IsRunning(kEruptionTimer)) {
        timers.PauseTimer(kEruptionTimer);
        timers.StartTimer(kEruptionTimer);
    }
    RestartLowEffects();
}

void EMission2013_04::RestartLowEffects() {
    for (int32_t id : mLowEffectIds)
        if (EGenericObject* effect = Resolve<EGenericObject>(id); effect && EffectHasEnded(*effect))
            effect->StartParticleEffect(false);
}

void EMission2013_04::StartRandomEruption() {
    // Needed before the draw: RandomIndex gives 0 for an empty list, and there would be no entry
    // at that place.
    if (mHighEffectIds.empty()) return;
    // The number of draws is limited, so the call returns without an eruption if all effects are
    // still playing.
    for (int attempt = 0; attempt < 100; ++attempt) {
        EGenericObject* effect = Resolve<EGenericObject>(mHighEffectIds[RandomIndex(mHighEffectIds.size())]);
        if (effect && EffectHasEnded(*effect)) {
            effect->StartParticleEffect(false);
            return;
        }
    }
}

// Changes the first polygon of that name and stops. When the ambience is to be hidden, the value
// of hot plays no part.
void EMission2013_04::SetPoolAmbience(bool hot, bool shown) {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mAmbientPolygons.First(); n; n = scene->mAmbientPolygons.Next(n)) {
        auto* polygon = dynamic_cast<EAmbientPolygon*>(n->value);
        if (!polygon || !missionkit::NameIs(polygon, "ambient_magmapool")) continue;
        if (shown) {
            polygon->Show();
            polygon->mSoundName = BLWString(hot ? u"magmapool_hot.wav" : u"magmapool_cold.wav");
        } else {
            polygon->Hide();
        }
        scene->RefreshAmbientSounds();
        return;
    }
}

void EMission2013_04::ShowEffectObjects(const std::vector<int32_t>& ids, bool show) {
    missionkit::ShowEffectObjects(ids, show);
}

bool EMission2013_04::MayBeDestroyed(EGenericObject* object) {
    if (object && !mMagmaDamageHintGiven && IsPoolAggressive() && Holds(mMagmaObjectIds, object->GetID()))
        HintOnce(mMagmaDamageHintGiven, u"M04_sw2013_hint06");
    return true;
}

// Gives 0 for nothing to mark, 1 for an object of a pool that is not aggressive and 3 for one of
// the aggressive pool. Lava objects are looked up by identifier first, so they count even outside
// the arena; anything else has to be inside it. A burning object gives 0 in either state.
int EMission2013_04::GetScanValue(EGenericObject* object) {
    if (!object) return 0;
    const int32_t id = object->GetID();
    const bool person = dynamic_cast<EPerson*>(object) != nullptr;
    // A person is never marked as the aggressive pool's heat: the scan decides for it.
    const auto answer = [&]() -> int {
        if (object->IsAnyFireChildBurning()) return 0;
        if (!mPoolAggressive) return 1;
        return person ? 0 : 3;
    };
    if (Holds(mMagmaObjectIds, id)) return answer();
    auto* arena = Resolve<EVirtualObject>(mArenaId);
    if (arena && arena->ContainsObject(id)) return answer();
    return 0;
}

// Answers only for the pool itself. For any other target it returns false and leaves distance
// untouched.
bool EMission2013_04::GetPathTolerance(int targetId, float& distance) {
    if (mMagmaPoolId < 0 || targetId != mMagmaPoolId || !Resolve<EGenericObject>(mMagmaPoolId)) return false;
    distance = kCoolApproachRange;
    return true;
}

// The pool is the only target this mission lets units cool; a null target or a pool that was not
// found gives false.
bool EMission2013_04::MayCool(EGenericObject* /*unit*/, EGenericObject* target, int /*value*/) {
    return target && mMagmaPoolId >= 0 && target->GetID() == mMagmaPoolId;
}
