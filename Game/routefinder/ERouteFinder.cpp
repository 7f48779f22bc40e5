/*
 * Gives the game one entry point to the router environment, which holds the registered shapes, the
 * obstacle and area grids and the street graphs, and to the searches that walk over them. Many
 * calls go straight to the environment. Several queries first check mMovementQueries or
 * mObstacleQueries and, when one is set, leave the whole answer to it. Between BeginMapLoad and
 * FinishMapLoad requested street builds are only noted in mBuildPending, then carried out once per
 * graph. The console commands at the end work on the shared instance from Get.
 */
#include "Game/routefinder/ERouteFinder.h"

#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "Game/routefinder/routerconsole.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/scene.h"
#include "Game/shapes/street.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>

// Debug drawing of the route finder: on for any value but 0. Kept as a whole number so the
// debug key can step it through 0, 1 and 2.
BLVariable q4_rf_debug("q4_rf_debug", 0);

// The release handler below captures this, so the finder must stay at its address for as long as
// the environment can call it.
ERouteFinder::ERouteFinder() : mEnvironment(std::make_unique<ERouterEnvironment>()) {
    // Searches keep pointers to the shapes at whose corners they walk.
    mEnvironment->SetShapeReleaseHandler([this](ECollisionObject* shape) { ForgetShape(shape); });
    mActive.reserve(64);
}

// The searches go before the environment whose shapes they point at.
ERouteFinder::~ERouteFinder() = default;

ERouteFinder& ERouteFinder::Get() {
    // Built on the first call, so the console commands registered at start-up do not need it to
    // exist before one of them runs.
    static ERouteFinder finder;
    return finder;
}

bool ERouteFinder::IsDebugDrawing() {
    return q4_rf_debug.GetBool();
}

ERouterGrid& ERouteFinder::GetObstacleGrid() {
    return mEnvironment->GetObstacleGrid();
}

ERouterGrid& ERouteFinder::GetAreaGrid() {
    return mEnvironment->GetAreaGrid();
}

// ---- registration ----

int32_t ERouteFinder::GetAreaAt(const VisVector_cl& point) {
    // When set, this replaces the grid lookup entirely; the result is not combined with the
    // environment's.
    if (mMovementQueries) return mMovementQueries->GetAreaAt(point);
    ERouterGrid& areas = mEnvironment->GetAreaGrid();
    // The cell is chosen by x and y alone; the height only counts in ContainsPoint below.
    const BLArray<ECollisionObject*>& cell = areas.GetCellShapes(ERouterGrid::GetCellIndex(point.x, point.y));
    // Where volumes overlap, the first match in the cell's order wins. Other kinds of shape in the
    // cell are passed over, and 0 means the point is in no volume.
    for (int k = 0; k < cell.GetCount(); ++k)
        if (cell[k]->GetKind() == ECollisionObject::kVolume && cell[k]->ContainsPoint(point))
            return cell[k]->GetID();
    return 0;
}

const std::vector<ECollisionObject*>* ERouteFinder::AddObject(Actor* object) {
    return mEnvironment->AddObject(object);
}

// Undoes everything the finder knows of the object: its shapes, its own search and its mNoWay
// entry. The final loop then reaches the searches of other owners, which may still refer to it.
// Call it before the actor is destroyed.
void ERouteFinder::RemoveObject(Actor* object) {
    mEnvironment->RemoveObject(object);
    CancelSearch(object);
    mNoWay.erase(object);
    for (auto& [owner, search] : mSearches) search->ForgetActor(object);
}

bool ERouteFinder::UpdateObject(Actor* object) {
    // Counts calls, whether or not the environment finds anything to update; Clear sets it back to
    // 0.
    ++mObjectUpdates;
    return mEnvironment->UpdateObject(object);
}

const std::vector<ECollisionObject*>* ERouteFinder::RefreshObject(Actor* object) {
    // An unregistered object is not added by a refresh; the caller gets null instead.
    if (!mEnvironment->IsRegistered(object)) return nullptr;
    // Calls the environment directly instead of RemoveObject of this class, which would also
    // cancel the object's search and drop its mNoWay entry. A refresh keeps both.
    mEnvironment->RemoveObject(object);
    return mEnvironment->AddObject(object);
}

void ERouteFinder::UpdateObjectAreas(Actor* object) {
    const auto* shapes = mEnvironment->GetShapes(object);
    if (!shapes) return;
    for (ECollisionObject* shape : *shapes) shape->SetupAreas(object, nullptr);
}

void ERouteFinder::RefreshObjectShapes(Actor* object) {
    const auto* shapes = mEnvironment->GetShapes(object);
    if (!shapes) return;
    for (ECollisionObject* shape : *shapes) {
        // Only boxes have bounds and an outline to renew here; shapes of other types are left as
        // they are.
        if (auto* box = dynamic_cast<ECollisionBox*>(shape)) {
            box->mBox.UpdateBounds();
            box->RefreshOutline();
        }
    }
}

bool ERouteFinder::AddVirtualObject(Actor* object) {
    // The cast gives null for a null object as well as for an actor of another type, so both
    // answer false.
    auto* area = dynamic_cast<EVirtualObject*>(object);
    if (!area) return false;
    mEnvironment->AddVirtualObject(area);
    return true;
}

// True only says that an object was given, not that it had been registered.
bool ERouteFinder::RemoveVirtualObject(Actor* object) {
    if (!object) return false;
    mEnvironment->RemoveVirtualObject(object);
    return true;
}

bool ERouteFinder::RefreshVirtualObject(Actor* object) {
    if (!object) return false;
    ++mVirtualObjectRefreshes;
    // The removal comes before the type check in AddVirtualObject, so an actor that is no
    // EVirtualObject is still removed, and the answer is then false.
    RemoveVirtualObject(object);
    return AddVirtualObject(object);
}

bool ERouteFinder::IsObjectRegistered(const Actor* object) const {
    return mEnvironment->IsRegistered(object);
}

bool ERouteFinder::IsVirtualObjectRegistered(const Actor* object) const {
    return mEnvironment->IsRegistered(object);
}

// ---- obstacle queries ----

bool ERouteFinder::HasCollision(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                                int32_t flags, float margin) {
    if (mMovementQueries) return mMovementQueries->HasCollision(object, position, rotation, flags, margin);
    // The false switches the terrain class off. The 0 after it cannot do that by itself, because 0
    // is a class of its own (kAnything).
    return mEnvironment->HasCollision(object, position, rotation, flags, margin, false, 0);
}

bool ERouteFinder::HasCollision(Actor* object, int32_t flags, float margin) {
    if (!object) return false;
    // Asked before the cast, so with mObstacleQueries set even an actor that is no ERouterObject
    // gets its answer from there.
    if (mObstacleQueries) return mObstacleQueries->HasCollision(object, flags, margin);
    auto* generic = dynamic_cast<ERouterObject*>(object);
    if (!generic) return false;
    // Uses the object's current placement and goes through the overload above, where
    // mMovementQueries may still take over.
    return HasCollision(object, generic->GetLogicalPosition(), generic->GetRotation(), flags, margin);
}

bool ERouteFinder::HasCollisionEx(Actor* object, const VisVector_cl& position,
                                  const VisMatrix3x3_cl& rotation, int32_t flags, float margin, bool useClass,
                                  int32_t terrainClass) {
    // Goes to the environment even when mMovementQueries is set, unlike HasCollision and
    // HasCollisionForClass.
    return mEnvironment->HasCollision(object, position, rotation, flags, margin, useClass, terrainClass);
}

bool ERouteFinder::HasCollisionForClass(Actor* object, const VisVector_cl& position,
                                        const VisMatrix3x3_cl& rotation, int32_t flags, float margin,
                                        int32_t terrainClass) {
    if (mMovementQueries)
        return mMovementQueries->HasCollisionForClass(object, position, rotation, flags, margin,
                                                      terrainClass);
    return mEnvironment->HasCollision(object, position, rotation, flags, margin, true, terrainClass);
}

bool ERouteFinder::FindCollisions(Actor* object, const VisVector_cl& position,
                                  const VisMatrix3x3_cl& rotation, ECollisionSet& result, int32_t flags,
                                  float margin) {
    if (mMovementQueries)
        return mMovementQueries->FindCollisions(object, position, rotation, result, flags, margin);
    return mEnvironment->FindCollisions(object, position, rotation, result, flags, margin);
}

bool ERouteFinder::TestShape(Actor* owner, ECollisionBox& shape, int32_t flags, bool useClass,
                             int32_t terrainClass) {
    return GetObstacleGrid().TestShape(owner, shape, flags, useClass, terrainClass);
}

bool ERouteFinder::FindShapeCollisions(Actor* owner, ECollisionBox& shape, ECollisionSet& result,
                                       int32_t flags) {
    return GetObstacleGrid().FindShapeCollisions(owner, shape, result, flags, false, 20);
}

bool ERouteFinder::TestBox(const VisVector_cl& halfExtents, const VisVector_cl& centre,
                           const VisMatrix3x3_cl& rotation, int terrainClass, int flags) {
    // A scratch box without an owner: it takes no id and is filed nowhere.
    ECollisionBox box;
    box.mBox = EOrientedBox(halfExtents, centre, rotation);
    // mBox has just been replaced directly, so the outline has to be brought in line with it
    // before the test.
    box.RefreshOutline();
    return GetObstacleGrid().TestShape(nullptr, box, flags, true, terrainClass);
}

void ERouteFinder::QueryObstacles(const VisVector_cl& a, const VisVector_cl& b, ECollisionSet& result,
                                  int32_t flags) {
    GetObstacleGrid().QueryBox(a, b, result, flags);
}

void ERouteFinder::QueryObstacles(const VisVector_cl& min, const VisVector_cl& max,
                                  std::vector<Actor*>& owners) {
    // The result replaces what the caller had in owners, also when mObstacleQueries fills it.
    owners.clear();
    if (mObstacleQueries) {
        mObstacleQueries->QueryObstacles(min, max, owners);
        return;
    }
    ECollisionSet found;
    GetObstacleGrid().QueryBox(min, max, found, 0);
    for (ECollisionObject* shape : found) {
        Actor* owner = shape->GetOwner();
        // An actor can own several shapes but is listed once: shapes of A, B and A give A and B.
        // Shapes without an owner are left out.
        if (owner && std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
}

bool ERouteFinder::FindContainmentFootprint(const VisVector_cl& point) {
    if (mObstacleQueries) return mObstacleQueries->FindContainmentFootprint(point);
    // Any actor found counts; callers that need to know which one use FindZoneAt2D itself.
    return FindZoneAt2D(point) != nullptr;
}

bool ERouteFinder::FindContainmentVolume(const VisVector_cl& point) {
    if (mObstacleQueries) return mObstacleQueries->FindContainmentVolume(point);
    return FindZoneAt(point) != nullptr;
}

const std::vector<ECollisionObject*>* ERouteFinder::GetObjectShapes(const Actor* object) const {
    return mEnvironment->GetShapes(object);
}

int ERouteFinder::GetObjectShapeCount(const Actor* object) const {
    return mEnvironment->GetShapeCount(object);
}

ECollisionObject* ERouteFinder::GetObjectShapeAt(const Actor* object, int index) const {
    const auto* shapes = mEnvironment->GetShapes(object);
    // Covers an object without shapes and an index out of range on either side, so the cast to
    // size_t below never sees a negative number.
    if (!shapes || index < 0 || index >= int(shapes->size())) return nullptr;
    ECollisionObject* shape = (*shapes)[size_t(index)];
    // The index runs over all shapes, volumes included, and a volume answers null. With a box, a
    // volume and a box, indices 0 and 2 give shapes and 1 gives null, so null does not mark the
    // end of the list.
    return shape->GetKind() == ECollisionObject::kVolume ? nullptr : shape;
}

void ERouteFinder::GetObjectShapesAt(std::vector<std::unique_ptr<ECollisionBox>>& out, Actor* object,
                                     const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    // Fetches the object's boxes with an enlargement of 0. The caller owns them through
    // unique_ptr, and they are then moved to the asked placement to show where the shapes would
    // lie.
    mEnvironment->GetShapesEnlarged2D(out, object, 0.0f);
    for (auto& box : out) {
        box->SetPlacement(position, rotation, true);
        box->RefreshOutline();
    }
}

bool ERouteFinder::GetShapeDistance(Actor* object, const VisVector_cl& point, VisVector_cl* nearest,
                                    float* distance) {
    return mEnvironment->GetShapeDistance(object, point, nearest, distance);
}

bool ERouteFinder::GetShapeDistanceAt(Actor* object, const VisVector_cl& position,
                                      const VisMatrix3x3_cl& rotation, const VisVector_cl& point,
                                      VisVector_cl* nearest, float* distance) {
    return mEnvironment->GetShapeDistanceAt(object, position, rotation, point, nearest, distance);
}

Actor* ERouteFinder::FindZoneAt(const VisVector_cl& point) const {
    return mEnvironment->FindZoneAt(point);
}

Actor* ERouteFinder::FindZoneAt2D(const VisVector_cl& point) const {
    return mEnvironment->FindZoneAt2D(point);
}

const EOrientedBox* ERouteFinder::GetZone(const Actor* object) const {
    return mEnvironment->GetZone(object);
}

float ERouteFinder::GetSpeedFactor(Actor* owner, const VisVector_cl& point) {
    if (mMovementQueries) return mMovementQueries->GetSpeedFactor(owner, point);
    // Speed factors come from the area grid, whereas the collision tests above use the obstacle
    // grid.
    return GetAreaGrid().GetSpeedFactor(owner, point);
}

float ERouteFinder::GetClassSpeedFactor(int terrainClass, const VisVector_cl& point) {
    if (mMovementQueries) return mMovementQueries->GetClassSpeedFactor(terrainClass, point);
    return GetAreaGrid().GetClassSpeedFactor(point, terrainClass);
}

bool ERouteFinder::FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int unitClass, int mode,
                                uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint, Actor* ignored,
                                Actor* secondIgnored) {
    if (mObstacleQueries)
        return mObstacleQueries->FindFirstHit(start, end, unitClass, mode, typeMask, hitObject, hitPoint,
                                              ignored, secondIgnored);
    return mEnvironment->FindFirstHit(start, end, unitClass, mode, typeMask, hitObject, hitPoint, ignored,
                                      secondIgnored);
}

bool ERouteFinder::FindFreePositionNear(Actor* object, VisVector_cl& position, float step, int32_t flags) {
    // position is both the start and the result. The copy keeps the reference fixed while position
    // is being written; passing the same variable twice would let the reference move along with
    // it.
    const VisVector_cl reference = position;
    if (mMovementQueries)
        return mMovementQueries->FindFreePositionNear(object, reference, position, step, flags);
    return mEnvironment->FindFreePositionNear(object, position, reference, step, flags);
}

bool ERouteFinder::FindFreePositionNear(Actor* object, const VisVector_cl& reference, VisVector_cl& position,
                                        float step, int32_t flags) {
    if (mMovementQueries)
        return mMovementQueries->FindFreePositionNear(object, reference, position, step, flags);
    // The environment takes the result before the reference, the reverse of this method's order.
    // Both are vectors, so swapping the two could go unnoticed by the compiler where constness
    // allows it.
    return mEnvironment->FindFreePositionNear(object, position, reference, step, flags);
}

bool ERouteFinder::FindFreePosition(Actor* object, VisVector_cl& position, float step, float margin,
                                    int32_t flags, const EOrientedBox* zone) {
    if (mMovementQueries) return mMovementQueries->FindFreePosition(object, position, step, margin, flags);
    return mEnvironment->FindFreePosition(object, position, step, margin, flags, zone);
}

bool ERouteFinder::FindFreePosition(Actor* object, float step, float margin) {
    auto* generic = dynamic_cast<ERouterObject*>(object);
    if (!generic) return false;
    // The search works on a copy, so a failed search leaves the object where it is.
    VisVector_cl position = generic->GetLogicalPosition();
    if (!FindFreePosition(object, position, step, margin)) return false;
    generic->SetPositionVector(position);
    return true;
}

void ERouteFinder::OptimizeBoxes() {
    mEnvironment->OptimizeBoxes();
}

void ERouteFinder::BeginMapLoad() {
    // From here on, street changes that ask for a rebuild only set mBuildPending. FinishMapLoad
    // carries those builds out, while Clear drops them.
    mMapLoading = true;
}

void ERouteFinder::FinishMapLoad() {
    // The environment's own pass runs before any street graph is built.
    mEnvironment->FinishMapLoad();
    // Street builds asked for while the map was read: one build per graph, which equals
    // a build after each street.
    mMapLoading = false;
    for (int kind : {kCarStreets, kWaterStreets}) {
        // A graph nobody asked to rebuild during the load is left alone.
        if (!mBuildPending[kind]) continue;
        mBuildPending[kind] = false;
        GetStreetGraph(kind).Build();
    }
}

// ---- streets ----

namespace {

int StreetKind(const Actor* street) {
    // Null and actors that are not streets count as car streets. So does a street whose
    // destruction has already gone past EStreet, since the cast no longer succeeds then.
    const auto* typed = dynamic_cast<const EStreet*>(street);
    return typed && typed->mStreetType == ERouteFinder::kWaterStreets ? ERouteFinder::kWaterStreets
                                                                      : ERouteFinder::kCarStreets;
}

} // namespace

ERouterStreetGraph& ERouteFinder::GetStreetGraph(int kind) {
    return mEnvironment->GetStreetGraph(kind);
}

void ERouteFinder::RegisterStreet(Actor* street, int rebuild) {
    if (!street) return;
    const int kind = StreetKind(street);
    // The graph takes the street at once in either case; only the build is put off while a map
    // loads.
    GetStreetGraph(kind).AddStreet(street, rebuild != 0 && !mMapLoading);
    if (rebuild != 0 && mMapLoading) mBuildPending[kind] = true;
}

void ERouteFinder::AddStreet(Actor* street, int rebuild) {
    if (!street) return;
    const int kind = StreetKind(street);
    const bool now = rebuild != 0 && !mMapLoading;
    // Relies on the two kinds being 0 and 1, so that 1 - kind names the other one.
    ERouterStreetGraph& other = GetStreetGraph(1 - kind);
    // A street whose type has changed is still in the graph of its old kind and must leave it
    // first. Say a car street becomes a water street during a map load with rebuild 1: it is taken
    // out of the car graph, entered in the water graph, and both are marked, so FinishMapLoad
    // builds both.
    if (other.HasStreet(street)) {
        other.RemoveStreet(street, now);
        if (rebuild != 0 && mMapLoading) mBuildPending[1 - kind] = true;
    }
    // UpdateStreet serves new and known streets alike here, as this method does not check whether
    // the graph already has the street.
    GetStreetGraph(kind).UpdateStreet(street, now);
    if (rebuild != 0 && mMapLoading) mBuildPending[kind] = true;
}

void ERouteFinder::RemoveStreet(Actor* street, int rebuild) {
    if (!street) return;
    // Both graphs: a street being destroyed can no longer tell its kind for sure.
    for (int kind : {kCarStreets, kWaterStreets}) {
        ERouterStreetGraph& graph = GetStreetGraph(kind);
        // Skipping a graph without the street also spares it a build it does not need.
        if (!graph.HasStreet(street)) continue;
        graph.RemoveStreet(street, rebuild != 0 && !mMapLoading);
        if (rebuild != 0 && mMapLoading) mBuildPending[kind] = true;
    }
}

bool ERouteFinder::IsStreetGraphConnected(int kind) const {
    // The kind is checked here because GetStreetGraph passes it on unchecked; an unknown kind
    // answers false.
    if (kind != kCarStreets && kind != kWaterStreets) return false;
    return mEnvironment->GetStreetGraph(kind).IsConnected();
}

bool ERouteFinder::IsStreetInSet(const Actor* street, int streetType) const {
    if (streetType != kCarStreets && streetType != kWaterStreets) return false;
    return mEnvironment->GetStreetGraph(streetType).HasStreet(street);
}

bool ERouteFinder::IsLeftHandTraffic() const {
    return mEnvironment->IsLeftHandTraffic();
}

void ERouteFinder::SetLeftHandTraffic(bool on) {
    mEnvironment->SetLeftHandTraffic(on);
}

void ERouteFinder::DebugDraw() {
    if (!IsDebugDrawing()) return;
    mEnvironment->DebugDraw();
    // Drawn after the environment, with the searches taken from GetSearchesInOrder instead of
    // straight from mSearches.
    for (ERouterSearch* search : GetSearchesInOrder()) search->DebugDraw();
}

void ERouteFinder::Clear() {
    mTestCases.clear();
    mPathFollowCounter = 0;
    // The searches still exist at this point, so the release handler can reach them if shapes are
    // let go; they are deleted right after.
    mEnvironment->Clear();
    DeleteSearches();
    mMapLoading = false;
    // Builds still waiting are dropped, as the streets they were meant for belong to the content
    // just cleared.
    mBuildPending[kCarStreets] = mBuildPending[kWaterStreets] = false;
    mVirtualObjectRefreshes = 0;
    mObjectUpdates = 0;
}

// ---- console commands ----

namespace {

bool UpdateStreets(const BLCommand&) {
    ERouteFinder& finder = ERouteFinder::Get();
    // Both graphs are rebuilt from the scene, whatever mBuildPending says.
    finder.GetStreetGraph(ERouteFinder::kCarStreets).RebuildFromScene();
    finder.GetStreetGraph(ERouteFinder::kWaterStreets).RebuildFromScene();
    return true;
}

bool CheckStreets(const BLCommand&) {
    ERouteFinder& finder = ERouteFinder::Get();
    for (int kind : {ERouteFinder::kCarStreets, ERouteFinder::kWaterStreets}) {
        const ERouterStreetGraph& graph = finder.GetStreetGraph(kind);
        // Only reports to the console; a graph that fails the check is not changed, and the
        // command answers true either way.
        if (graph.CheckConnected())
            ConPrint("StreetCheck %s succeded", graph.GetKindName());
        else
            ConPrint("StreetCheck %s failed: nodes not connected", graph.GetKindName());
    }
    return true;
}

bool OptimizeBoxesCommand(const BLCommand&) {
    ERouteFinder::Get().OptimizeBoxes();
    return true;
}

bool OffsetLimitsCommand(const BLCommand&) {
    ERouteFinder::Get().GetEnvironment().ComputeOffsetLimits();
    return true;
}

bool MapLoadPassCommand(const BLCommand&) {
    // Runs the environment's pass alone. The finder's own FinishMapLoad would also end the loading
    // state and carry out pending street builds, which this command leaves untouched.
    ERouteFinder::Get().GetEnvironment().FinishMapLoad();
    return true;
}

// Every open house of the scene shown open (with its entrance door) or closed again.
bool OpenHouses(bool open) {
    EScene* scene = GetScene();
    // Without a scene there is nothing to show, and the command still counts as handled.
    if (!scene) return true;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        // The loop reads the next node from n after this call, so ShowOpenHouse must not take the
        // actor out of the scene's list. It is called on each router object, and the object itself
        // decides whether it applies.
        if (auto* object = dynamic_cast<ERouterObject*>(n->GetValue())) object->ShowOpenHouse(open);
    }
    return true;
}

bool OpenHousesCommand(const BLCommand&) {
    return OpenHouses(true);
}

bool CloseHousesCommand(const BLCommand&) {
    return OpenHouses(false);
}

// The route finder's console commands, registered together at start-up.
BLCommand g_updateStreets("update_streets", UpdateStreets);
BLCommand g_checkStreets("rfCheckStreets", CheckStreets);
BLCommand g_optimizeBoxes("rfOptBox", OptimizeBoxesCommand);
BLCommand g_offsetLimits("rfOptAvoid", OffsetLimitsCommand);
BLCommand g_mapLoadPass("q4_rf_rabso", MapLoadPassCommand);
BLCommand g_openHouses("oh", OpenHousesCommand);
BLCommand g_closeHouses("ch", CloseHousesCommand);
// The handlers from here on live in routerconsole; the ones above are the local functions of this
// namespace.
BLCommand g_getSpeed("test_getspeed", routerconsole::GetSpeed);
BLCommand g_hasCollision("test_hascollision", routerconsole::HasCollision);
BLCommand g_findCollisions("test_findcollisions", routerconsole::FindCollisions);
BLCommand g_intersects("test_intersects", routerconsole::Intersects);
BLCommand g_streetSearch("rss", routerconsole::StreetSearch);

} // namespace
