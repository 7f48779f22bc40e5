// Leading civilians and halting traffic.

#include "Game/actions/person/Leading.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"

#include <vector>

// Each update collects the actors around the owner from the scene grid, drops those that do not
// qualify and gives the rest something to do: a walk to the owner, or a stop request. EActionHalt
// works from the radius and mode given to Init and from the owner's position at that moment, which
// FaceTraffic measures the paths against. A halting person is posed and turned first and the
// requests follow, since they depend on which way it faces.
const char EActionFollow::kClassName[] = "EActionFollow";
const char EActionHalt::kClassName[] = "EActionHalt";

namespace {

constexpr float kFollowMargin = 250.0f;
constexpr int32_t kHaltEquipment = 0x1000;
constexpr int32_t kGetawayCar = 28;
// The effect kind that asks its receiver to stop.
constexpr int kStopRequest = 4;

// The actors of the mask near the owner, copied: the pushes and requests made while the
// result is walked may query the grid again, which replaces its shared list.
std::vector<Actor*> NearbyActors(EGenericObject* owner, float margin, uint32_t mask) {
    std::vector<Actor*> found;
    EScene* scene = GetScene();
    if (!scene || !owner) return found;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(owner, margin, mask)) return found;
    found.assign(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    return found;
}

VisVector_cl Flat(VisVector_cl v) {
    v.z = 0.0f;
    return v;
}

// Column 0 of the entity's rotation (the object's own without an entity).
VisVector_cl FacingOf(EGenericObject* o) {
    return o->mEntity ? o->mEntity->GetRotationMatrix().GetColumn(0) : o->GetRotation().GetColumn(0);
}

// The prefix test ignores case: "Train_02" counts, while "tram" already fails on its four
// characters.
bool IsTrainName(Actor* actor) {
    const BLString& name = actor->GetNarrowName();
    return name.GetLength() >= 5 && os::strnicmp(name.GetText(), "train", 5) == 0;
}

VisVector_cl PolygonPoint(const EPolygonPoint* p) {
    return VisVector_cl(p->x, p->y, p->z, 1.0f);
}

} // namespace

// ---- following ----

bool EActionFollow::Init(EGenericObject* owner) {
    return EAction::Init(owner) && owner && owner->GetType() == kActorPerson;
}

int32_t EActionFollow::Update() {
    // Without an owner or a scene the list comes back empty, so the loop body can use mOwner
    // unchecked.
    for (Actor* actor : NearbyActors(mOwner, kFollowMargin, kActorPerson)) {
        EPerson* person = Actor::AsPerson(actor);
        if (!person || person == mOwner || person->GetRoleType() != EPerson::kRoleCivilian) continue;
        // A civilian without a role object passes, since only the role can tell that it is a
        // zombie.
        if (person->GetRole() && person->GetRole()->IsZombie()) continue;
        // Once per change of leader: a follower that walked up is not sent again.
        if (person->GetFollowTarget() == mOwner->mID) continue;
        person->SetFollowTarget(mOwner->mID);
        person->PushActionFindPathToObject(kPushRunFirst, mOwner, 25, 0.0f, 50.0f, 200.0f);
    }
    return kActionContinue;
}

// ---- halting ----

bool EActionHalt::Init(EGenericObject* owner, float radius, int32_t haltMode) {
    if (!EAction::Init(owner)) return false;
    mRadius = radius;
    mHaltMode = haltMode;
    // Taken once: the path search keeps to this spot even if the owner is moved later.
    mOrigin = owner->GetLogicalPosition();
    mOrigin.w = 1.0f;
    mPose = true;
    return true;
}

void EActionHalt::Abort(bool) {
    // An owner that is no person was never posed, so nothing is put back for it.
    if (EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr) person->PlayIdleAnimation();
}

int32_t EActionHalt::Update() {
    // An unknown mode leaves the mask at 0, which gives an empty list below.
    uint32_t mask = 0;
    if (mHaltMode == kHaltPersons) mask = kActorPerson;
    if (mHaltMode == kHaltVehicles) mask = kActorVehicle;
    if (mHaltMode == kHaltBoth) mask = kActorPerson | kActorVehicle;
    // A radius of 0 or less reaches nobody (and would divide by it below).
    const std::vector<Actor*> actors =
        mask && mRadius > 0.0f ? NearbyActors(mOwner, mRadius, mask) : std::vector<Actor*>();

    EPerson* officer = Actor::AsPerson(mOwner);
    // This comes before the test for an empty list, so the owner takes the pose and faces the road
    // even with nobody near.
    if (mPose && officer) {
        if (mHaltMode == kHaltVehicles || mHaltMode == kHaltBoth) {
            officer->PlayAnimation(BLString("stopvehicle"), true, false, false);
            officer->SetEquipment(kHaltEquipment);
            FaceTraffic();
        } else if (mHaltMode == kHaltPersons) {
            officer->PlayAnimation(BLString("stopperson"), true, false, false);
        }
    }
    if (actors.empty()) return kActionContinue;

    const GameState* game = GameState::Current();
    // True only in freeplay with no mod active; it spares trains in the vehicles mode below.
    const bool plainFreeplay = game && game->IsFreeplay() && GetActiveModVariable().empty();
    EMission* mission = GetRunningMission();
    const VisVector_cl facing = FacingOf(mOwner);
    const VisVector_cl own = mOwner->GetLogicalPosition();
    for (Actor* actor : actors) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        if (!object || object == mOwner) continue;
        const VisVector_cl toOwner = Flat(own - object->GetLogicalPosition());
        // toOwner points from the actor back to the owner, so an actor straight ahead gives 180
        // degrees and one exactly beside gives 90. Getting past 100 therefore means lying within
        // 80 degrees of the facing, to either side. Heights are left out.
        if (VisMath_cl::AngleBetweenVectors(Flat(facing), toOwner) <= 100.0f) continue; // not ahead
        if (mHaltMode == kHaltVehicles) {
            EVehicle* vehicle = Actor::AsVehicle(object);
            if (!vehicle || vehicle->GetVehicleType() == kGetawayCar) continue;
            // Only what comes towards the officer, not what drives away or passes by.
            if (VisMath_cl::AngleBetweenVectors(FacingOf(vehicle), facing) <= 120.0f) continue;
            // A refusal ends the whole pass: actors later in the list get no request in this step
            // either.
            if (officer && mission && !mission->MayHaltPerson(officer, vehicle)) return kActionContinue;
            if (plainFreeplay && IsTrainName(vehicle)) continue;
            vehicle->ApplyEffect(kStopRequest, 100.0f, mOwner);
        } else {
            if (officer && mission && !mission->MayHaltPerson(officer, object)) return kActionContinue;
            const VisVector_cl d = object->GetLogicalPosition() - own;
            const float r = d.GetLength();
            // The request fades with the square of the remaining distance: 300 at the owner, 75 at
            // half the radius, 0 at the edge. Holding k at 1 matters for actors whose position
            // lies beyond the radius: with k at 1.5 the square would climb back to 75.
            const float k = r < mRadius ? r / mRadius : 1.0f;
            const float amount = (1.0f - k) * (1.0f - k) * 300.0f;
            if (EPerson* person = Actor::AsPerson(object))
                person->Hurt(kStopRequest, amount, mOwner);
            else
                object->ApplyEffect(kStopRequest, amount, mOwner);
        }
    }
    return kActionContinue;
}

void EActionHalt::FaceTraffic() {
    EScene* scene = GetScene();
    if (!scene) return;
    EPath* chosen = nullptr;
    int chosenIndex = -1;
    float best = 0.0f;
    for (auto* n = scene->mPaths.First(); n; n = scene->mPaths.Next(n)) {
        auto* path = dynamic_cast<EPath*>(n->GetValue());
        if (!path) continue;
        const EPolygon& nodes = path->GetNodeSet();
        int nearest = -1;
        float distance = 0.0f;
        for (int i = 0; i < nodes.GetPointCount(); ++i) {
            const float d = (PolygonPoint(nodes.GetPoint(i)) - mOrigin).GetLength();
            // Only a strictly nearer node replaces the last one, so the first of two equally near
            // nodes is kept. A path without nodes leaves nearest at -1 and is skipped.
            if (nearest < 0 || d < distance) {
                nearest = i;
                distance = d;
            }
        }
        if (nearest < 0) continue;
        // Traffic runs on the paths the spawn points use: the others must be ten times nearer.
        if (!path->mPreferred) distance *= 10.0f;
        // For example, a preferred path 900 away beats another one 100 away, which counts as 1000.
        if (!chosen || distance < best) {
            chosen = path;
            chosenIndex = nearest;
            best = distance;
        }
    }
    // The direction is taken from the preceding node, which the first node lacks; the owner then
    // keeps its rotation.
    if (!chosen || chosenIndex <= 0) return;
    const EPolygon& nodes = chosen->GetNodeSet();
    const VisVector_cl at = PolygonPoint(nodes.GetPoint(chosenIndex));
    const VisVector_cl before = PolygonPoint(nodes.GetPoint(chosenIndex - 1));
    // Traffic on a forward path comes from the preceding node, so the owner looks from the nearest
    // node back to it. A backward path is run the other way, which swaps the two.
    if (chosen->mPathType == EPath::kBackward)
        mOwner->SetRotation(VisMath_cl::LookAt(before, at));
    else
        mOwner->SetRotation(VisMath_cl::LookAt(at, before));
}

EActionInfo& EActionHalt::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mRadius);
    return info;
}

// The order of the values has to match SerializeFrom.
bool EActionHalt::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mRadius);
    archive.Write(mOrigin);
    archive.Write(mPose);
    archive.Write(uint32_t(mHaltMode));
    return true;
}

// Reading stops at the first value that fails. Members read before it keep their new values, while
// mHaltMode changes only when everything was read.
bool EActionHalt::SerializeFrom(EArchive& archive) {
    uint32_t mode = 0;
    if (!EAction::SerializeFrom(archive) || archive.Read(mRadius) <= 0 || archive.Read(mOrigin) <= 0 ||
        archive.Read(mPose) <= 0 || archive.Read(mode) <= 0)
        return false;
    // Only three coordinates are saved, so w is set again here as Init does.
    mOrigin.w = 1.0f;
    mHaltMode = int32_t(mode);
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionHalt(int32_t mode, float radius, int32_t haltMode) {
    return PushActionOf<EActionHalt>(*this, mode, PushPhysics::kRefuse, radius, haltMode);
}
