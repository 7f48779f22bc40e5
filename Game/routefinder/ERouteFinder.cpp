#include "Game/routefinder/ERouteFinder.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/shapes/street.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

// Debug drawing of the route finder (an input action steps it 0, 1, 2).
BLVariable q4_rf_debug("q4_rf_debug", false);

ERouteFinder::ERouteFinder() = default;
ERouteFinder::~ERouteFinder() = default;

ERouterGrid& ERouteFinder::GetObstacleGrid() {
    // Made on first use: the lattice's cells are a few megabytes.
    if (!mObstacleGrid) mObstacleGrid = std::make_unique<ERouterGrid>();
    return *mObstacleGrid;
}

bool ERouteFinder::TestBox(const VisVector_cl& halfExtents, const VisVector_cl& centre,
                           const VisMatrix3x3_cl& rotation, int terrainClass, int flags) {
    // A scratch box without an owner: it takes no id and is filed nowhere.
    ECollisionBox box;
    box.mBox = EOrientedBox(halfExtents, centre, rotation);
    box.RefreshOutline();
    return GetObstacleGrid().TestShape(nullptr, box, flags, true, terrainClass);
}

ERouteFinder& ERouteFinder::Get() {
    static ERouteFinder finder;
    return finder;
}

bool ERouteFinder::IsDebugDrawing() {
    return q4_rf_debug.GetBool();
}

bool ERouteFinder::FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int unitClass, int mode,
                                uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint, Actor* ignored,
                                Actor* secondIgnored) {
    if (!mObstacleQueries) return false;
    return mObstacleQueries->FindFirstHit(start, end, unitClass, mode, typeMask, hitObject, hitPoint, ignored,
                                          secondIgnored);
}

bool ERouteFinder::HasCollision(Actor* object, int kind, float tolerance) {
    return mObstacleQueries && object && mObstacleQueries->HasCollision(object, kind, tolerance);
}

void ERouteFinder::AddObject(Actor* object) {
    if (!object) return;
    mObjects.insert(object);
    if (auto* generic = dynamic_cast<EGenericObject*>(object)) generic->mInRouteFinder = true;
}

void ERouteFinder::RemoveObject(Actor* object) {
    if (!object) return;
    mObjects.erase(object);
    if (auto* generic = dynamic_cast<EGenericObject*>(object)) {
        generic->mInRouteFinder = false;
        generic->mRouteFinderSphere = false;
    }
}

namespace {

int StreetKind(const Actor* street) {
    const auto* typed = dynamic_cast<const EStreet*>(street);
    return typed && typed->mStreetType == ERouteFinder::kWaterStreets ? ERouteFinder::kWaterStreets
                                                                      : ERouteFinder::kCarStreets;
}

} // namespace

ERouterStreetGraph& ERouteFinder::GetStreetGraph(int kind) {
    const int k = kind == kWaterStreets ? kWaterStreets : kCarStreets;
    if (!mStreetGraphs[k]) {
        mStreetGraphs[k] = std::make_unique<ERouterStreetGraph>(k);
        mStreetGraphs[k]->SetAreaGrid(&GetAreaGrid());
    }
    return *mStreetGraphs[k];
}

void ERouteFinder::RegisterStreet(Actor* street, int rebuild) {
    if (!street) return;
    const int kind = StreetKind(street);
    GetStreetGraph(kind).AddStreet(street, rebuild != 0 && !mMapLoading);
    if (rebuild != 0 && mMapLoading) mBuildPending[kind] = true;
}

void ERouteFinder::AddStreet(Actor* street, int rebuild) {
    if (!street) return;
    const int kind = StreetKind(street);
    const bool now = rebuild != 0 && !mMapLoading;
    ERouterStreetGraph& other = GetStreetGraph(1 - kind);
    if (other.HasStreet(street)) {
        other.RemoveStreet(street, now);
        if (rebuild != 0 && mMapLoading) mBuildPending[1 - kind] = true;
    }
    GetStreetGraph(kind).UpdateStreet(street, now);
    if (rebuild != 0 && mMapLoading) mBuildPending[kind] = true;
}

void ERouteFinder::RemoveStreet(Actor* street, int rebuild) {
    if (!street) return;
    // Both graphs: a street being destroyed can no longer tell its kind for sure.
    for (int kind : {kCarStreets, kWaterStreets}) {
        if (!mStreetGraphs[kind] || !mStreetGraphs[kind]->HasStreet(street)) continue;
        mStreetGraphs[kind]->RemoveStreet(street, rebuild != 0 && !mMapLoading);
        if (rebuild != 0 && mMapLoading) mBuildPending[kind] = true;
    }
}

bool ERouteFinder::IsStreetGraphConnected(int kind) const {
    if (kind != kCarStreets && kind != kWaterStreets) return false;
    return mStreetGraphs[kind] && mStreetGraphs[kind]->IsConnected();
}

bool ERouteFinder::IsStreetInSet(const Actor* street, int streetType) const {
    if (streetType != kCarStreets && streetType != kWaterStreets) return false;
    return mStreetGraphs[streetType] && mStreetGraphs[streetType]->HasStreet(street);
}

void ERouteFinder::BeginMapLoad() {
    mMapLoading = true;
}

void ERouteFinder::FinishMapLoad() {
    // Street builds asked for while the map was read: one build per graph, which equals
    // a build after each street.
    mMapLoading = false;
    for (int kind : {kCarStreets, kWaterStreets}) {
        if (!mBuildPending[kind]) continue;
        mBuildPending[kind] = false;
        GetStreetGraph(kind).Build();
    }
}

float ERouteFinder::GetClassSpeedFactor(int terrainClass, const VisVector_cl& point) {
    return GetAreaGrid().GetClassSpeedFactor(point, terrainClass);
}

ERouterGrid& ERouteFinder::GetAreaGrid() {
    if (!mAreaGrid) mAreaGrid = std::make_unique<ERouterGrid>();
    return *mAreaGrid;
}

void ERouteFinder::RefreshVirtualObject(Actor* object) {
    if (!object) return;
    mVirtualObjects.erase(object);
    mVirtualObjects.insert(object);
    ++mVirtualObjectRefreshes;
}

void ERouteFinder::Clear() {
    mObjects.clear();
    for (auto& graph : mStreetGraphs)
        if (graph) graph->Clear();
    mMapLoading = false;
    mBuildPending[kCarStreets] = mBuildPending[kWaterStreets] = false;
    mVirtualObjects.clear();
    mVirtualObjectRefreshes = 0;
    if (mObstacleGrid) {
        mObstacleGrid->Clear();
        mObstacleGrid->ResetSpeedCache();
    }
    if (mAreaGrid) {
        mAreaGrid->Clear();
        mAreaGrid->ResetSpeedCache();
    }
    EMission* mission = GetRunningMission();
    // The mission hook of the route option is the left-hand-traffic question.
    mLeftHandTraffic = mission && mission->IsRouteOptionSet();
}

// ---- console commands ----

namespace {

bool UpdateStreets(const BLCommand&) {
    ERouteFinder& finder = ERouteFinder::Get();
    finder.GetStreetGraph(ERouteFinder::kCarStreets).RebuildFromScene();
    finder.GetStreetGraph(ERouteFinder::kWaterStreets).RebuildFromScene();
    return true;
}

bool CheckStreets(const BLCommand&) {
    ERouteFinder& finder = ERouteFinder::Get();
    for (int kind : {ERouteFinder::kCarStreets, ERouteFinder::kWaterStreets}) {
        const ERouterStreetGraph& graph = finder.GetStreetGraph(kind);
        if (graph.CheckConnected())
            ConPrint("StreetCheck %s succeded", graph.GetKindName());
        else
            ConPrint("StreetCheck %s failed: nodes not connected", graph.GetKindName());
    }
    return true;
}

// The route finder's console commands, registered together at start-up.
BLCommand g_updateStreets("update_streets", UpdateStreets);
BLCommand g_checkStreets("rfCheckStreets", CheckStreets);

} // namespace
