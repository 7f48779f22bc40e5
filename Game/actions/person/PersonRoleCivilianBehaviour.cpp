// What a civilian does by itself each step: strolling between waiting points, gazing at
// sights, waiting for a taxi or a bus, driving off in its own car, panicking, hunting as a
// zombie and skating on the ice rink. The behaviours only push actions or set paths; the
// actions move the person on the following steps. The waiting-point routine that every
// role shares lives here too.

#include "Game/persons/PersonRoleCivilian.h"

#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/GameState.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"
#include "platform/os/random.h"

#include <cmath>
#include <vector>

namespace {

// Update runs one step function according to mBehaviour, and that function decides from the
// person's state whether to queue new actions, set a path or leave things running. Points,
// vehicles and victims are remembered as ids and looked up again on each use, so the steps test
// for null every time. mWaitingPointLink is the point a gazer or passenger has chosen,
// mAtWaitingPoint tells that it got there, and mWaitingPointId is the point last tried or taken.
// mBehaviourState means different things: a phase number for drivers and skaters, the victim's id
// for zombies.
float CivilRandomFraction() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

float CivilDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The direction is used as it comes, so length is a true distance only for a unit vector: from (0,
// 0, 0) along (1, 0, 0) with 500 gives (500, 0, 0).
VisVector_cl CivilAlong(const VisVector_cl& from, const VisVector_cl& direction, float length) {
    return VisVector_cl(from.x + direction.x * length, from.y + direction.y * length,
                        from.z + direction.z * length, 1.0f);
}

// Without a game state the step is 0, so the skater's timer stands still.
float CivilStepTime() {
    GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

// The conditions under which a person cannot take up anything by itself.
bool CivilBusy(const EPerson* p) {
    // mHolderId uses exactly -1 for nobody, while a vehicle id counts from 0 upwards. Some steps
    // below test only a part of these conditions, so a new one may have to be added there too.
    return p->mLifeState != EPerson::kHealthy || p->mInVehicle || p->mHolderId != -1 ||
           p->mTransportVehicleId >= 0 || p->mDangerReactionState != 0 || p->mPhysicsActive;
}

EWaitingPoint* CivilWaitingPoint(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? static_cast<EWaitingPoint*>(scene->FindWaitingPoint(id)) : nullptr;
}

EVehicle* CivilVehicle(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
}

// The waiting points the grid lists around the person, copied: the behaviours query the
// grid again while they work through them.
std::vector<EWaitingPoint*> CivilPointsAround(EPerson* p) {
    std::vector<EWaitingPoint*> points;
    EScene* scene = GetScene();
    if (!scene) return points;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(p, 0.0f, kActorWaitingPoint)) return points;
    // The type is tested again before the cast, which itself checks nothing.
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (Actor* a = grid.GetResult(i); a && (a->GetType() & kActorWaitingPoint))
            points.push_back(static_cast<EWaitingPoint*>(a));
    return points;
}

// Leaves whatever path the person follows, keeping its actions.
void CivilLeavePath(EPerson* p) {
    p->SetPath(nullptr, true, 0.0f, false);
}

// While this is null, IceSkaterStep uses a fixed 920.
float (*gTimeOnIceSource)() = nullptr;

// The civilian role lets its person go when a point is switched off or removed.
void CivilReleaseFromPoint(EGenericObject* unit, EWaitingPoint* /*point*/) {
    // The cast to the civilian role is valid only because the role type is compared first; persons
    // of other roles are left alone.
    EPerson* p = Actor::AsPerson(unit);
    auto* role = p && p->GetRoleType() == EPerson::kRoleCivilian
                     ? static_cast<PersonRoleCivilian*>(p->GetRole())
                     : nullptr;
    if (role) role->SetWaitingPoint(nullptr);
}

} // namespace

void PersonRoleCivilian::InstallReleaser() {
    EWaitingPoint::SetReleaser(CivilReleaseFromPoint);
}

void PersonRoleCivilian::SetTimeOnIceSource(float (*source)()) {
    gTimeOnIceSource = source;
}

// ---- the waiting-point routine of every role ------------------------------------------

bool PersonRoleInfo::UseWaitingPoints(int kind) {
    // The result tells whether the person was free to look for a point, not whether it used one:
    // it is true even when nothing was pushed.
    EPerson* p = mPerson;
    // A fleeing person is turned away for kind 0 only.
    if (!p || CivilBusy(p) || p->mNoReact || (kind == 0 && mFleeing)) return false;
    // Kept apart because the loop below overwrites mWaitingPointId as soon as it tries a point.
    const int32_t previous = mWaitingPointId;
    std::vector<EWaitingPoint*> points = CivilPointsAround(p);
    const bool pickyRole = mType == EPerson::kRoleGangster || mType == EPerson::kRoleAnimal;
    for (EWaitingPoint* point : points) {
        if (!point->mEnabled) continue;
        const int32_t type = point->mKind;
        if (type != kind &&
            !(kind == 0 && (type == EWaitingPoint::kSeating || type == EWaitingPoint::kObjectOwned)))
            continue;
        // The person must be inside the radius and also more than 50 away from where it last used
        // a point, so it has to walk on before the next one can hold it.
        const bool candidate = CivilDistance(p->mPosition, point->mCenter) < point->mRadius &&
                               CivilDistance(p->mPosition, mReturnPosition) > 50.0f;
        if (!candidate) {
            // Walked away from the point it last used: off its list.
            if (point->mID == previous && mWaitingPointId == previous &&
                CivilDistance(p->mPosition, mReturnPosition) > 50.0f) {
                if (EWaitingPoint* used = CivilWaitingPoint(previous)) used->RemoveWaitingUnit(p);
                mWaitingPointId = -1;
            }
            continue;
        }
        // The point tried last is not tried again until it has been taken off above or another one
        // has replaced it.
        if (point->mID == previous) continue;
        if (pickyRole && (type == EWaitingPoint::kGazerLocation || type == EWaitingPoint::kGazerTarget ||
                          type == EWaitingPoint::kSeating || type == EWaitingPoint::kObjectOwned))
            continue;
        const float r = CivilRandomFraction();
        // The id is noted before the chance is tested, so a failed try counts as well and is not
        // repeated on the next step. With a probability of 0.3, a draw of 0.25 uses the point and
        // 0.4 passes it by. A probability of 0 never succeeds, even on a draw of 0.
        mWaitingPointId = point->mID;
        if (!(point->mProbability > 0.0f && point->mProbability >= r)) continue;

        mReturnPosition = p->mPosition;
        const bool looksAtPoint = type == EWaitingPoint::kGazerTarget || type == EWaitingPoint::kObjectOwned;
        // A target or an owned object is looked at directly; for the other kinds the person looks
        // 1000 ahead in the point's own direction.
        const VisVector_cl look =
            looksAtPoint ? point->mCenter : CivilAlong(point->mCenter, point->mDirection, 1000.0f);
        if (type == EWaitingPoint::kSeating) {
            // A seat without an owner or already taken ends the search for this step.
            if (!point->mOwner || !point->mWaitingUnits.empty()) break;
            // The seat is claimed before the walk begins, because others decide by the empty list
            // whether it is free.
            point->AddWaitingUnit(p);
            p->MoveToPosition(4, CivilAlong(point->mCenter, point->mDirection, p->GetRadius() * 0.5f), false);
            p->PushActionCheckSeat(0, point);
            const VisVector_cl turn = CivilAlong(point->mCenter, point->mDirection, 500.0f);
            p->PushActionTurnToPoint(0, turn.x, turn.y, turn.z, 0.0f);
            p->PushActionSwitchAnim(0, "sit");
            // A duration of 10 with a variance of 5 gives a wait between 10 and 15.
            p->PushActionWait(0, point->mDuration + CivilRandomFraction() * point->mDurationVariance);
            p->PushActionSwitchAnim(0, "standup2");
            p->PushActionWait(0, CivilRandomFraction() + 0.2f);
        } else {
            p->PushActionTurnToPoint(4, look.x, look.y, look.z, 0.0f);
            p->PushActionWait(0, point->mDuration + CivilRandomFraction() * point->mDurationVariance);
        }
        // At most one point is used per call; the rest of the list waits for a later step.
        break;
    }
    return true;
}

// ---- dispatch ----------------------------------------------------------------------------

void PersonRoleCivilian::Update() {
    EPerson* p = mPerson;
    // A wait is left to run out before any behaviour is asked again, so the pauses pushed below
    // really hold the person.
    if (!p || p->IsCurrentAction("EActionWait")) return;
    switch (mBehaviour) {
        case kNormal: UseWaitingPoints(0); break;
        case kGazer: GazerStep(); break;
        case kTaxiUser: TransportUserStep(EWaitingPoint::kTaxiStation); break;
        case kBusUser: TransportUserStep(EWaitingPoint::kBusStop); break;
        case kDriver: DriverStep(); break;
        case kPanic: PanicStep(); break;
        case kZombie: ZombieStep(); break;
        case kIceSkater: IceSkaterStep(); break;
        default: break; // the hostage is moved by its gangster
    }
}

// ---- gazer -------------------------------------------------------------------------------

void PersonRoleCivilian::ReleaseGazerSpot() {
    // The link must still be set here, as it is what finds the point whose list the person leaves.
    if (EWaitingPoint* point = CivilWaitingPoint(mWaitingPointLink)) point->RemoveWaitingUnit(mPerson);
    mAtWaitingPoint = false;
    mWaitingPointId = -1;
    mWaitingPointLink = -1;
}

void PersonRoleCivilian::GazerStep() {
    EPerson* p = mPerson;
    EWaitingPoint* point = CivilWaitingPoint(mWaitingPointLink);
    if (!point) {
        mWaitingPointLink = -1;
        // Without a gazer spot in reach the person behaves like an ordinary stroller for this
        // step.
        if (!FindGazerSpot()) UseWaitingPoints(0);
        return;
    }
    if (p->mInVehicle || p->mTransportVehicleId >= 0 || p->mLifeState != EPerson::kHealthy ||
        p->mDangerReactionState != 0 || p->mPhysicsActive) {
        ReleaseGazerSpot();
        return;
    }
    // A location counts as reached anywhere inside its radius. A target is watched from a ring
    // around it: with a radius of 300, between 250 and 350 from the centre. Once set, the flag
    // stays until the spot is released.
    if (!mAtWaitingPoint) {
        const float d = CivilDistance(p->mPosition, point->mCenter);
        if (point->mKind == EWaitingPoint::kGazerLocation)
            mAtWaitingPoint = d < point->mRadius;
        else if (point->mKind == EWaitingPoint::kGazerTarget)
            mAtWaitingPoint = std::fabs(d - point->mRadius) <= 50.0f;
    }
    // A spot is held without a path. If there is one, both are given up and the next step searches
    // afresh.
    if (p->mPath) {
        CivilLeavePath(p);
        ReleaseGazerSpot();
        return;
    }
    // Once the first long look is over, the stay is prolonged by 5 to 10 at a time.
    if (!p->HasActions() && mAtWaitingPoint) p->PushActionWait(4, 5.0f + 5.0f * CivilRandomFraction());
}

bool PersonRoleCivilian::FindGazerSpot() {
    EPerson* p = mPerson;
    if (!p || CivilBusy(p) || p->IsCurrentAction("EActionWait")) return false;
    EWaitingPoint* best = nullptr;
    float bestDistance = 1e30f;
    for (EWaitingPoint* point : CivilPointsAround(p)) {
        if (!point->mEnabled) continue;
        if (point->mKind != EWaitingPoint::kGazerLocation && point->mKind != EWaitingPoint::kGazerTarget)
            continue;
        const float d = CivilDistance(p->mPosition, point->mCenter);
        // The catchment radius limits how far a point attracts; among those in reach the nearest
        // wins.
        if (d > point->mCatchmentRadius || d >= bestDistance) continue;
        best = point;
        bestDistance = d;
    }
    if (!best) return false;
    mWaitingPointId = -1;
    const bool location = best->mKind == EWaitingPoint::kGazerLocation;
    // Already in place: a location allows up to 50 beyond its radius, a target needs the ring of
    // 50 to either side. The person then just turns and waits, without being linked to the point
    // or entered in its list.
    if (bestDistance <= best->mRadius + 50.0f && (location || bestDistance > best->mRadius - 50.0f)) {
        // True although nothing is pushed, so that GazerStep does not go on to the ordinary
        // waiting points.
        if (p->HasActions()) return true;
        const VisVector_cl look =
            location ? CivilAlong(best->mCenter, best->mDirection, 2.0f * best->mRadius) : best->mCenter;
        p->PushActionTurnToPoint(0, look.x, look.y, look.z, 0.0f);
        p->PushActionWait(0, 3.0f);
        return true;
    }
    p->ClearActions();
    CivilLeavePath(p);
    VisVector_cl target, look;
    if (location) {
        const float r1 = CivilRandomFraction(), r2 = CivilRandomFraction();
        VisVector_cl dir(r1 - 0.5f, r2 - 0.5f, 0.0f, 1.0f);
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        // Two draws of exactly 0.5 give a zero vector; it is not divided, and the target is then
        // the centre itself.
        if (length > 0.0f) dir.x /= length, dir.y /= length;
        target = CivilAlong(best->mCenter, dir, CivilRandomFraction() * best->mRadius);
        look = CivilAlong(best->mCenter, best->mDirection, 2.0f * best->mRadius);
    } else {
        // The direction runs from the centre to the person, so it goes to the part of the ring
        // nearest to it instead of crossing the middle.
        VisVector_cl dir(p->mPosition.x - best->mCenter.x, p->mPosition.y - best->mCenter.y, 0.0f, 1.0f);
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y);
        if (length > 0.0f) dir.x /= length, dir.y /= length;
        target = CivilAlong(best->mCenter, dir, best->mRadius);
        look = best->mCenter;
    }
    // The floor is looked up from 150 above the target. Without a scene the computed height stays.
    if (EScene* scene = GetScene())
        target.z = scene->GetGrid().GetFloorHeight(VisVector_cl(target.x, target.y, target.z + 150.0f));
    target.w = 1.0f;
    // The person hesitates up to 4, walks, turns and then looks for 15 to 25.
    p->PushActionWait(4, 4.0f * CivilRandomFraction());
    p->MoveToPosition(0, target, false);
    p->PushActionTurnToPoint(0, look.x, look.y, look.z, 0.0f);
    p->PushActionWait(0, 15.0f + 10.0f * CivilRandomFraction());
    // The old point is left before the link changes, since afterwards it could no longer be found.
    if (EWaitingPoint* former = CivilWaitingPoint(mWaitingPointLink)) former->RemoveWaitingUnit(p);
    mWaitingPointLink = best->mID;
    mWaitingPointId = best->mID;
    // A gazer is entered in the list when it sets out, whereas a passenger is entered on arrival.
    best->AddWaitingUnit(p);
    return true;
}

// ---- taxi and bus users ------------------------------------------------------------------

bool PersonRoleCivilian::TransportUserStep(int type) {
    EPerson* p = mPerson;
    if (p->mTransportVehicleId >= 0) {
        EVehicle* ride = CivilVehicle(p->mTransportVehicleId);
        if (ride && ride->mSmoking) {
            // A smoking ride is left; the person goes on as an ordinary civilian even when
            // it cannot get out now.
            if (!p->mPhysicsActive) p->PushActionLeaveCar(4, ride, -1, -1);
            mBehaviour = kNormal;
        }
        // Whoever rides no longer waits; after the ride a stop has to be looked for anew.
        mWaitingPointLink = -1;
        mWaitingPointId = -1;
        mAtWaitingPoint = false;
    }
    const bool bus = type == EWaitingPoint::kBusStop;
    // A taxi user's position must lie inside the radius. A bus user is measured from the centre of
    // its bounds, and its own radius is added: 40 for the person and 200 for the stop reach up to
    // 240.
    auto closeEnough = [&](const EWaitingPoint* stop) {
        if (!bus) return CivilDistance(p->mPosition, stop->mCenter) < stop->mRadius;
        return CivilDistance(p->mBoundsCentre, stop->mCenter) < p->GetRadius() + stop->mRadius;
    };
    EWaitingPoint* stop = CivilWaitingPoint(mWaitingPointLink);
    // Without a path the person is walking to its stop, standing there or busy with something
    // else. In none of these cases is a new stop searched; only the arrival is noted, once.
    if (!p->mPath && (stop || p->HasActions())) {
        if (mAtWaitingPoint || !stop) return true;
        if (closeEnough(stop)) {
            mAtWaitingPoint = true;
            stop->AddWaitingUnit(p);
        }
        return true;
    }
    if (!FindTransportStop(type)) return false;
    stop = CivilWaitingPoint(mWaitingPointLink);
    // A person on a path is not sent to the stop but leaves the path when it leads through the
    // radius. The link is already set by then, so the next step finds it close enough and enters
    // it in the list.
    if (p->mPath && stop) {
        const VisVector_cl& from = bus ? p->mBoundsCentre : p->mPosition;
        if (CivilDistance(from, stop->mCenter) < stop->mRadius) {
            CivilLeavePath(p);
            p->mStandardPathName = BLWString();
            p->ClearActions();
        }
    }
    return true;
}

bool PersonRoleCivilian::FindTransportStop(int type) {
    EPerson* p = mPerson;
    // Actions together with a path are accepted, as they may belong to following it; actions
    // without a path mean that the person is occupied.
    if (!p || p->mLifeState != EPerson::kHealthy || p->mInVehicle || p->mHolderId != -1 ||
        p->mTransportVehicleId >= 0 || p->mPhysicsActive || (p->HasActions() && !p->mPath))
        return false;
    EScene* scene = GetScene();
    if (!scene) return false;
    EWaitingPoint* stop = nullptr;
    float best = 0.0f;
    for (auto* n = scene->mWaitingPoints.First(); n; n = scene->mWaitingPoints.Next(n)) {
        auto* point = static_cast<EWaitingPoint*>(n->GetValue());
        if (!point || !point->mEnabled || point->mKind != type) continue;
        const float d = CivilDistance(p->mPosition, point->mCenter);
        // The test of stop lets the first point through whatever best holds; of two equally near
        // stops the earlier one stays.
        if (stop && d >= best) continue;
        stop = point;
        best = d;
    }
    if (!stop) return false;
    // Practically on the centre: a short wait is enough, and the link is left as it was.
    if (best < 10.0f) {
        if (!p->HasActions()) p->PushActionWait(0, 2.0f);
        return true;
    }
    // Only a person without a path is sent walking, to a random place within the radius, so that
    // passengers spread out. One on a path just gets the link below.
    if (!p->mPath) {
        p->ClearActions();
        CivilLeavePath(p);
        const float r1 = CivilRandomFraction(), r2 = CivilRandomFraction(), r3 = CivilRandomFraction();
        VisVector_cl dir(r1 - 0.5f, r2 - 0.5f, r3 - 0.5f, 1.0f);
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        if (length > 0.0f) dir.x /= length, dir.y /= length, dir.z /= length;
        const VisVector_cl target = CivilAlong(stop->mCenter, dir, CivilRandomFraction() * stop->mRadius);
        p->PushActionWait(4, 3.0f + 4.0f * CivilRandomFraction());
        p->MoveToPosition(0, target, false);
        const float ahead = type == EWaitingPoint::kTaxiStation ? 1000.0f : 800.0f;
        const VisVector_cl look = CivilAlong(stop->mCenter, stop->mDirection, ahead);
        p->PushActionTurnToPoint(0, look.x, look.y, look.z, 0.0f);
    }
    mWaitingPointLink = stop->mID;
    mWaitingPointId = stop->mID;
    return true;
}

// ---- driver ------------------------------------------------------------------------------

void PersonRoleCivilian::DriverStep() {
    EPerson* p = mPerson;
    EVehicle* car = CivilVehicle(mVehicleId);
    // Nothing moves on while the person is hurt, physics has hold of it or the car is gone or
    // wrecked; the phase is kept for later.
    if (p->mLifeState != EPerson::kHealthy || !car || car->mWreck || p->mPhysicsActive) return;
    switch (mBehaviourState) {
        case 0: {
            if (p->mTransportVehicleId >= 0 || p->HasActions()) return;
            auto* van = dynamic_cast<EVehicleKindDriverCar*>(car->GetKind());
            EStoppingPoint* stop = van ? van->GetCurrentStop() : nullptr;
            if (!stop || !stop->mPath) return;
            // The path is remembered by id, because it is only looked up again when the wait of 30
            // is over.
            mPathId = stop->mPath->mID;
            p->PushActionWait(0, 30.0f);
            mBehaviourState = 1;
            return;
        }
        case 1:
            if (!p->HasActions()) mBehaviourState = 2;
            return;
        case 2: {
            EScene* scene = GetScene();
            // A path that cannot be found any more gives null here, and the next phase then simply
            // leads back to the car.
            auto* path = scene && mPathId >= 0 ? dynamic_cast<EPath*>(scene->FindPath(mPathId)) : nullptr;
            p->SetPath(path, false, 0.0f, false);
            mBehaviourState = 3;
            return;
        }
        case 3:
            if (p->HasActions()) return;
            p->MoveToObject(0, car, 4, 0.0f, 50.0f, 200.0f);
            p->PushActionEnterCar(0, car);
            // The phase is reset at once, but the test at the top of phase 0 holds it back while
            // the person still walks to the car or rides in it.
            mBehaviourState = 0;
            return;
        case 4:
            if (p->mTransportVehicleId >= 0) mBehaviourState = 0;
            return;
        default: return;
    }
}

// ---- panic -------------------------------------------------------------------------------

void PersonRoleCivilian::PanicStep() {
    EPerson* p = mPerson;
    // A running wait or gesture is finished first. A move is finished too, unless the person is
    // not kinematic and its physics has settled; then it gets a new goal. Other actions are
    // replaced.
    if (p->HasActions()) {
        if (p->IsCurrentAction("EActionWait") || p->IsCurrentAction("EActionSwitchAnim")) return;
        if (p->IsCurrentAction("EActionMove") && !(!p->mKinematic && p->mPhysicsSettled)) return;
    }
    // The offsets run from -250 to 249 on each axis.
    const int dx = os::rand() % 500 - 250;
    const int dy = os::rand() % 500 - 250;
    VisVector_cl point(p->mPosition.x + float(dx), p->mPosition.y + float(dy), p->mPosition.z, 1.0f);
    // If no free position is found near the point, no move is pushed and a later step draws
    // another one.
    if (ERouteFinder::Get().FindFreePositionNear(p, point, 50.0f, 0)) {
        point.w = 1.0f;
        p->MoveToPosition(4, point, true);
    }
    // Two of twenty values, so one step in ten that gets here adds a call for help.
    if (os::rand() % 20 < 2) {
        p->PushActionSwitchAnim(0, "wavehelp");
        p->PushActionWait(0, 2.0f);
    }
}

// ---- zombie ------------------------------------------------------------------------------

bool PersonRoleCivilian::IsZombieVictim(const EPerson* zombie, EPerson* q) {
    if (!q || q == zombie || q->GetRoleType() != EPerson::kRoleCivilian) return false;
    if (q->GetRole()->IsZombie() || q->mLifeState != EPerson::kHealthy || q->mHidden) return false;
    if (q->mObjectFlags & (0x2000u | 0x80000000u)) return false;
    // Someone inside a house can be hunted only if its entrance is low.
    if (EOpenHouse* house = q->GetContainingHouse(); house && !house->IsEntranceLow()) return false;
    if (q->mInVehicle || q->mHolderId != -1) return false;
    const EPrototype* proto = q->mPrototype;
    if (proto && proto->GetClassCode() == EPrototype::kPerson &&
        static_cast<const EPrototypePerson*>(proto)->mGender == 2)
        return false;
    // A little more than the 2500 that FindZombieVictim searches; ZombieStep uses the same 2750
    // for keeping a victim.
    if (CivilDistance(q->mPosition, zombie->mPosition) > 2750.0f) return false;
    EScene* scene = GetScene();
    const EPolygon* outer = scene ? scene->mMapOuterBoundaries.get() : nullptr;
    // Persons less than 500 from the outer boundary are left out. A map without boundary points
    // skips this test.
    if (outer && outer->GetPointCount() > 0 && outer->GetDistance(q->mPosition, true, nullptr) < 500.0f)
        return false;
    return true;
}

EPerson* PersonRoleCivilian::FindZombieVictim() {
    EPerson* p = mPerson;
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(p, 2500.0f, kActorPerson)) return nullptr;
    std::vector<Actor*> found;
    // Copied before the tests start, so they do not depend on the grid's shared result list.
    for (int i = 0; i < grid.GetResultCount(); ++i) found.push_back(grid.GetResult(i));
    // The first one that qualifies is taken, not the nearest.
    for (Actor* a : found)
        if (EPerson* q = Actor::AsPerson(a); IsZombieVictim(p, q)) return q;
    return nullptr;
}

void PersonRoleCivilian::ZombieStep() {
    EPerson* p = mPerson;
    // An injured zombie is not rescued: it is killed at once, lies for a moment and disappears.
    if (p->mLifeState == EPerson::kInjured || p->mLifeState == EPerson::kDying) {
        p->KillByAttacker(0, nullptr);
        p->PushActionWait(4, 2.0f);
        p->PushActionDisappear(0, 5.0f, 1.0f, true);
        return;
    }
    if (p->mInVehicle || p->mTransportVehicleId >= 0 || p->mLifeState != EPerson::kHealthy ||
        p->mDangerReactionState != 0 || p->mPhysicsActive || mFleeing)
        return;
    // Each of the two sounds has one chance in range per step. At 20 ticks a second that is 1 in
    // 360, or about once in 18 seconds if a step runs every tick.
    const int range = int(18.0f * float(GetTicksPerSecond()));
    if (range > 0) {
        const int d = os::rand() % range;
        if (d == 4) {
            const EPrototype* proto = p->mPrototype;
            const int32_t voice = proto && proto->GetClassCode() == EPrototype::kPerson
                                      ? static_cast<const EPrototypePerson*>(proto)->mVoice
                                      : -1;
            VoiceSamples::PlayScream("zombie", p->mVoiceName.GetText(), voice, p->mPosition.x, p->mPosition.y,
                                     p->mPosition.z);
        } else if (d == 8) {
            ESoundPlayer::PlaySample3dAt(BLWString(u"mod:Audio/FX/misc/zombie_walking.wav"), p->mPosition);
        }
    }
    EScene* scene = GetScene();
    EPerson* current =
        scene && mBehaviourState > 0 ? Actor::AsPerson(scene->FindPerson(mBehaviourState)) : nullptr;
    // A hunt under way is left alone while the victim stays within 2750. If the zombie has run out
    // of actions or the victim got too far, a new search begins.
    if (p->HasActions() && current && CivilDistance(current->mPosition, p->mPosition) <= 2750.0f) return;
    EPerson* victim = FindZombieVictim();
    if (!victim) return;
    // The name is taken now, before the panic animation replaces it; without an animation it is
    // empty.
    const char* playing = victim->mCurrentAnimation ? victim->mCurrentAnimation->mName.GetText() : "";
    const BLString previous(playing);
    // Each goes in front of what the victim does, so they are pushed last to first.
    victim->PushActionSwitchAnim(1, previous.GetText());
    // Carried out, the order is the reverse: panic, turn to the zombie, wait 10, then the former
    // animation.
    victim->PushActionWait(1, 10.0f);
    victim->PushActionTurnToObject(1, p, 0.0f);
    victim->PushActionSwitchAnim(1, "panic");
    if (!p->mPhysicsActive) {
        // The zombie finds its way to the victim, closes in and then bites.
        p->PushActionFindPathToObject(4, victim, 25, 0.0f, 25.0f, 250.0f);
        p->MoveToObject(0, victim, 36, 0.0f, 50.0f, 200.0f);
        p->PushActionZombieBite(0, victim);
    }
    // Kept so that the next steps can look up the victim and measure its distance.
    mBehaviourState = victim->mID;
}

// ---- ice skater --------------------------------------------------------------------------

EPath* PersonRoleCivilian::NearestPathWithin(const char* prefix, float reach) {
    EScene* scene = GetScene();
    EPath* path = scene ? scene->FindNearestPathByPrefix(prefix, mPerson->mPosition) : nullptr;
    // The prefix search itself sets no limit, so the distance to the path's nodes is compared with
    // reach afterwards. The direction and node that come with it are not needed.
    if (!path) return nullptr;
    VisVector_cl direction;
    int node = -1;
    return path->FindNearestPoint(mPerson->mPosition, EPath::kNodeSet, direction, node) < reach ? path
                                                                                                : nullptr;
}

void PersonRoleCivilian::IceSkaterStep() {
    EPerson* p = mPerson;
    GameState* game = GameState::Current();
    if (game && game->IsFreeplay() && mSkateFlag) {
        // Drawn once per person: 80 to 119 percent of the time on the ice, so 920 gives 736 to
        // about 1095. Despite its name, mSkateSpeed is the time limit that phase 2 compares with
        // the timer.
        const float onIce = gTimeOnIceSource ? gTimeOnIceSource() : 920.0f;
        mSkateSpeed = onIce * float(80 + os::rand() % 40) / 100.0f;
        mSkateFlag = false;
    }
    // Phase 2 has to run during actions as well, otherwise the time spent skating would not be
    // counted. The other phases wait until the way before them is finished.
    if (mBehaviourState != 2 && p->HasActions()) return;
    switch (mBehaviourState) {
        case 0:
            // With no path within 500 the phase stays as it is, and the search is repeated on the
            // next step.
            if (EPath* path = NearestPathWithin("toIceRink", 500.0f)) {
                p->SetPath(path, true, 0.0f, false);
                mBehaviourState = 1;
            }
            return;
        case 1:
            if (EPath* path = NearestPathWithin("IceRink", 500.0f)) {
                p->SetPath(path, true, 0.0f, false);
                mBehaviourState = 2;
            }
            return;
        case 2:
            mSkateTimer += CivilStepTime();
            if (mSkateTimer <= mSkateSpeed) {
                // Put back on the way he came by (an incident let him go on his standard
                // way), he ends it on the ice and would stand idle there for the rest of
                // his time: he skates his round again.
                if (!p->HasActions() && !p->mPath)
                    if (EPath* path = NearestPathWithin("IceRink", 500.0f))
                        p->SetPath(path, true, 0.0f, false);
                return;
            }
            // The way out uses the same paths as the way in, but with the second argument of
            // SetPath false. Until one is within 500, the person stays in this phase.
            if (EPath* path = NearestPathWithin("toIceRink", 500.0f)) {
                p->SetPath(path, false, 0.0f, false);
                mBehaviourState = 3;
            }
            return;
        case 3:
            // Reached only when the way out is finished, as actions still running return above.
            p->PushActionDeleteOwner(4);
            mBehaviourState = 0;
            return;
        default: return;
    }
}
