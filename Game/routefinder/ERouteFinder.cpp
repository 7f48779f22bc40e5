#include "Game/routefinder/ERouteFinder.h"

#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/shapes/street.h"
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

void ERouteFinder::AddStreet(Actor* street, int rebuild) {
    if (!street) return;
    const auto* typed = dynamic_cast<const EStreet*>(street);
    const int set = typed && typed->mStreetType == kWaterStreets ? kWaterStreets : kCarStreets;
    mStreets[1 - set].erase(street);
    mStreets[set].insert(street);
    mStreetSetFlags[set] = rebuild != 0;
}

void ERouteFinder::RemoveStreet(Actor* street, int /*mode*/) {
    mStreets[kCarStreets].erase(street);
    mStreets[kWaterStreets].erase(street);
}

bool ERouteFinder::GetStreetSetFlag(int streetType) const {
    return streetType == kCarStreets || streetType == kWaterStreets ? mStreetSetFlags[streetType] : false;
}

bool ERouteFinder::IsStreetInSet(const Actor* street, int streetType) const {
    if (streetType != kCarStreets && streetType != kWaterStreets) return false;
    return mStreets[streetType].count(const_cast<Actor*>(street)) != 0;
}

void ERouteFinder::RefreshVirtualObject(Actor* object) {
    if (!object) return;
    mVirtualObjects.erase(object);
    mVirtualObjects.insert(object);
    ++mVirtualObjectRefreshes;
}

void ERouteFinder::Reset() {
    mObjects.clear();
    mStreets[kCarStreets].clear();
    mStreets[kWaterStreets].clear();
    mStreetSetFlags[kCarStreets] = mStreetSetFlags[kWaterStreets] = false;
    mVirtualObjects.clear();
    mVirtualObjectRefreshes = 0;
    if (mObstacleGrid) {
        mObstacleGrid->Clear();
        mObstacleGrid->ResetSpeedCache();
    }
}
