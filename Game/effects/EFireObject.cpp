/*
 * Runs fire as a heat account per zone. AddHeat collects incoming heat or cooling between updates,
 * and Simulate then settles that sum against the material, lights or puts out the fire, burns
 * fuel, and passes heat to neighbours through their AddHeat. The two effect lists follow the heat
 * through a small state machine that needs repeated calls to finish a stop. An object has to be in
 * the scene's update list to be simulated and in the scene grid to be found by other fires, and
 * the two memberships are kept separately. Network clients skip the simulation and derive only
 * effects from the state they hold.
 */
#include "Game/effects/EFireObject.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/circlebillboard.h"
#include "Game/scene/editorview.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Heat of a fire that has been put out by cooling; the lowest heat cooling reaches.
BLVariable q4_minfiretemp("q4_minfiretemp", -30000.0f, BLVariable::kPersistent);
// The comma expression runs the registration during static initialisation. It has to stand below
// the variable, because objects of one source file are constructed in the order they are written.
[[maybe_unused]] const bool kMinFireTempTyped = (SetVariableTyped(q4_minfiretemp), true);

namespace {

constexpr float kDegrees = 0.017453292f;

EMission* RunningMission() {
    return GameState::Current() ? GameState::GetMission() : nullptr;
}

// Clients of these game types only follow the replicated state.
bool FollowsReplicatedState() {
    const int type = GameState::GetGameType();
    // Without a game state there is nothing to follow, so Update simulates locally.
    if (!GameState::Current()) return false;
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 10 || type > 12;
}

// The open house that contains the object, -1 for none.
int32_t HouseOf(const EGenericObject* object) {
    return object ? object->mContainingHouseId : -1;
}

} // namespace

// ---- effect points ---------------------------------------------------------------------

FireEffectPoint::FireEffectPoint(const FireEffectPoint& other)
    : mEffectName(other.mEffectName), mOffset(other.mOffset), mAngles(other.mAngles) {}

FireEffectPoint::~FireEffectPoint() {
    DestroyEffect();
}

// Clearing the pointer makes a second call do nothing. When the particle manager does not exist,
// the pointer is only dropped.
void FireEffectPoint::DestroyEffect() {
    if (mEffect && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mEffect);
    mEffect = nullptr;
}

// ---- construction ----------------------------------------------------------------------

namespace {

void EFireObjectRefreshMaterials(const EScene& scene) {
    for (auto* n = scene.mFireObjects.First(); n; n = scene.mFireObjects.Next(n))
        if (auto* fire = dynamic_cast<EFireObject*>(n->GetValue())) fire->RefreshMaterial();
}

} // namespace

EFireObject::EFireObject() : Actor(kActorFireObject) {
    // A scene with fires has them refreshed when its material table changes.
    EScene::SetFireMaterialsRefresher(&EFireObjectRefreshMaterials);
    mCircleShown = mCircleWanted = EScene::IsEditorRunning();
    if (mCircleShown) SetCircleVisible(true);
}

// The delegated constructor runs first, so a circle may already exist when the radii arrive;
// UpdateCircle at the end brings it up to date. The bounds also have to wait until position and
// inner radius are set.
EFireObject::EFireObject(const VisVector_cl& position, float innerRadius, float outerRadius,
                         const char* material)
    : EFireObject() {
    mPosition = position;
    mPosition.w = 1.0f;
    mInnerRadius = innerRadius;
    mOuterRadius = outerRadius;
    mMaterialName = material ? material : "";
    mSootTexture = "dummysmut.tga";
    ResolveMaterial();
    UpdateBounds();
    UpdateCircle();
}

EFireObject::EFireObject(const EFireObject& other) : EFireObject() {
    CopySetUp(other);
    EScene* scene = GetScene();
    // While the scene makes its net copy, the duplicate neither joins the update list nor leaves
    // an undo step.
    const bool netCopy = scene && scene->mMakingNetCopy;
    if (other.mInActiveFireList && !netCopy) EnterUpdateList();
    UpdateCircle();
    if (!netCopy) RecordUndo("Create");
}

EFireObject::~EFireObject() {
    for (auto& list : mPoints) {
        for (FireEffectPoint* point : list) delete point;
        list.clear();
    }
    ReleaseSmutMesh();
    ReleaseSmutTexture();
    if (mInActiveFireList)
        if (EScene* scene = GetScene()) scene->RemoveFromActiveFireList(this);
}

// Takes the configuration but starts the simulation afresh: heat 0, full fuel, not burning. Assign
// depends on this order, since it restores the four running values after this call has reset them.
void EFireObject::CopySetUp(const EFireObject& other) {
    mPosition = other.mPosition;
    mRotation = other.mRotation;
    mInnerRadius = other.mInnerRadius;
    mOuterRadius = other.mOuterRadius;
    mMaterialName = other.mMaterialName;
    mMaterial = other.mMaterial;
    mParent = other.mParent;
    mLinkedUnit = other.mLinkedUnit;
    // A copy owns its own soot grid.
    if (&other != this) {
        // The cell count is zero when the other object has no grid, so the vector stays empty and
        // pointer, width and height all end up null or 0. A grid of 16 by 8 copies 128 cells.
        const size_t cells = other.mSootGrid ? size_t(other.mSootWidth) * size_t(other.mSootHeight) : 0;
        std::vector<ESootCell> grid(other.mSootGrid, other.mSootGrid + cells);
        ReleaseSmutMesh();
        mOwnSootGrid = std::move(grid);
        // The pointer refers into this object's own vector, so it has to be set again whenever the
        // vector is replaced.
        mSootGrid = mOwnSootGrid.empty() ? nullptr : mOwnSootGrid.data();
        mSootWidth = mSootGrid ? other.mSootWidth : 0;
        mSootHeight = mSootGrid ? other.mSootHeight : 0;
    }
    mSootTexture = other.mSootTexture;
    mSootShown = other.mSootShown;
    mSootTarget = other.mSootTarget;
    mSootPosition = other.mSootPosition;
    mSootRotation = other.mSootRotation;
    // The points are cloned without their running effects, because each point destroys its effect
    // when it is deleted and two points must not share one. Both lists therefore start out
    // stopped.
    for (int l = 0; l < 2; ++l) {
        DestroyEffects(FireList(l));
        for (FireEffectPoint* point : mPoints[l]) delete point;
        mPoints[l].clear();
        for (const FireEffectPoint* point : other.mPoints[l])
            mPoints[l].push_back(new FireEffectPoint(*point));
        mListState[l] = kStopped;
    }
    mFireChildId = other.mFireChildId;
    mActive = other.mActive;
    mInHouse = other.mInHouse;
    mUnlink = other.mUnlink;
    mEffectsDone = other.mEffectsDone;
    mIncidentTag = other.mIncidentTag;
    mHeat = mPendingHeat = 0.0f;
    mFuel = 1.0f;
    mBurning = false;
}

void EFireObject::Assign(const EFireObject& other) {
    CopySetUp(other);
    mHeat = other.mHeat;
    mPendingHeat = other.mPendingHeat;
    mFuel = other.mFuel;
    mBurning = other.mBurning;
    UpdateBounds();
    UpdateCircle();
}

float EFireObject::GetMinFireTemp() {
    return q4_minfiretemp.GetFloat();
}

// ---- set-up ----------------------------------------------------------------------------

void EFireObject::ResolveMaterial() {
    EScene* scene = GetScene();
    mMaterial = nullptr;
    if (!scene) return;
    mMaterial = scene->FindMaterial(mMaterialName.GetText());
    // The requested name stays in mMaterialName even when the fallback is used, so a later lookup
    // can still find the real material. If the fallback is absent too, mMaterial stays null and
    // Simulate discards incoming heat.
    if (!mMaterial) mMaterial = scene->FindMaterial("Standard");
}

void EFireObject::ApplyMaterialName(const char* name) {
    mMaterialName = name ? name : "";
    ResolveMaterial();
}

// The undo step is recorded before the change, so that it can hold the old value. Callers that
// must not add to the history use ApplyMaterialName instead.
void EFireObject::SetMaterial(const char* name) {
    RecordUndo("Material");
    ApplyMaterialName(name);
}

// Effect points are appended to the lists, so taking a second record would add its effects to
// those already there. A null record only clears mRecord and leaves the set-up alone.
void EFireObject::SetFromRecord(const EFireChild* record) {
    mRecord = record;
    if (!record) return;
    mOuterRadius = record->mOuterRadius;
    mInnerRadius = record->mInnerRadius;
    ApplyMaterialName(record->mMaterial.GetText());
    mInHouse = record->mInHouse;
    for (const EFireEffect& e : record->mSmallFires)
        AddSmallFire(e.mEffect.GetText(), e.mPosition, e.mRotation);
    for (const EFireEffect& e : record->mLargeFires)
        AddLargeFire(e.mEffect.GetText(), e.mPosition, e.mRotation);
    mUnlink = record->mUnlink;
    mFireChildId = record->mId;
    SetName(record->mName);
    // The patch is taken only if the record really holds enough cells for its stated size; 16 by 8
    // needs at least 128.
    if (record->mSootHeight > 0 && record->HasSootCells() &&
        record->mSootCells.size() >= size_t(record->mSootWidth) * size_t(record->mSootHeight)) {
        SetSmutPatch(record->mSootCells.data(), record->mSootWidth, record->mSootHeight);
        SetSmutTexture(record->mSootTexture.GetText());
    }
}

VisVector_cl& EFireObject::GetPosition(VisVector_cl& out) {
    out = mPosition;
    return out;
}

void EFireObject::SetTransform(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    // An inactive fire has left the grid, and the UpdateBounds call below would put it back in.
    if (GameState::Current() && !mActive) return;
    RecordUndo("Position");
    mPosition = position;
    mPosition.w = 1.0f;
    mRotation = rotation;
    PlaceEffects();
    UpdateBounds();
    UpdateCircle();
}

// Keeps 0 <= inner <= outer. With an outer radius of 100 a request for 150 gives 100, so to grow
// both radii set the outer one first.
void EFireObject::SetInnerRadiusValue(float radius) {
    mInnerRadius = std::min(std::max(radius, 0.0f), mOuterRadius);
    UpdateBounds();
    UpdateCircle();
}

// The outer radius never drops below the inner one: with an inner radius of 50 a request for 30
// gives 50.
void EFireObject::SetOuterRadiusValue(float radius) {
    mOuterRadius = std::max(radius, mInnerRadius);
    UpdateBounds();
    UpdateCircle();
}

void EFireObject::SetInnerRadius(float radius) {
    RecordUndo("Inner-Radius");
    SetInnerRadiusValue(radius);
}

void EFireObject::SetOuterRadius(float radius) {
    RecordUndo("Outer-Radius");
    SetOuterRadiusValue(radius);
}

void EFireObject::DefaultSize() {
    RecordUndo("Default Size");
    mOuterRadius = 2.0f * mInnerRadius;
    UpdateBounds();
    UpdateCircle();
}

void EFireObject::LeaveGrid() {
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(this, true);
}

void EFireObject::EnterGrid() {
    if (EScene* scene = GetScene()) scene->GetGrid().AddActor(this);
}

// The object leaves the grid while its old box still stands and enters again with the new one, so
// the box never changes while the grid holds the object. The box covers only the inner radius;
// SpreadHeat adds the rest of its reach to the query.
void EFireObject::UpdateBounds() {
    const VisVector_cl r(mInnerRadius, mInnerRadius, mInnerRadius);
    LeaveGrid();
    ResetBoundingBox();
    ExtendBoundingBox(mPosition - r, mPosition + r);
    EnterGrid();
}

bool EFireObject::EnterUpdateList() {
    if (mInActiveFireList) return true;
    EScene* scene = GetScene();
    // A negative result means the scene did not take the object. The flag then stays false, so the
    // next call tries again.
    if (!scene || scene->AddToActiveFireList(this) < 0) return false;
    mInActiveFireList = true;
    return true;
}

void EFireObject::LeaveUpdateList() {
    if (!mInActiveFireList) return;
    if (EScene* scene = GetScene()) scene->RemoveFromActiveFireList(this);
    mInActiveFireList = false;
}

// ---- heat --------------------------------------------------------------------------------

void EFireObject::ParentUpdateBurning() {
    if (mParent) mParent->UpdateBurning();
}

void EFireObject::GiveUnitHeat(float amount) {
    if (mLinkedUnit) mLinkedUnit->ApplyEffect(1, amount, this);
}

// Amount is a rate and factor a duration: 200 for 0.5 seconds adds 100 to the pending heat, which
// the next Simulate settles. A burning fire ignores further heat but still accepts cooling.
void EFireObject::AddHeat(float amount, float factor, EFireObject* source) {
    // Pending heat is used up only by an update, so the object has to be listed before it collects
    // any.
    EnterUpdateList();
    if (mBurning && amount > 0.0f) return;
    // A fire without an incident tag inherits it from whatever heats it, so a spreading fire stays
    // with one incident. A tag already set is kept.
    if (source && mIncidentTag < 0 && source->mIncidentTag > -1) mIncidentTag = source->mIncidentTag;
    // Persons receive the heat at once, without the material's resistance. Other linked units get
    // theirs from Simulate.
    if (Actor::AsPerson(mLinkedUnit)) {
        GiveUnitHeat(amount * factor);
        return;
    }
    mPendingHeat += amount * factor;
}

// Asking needs a running game with a mission, whose answer becomes the burning flag; with no game
// state, only a running editor lights the fire. Once lit, the heat restarts at zero and climbs by
// the material's charge time.
void EFireObject::Ignite(bool askMission) {
    EnterUpdateList();
    if (!askMission) {
        mBurning = true;
    } else if (GameState::Current()) {
        if (EMission* mission = RunningMission()) mBurning = mission->MayIgnite(mParent, this);
    } else if (EScene::IsEditorRunning()) {
        mBurning = true;
    }
    if (!mBurning) return;
    ParentUpdateBurning();
    mHeat = mPendingHeat = 0.0f;
    StartEffects(kSmall);
}

void EFireObject::Extinguish() {
    // The negative heat delays reignition: at the recovery of 10 per second in Simulate, it takes
    // 300 seconds to get back to zero unless other fires supply the heat.
    mHeat = -3000.0f;
    mBurning = false;
    mPendingHeat = 0.0f;
    StopEffects(kSmall);
    StopEffects(kLarge);
    GiveUnitHeat(-5000.0f);
    ParentUpdateBurning();
}

// UpdateBounds puts the object back into the grid it left when its fuel ran out. Fuel is not
// refilled here, so an object with none is deactivated again by its next Simulate; Reset refills
// it.
void EFireObject::Activate() {
    if (mActive) return;
    mActive = true;
    UpdateBounds();
    if (GameState::IsServerSide()) ActivateNetSync();
}

void EFireObject::Reset() {
    mHeat = mPendingHeat = 0.0f;
    mFuel = 1.0f;
    mBurning = false;
    mExploded = false;
    DestroyEffects(kSmall);
    DestroyEffects(kLarge);
}

// Heat as a share of the ignition threshold: heat 150 with combustion 300 gives 0.5. It is
// negative after cooling, and a missing material or a threshold near zero gives 0 instead of a
// division by it.
float EFireObject::GetHeatRatio() const {
    if (!mMaterial || mMaterial->mCombustion < 0.001f) return 0.0f;
    return mHeat / mMaterial->mCombustion;
}

int EFireObject::GetParticleCount() const {
    int n = 0;
    for (const auto& list : mPoints)
        for (const FireEffectPoint* point : list)
            if (point->mEffect) n += point->mEffect->GetParticleCount();
    return n;
}

// By default the point lies one radius from the centre, on the side of the approaching object. The
// returned direction runs from the target towards that object.
VisVector_cl EFireObject::GetTargetPoint(EGenericObject* approaching, int kind, VisVector_cl* direction) {
    VisVector_cl centre;
    GetPosition(centre);
    if (!approaching) return centre;
    VisVector_cl from;
    approaching->GetPosition(from);
    auto towards = [&](const VisVector_cl& at) {
        VisVector_cl d = from - at;
        // Two points that nearly coincide have no usable direction, so a fixed axis replaces a
        // division by a length near zero.
        if (d.GetLength() < 0.01f) return VisVector_cl(1, 0, 0);
        return d.GetNormalized();
    };
    VisVector_cl d = towards(centre);
    VisVector_cl point = centre + d * GetRadius();
    if (kind == 28) {
        const ParticleEffect* nearest = nullptr;
        float best = 0.0f;
        // Large effects take precedence: the small list is searched only if no large effect is
        // running, even when a small one is nearer.
        for (FireList list : {kLarge, kSmall}) {
            if (mListState[list] != kRunning) continue;
            for (const FireEffectPoint* p : mPoints[list]) {
                if (!p->mEffect || p->mEffect->IsStopped()) continue;
                const float distance = approaching->GetDistanceToPoint(p->mEffect->GetPosition());
                if (!nearest || distance < best) nearest = p->mEffect, best = distance;
            }
            if (nearest) break;
        }
        if (nearest) {
            point = nearest->GetPosition();
            d = towards(point);
        }
    }
    if (direction) *direction = d;
    return point;
}

// ---- effect lists ------------------------------------------------------------------------

void EFireObject::AddSmallFire(const char* effect, const VisVector_cl& offset, const VisVector_cl& angles) {
    AddPoint(kSmall, effect, offset, angles);
}

void EFireObject::AddLargeFire(const char* effect, const VisVector_cl& offset, const VisVector_cl& angles) {
    AddPoint(kLarge, effect, offset, angles);
}

void EFireObject::AddPoint(FireList list, const char* effect, const VisVector_cl& offset,
                           const VisVector_cl& angles) {
    auto* point = new FireEffectPoint();
    point->mEffectName = effect ? effect : "";
    point->mOffset = VisVector_cl(offset.x, offset.y, offset.z, 1.0f);
    point->mAngles = VisVector_cl(angles.x, angles.y, angles.z, 1.0f);
    mPoints[list].push_back(point);
    ParticleManager::Instance().LoadParticleEffect(point->mEffectName);
    // StartEffects returns at once for a running list, so the list is stopped first. The restart
    // then resumes the existing effects and creates one only for the new point.
    if (mListState[list] == kRunning) {
        StopEffects(list);
        mListState[list] = kStopped;
        StartEffects(list);
    }
}

void EFireObject::RemovePoint(FireList list, int index) {
    if (index < 0 || index >= int(mPoints[list].size())) return;
    delete mPoints[list][size_t(index)];
    mPoints[list].erase(mPoints[list].begin() + index);
    if (mPoints[list].empty()) mListState[list] = kStopped;
}

void EFireObject::PlaceEffect(FireEffectPoint& point) const {
    if (!point.mEffect) return;
    VisVector_cl base = mPosition;
    // With mUnlink set, the offset is measured from the parent's position instead of the fire's
    // own, while the rotation still comes from this object.
    if (mUnlink && mParent) base = mParent->mPosition;
    point.mEffect->SetPosition(mRotation * point.mOffset + base);
    point.mEffect->SetOrientation(
        mRotation * VisMath_cl::EulerToMatrix(point.mAngles.x, point.mAngles.y, point.mAngles.z));
}

void EFireObject::PlaceEffects() {
    for (int l = 0; l < 2; ++l) {
        if (mListState[l] == kStopped) continue;
        for (FireEffectPoint* point : mPoints[l]) PlaceEffect(*point);
    }
}

// A list that is still dying down keeps its effects, and these are resumed rather than created
// anew. Clearing mEffectsDone makes FinishCheck wait for the new particles.
void EFireObject::StartEffects(FireList list) {
    if (mListState[list] == kRunning) return;
    for (FireEffectPoint* point : mPoints[list]) {
        if (point->mEffect) {
            point->mEffect->Resume();
            point->mEffect->SetVisible(true);
        } else {
            point->mEffect = ParticleManager::Instance().CreateEffect(point->mEffectName);
        }
        PlaceEffect(*point);
    }
    mEffectsDone = false;
    mListState[list] = kRunning;
}

// Stopping takes at least two calls. The first stops the effects and lets their particles fade; a
// later call destroys them once no live particles remain, so the update code keeps calling this
// while the fire is out.
void EFireObject::StopEffects(FireList list) {
    if (mListState[list] == kRunning) {
        for (FireEffectPoint* point : mPoints[list])
            if (point->mEffect) point->mEffect->Stop();
        mListState[list] = kStopping;
        return;
    }
    if (mListState[list] != kStopping) return;
    int live = 0;
    for (const FireEffectPoint* point : mPoints[list])
        if (point->mEffect) live += point->mEffect->GetParticleCount();
    if (live == 0 || mPoints[list].empty()) DestroyEffects(list);
}

void EFireObject::DestroyEffects(FireList list) {
    if (mListState[list] == kStopped) return;
    for (FireEffectPoint* point : mPoints[list]) point->DestroyEffect();
    mListState[list] = kStopped;
}

// At most one transition happens per call. With a maximum of 1000, large effects join the small
// ones at 900, the small ones stop at exactly 1000 and return below it, and the large ones stop
// below 900. The exact comparison works because Simulate clamps the heat to that same value.
void EFireObject::UpdateEffects() {
    if (!mMaterial) {
        ConPrintAndLog("mMaterial missing in EFireObject::UpdateEffects()");
        return;
    }
    const float m = mMaterial->mMaxTemp, h = mHeat;
    if (mListState[kLarge] != kRunning && h >= 0.9f * m) {
        StartEffects(kLarge);
    } else if (mListState[kLarge] != kStopped && h == m) {
        StopEffects(kSmall);
    } else if (mListState[kSmall] != kRunning && h < m) {
        StartEffects(kSmall);
    } else if (mListState[kSmall] != kStopped && h < 0.9f * m) {
        StopEffects(kLarge);
    }
}

// ---- update ------------------------------------------------------------------------------

bool EFireObject::FinishCheck() {
    // The object leaves the update list one call after its effects were destroyed, so an ended
    // fire stays listed until its last particles have gone.
    if (mEffectsDone) {
        LeaveUpdateList();
        return true;
    }
    if (GetParticleCount() == 0) {
        for (FireEffectPoint* point : mPoints[kSmall]) point->DestroyEffect();
        for (FireEffectPoint* point : mPoints[kLarge]) point->DestroyEffect();
        mListState[kSmall] = mListState[kLarge] = kStopped;
        mEffectsDone = true;
    }
    return false;
}

void EFireObject::ClientUpdate() {
    if (!mActive) {
        FinishCheck();
    } else if (mBurning) {
        UpdateEffects();
    } else {
        StopEffects(kSmall);
        StopEffects(kLarge);
    }
}

void EFireObject::Update() {
    if (FollowsReplicatedState()) {
        ClientUpdate();
        return;
    }
    // The lower limits of 1 prevent a zero time step and a division by zero. With 5 steps at 20
    // ticks per second, each update covers 0.25 seconds.
    const int steps = std::max(GetFireSteps(), 1);
    const int ticks = std::max(GetTicksPerSecond(), 1);
    Simulate(float(steps) / float(ticks));
}

void EFireObject::Simulate(float dt) {
    // The editor shows where heat would go instead of simulating.
    if (EScene::IsEditorRunning() && !GameState::Current()) {
        if (!(GetEditorViewFlags() & kHideFireChains)) DrawSpreadLines();
        return;
    }
    // Only a burning fire keeps its replication awake. One that was about to send its last state
    // is set back to awake if it burns again.
    if (GameState::IsServerSide()) {
        if (mBurning) {
            if (mNetSyncClass == kSyncFireDormant) ActivateNetSync();
            if (mNetSyncClass == kSyncLastSend) mNetSyncClass = kSyncFireAwake;
        } else {
            ReleaseNetSync();
        }
    }
    if (!mActive) {
        FinishCheck();
        return;
    }
    // A spent fire leaves the grid so that others no longer find it, but stays in the update list
    // until FinishCheck has seen its particles fade.
    if (mFuel <= 0.0f) {
        mActive = false;
        LeaveGrid();
        ParentUpdateBurning();
        mHeat = 0.0f;
        StopEffects(kSmall);
        StopEffects(kLarge);
        return;
    }
    // Without a material (no materials file) nothing can heat up or burn.
    if (!mMaterial) {
        mPendingHeat = 0.0f;
        return;
    }
    const EMaterial& material = *mMaterial;
    const float minTemp = GetMinFireTemp();
    // Recovery from cooling stops at zero. From a minimum of -30000 it takes 3000 seconds without
    // outside heat.
    if (mHeat < 0.0f) mHeat = std::min(mHeat + 10.0f * dt, 0.0f);

    if (mPendingHeat > 0.0f) {
        // Resistance is taken off the incoming heat, not the stored heat, so heat weaker than the
        // material's resistance has no effect at all.
        mPendingHeat = std::max(mPendingHeat - material.mHeatResistance * dt, 0.0f);
        mHeat += mPendingHeat;
        // A linked unit decides for itself what the heat does, so the combustion test below is
        // skipped. Heat reaches the unit only once earlier cooling has been made up.
        if (mLinkedUnit && mHeat > 0.0f) {
            GiveUnitHeat(mPendingHeat);
            mPendingHeat = 0.0f;
            return;
        }
        if (mHeat > material.mCombustion) {
            bool restartSmall = false;
            if (material.mExplode && !mExploded) {
                mExploded = true;
                if (mParent) {
                    // If the parent refuses to explode, the flag is cleared again and the stored
                    // heat is kept, so the next incoming heat makes another attempt.
                    if (!mParent->Explode()) {
                        mExploded = false;
                        mPendingHeat = 0.0f;
                        return;
                    }
                    restartSmall = mParent->mBurnState == 4;
                } else {
                    restartSmall = true;
                }
                DestroyEffects(kSmall);
                DestroyEffects(kLarge);
            }
            // Ignition uses up the threshold: heat 130 with combustion 100 leaves 30. This happens
            // even if the mission then refuses, so the heat has to build up again before it is
            // asked once more.
            mHeat -= material.mCombustion;
            const bool wasBurning = mBurning;
            if (EMission* mission = RunningMission()) {
                mBurning = !wasBurning && mission->MayIgnite(mParent, this);
            } else {
                mBurning = true;
            }
            if (mBurning) {
                ParentUpdateBurning();
                if (restartSmall) StartEffects(kSmall);
            }
        }
    } else if (mPendingHeat < 0.0f) {
        mHeat = std::max(mHeat + mPendingHeat, minTemp);
        if (mLinkedUnit) {
            GiveUnitHeat(mPendingHeat);
            mPendingHeat = 0.0f;
            return;
        }
        if (mHeat < 0.0f && mBurning) {
            EMission* mission = RunningMission();
            // A mission that protects the parent keeps the fire alight at heat 0, however much it
            // is cooled.
            if (mission && !mission->MayBeDestroyed(mParent)) {
                mHeat = 0.0f;
            } else {
                mBurning = false;
                ParentUpdateBurning();
                StopEffects(kSmall);
                StopEffects(kLarge);
                mHeat = minTemp;
            }
        }
    }
    mPendingHeat = 0.0f;

    if (mBurning) {
        // Covers fires that were lit without passing the combustion test above, for instance
        // through Ignite.
        if (material.mExplode && !mExploded) {
            mExploded = true;
            if (mParent) mParent->Explode();
        }
        // Heat rises evenly and goes from zero to the maximum in mChargeTime seconds.
        if (material.mChargeTime > 0.0f) mHeat += material.mMaxTemp / material.mChargeTime * dt;
        mHeat = std::min(mHeat, material.mMaxTemp);
        UpdateEffects();
        const float share = material.mMaxTemp != 0.0f ? mHeat / material.mMaxTemp : 0.0f;
        if (material.mBurnTime > 0.0f) {
            // Fuel lasts mBurnTime seconds at full heat and longer at less: at half heat, 60
            // seconds become 120. Soot grows three times as fast, so it is complete after a third
            // of that time.
            mFuel -= dt / material.mBurnTime * share;
            SetSmut(mSootTarget + dt * (3.0f / material.mBurnTime) * share);
        }
        SpreadHeat(dt);
        if (mFuel > 0.0f) return;

        mBurning = false;
        ParentUpdateBurning();
        if (mParent) {
            // A fire out of fuel takes half of what its best supplied active sibling has left, so
            // the fires of one parent burn down together. A sibling with 0.6 keeps 0.3 and gives
            // 0.3; those with 0.05 or less are passed over.
            EFireObject* richest = nullptr;
            for (EFireObject* sibling : mParent->mFireChildren) {
                if (!sibling || sibling == this || !sibling->mActive || sibling->mFuel <= 0.05f) continue;
                if (!richest || sibling->mFuel > richest->mFuel) richest = sibling;
            }
            if (richest) {
                const float half = richest->mFuel * 0.5f;
                mFuel += half;
                richest->mFuel = half;
                mBurning = true;
                ParentUpdateBurning();
            }
        }
        if (!mBurning) {
            EMission* mission = RunningMission();
            if (mission && !mission->MayBeDestroyed(mParent)) mBurning = true;
        }
        if (!mBurning) {
            StopEffects(kSmall);
            StopEffects(kLarge);
        }
        return;
    }
    if (mHeat > 0.0f) mHeat = std::max(std::max(mHeat - material.mCooling * dt, 0.0f), minTemp);
    StopEffects(kSmall);
    StopEffects(kLarge);
}

// Decides by place whether heat may pass, so that walls separate fires. Linked vehicles and
// persons come first, then the houses that contain the two parents.
bool EFireObject::MayHeat(EFireObject& n) const {
    if (EVehicle* vehicle = Actor::AsVehicle(n.mLinkedUnit)) {
        // Heat does not reach a helicopter in the air (the fire-fighting one, 203, is
        // not among them).
        const int32_t t = vehicle->GetVehicleType();
        if ((t == 16 || t == 22 || t == 29 || t == 102 || t == 301) && !vehicle->IsOnGround()) return false;
        return !mInHouse && !vehicle->mWreck;
    }
    if (EPerson* person = Actor::AsPerson(n.mLinkedUnit)) {
        // Injured, dying and dead persons have had their share.
        if (person->mLifeState >= EPerson::kInjured) return false;
        // A person in the open is reached only by outdoor fires whose parent is in no house.
        // Inside a house, its indoor fires, fires of objects in the same house and fires without a
        // parent reach the person.
        const EOpenHouse* house = person->FindContainingOpenHouse();
        if (!house) return !mInHouse && HouseOf(mParent) == -1;
        if (house == static_cast<const EGenericObject*>(mParent)) return mInHouse;
        if (!mParent) return true;
        return house->GetID() == HouseOf(mParent);
    }
    if (n.mLinkedUnit) return true;
    if (!n.mParent || !mParent) return true;
    const EGenericObject* p = n.mParent;
    const EGenericObject* q = mParent;
    // If this fire's parent stands in house 7, it heats the fires of house 7 itself and of other
    // objects in house 7. The next line is the reverse case, from the house to its contents.
    if (HouseOf(q) != -1) return HouseOf(q) == p->GetID() || HouseOf(q) == HouseOf(p);
    if (HouseOf(p) != -1) return HouseOf(p) == q->GetID();
    if (p == q) return true;
    // Fires of two different objects outside any house affect each other only if neither is an
    // indoor fire.
    return !mInHouse && !n.mInHouse;
}

void EFireObject::SpreadHeat(float dt) {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    // The box already covers the inner radius, so only the remainder is passed: 100 - 50 = 50.
    if (!grid.FindActorsNearActor(this, mOuterRadius - mInnerRadius, kActorFireObject)) return;
    // The grid's result list is reused by any query the heated objects make: copy it.
    std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    for (Actor* actor : found) {
        auto* n = static_cast<EFireObject*>(actor);
        if (n == this || n->mBurning || n->mFuel <= 0.0f || !n->mActive || !MayHeat(*n)) continue;
        const VisVector_cl d = n->mPosition - mPosition;
        // Distance counts from the edge of the neighbour's inner radius. With a distance of 100,
        // its inner radius 50 and this outer radius 100, t is 0.5, and squaring it passes on a
        // quarter of the heat. Inside that inner radius t would exceed 1 and is capped.
        float t = 1.0f - (d.GetLength() - n->mInnerRadius) / mOuterRadius;
        if (t <= 0.0f) continue;
        if (t >= 1.0f) t = 1.0f;
        n->AddHeat(mHeat * t * t, dt, this);
    }
}
