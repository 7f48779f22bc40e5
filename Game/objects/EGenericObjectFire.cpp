// Fire on a game object: the burning summary kept from the fire children, the heat the
// world hands to the object, the burn-down steps with their darkening, the explosion,
// the extinguishing bar, the open house's fire signal and the traffic group switch.
//
// The fire children do the burning themselves; the object only counts and reports, so
// that missions see one transition per object, not one per fire child.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vscreenmask.h"
#include "platform/os/random.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstdio>

namespace {

// What the object holds of a fire child: present, and active where the rule asks for it.
bool ActiveBurning(const EFireObject* fire) {
    return fire && fire->mActive && fire->mBurning;
}

// The mission to tell, only while a game runs.
EMission* GameMission() {
    return GameState::Current() ? GetRunningMission() : nullptr;
}

// Names the mission statistic for the object's type. Null means that burning objects of this type
// aren't counted.
const char* BurningCounter(uint32_t type) {
    switch (type) {
        case kActorObject: return "Burning Objects";
        case kActorHouse:
        case kActorOpenHouse: return "Burning Houses";
        default: return nullptr;
    }
}

float FrameStep() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

// The switch for the bars over objects being cooled; on by default.
BLVariable q4_extinguishbars("q4_extinguishbars", true);

} // namespace

// Hands the fire children over and forgets them. Nothing is destroyed here; afterwards the object
// counts as having no fire.
std::vector<Actor*> EGenericObject::TakeFireChildren() {
    std::vector<Actor*> fires(mFireChildren.begin(), mFireChildren.end());
    mFireChildren.clear();
    return fires;
}

// ---- burning summary ------------------------------------------------------------------

void EGenericObject::SetBurning(bool burning) {
    // Lets real transitions through only, which keeps the statistic balanced: each +1 at the start
    // is met by one -1 at the end, however often UpdateBurning runs.
    if (burning == mBurning) return;
    EMission* mission = GameMission();
    if (mission) {
        if (burning)
            mission->OnBurningStarted(this);
        else
            mission->OnBurningStopped(this);
    }
    // Set after the mission has been told, so its handlers still read the old state from mBurning.
    mBurning = burning;
    if (!burning) mFireLevel = 0.0f;
    if (mission)
        if (const char* counter = BurningCounter(mType)) mission->AddStatistic(counter, burning ? 1 : -1);
}

void EGenericObject::UpdateBurning() {
    SetBurning(IsAnyFireChildBurning());
}

bool EGenericObject::IsAnyFireChildBurning() {
    for (EFireObject* fire : mFireChildren)
        if (ActiveBurning(fire)) return true;
    return false;
}

bool EGenericObject::HasBurningFireObject() {
    return IsAnyFireChildBurning();
}

// Asks the route finder whether the object would collide at another position with its present
// rotation; the object isn't moved.
bool EGenericObject::CollidesAt(const VisVector_cl& position) {
    return ERouteFinder::Get().HasCollision(this, position, mRotation, 0, 0.0f);
}

bool EGenericObject::IsInsideFireBurning() {
    for (EFireObject* fire : mFireChildren)
        if (ActiveBurning(fire) && fire->mInHouse) return true;
    return false;
}

bool EGenericObject::IsOutsideFireBurning() {
    for (EFireObject* fire : mFireChildren)
        if (ActiveBurning(fire) && !fire->mInHouse) return true;
    return false;
}

bool EGenericObject::HasFireChildren() {
    return !mFireChildren.empty();
}

// Passes an effect on to the fire children. Kind 3 reaches all of them, 7 those outside the house,
// 8 those inside; these three also work beyond the map bounds, where other kinds are dropped. A
// negative amount cools.
void EGenericObject::ApplyEffect(int kind, float amount, Actor* source) {
    if (kind != 3 && kind != 7 && kind != 8 && !IsInsideMapBounds()) return;
    // The mission is told of every kind that passes the bounds test, including those the switch
    // below does nothing with. A source that is no generic object arrives as null.
    if (EMission* mission = GameMission())
        mission->OnObjectHit(this, dynamic_cast<EGenericObject*>(source), kind);
    // Cooling a burning object shows the bar. EvaluateFireChildren takes one off per call, so it
    // stays for ten evaluations after the last cooling hit.
    if (amount < 0.0f && IsAnyFireChildBurning()) mBarCountdown = 10;
    const float step = FrameStep();
    switch (kind) {
        case 2:
        case 10: mHitByEffect = 1; break;
        case 3: {
            // Burning children share the heat; the others take it whole so that they catch.
            const float share = amount / float(mFireChildren.size());
            for (EFireObject* fire : mFireChildren)
                if (fire) fire->AddHeat(fire->mBurning ? share : amount, step, nullptr);
            break;
        }
        case 7:
            for (EFireObject* fire : mFireChildren)
                if (fire && !fire->mInHouse) fire->AddHeat(amount, step, nullptr);
            break;
        case 8:
            for (EFireObject* fire : mFireChildren)
                if (fire && fire->mInHouse) fire->AddHeat(amount, step, nullptr);
            break;
        default: break;
    }
}

// The highest heat of an active fire child relative to its material's combustion value: heat 150
// against 300 gives 0.5. A missing material or a value under 0.001 counts as 0, which avoids the
// division.
float EGenericObject::GetMaxFireLevel() {
    float level = 0.0f;
    for (EFireObject* fire : mFireChildren) {
        if (!fire || !fire->mActive) continue;
        const EMaterial* material = fire->GetMaterial();
        const float ratio =
            material && material->mCombustion >= 0.001f ? fire->mHeat / material->mCombustion : 0.0f;
        if (ratio > level) level = ratio;
    }
    return level;
}

bool EGenericObject::IsHeating() {
    // A client doesn't work it out from its fire children but returns the stored flag. Elsewhere
    // the flag is computed anew on each call and kept in mHeatingFlag.
    if (GameState::IsClient()) return mHeatingFlag != 0;
    mHeatingFlag = 0;
    for (EFireObject* fire : mFireChildren)
        if (fire && fire->mActive && fire->mPendingHeat > 0.0f) mHeatingFlag = 1;
    return mHeatingFlag != 0;
}

float EGenericObject::GetHeatRatio() const {
    float ratio = 0.0f;
    for (const EFireObject* fire : mFireChildren)
        if (fire && fire->mActive) ratio = std::max(ratio, fire->GetHeatRatio());
    return ratio;
}

void EGenericObject::IgniteFireChildren() {
    // Children that burn already or have no fuel left are passed over. The ignition by name below
    // has no such test and lights every child of that name.
    for (EFireObject* fire : mFireChildren)
        if (fire && !fire->mBurning && fire->mFuel > 0.0f) fire->Ignite();
}

void EGenericObject::IgniteFireChildByName(const BLWString& name) {
    for (EFireObject* fire : mFireChildren)
        if (fire && fire->GetName().Compare(name.GetText()) == 0) fire->Ignite();
}

bool EGenericObject::IsFireChildBurningByName(const BLWString& name) {
    for (EFireObject* fire : mFireChildren)
        if (fire && fire->mBurning && fire->GetName().Compare(name.GetText()) == 0) return true;
    return false;
}

float EGenericObject::GetAverageFireTemperature() const {
    if (mFireChildren.empty()) return 0.0f;
    float sum = 0.0f;
    // Inactive children add nothing to the sum but still count in the divisor: heats of 100 and
    // 300 beside one inactive child give about 133, not 200.
    for (const EFireObject* fire : mFireChildren)
        if (fire && fire->mActive) sum += fire->mHeat;
    return sum / float(mFireChildren.size());
}

float EGenericObject::GetAverageFireMaxTemp() const {
    if (mFireChildren.empty()) return 0.0f;
    float sum = 0.0f;
    for (const EFireObject* fire : mFireChildren)
        if (fire && fire->GetMaterial()) sum += fire->GetMaterial()->mMaxTemp;
    // Divides by all children, also those without a material. A sum of 0.1 or less is reported as
    // 0.
    return sum > 0.1f ? sum / float(mFireChildren.size()) : 0.0f;
}

// ---- extinguishing bar ----------------------------------------------------------------------

void EGenericObject::RemoveExtinguishingBar() {
    mBarCountdown = 0;
    for (VisScreenMask_cl*& mask : mBarMasks) {
        if (mask) mask->Release();
        mask = nullptr;
    }
}

void EGenericObject::HideExtinguishingBar() {
    for (VisScreenMask_cl* mask : mBarMasks)
        if (mask) mask->SetVisibleBitmask(0);
}

void EGenericObject::DrawExtinguishingBar() {
    UpdateHighlightIcon();
    auto hideBar = [this] {
        for (VisScreenMask_cl* mask : mBarMasks)
            if (mask) mask->SetVisibleBitmask(0);
    };
    EMission* mission = GetRunningMission();
    EScene* scene = GetScene();
    // The bar gives way to hidden markers and camera moves, and it goes when the countdown has run
    // out or the fire level is below 1.
    if ((mission && mission->AreMarkersHidden()) || (scene && scene->mCurrentCameraMove) ||
        mBarCountdown == 0 || mFireLevel < 1.0f) {
        hideBar();
        return;
    }
    if (!mBarMasks[0]) {
        // The switch is read at the point where masks have to be made; without masks there is
        // nothing to hide, so the method just returns.
        if (!q4_extinguishbars.GetBool()) return;
        for (VisScreenMask_cl*& mask : mBarMasks) {
            mask = new VisScreenMask_cl();
            // The object holds its own reference to each mask until RemoveExtinguishingBar.
            mask->AddRef();
        }
        mBarMasks[0]->SetColor(VColorRef(255, 201, 205, 255));
        mBarMasks[1]->SetColor(VColorRef(255, 0, 0, 255));
    }
    VisVector_cl anchor = mPosition;
    // The floor is looked up from a point 150 above the object. The result replaces the height, so
    // with a scene the bar sits at floor level.
    anchor.z += 150.0f;
    if (scene) anchor.z = scene->GetGrid().GetFloorHeight(anchor);
    float x = 0.0f, y = 0.0f;
    const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    if (!context || !context->Project2D(anchor, x, y)) {
        hideBar();
        return;
    }
    mBarMasks[0]->SetPos(x - 21.0f, y - 5.0f);
    mBarMasks[0]->SetTargetSize(42.0f, 10.0f);
    // The fill lies one pixel inside the 42 by 10 frame and is at most meant to span its 40
    // pixels: level 50 of a maximum of 200 gives 10. A maximum of 0 gives an empty bar instead of
    // a division by zero.
    const float fill = mBarMaximum > 0.0f ? 40.0f * mFireLevel / mBarMaximum : 0.0f;
    mBarMasks[1]->SetPos(x - 20.0f, y - 4.0f);
    mBarMasks[1]->SetTargetSize(fill, 8.0f);
    for (VisScreenMask_cl* mask : mBarMasks) mask->SetVisibleBitmask(0xFFFFFFFFu);
}

// ---- burning down ---------------------------------------------------------------------------

void EGenericObject::EvaluateFireChildren() {
    mBarCountdown = mBarCountdown > 0 ? mBarCountdown - 1 : 0;
    if (mFireChildren.empty()) return;
    const float n = float(mFireChildren.size());
    int active = 0;
    float heat = 0.0f;
    for (EFireObject* fire : mFireChildren) {
        if (!fire || !fire->mActive) continue;
        ++active;
        if (fire->mBurning) heat += fire->mHeat;
    }
    // Spread over all children, so a single fire on a large object gives a low level. The fuel
    // limits below use the active children instead.
    mFireLevel = heat / n;

    float fuel = 0.0f;
    bool signal = false;
    // Once fully burnt, fuel stays 0 and signal false: no more steps are reported, which also
    // holds after Explode, and the fire signal goes off.
    if (mBurnState != kBurnFull) {
        for (EFireObject* fire : mFireChildren) {
            if (!fire || !fire->mActive) continue;
            fuel += fire->mFuel;
            if (fire->mBurning && fire->mUnlink) signal = true;
        }
        EMission* mission = GameMission();
        // With four active children the half step comes below 2.0 fuel in total and the full step
        // at 0.02. With none active both sides are 0, and the strict comparison keeps a normal
        // object normal.
        if (mBurnState == kBurnNormal && fuel < 0.5f * float(active)) {
            SetBurnState(kBurnHalf, false);
            if (mission) mission->OnBurnStateTwo(this);
        } else if (mBurnState == kBurnHalf && fuel <= 0.005f * float(active)) {
            SetBurnState(kBurnFull, false);
            signal = false;
            if (mission) mission->OnBurntOut(this);
        }
    }

    // Refreshing the shader effects waits until the fuel has fallen far enough since the last
    // time. The smaller limit at the end lets the last bit of darkening through.
    const float drop = mBurnState == kBurnFull ? 0.05f : 0.1f;
    if (mLastDarkenFuel - fuel > drop) {
        mLastDarkenFuel = fuel;
        // Ranges up to 0.8, so a burnt-out object isn't wholly black: with two active children and
        // 1.0 fuel left it is (1 - 0.5) * 0.8 = 0.4.
        mDarken = active > 0 ? (1.0f - fuel / float(active)) * 0.8f : 0.0f;
        RefreshShaderEffects();
    }
    SetFireSignal(signal);
}

// Blows the object up at once, past the burn-down steps. The mission may refuse; it is asked
// first, so a refusal returns false with nothing changed.
bool EGenericObject::Explode() {
    if (EMission* mission = GameMission(); mission && !mission->MayExplode(this)) return false;
    if (mSelectionMask)
        if (EScene* scene = GetScene()) scene->DeselectForAllPlayers(this);
    DestroyLights();
    float force = 0.0f;
    for (EFireObject* fire : mFireChildren) {
        if (!fire) continue;
        const EMaterial* material = fire->GetMaterial();
        // An explosive fire point has gone off with the object: set alight afterwards it
        // burns on without blowing the wreck up a second time.
        if (material && material->mExplode) {
            PushSurroundings(material->mForce, material->mForceRadius);
            fire->mExploded = true;
        } else {
            // Children without an explosive material lose their fuel, so IgniteFireChildren won't
            // light them again.
            fire->mFuel = 0.0f;
        }
        // All materials add to the force, explosive or not; the sum serves to choose the sound.
        if (material) force += material->mForce;
    }
    SetBurnState(kBurnFull, false);
    if (EMission* mission = GameMission()) mission->OnBurntOut(this);

    const float r = float(os::rand()) / 32767.0f;
    const int k = int(3.0f * r);
    char file[64];
    // The weaker blasts pick their sound by chance: r = 0.5 gives k = 1 and thus explosion02.wav.
    if (force < 9000.0f)
        std::snprintf(file, sizeof file, "mod:Audio/FX/destruction/explosion0%i.wav", k + 1);
    else
        std::snprintf(file, sizeof file, "mod:Audio/FX/destruction/explosion0%i.wav", k > 2 ? 5 : 6);
    ESoundPlayer::PlaySample3d(BLWString(file), mPosition.x, mPosition.y, mPosition.z, false);
    return true;
}

// ---- open-house signal, traffic groups, free places, model reset ---------------------

void EGenericObject::SetFireSignal(bool on) {
    // Works for open houses and acts on a change only, so EvaluateFireChildren can call it each
    // time without switching the particle children over and over.
    if (mType != kActorOpenHouse || !mPrototype || on == mFireSignal) return;
    for (const auto& child : mPrototype->mChildren) {
        if (!child || !child->mPrototype || !child->mPrototype->mIsParticle) continue;
        if (child->mName.Compare(u"FireSignal") != 0) continue;
        SetChildEnabled(child->mId, on);
    }
    mFireSignal = on;
}

// Switches all lights of this object's traffic group to blinking or back to the normal sequence.
// markMembers also sets or clears flag 0x4 on each light and reports the change with the old
// flags.
void EGenericObject::SetTrafficGroupBlinking(bool blinking, bool markMembers) {
    EScene* scene = GetScene();
    auto* node = scene ? scene->mTrafficLightGroups.Find(mTrafficGroup) : nullptr;
    if (!node || !node->GetValue()) return;
    EScene::TrafficLightGroup& group = *node->GetValue();
    EGenericObject* first = nullptr;
    for (const auto& member : group.mMembers) {
        EGenericObject* light = scene->FindObject(member.second);
        if (!light) continue;
        const uint32_t old = light->mObjectFlags;
        if (blinking) {
            light->StartTrafficBlinking();
            if (markMembers) {
                light->mObjectFlags |= 0x4u;
                light->OnFlagsChanged(light->mObjectFlags, old);
            }
        } else {
            // Every light goes to red first and the first one turns green after the loop, so two
            // lights are never left green together.
            light->StartTrafficRed();
            if (markMembers) {
                light->mObjectFlags &= ~0x4u;
                light->OnFlagsChanged(light->mObjectFlags, old);
            }
            if (member.first == 1) first = light;
        }
    }
    if (!blinking) {
        if (first) first->StartTrafficGreen();
        group.mPosition = 1; // the group's turn starts again at its first light
    }
}

// Judges by units alone: other obstacles found at the place don't count, nor do units under
// physics control. A vehicle or person blocks it if it can be commanded or has a path.
bool EGenericObject::IsPlaceFreeOfUnits(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    ECollisionSet obstacles;
    ERouteFinder::Get().FindCollisions(this, position, rotation, obstacles, 0, 0.0f);
    const bool multiplayer = GameState::IsMultiplayer();
    for (const ECollisionObject* shape : obstacles) {
        Actor* actor = shape ? shape->GetOwner() : nullptr;
        if (!actor || (actor->GetType() != kActorVehicle && actor->GetType() != kActorPerson)) continue;
        auto* unit = static_cast<EGenericObject*>(actor);
        if (unit->mPhysicsActive) continue;
        const bool commanded =
            unit->mCommandsEnabled && (!multiplayer || unit->mOwnerPlayer == GameState::CurrentPlayerIndex());
        if (commanded || unit->mPath) return false;
    }
    return true;
}

// Reloads the model, then renews what depends on it: shadows and effects, lights, placement. The
// route finder is refreshed last, when the transform has been set.
void EGenericObject::ResetModelState() {
    LoadModel(nullptr);
    RefreshShadowAndEffects();
    RebuildLights();
    SetTransformAndPlace(mPosition, mRotation);
    ERouteFinder::Get().RefreshObject(this);
}
