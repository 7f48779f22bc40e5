/*
 * Decides when something left by an incident may be cleaned up, and supplies the area tests,
 * timing, saving and creation by type id that the marker kinds share. A marker is due after the
 * minimum wait; Check then combines the object test with a less frequent surroundings test into
 * one verdict. The timing rests on three stamps, creation, last unseen and last check, which
 * Restart sets back together. The factory table turns a saved type id back into an object for
 * SerializeFrom to fill.
 */
#include "Game/freeplay/markers/EFPDestructionMarker.h"

#include "Game/freeplay/markers/EFPDestructionMarkerKilledPerson.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/variable.h"

#include <vector>

namespace {

const EFreeplayCleanup& MarkerCleanup() {
    static const EFreeplayCleanup kDefaults;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->mCleanup : kDefaults;
}

float MarkerScreenValue(const char* name, float fallback) {
    const BLVariable* variable = GetVariableManager()->Find(name);
    return variable ? variable->GetFloat() : fallback;
}

bool MarkerProject(const VisVector_cl& p, float& x, float& y) {
    const VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
    return context && context->Project2D(p, x, y);
}

bool MarkerNearPlayer(const VisVector_cl& p) {
    const Game* game = Game::Current();
    return game && game->IsNearAnyPlayerView(p.x, p.y);
}

} // namespace

const EFreeplayCleanup& EFPDestructionMarker::MarkerCleanupValues() {
    return MarkerCleanup();
}

bool EFPDestructionMarker::AnyUnitInArea(const VisVector_cl& a, const VisVector_cl& b) {
    std::vector<Actor*> owners;
    ERouteFinder::Get().QueryObstacles(a, b, owners);
    for (Actor* owner : owners) {
        if (!Actor::AsPerson(owner) && !Actor::AsVehicle(owner)) continue;
        if (static_cast<EGenericObject*>(owner)->IsControllable()) return true;
    }
    return false;
}

namespace {

// Stops at the first owner that passes. Null owners are skipped here, so the tests may dereference
// their argument without a check.
template <typename Test>
bool MarkerAnyInArea(const VisVector_cl& a, const VisVector_cl& b, Test test) {
    std::vector<Actor*> owners;
    ERouteFinder::Get().QueryObstacles(a, b, owners);
    for (Actor* owner : owners)
        if (owner && test(owner)) return true;
    return false;
}

// Compares whole type values, so a burning vehicle does not count as a fire in the area tests.
bool MarkerIsFireType(const Actor* actor) {
    const uint32_t type = actor->GetType();
    return type == kActorObject || type == kActorHouse || type == kActorOpenHouse;
}

} // namespace

bool EFPDestructionMarker::AnyPersonOrVehicleInArea(const VisVector_cl& a, const VisVector_cl& b) {
    return MarkerAnyInArea(a, b, [](Actor* o) { return Actor::AsPerson(o) || Actor::AsVehicle(o); });
}

bool EFPDestructionMarker::AnyCasualtyInArea(const VisVector_cl& a, const VisVector_cl& b) {
    return MarkerAnyInArea(a, b, [](Actor* o) {
        const EPerson* person = Actor::AsPerson(o);
        return person && person->mLifeState > 0 && !person->GetParentObject() && person->mHolderId == -1;
    });
}

bool EFPDestructionMarker::AnyLinkedVehicleInArea(const VisVector_cl& a, const VisVector_cl& b) {
    return MarkerAnyInArea(a, b, [](Actor* o) {
        const EVehicle* vehicle = Actor::AsVehicle(o);
        return vehicle && vehicle->HasEnclosedPerson();
    });
}

bool EFPDestructionMarker::AnyFireInArea(const VisVector_cl& a, const VisVector_cl& b) {
    return MarkerAnyInArea(a, b, [](Actor* o) { return MarkerIsFireType(o) && o->mBurning; });
}

bool EFPDestructionMarker::AnyFireOrRuinInArea(const VisVector_cl& a, const VisVector_cl& b) {
    return MarkerAnyInArea(a, b, [](Actor* o) {
        return MarkerIsFireType(o) &&
               (o->mBurning || static_cast<EGenericObject*>(o)->mBurnState == EGenericObject::kBurnFull);
    });
}

// The side is 2d and both corners keep the centre's height: centre (100, 200) with d 50 gives (50,
// 150) to (150, 250).
void EFPDestructionMarker::SquareAround(const VisVector_cl& centre, float d, VisVector_cl& a,
                                        VisVector_cl& b) {
    a = VisVector_cl(centre.x - d, centre.y - d, centre.z, 1);
    b = VisVector_cl(centre.x + d, centre.y + d, centre.z, 1);
}

float EFPDestructionMarker::Now() {
    return GameState::GetAppTime();
}

EFPDestructionMarker::EFPDestructionMarker(int32_t typeId) : mTypeId(typeId) {}

// mLastUnseen is initialised from mCreationTime, which works because the header declares
// mCreationTime first; members are initialised in declaration order.
EFPDestructionMarker::EFPDestructionMarker(const VisVector_cl& position, int32_t objectId, int32_t typeId)
    : mCreationTime(Now()), mPosition(position), mObjectId(objectId), mLastUnseen(mCreationTime),
      mTypeId(typeId) {
    mPosition.w = 1.0f;
}

// Check does not ask this itself, so the minimum wait holds only if the caller tests it first.
bool EFPDestructionMarker::IsDue() const {
    return Now() - mCreationTime >= MarkerCleanup().mWaitMin;
}

// A non-zero object verdict returns before the surroundings are looked at and leaves mLastCheck
// alone. After a surroundings test at 100 s, calls before 110 s answer 1 even when the object is
// ready.
int EFPDestructionMarker::Check() {
    if (const int verdict = CheckObject(); verdict != 0) return verdict;
    const float now = Now();
    if (now - mLastCheck < 10.0f) return 1;
    mLastCheck = now;
    return CheckSurroundings();
}

void EFPDestructionMarker::Restart() {
    mCreationTime = Now();
    mLastUnseen = mCreationTime;
    // Zero lets the surroundings be tested on the next ready cycle, provided the clock has reached
    // 10 s.
    mLastCheck = 0.0f;
}

bool EFPDestructionMarker::IsVisible() const {
    const bool multiplayer = IsMultiplayerType(GameState::GetGameType());
    float x = 0.0f, y = 0.0f;
    // A radius of exactly 0 stands for a single point, tested against the view widened by a fifth;
    // any other radius is tested at four points around the spot.
    if (mRadius == 0.0f) {
        if (multiplayer) return MarkerNearPlayer(mPosition);
        if (!MarkerProject(mPosition, x, y)) return false;
        const float w = MarkerScreenValue("r_xres", 1024.0f), h = MarkerScreenValue("r_yres", 768.0f);
        return x >= -0.2f * w && x <= 1.2f * w && y >= -0.2f * h && y <= 1.2f * h;
    }
    // The four points lie 40 units beyond the radius, so radius 60 puts them 100 units out. One
    // visible point is enough; in multiplayer a point no player is near is still tried by
    // projection.
    const float d = mRadius + 40.0f;
    const VisVector_cl points[4] = {{mPosition.x - d, mPosition.y, mPosition.z},
                                    {mPosition.x + d, mPosition.y, mPosition.z},
                                    {mPosition.x, mPosition.y + d, mPosition.z},
                                    {mPosition.x, mPosition.y - d, mPosition.z}};
    for (const VisVector_cl& p : points) {
        if (multiplayer && MarkerNearPlayer(p)) return true;
        if (MarkerProject(p, x, y)) return true;
    }
    return false;
}

// Never answers 2. mLastUnseen stays put while the spot is seen, so with a maximum wait of 300 s
// and a spot last unseen at 100 s, the answer is 1 until 400 s and 0 from then on.
int EFPDestructionMarker::WaitWhileSeen() {
    const float now = Now();
    if (!IsVisible()) {
        mLastUnseen = now;
        return 0;
    }
    return now - mLastUnseen >= MarkerCleanup().mWaitMax ? 0 : 1;
}

// SerializeFrom reads in this very order; a kind's own fields follow the base part.
bool EFPDestructionMarker::SerializeTo(EArchive& archive) {
    archive.Write(mCreationTime);
    archive.Write(mPosition);
    archive.Write(mRadius);
    archive.Write(mObjectId);
    archive.Write(mLastUnseen);
    archive.Write(mLastCheck);
    archive.Write(mTypeId);
    return true;
}

// Reads into locals and commits after the damage check, so a cut-off archive leaves the marker as
// it was. The saved type id replaces the one given at construction.
bool EFPDestructionMarker::SerializeFrom(EArchive& archive) {
    float creation = 0.0f, radius = 0.0f, unseen = 0.0f, check = 0.0f;
    VisVector_cl position(0, 0, 0, 1);
    int32_t object = -1, type = -1;
    archive.Read(creation);
    archive.Read(position);
    archive.Read(radius);
    archive.Read(object);
    archive.Read(unseen);
    archive.Read(check);
    archive.Read(type);
    if (archive.IsDamaged()) return false;
    mCreationTime = creation;
    mPosition = position;
    mPosition.w = 1.0f;
    mRadius = radius;
    mObjectId = object;
    mLastUnseen = unseen;
    mLastCheck = check;
    mTypeId = type;
    return true;
}

namespace fpmarkers {
namespace {

// Indexed by type id, so the order here must match the kinds' kTypeId and the factory table below;
// the killed person, for example, is entry 1 in both.
const char* const kTypeNames[EFPDestructionMarker::kTypeCount] = {
    "EFPDestructionMarkerChoppedTree",  "EFPDestructionMarkerKilledPerson",
    "EFPDestructionMarkerDeleteObject", "EFPDestructionMarkerDeleteWreck",
    "EFPDestructionMarkerUnburnObject", "EFPDestructionMarkerRestorePosition",
    "EFPDestructionMarkerSliceableCar", "EFPDestructionMarkerHideObject",
    "EFPDestructionMarkerLiquidArea",   "EFPDestructionMarkerRecreatePerson",
    "EFPDestructionMarkerShowObject",   "EFPDestructionMarkerDeleteNamed",
    "EFPDestructionMarkerFreeArea",
};

template <typename Kind>
EFPDestructionMarker* MakeMarkerKind() {
    return new Kind();
}

Factory g_factories[EFPDestructionMarker::kTypeCount] = {
    &MakeMarkerKind<EFPDestructionMarkerChoppedTree>,  &MakeMarkerKind<EFPDestructionMarkerKilledPerson>,
    &MakeMarkerKind<EFPDestructionMarkerDeleteObject>, &MakeMarkerKind<EFPDestructionMarkerDeleteWreck>,
    &MakeMarkerKind<EFPDestructionMarkerUnburnObject>, &MakeMarkerKind<EFPDestructionMarkerRestorePosition>,
    &MakeMarkerKind<EFPDestructionMarkerSliceableCar>, &MakeMarkerKind<EFPDestructionMarkerHideObject>,
    &MakeMarkerKind<EFPDestructionMarkerLiquidArea>,   &MakeMarkerKind<EFPDestructionMarkerRecreatePerson>,
    &MakeMarkerKind<EFPDestructionMarkerShowObject>,   &MakeMarkerKind<EFPDestructionMarkerDeleteNamed>,
    &MakeMarkerKind<EFPDestructionMarkerFreeArea>,
};

} // namespace

const char* GetTypeName(int32_t typeId) {
    return typeId >= 0 && typeId < EFPDestructionMarker::kTypeCount ? kTypeNames[typeId] : nullptr;
}

// The built-in factories use new, so the caller owns the result. A slot set to null through
// SetFactory also gives null.
EFPDestructionMarker* Create(int32_t typeId) {
    if (typeId < 0 || typeId >= EFPDestructionMarker::kTypeCount || !g_factories[typeId]) return nullptr;
    return g_factories[typeId]();
}

// Returns the factory replaced, so a caller can put it back. Null comes back both for an id out of
// range and for a slot that was empty.
Factory SetFactory(int32_t typeId, Factory factory) {
    if (typeId < 0 || typeId >= EFPDestructionMarker::kTypeCount) return nullptr;
    Factory old = g_factories[typeId];
    g_factories[typeId] = factory;
    return old;
}

} // namespace fpmarkers
