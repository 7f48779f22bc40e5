// Links to other objects (parent, holder, towed object, own waiting point), the path
// settings, and the small queries of a game object: scene grid and route finder,
// terrain, camera, map bounds, its box corners, the contamination source.

#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>

// ---- links --------------------------------------------------------------------------------

EGenericObject* EGenericObject::GetParentObject() const {
    // The parent is kept as an id and looked up at each call, so nothing here holds a pointer to
    // it.
    EScene* scene = GetScene();
    return (scene && mAttachedToId != 0) ? scene->FindObject(mAttachedToId) : nullptr;
}

bool EGenericObject::SetParentObject(EGenericObject* parent) {
    // No parent is 0 here, while no holder is -1; IsStandalone tests each against its own value.
    mAttachedToId = parent ? parent->mID : 0;
    return true;
}

// With a holder, the object is either hidden or shown without being an obstacle. With null it is
// released, and the hide argument plays no part.
void EGenericObject::SetHolder(EGenericObject* holder, bool hide) {
    if (holder) {
        mHolderId = holder->mID;
        if (hide) {
            Hide();
        } else {
            // Showing registers an unknown object with the route finder: held, it is
            // taken out again afterwards.
            Show();
            ERouteFinder::Get().RemoveObject(this);
            // A held object's own waiting point is switched off, as its place is no longer its
            // own.
            if (mWaitingPoint) mWaitingPoint->SetEnabled(false);
        }
        return;
    }
    mHolderId = -1;
    // Read before Show(), because the route finder step after it depends on whether the object was
    // hidden until now.
    const bool hidden = mHidden;
    if (!hidden) ERouteFinder::Get().AddObject(this);
    Show();
    // A hidden object freed is shown again but becomes no obstacle.
    if (hidden) ERouteFinder::Get().RemoveObject(this);
}

// The id is stored first, even when no such object is found; offset and rotation are then left as
// they were. Both are measured at the moment of coupling, so the two objects must already stand as
// they are to be towed.
void EGenericObject::SetTrailingObject(int32_t id) {
    mTrailingObjectId = id;
    EScene* scene = GetScene();
    EGenericObject* towed = scene ? scene->FindObject(id) : nullptr;
    if (!towed) return;
    // A difference along the world axes. UpdateTrailingObject uses only its length and puts the
    // towed object that far straight behind along the tower's own x axis.
    mTrailingOffset = towed->mPosition - mPosition;
    mTrailingOffset.w = 1.0f; // the offset is valid
    const VisVector_cl own = VisMath_cl::MatrixToEuler(mRotation);
    const VisVector_cl other = VisMath_cl::MatrixToEuler(towed->mRotation);
    // Holds how far the towed object is turned against this one: angles of 30 and 50 on the same
    // axis give 20. UpdateTrailingObject applies this on top of the tower's current rotation.
    mTrailingRotation = VisMath_cl::EulerToMatrix(other.x - own.x, other.y - own.y, other.z - own.z);
    // From here on UpdateTrailingObject sets the transform, so physics must not move the object as
    // well.
    if (towed->mPhysicsActive) towed->DisablePhysics();
}

// Returns the existing point or makes one. Without a running game or a scene the answer is null,
// even when a point exists.
EWaitingPoint* EGenericObject::GetOrCreateWaitingPoint() {
    EScene* scene = GetScene();
    if (!GameState::Current() || !scene) return nullptr;
    if (mWaitingPoint) return mWaitingPoint;
    EWaitingPoint* point = scene->CreateWaitingPoint();
    if (!point) return nullptr;
    const float r = GetRadius();
    point->mOwner = this;
    point->mKind = EWaitingPoint::kObjectOwned;
    point->mCenter = VisVector_cl(mPosition.x, mPosition.y, mPosition.z, 1.0f);
    point->mRadius = 3.0f * r;
    // The catchment radius grows with the object up to a cap. A radius of 50 gives 150 for mRadius
    // and 500 here; a radius of 300 gives 900 and 2000 instead of 3000.
    point->mCatchmentRadius = std::min(10.0f * r, 2000.0f);
    point->mProbability = 0.5f;
    point->mDurationVariance = float(os::rand()) * (5.0f / float(os::RAND_MAX_MS));
    mWaitingPoint = point;
    return point;
}

// The scene removes the point and the pointer is cleared, so the next GetOrCreateWaitingPoint
// makes a new one. False means there was none.
bool EGenericObject::ReleaseWaitingPoint() {
    if (!mWaitingPoint) return false;
    if (EScene* scene = GetScene()) scene->RemoveActor(mWaitingPoint);
    mWaitingPoint = nullptr;
    return true;
}

// The person is linked by name, not by id, and searched through all persons at each call. The
// first one with that name wins, so names have to be unique for the link to be exact.
EPerson* EGenericObject::GetEnclosedPerson() const {
    EScene* scene = GetScene();
    if (!scene || !mHasEnclosedPerson || mEnclosedPersonName.IsEmpty()) return nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (n->GetValue()->GetName() == mEnclosedPersonName) return Actor::AsPerson(n->GetValue());
    return nullptr;
}

// Works like GetEnclosedPerson, with its own flag and name.
EPerson* EGenericObject::GetSecondLinkedPerson() const {
    EScene* scene = GetScene();
    if (!scene || !mHasSecondPerson || mSecondPersonName.IsEmpty()) return nullptr;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
        if (n->GetValue()->GetName() == mSecondPersonName) return Actor::AsPerson(n->GetValue());
    return nullptr;
}

void EGenericObject::ChangePrototypeNarrow(const char* name) {
    if (!name) return;
    ChangePrototype(BLWString(name).GetText());
}

// ---- path settings --------------------------------------------------------------------------

void EGenericObject::SetPath(EPath* path, bool forward, float speed, bool clear) {
    // Giving the current path again changes nothing: direction, speed and waiting actions stay.
    // Null goes on, so that it can still clear the actions when there is no path.
    if (path && path == mPath) return;
    // Done before the lanes are checked, so a path that is then refused has already emptied the
    // action list.
    if (clear) ClearActions();
    mPath = path;
    // Both lanes need a point, since FollowPath heads for the end of one or the other depending on
    // direction. A refused path also drops the previous one.
    if (path && (path->GetNodeSet().GetPointCount() == 0 || path->GetOtherNodeSet().GetPointCount() == 0)) {
        mPath = nullptr;
        return;
    }
    if (path) {
        // The mode is stored in the path, not in the object, so the first object on an undecided
        // path settles it for later ones. If a person comes first, a vehicle that follows finds
        // kCollisionUseRouter.
        if (path->mCollisionMode == EPath::kCollisionUnknown)
            path->mCollisionMode = mType == kActorPerson    ? EPath::kCollisionUseRouter
                                   : mType == kActorVehicle ? EPath::kCollisionStop
                                                            : EPath::kCollisionIgnore;
        // Going round obstacles needs a person or vehicle with a shape in the route finder.
        // Otherwise the path itself is switched to ignoring collisions, which also holds for other
        // objects using it.
        if (path->mCollisionMode == EPath::kCollisionUseRouter) {
            const bool unit = mType == kActorPerson || mType == kActorVehicle;
            if (!unit || !ERouteFinder::Get().GetObjectShape(this)) {
                path->mCollisionMode = EPath::kCollisionIgnore;
                ConPrintAndLog(
                    unit ? "?LD: never use ONCOLLISION_USERF-Paths with units without collisionbox!!! "
                           "(path=%s)"
                         : "?LD: never use ONCOLLISION_USERF-Paths with non-units!!! (path=%s)",
                    path->GetNarrowName().GetText());
            }
        }
    }
    mPathForward = forward;
    // A speed below 0.01 means the path's own travel speed. Without a path the given value is
    // kept.
    mPathSpeed = (speed < 0.01f && path) ? path->mTravelSpeed : speed;
}

// An unknown name, or an actor that is no EPath, gives null and so takes the object off its
// current path.
void EGenericObject::SetPathByName(const char* name, bool forward, float speed) {
    EScene* scene = GetScene();
    Actor* path = (scene && name) ? scene->FindPathByNameA(name) : nullptr;
    SetPath(dynamic_cast<EPath*>(path), forward, speed, false);
}

void EGenericObject::SetPathByNameA(const char* name, bool forward, float speed) {
    if (!name || !*name) {
        SetPath(nullptr, forward, speed, false);
        return;
    }
    SetPathByName(name, forward, speed);
}

void EGenericObject::SetPathByNameW(const char16_t* name, bool forward, float speed) {
    EScene* scene = GetScene();
    Actor* path = (scene && name) ? scene->FindPathByNameW(name) : nullptr;
    SetPath(dynamic_cast<EPath*>(path), forward, speed, false);
}

// With a step the speed moves towards the target bit by bit in UpdatePathSpeed; with step 0 it is
// set at once. The sign of the step has to point from the current speed to the target.
void EGenericObject::SetPathSpeed(float speed, float step) {
    if (step != 0.0f) {
        mPathSpeedStep = step;
        mPathSpeedTarget = speed;
    } else {
        mPathSpeed = speed;
    }
}

// FollowPath calls this while actions are still waiting, so the speed changes per call, not per
// elapsed time. From 100 to 200 with a step of 30 it goes 130, 160, 190, then 220, which is cut to
// 200 and ends the change.
void EGenericObject::UpdatePathSpeed() {
    if (mPathSpeedStep == 0.0f) return;
    mPathSpeed += mPathSpeedStep;
    if ((mPathSpeedStep > 0.0f && mPathSpeed >= mPathSpeedTarget) ||
        (mPathSpeedStep < 0.0f && mPathSpeed <= mPathSpeedTarget)) {
        mPathSpeed = mPathSpeedTarget;
        mPathSpeedStep = 0.0f;
    }
}

// ---- scene grid, route finder and terrain --------------------------------------------------

bool EGenericObject::UpdateRouterObject() {
    return ERouteFinder::Get().UpdateObject(this);
}

bool EGenericObject::HasCollisionAt(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    return ERouteFinder::Get().HasCollision(this, position, rotation, 0, 0.0f);
}

bool EGenericObject::HasCollisionAtPosition(const VisVector_cl& position) {
    return HasCollisionAt(position, mRotation);
}

float EGenericObject::GetSpeedFactor(const VisVector_cl& position) {
    return ERouteFinder::Get().GetSpeedFactor(this, position);
}

float EGenericObject::GetFloorHeightAt(const VisVector_cl& point) const {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetFloorHeight(point) : 0.0f;
}

namespace {

// The prototype's terrain type of the burn state (normal, half, full burned).
const ETerrainType* BurnStateTerrain(const EPrototype* prototype, int32_t burnState) {
    // Both callers turn a null result, from a missing prototype or another burn state, into a
    // factor of 0.
    if (!prototype) return nullptr;
    switch (burnState) {
        case EGenericObject::kBurnNormal: return prototype->mTerrainTypes[0];
        case EGenericObject::kBurnHalf: return prototype->mTerrainTypes[1];
        case EGenericObject::kBurnFull: return prototype->mTerrainTypes[2];
        default: return nullptr;
    }
}

} // namespace

// An object that is not in the route finder answers 1 before its terrain type is looked at.
// GetTerrainValue has no such test and takes the class index directly.
float EGenericObject::GetTerrainFactorFor(EGenericObject* unit) {
    if (!mInRouteFinder) return 1.0f;
    const ETerrainType* type = BurnStateTerrain(mPrototype, mBurnState);
    return (type && unit) ? type->GetFactor(unit->GetTerrainClass()) : 0.0f;
}

float EGenericObject::GetTerrainValue(int classIndex) {
    const ETerrainType* type = BurnStateTerrain(mPrototype, mBurnState);
    return type ? type->GetFactor(classIndex) : 0.0f;
}

bool EGenericObject::HasContainerVolume() const {
    return mPrototype && mPrototype->mContainmentVolume;
}

// The map's own boundary, whatever the switch that restricts units to it: no map file
// carries the switch, and vehicles still come in and leave beyond the boundary.
bool EGenericObject::IsInsideMapBounds() const {
    // Without a scene there is no boundary, and everything counts as inside. Height is not
    // considered.
    EScene* scene = GetScene();
    return !scene || scene->IsInsideMapPolygon(mPosition.x, mPosition.y);
}

// ---- camera, direction, box -----------------------------------------------------------------

bool EGenericObject::IsInCameraView() const {
    // Two separate marks can hide an object, and either is enough. Only the position is tested,
    // not the size, unlike in IsNearCameraView.
    if (mHidden || (mObjectFlags & kFlagHidden)) return false;
    EScene* scene = GetScene();
    return scene && scene->GetGrid().IsVisibleAt(mPosition);
}

// Tests a sphere 500 larger than the object, so a radius of 100 reaches 600. In multiplayer a
// nonzero mNearPlayers counts too, unless strict limits the question to this machine's own camera.
bool EGenericObject::IsNearCameraView(bool strict) {
    if (const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
        if (main->GetViewFrustum().Overlaps(mPosition, GetRadius() + 500.0f)) return true;
    }
    return !strict && GameState::IsMultiplayer() && mNearPlayers != 0;
}

bool EGenericObject::IsListedIn(Actor* actor) const {
    constexpr uint32_t kGenericTypes =
        kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse;
    // The type test has to come before the static_cast: only these kinds are generic objects and
    // have mContainedIds.
    if (!actor || !(actor->GetType() & kGenericTypes)) return false;
    const std::vector<int32_t>& listed = static_cast<EGenericObject*>(actor)->mContainedIds;
    return std::find(listed.begin(), listed.end(), mID) != listed.end();
}

EPrototypeChild* EGenericObject::GetChildEntry(int index) const {
    // The negative test comes first, since a negative index cast to size_t would become a huge
    // number. The entry returned still belongs to the prototype.
    if (!mPrototype || index < 0 || size_t(index) >= mPrototype->mChildren.size()) return nullptr;
    return mPrototype->mChildren[size_t(index)].get();
}

// Column 0 of the rotation is the object's own x axis, the same axis along which led and towed
// objects are placed.
VisVector_cl EGenericObject::GetDirection() const {
    VisVector_cl direction = mRotation.GetColumn(0);
    direction.w = 1.0f;
    return direction;
}

void EGenericObject::MoveBy(const VisVector_cl& offset) {
    SetPosition(mPosition.x + offset.x, mPosition.y + offset.y, mPosition.z + offset.z);
}

// Corners 0 to 3 run round the bottom: min x and min y, then max x, then max x and max y, then max
// y alone. Corners 4 to 7 repeat this order at the top. The edge table of DrawBoxCorners depends
// on this numbering.
VisVector_cl EGenericObject::GetBoxCorner(int index) const {
    const bool maxX = index == 1 || index == 2 || index == 5 || index == 6;
    const bool maxY = index == 2 || index == 3 || index == 6 || index == 7;
    const bool maxZ = index >= 4;
    const VisVector_cl corner(maxX ? mBoxMax.x : mBoxMin.x, maxY ? mBoxMax.y : mBoxMin.y,
                              maxZ ? mBoxMax.z : mBoxMin.z);
    const VisVector_cl centre(mPosition.x, mPosition.y, mPosition.z);
    // The box is stored in world coordinates but not turned, so the corner is moved to the origin,
    // turned and moved back. With the object at (100, 0, 0), a corner at (120, 0, 0) and a quarter
    // turn from x to y, the result is (100, 20, 0).
    VisVector_cl turned = mRotation * (corner - centre) + centre;
    turned.w = 1.0f;
    return turned;
}

void EGenericObject::DrawBoxCorners(uint32_t colour) {
    // Four bottom edges, four top edges, then the four uprights joining each corner to the one
    // numbered 4 higher.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const VColorRef c = VColorRef::FromARGB(colour);
    for (const auto& edge : kEdges)
        Vision::Game.DrawSingleLine(GetBoxCorner(edge[0]), GetBoxCorner(edge[1]), c);
    for (int i = 0; i < 8; ++i) {
        const char label[2] = {char('0' + i), 0};
        Vision::Game.DrawMessage3D(label, GetBoxCorner(i), 1, c);
    }
}

// ---- contamination --------------------------------------------------------------------------

void EGenericObject::SetContaminationSource(int32_t kind, float radius, int32_t tag) {
    mContaminationKind = kind;
    mContaminating = true;
    mContaminationRadius = radius;
    // A negative tag keeps the one set before.
    if (tag >= 0) mContaminationTag = tag;
}

// ---- standing, holding and the scene grid ---------------------------------------------------

bool EGenericObject::IsStandalone() {
    // Houses are not standalone whatever their links. Others must have neither holder nor parent.
    return mType != kActorOpenHouse && mType != kActorHouse && mHolderId < 0 && mAttachedToId < 1;
}

// Vehicles place themselves their own way; generic objects have nothing to add.
void EGenericObject::ApplyPlacement(VisVector_cl&, VisMatrix3x3_cl&) {}

// Lies in the leader's axes: UpdateLedObject asks the led person for it and turns it by the
// leader's rotation.
void EGenericObject::GetLeadOffset(VisVector_cl& out) {
    out = VisVector_cl(35.0f, 0.0f, 0.0f);
}

void EGenericObject::SetInSceneGrid(bool on) {
    // Keeps the object from being added to or removed from the grid twice.
    if (on == mInSceneGrid) return;
    mInSceneGrid = on;
    EScene* scene = GetScene();
    if (!scene) return;
    if (on)
        scene->GetGrid().AddActor(this);
    else
        scene->GetGrid().RemoveActor(this, true);
}

void EGenericObject::UpdateInWater() {
    EScene* scene = GetScene();
    if (!GameState::Current() || !scene) return;
    ESceneGrid& grid = scene->GetGrid();
    // A coarse test with the radius first: without water nearby the search through the areas is
    // saved.
    if (grid.GetWaterState(mPosition.x, mPosition.y, GetRadius()) == 0) {
        SetInWater(false);
        return;
    }
    bool inWater = false;
    // Asked around where the object is now: its box still lies where it was until the
    // entity's transform follows (an object just moved or copied to its place).
    if (grid.FindActorsInSquare(mPosition.x, mPosition.y, mPosition.z, std::max(GetRadius(), 1.0f),
                                kActorVirtualObject)) {
        // The grid's result list is shared: copy it first.
        const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
        for (Actor* actor : found) {
            auto* area = dynamic_cast<EVirtualObject*>(actor);
            if (!area || !area->IsWater() || !area->mPolygon.ContainsPoint(mPosition.x, mPosition.y))
                continue;
            const float base = area->mBoxMin.z;
            // The area reaches from its box bottom to its height plus 10. With a base of 0 and a
            // height of 200, an object from 0 to 210 is in the water.
            if (mPosition.z >= base && mPosition.z <= base + area->mHeight + 10.0f) {
                inWater = true;
                break;
            }
        }
    }
    // Set once with the final result, so the state does not switch back and forth while the areas
    // are searched.
    SetInWater(inWater);
}

EOpenHouse* EGenericObject::FindContainingOpenHouse() {
    if (mType != kActorObject && mType != kActorPerson) return nullptr;
    // An object can be kept out of houses by its name: the word may stand anywhere in it, in upper
    // or lower case.
    if (mName.FindNoCase(u"notinhouse") >= 0) return nullptr;
    EOpenHouse* house = FindOpenHouseAt(mPosition, false);
    if (house && EScene::IsEditorRunning()) {
        // For the designer: the house's box in white, the object's in red.
        const auto drawBox = [](const VisBaseEntity_cl* entity, VColorRef colour) {
            if (entity)
                Vision::Game.DrawOrientedBoundingBox(entity->GetTraceBoundingBox(),
                                                     entity->GetRotationMatrix(), entity->GetPosition(),
                                                     colour);
        };
        const EGenericObject* houseObject = house;
        drawBox(houseObject->mEntity, V_RGBA::WHITE);
        drawBox(mEntity, V_RGBA::RED);
    }
    return house;
}

// ---- marker entity --------------------------------------------------------------------------

void EGenericObject::MakeInvisible() {
    // The flag is set even without an entity. With one, a bitmask of 0 takes it out of every view.
    mInvisible = true;
    if (mEntity) mEntity->SetVisibleBitmask(0);
}

void EGenericObject::CreateMarkerEntity(EPrototype* prototype) {
    // There is one marker at a time. To change its model, DestroyMarkerEntity has to be called
    // first.
    if (mMarkerEntity || !prototype) return;
    mMarkerEntity =
        CreateEngineEntity(0, VisVector_cl(0, 0, 0), prototype->mModelName.ToNarrow().GetText(), nullptr);
    if (!mMarkerEntity) return;
    mMarkerEntity->SetAlwaysInForeGround(true);
    mMarkerEntity->SetVisibleBitmask(mMarkerEntity->GetVisibleBitmask() & ~2u); // casts no shadow
    mMarkerEntity->SetTraceAccuracy(0);
    // The marker runs no think functions; its place comes from UpdateMarkerEntity alone.
    mMarkerEntity->SetThinkFunctionStatus(false);
    mMarkerEntity->SetPreThinkFunctionStatus(false);
    mMarkerEntity->SetUserData(this);
    mMarkerEntity->SetAmbientColor(V_RGBA::WHITE);
    // The entity was created at the origin and is moved to the object at once.
    UpdateMarkerEntity();
}

void EGenericObject::UpdateMarkerEntity() {
    // Sits over the object's position at the top of its box, so mBoxMax must be up to date before
    // the call.
    if (mMarkerEntity) mMarkerEntity->SetPosition(VisVector_cl(mPosition.x, mPosition.y, mBoxMax.z));
}

void EGenericObject::DestroyMarkerEntity() {
    // The engine may already have removed the entity, so it is touched only while still alive. The
    // pointer is cleared in either case.
    if (mMarkerEntity && Vision::Game.IsEntityAlive(mMarkerEntity)) {
        mMarkerEntity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(mMarkerEntity);
    }
    mMarkerEntity = nullptr;
}

void EGenericObject::DrawDebugBox() {
    if (mEntity && sDrawObjectBoxes) DrawBoundingBox(255, 0, 0);
}
