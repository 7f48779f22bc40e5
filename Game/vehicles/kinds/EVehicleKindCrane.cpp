/*
 * Works a truck's crane in small steps: the aiming, lifting, swinging and lowering methods each
 * move it a little per call and mostly return true once they have nothing left to do. Turn,
 * elevation, extension and hook drop, with the part rotations and pivots that follow them, are the
 * shared state; ComputePose turns it into world places, and PlaceCrane puts parts, ropes and load
 * there. A load is held by identifier and taken or let go through SetHookedLoad, after which
 * CarryLoad keeps it under the hook. The same four pose values are saved and sent over the
 * network.
 */
#include "Game/vehicles/kinds/EVehicleKindCrane.h"

#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// ---- the crane's hook ----

namespace {

// The lowest bottom and highest top of the object's route-finder shapes; false for none.
bool CraneShapeSpan(const EGenericObject& object, float& bottom, float& top) {
    // Both outputs are written only when a shape is found, so on false the caller still has the
    // values it put in; ShapeBottom and the height searches rely on that result.
    ERouteFinder& router = ERouteFinder::Get();
    const int count = router.GetObjectShapeCount(&object);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        ECollisionObject* shape = router.GetObjectShapeAt(&object, i);
        if (!shape) continue;
        // The first shape replaces whatever the caller passed in, later ones widen the span:
        // shapes from 10 to 40 and from 30 to 90 give 10 and 90.
        bottom = any ? std::min(bottom, shape->GetBoundsMin().z) : shape->GetBoundsMin().z;
        top = any ? std::max(top, shape->GetBoundsMax().z) : shape->GetBoundsMax().z;
        any = true;
    }
    return any;
}

// Loose debris of a collapse (sunken or lying objects) that is not yet falling.
bool CraneIsLooseDebris(const Actor* actor) {
    const auto* o = dynamic_cast<const EGenericObject*>(actor);
    return o && o->GetType() == kActorObject && (o->mObjectFlags & (0x800u | 0x20u)) && !o->mPhysicsActive;
}

// Sets w to 1 again, whatever a sum or difference of two points left there.
VisVector_cl CranePoint(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z, 1.0f);
}

// Set in the load's object flags while it hangs on a hook; SetHookedLoad both sets and clears it.
constexpr uint32_t kCraneLiftedFlag = 0x80000000u;
// Twelve bytes of position, eight of texture coordinates and four of colour; CreateRopes describes
// this layout and DrawRope writes it.
constexpr int kCraneRopeVertexBytes = 24;
// The kinds of actor LowerLoad takes notice of below a load; touching anything else does not hold
// the load up.
constexpr int kCraneSolidMask = kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse;

} // namespace

// Looks the load up by its identifier at each call instead of keeping a pointer, so a load that
// has left the scene gives null here even while mHookedLoadId still names it.
EGenericObject* EVehicleKindBKF::GetHookedLoad() const {
    EScene* scene = GetScene();
    return scene && mHookedLoadId >= 0 ? scene->FindObject(mHookedLoadId) : nullptr;
}

// When the stored form named no load, the first object attached to the truck is taken for it. Only
// the identifier is set: SetHookedLoad would measure the offset and rotation anew and attach the
// object a second time.
void EVehicleKindBKF::OnLoaded() {
    EVehicle* truck = GetVehicle();
    if (truck && mHookedLoadId < 0 && !truck->mAttachedIds.empty())
        mHookedLoadId = truck->mAttachedIds.front();
}

// Lets go of the present load, then takes the new one; null only lets go. The old load has to be
// handled before mHookedLoadId is overwritten, since GetHookedLoad finds it by that number.
void EVehicleKindBKF::SetHookedLoad(EGenericObject* load) {
    // The load hangs on the truck as an attached object, which is what the drop order
    // and the return home look for; a load the scene has lost leaves only its identifier.
    if (EVehicle* truck = GetVehicle(); truck && mHookedLoadId >= 0) {
        if (EGenericObject* old = GetHookedLoad()) {
            // Sound, placement mode and lifted mark are dealt with only where the game is not a
            // client; the detaching below happens on both sides.
            if (!GameState::IsClient()) {
                const VisVector_cl& at = old->GetLogicalPosition();
                ESoundPlayer::PlaySample3d(BLWString(kDropSound), at.x, at.y, at.z, false);
                // A load that was simulated falls free again; anything else stays where the
                // crane set it down.
                const int mode = mLoadPlacement == EGenericObject::kPlacePhysics
                                     ? EGenericObject::kPlacePhysics
                                     : EGenericObject::kPlaceNone;
                if (old->GetPlacementMode() != mode) old->SetPlacementMode(mode);
                old->mObjectFlags &= ~kCraneLiftedFlag;
            }
            truck->DetachObject(old);
        } else {
            // There is no object left to hand to DetachObject, so the bare identifier is taken out
            // of the truck's list.
            std::erase(truck->mAttachedIds, mHookedLoadId);
        }
    }
    mHookedLoadId = load ? load->mID : -1;
    if (!load) return;
    // Must be read before the mode is changed to kPlaceNone below, because letting go later
    // decides by it whether the load falls.
    mLoadPlacement = load->GetPlacementMode();
    mLoadFlag = load->mPhysicsActive;
    ECranePose pose;
    ComputePose(pose);
    // The offset from hook to load is kept along the world's axes and CarryLoad adds it unturned:
    // with the hook at height 300 and the load at 180 it is -120 in z, however the boom swings.
    mLoadOffset = VisVector_cl(load->mPosition.x - pose.position[kHookPart].x,
                               load->mPosition.y - pose.position[kHookPart].y,
                               load->mPosition.z - pose.position[kHookPart].z, 1.0f);
    // Makes the next CarryLoad decide afresh whether this load is long enough to be turned across
    // the boom.
    mLoadAligned = false;
    mAlignFraction = 0.0f;
    const VisVector_cl own = VisMath_cl::MatrixToEuler(load->mRotation);
    const VisVector_cl base = VisMath_cl::MatrixToEuler(pose.rotation[kBasePart]);
    // The load's rotation is kept relative to the crane's base. A load heading 50 under a base
    // heading 30 is stored as 20, and once the base has turned to 45 CarryLoad shows it at 65.
    mLoadRotation = VisMath_cl::EulerToMatrix(own.x - base.x, own.y - base.y, own.z - base.z);
    // Lifted: marked so that nothing else takes it, held where it hangs (no placement on
    // the terrain pulling it down) and carried by the truck.
    load->mObjectFlags |= kCraneLiftedFlag;
    if (load->GetPlacementMode() != EGenericObject::kPlaceNone)
        load->SetPlacementMode(EGenericObject::kPlaceNone);
    if (EVehicle* truck = GetVehicle()) truck->AttachObject(load);
}

// A zero offset asks from where the truck stands now. The const_cast only serves CanLift's
// signature, which reads the object and changes nothing in it.
bool EVehicleKindBKF::CanReachLoad(const EGenericObject& load) const {
    return CanLift(VisVector_cl(0, 0, 0, 0), const_cast<EGenericObject*>(&load));
}

bool EVehicleKindBKF::CanReachPosition(const VisVector_cl& point) const {
    return CanReach(VisVector_cl(0, 0, 0, 0), point);
}

namespace {

// The last standing-place query of any crane and its answer: the order's cursor asks the
// same question every frame while the pointer rests on a target.
struct CraneQueryCache {
    // One answer is kept, and it holds until the wished point or the target's position changes or
    // ForgetLastCraneQuery is called.
    bool valid = false;
    VisVector_cl wished, target, answer;
    bool found = false;
};
CraneQueryCache s_craneQuery;

// Exact comparison is wanted here: a resting pointer gives the same numbers again, and any
// movement at all must lead to a new search.
bool CraneSamePoint(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void EVehicleKindBKF::ForgetLastCraneQuery() {
    s_craneQuery = CraneQueryCache{};
}

// The position goes in as the wished place and comes out as the place found; when nothing is found
// it keeps the wished value.
bool EVehicleKindBKF::FindCranePosition(VisVector_cl& position, EGenericObject& target) const {
    const VisVector_cl& targetAt = target.GetLogicalPosition();
    if (s_craneQuery.valid && CraneSamePoint(s_craneQuery.wished, position) &&
        CraneSamePoint(s_craneQuery.target, targetAt)) {
        if (s_craneQuery.found) position = s_craneQuery.answer;
        return s_craneQuery.found;
    }
    s_craneQuery.valid = true;
    // Stored before the search, which overwrites position with its answer; kept afterwards, the
    // next identical question would not match.
    s_craneQuery.wished = position;
    s_craneQuery.target = targetAt;
    s_craneQuery.found = SearchCranePosition(position, target);
    s_craneQuery.answer = position;
    return s_craneQuery.found;
}

// Tries standing places at five distances from the target, first on the line from the target
// towards the wished place, then all around it. On failure position is left as it was.
bool EVehicleKindBKF::SearchCranePosition(VisVector_cl& position, EGenericObject& target) const {
    EVehicle* crane = GetVehicle();
    EScene* scene = GetScene();
    VisVector_cl above;
    if (!crane || !scene || !GetLoadPoint(1, target, above)) return false;
    // The boom has to reach 100 above the target's top, the same clearance CanLift asks for.
    above.z += 100.0f;
    const VisVector_cl wished = position;
    const VisVector_cl& at = target.GetLogicalPosition();
    float dx = wished.x - at.x, dy = wished.y - at.y;
    const float wishedDistance = std::sqrt(dx * dx + dy * dy);
    // A wished place practically on the target gives no direction and would divide by zero, so the
    // x axis is used instead.
    if (wishedDistance > 0.001f) {
        dx /= wishedDistance;
        dy /= wishedDistance;
    } else {
        dx = 1.0f, dy = 0.0f;
    }
    // A candidate on the floor that leaves the crane a free spot within 50 of it, from
    // which the boom, standing there, reaches above the target; the spot found is the
    // answer.
    const VisVector_cl& truckAt = crane->GetLogicalPosition();
    // Writes its output only on success, which lets the first loop pass position itself as the
    // output.
    auto stand = [&](float x, float y, VisVector_cl& out) {
        VisVector_cl candidate(x, y, at.z + 100.0f, 1.0f);
        candidate.z = scene->GetGrid().GetFloorHeight(candidate);
        VisVector_cl spot = candidate;
        if (!ERouteFinder::Get().FindFreePositionNear(crane, spot, 8.0f, 0)) return false;
        // Only the sideways shift counts, compared squared to save the root; the spot may lie
        // higher or lower than the candidate.
        const float sx = spot.x - candidate.x, sy = spot.y - candidate.y;
        if (sx * sx + sy * sy > 50.0f * 50.0f) return false;
        // CanReach adds this shift to the base's present place, so the reach is judged as if the
        // truck stood on the spot with its present heading.
        const VisVector_cl offset(spot.x - truckAt.x, spot.y - truckAt.y, spot.z - truckAt.z, 0.0f);
        if (!CanReach(offset, above)) return false;
        out = spot;
        out.w = 1.0f;
        return true;
    };
    // Steps of 0.15 of the telescope from a quarter while below 0.9 of it, plus the arm.
    constexpr float kFactors[] = {0.25f, 0.40f, 0.55f, 0.70f, 0.85f};
    const float telescope = GetMaxExtension();
    for (float s : kFactors) {
        // With a telescope of 400 and an arm of 200 the distances tried are 300, 360, 420, 480 and
        // 540, nearest first.
        const float r = s * telescope + mLengths[0];
        if (stand(at.x + dx * r, at.y + dy * r, position)) return true;
    }
    for (float s : kFactors) {
        // The second pass goes round the target in steps of 20 degrees at the same distances. The
        // first distance that offers any spot decides; further ones are tried only when a whole
        // ring gave none.
        const float r = s * telescope + mLengths[0];
        bool any = false;
        float bestDistance = 0.0f;
        VisVector_cl best;
        for (int degrees = -180; degrees <= 180; degrees += 20) {
            const float a = static_cast<float>(degrees) * 3.14159265f / 180.0f;
            VisVector_cl spot;
            if (!stand(at.x + std::cos(a) * r, at.y + std::sin(a) * r, spot)) continue;
            const float ex = spot.x - wished.x, ey = spot.y - wished.y;
            const float d = std::sqrt(ex * ex + ey * ey);
            // The spot nearest to the wished place wins, and of equally near ones the first stays.
            if (!any || d < bestDistance) best = spot, bestDistance = d;
            any = true;
        }
        if (!any) continue;
        // A detour of more than twice the wished distance is refused outright: if the wished place
        // is 300 from the target and the best spot is 650 away from it, the search fails without
        // trying wider rings.
        if (bestDistance > 2.0f * wishedDistance) return false;
        position = best;
        return true;
    }
    return false;
}

// Tells ground a load may be set on from things it would collide with. Only plain objects in one
// of three placement modes qualify, so vehicles, persons, houses and the crane's own truck are
// refused.
bool EVehicleKindBKF::IsRestingGround(Actor* owner, ECollisionObject* shape) const {
    auto* ground = dynamic_cast<EGenericObject*>(owner);
    if (!ground || ground == GetVehicle() || ground->GetType() != kActorObject || !shape) return false;
    const int mode = ground->GetPlacementMode();
    if (mode != EGenericObject::kPlaceAxisAligned && mode != EGenericObject::kPlaceBoxEdges &&
        mode != EGenericObject::kPlaceSampled)
        return false;
    // A surface at least one of the ground movers (any, car, truck, off-road, track, boat)
    // may pass is ground; a shape all of them are stopped by is a solid thing.
    float passable = 0.0f;
    // The factors are only summed: one mover with a factor above zero is enough to make the shape
    // ground, while six zeros make it an obstacle.
    for (int c = 0; c < 6; ++c) passable += shape->GetFactor(c);
    return passable > 0.0f;
}

// Tests the set-down place without moving the load; LowerLoad checks again when the load really
// comes down.
bool EVehicleKindBKF::CanPlaceLoadAt(const VisVector_cl& point) const {
    EGenericObject* load = GetHookedLoad();
    EScene* scene = GetScene();
    EVehicle* crane = GetVehicle();
    float bottom = 0.0f, top = 0.0f;
    if (!load || !scene || !crane || !CraneShapeSpan(*load, bottom, top)) return false;
    // The load stands with its lowest shape on the floor found from 200 above the point,
    // turned as the boom would turn it swinging from the crane toward the point.
    VisVector_cl probe = point;
    probe.z += 200.0f;
    const VisVector_cl& loadAt = load->GetLogicalPosition();
    // The load's origin is not its underside: with the floor at 50, the origin at 130 and the
    // lowest shape at 100, the origin is put at 80 so that the underside meets the floor.
    VisVector_cl placed(point.x, point.y, scene->GetGrid().GetFloorHeight(probe) + (loadAt.z - bottom), 1.0f);
    const VisVector_cl& base = crane->GetLogicalPosition();
    const float before = std::atan2(loadAt.y - base.y, loadAt.x - base.x);
    const float after = std::atan2(point.y - base.y, point.x - base.x);
    const float turn = (after - before) * 180.0f / 3.14159265f;
    // The turn stands on the left, so it is made about the world's vertical axis after the load's
    // own rotation, as a swing of the base would do it.
    const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(turn, 0.0f, 0.0f) * load->mRotation;
    ECollisionSet touched;
    ERouteFinder::Get().FindCollisions(load, placed, rotation, touched, 0, 0.0f);
    for (ECollisionObject* shape : touched) {
        Actor* owner = shape ? shape->GetOwner() : nullptr;
        if (!owner || owner == load) continue;
        // One touched shape that is not ground is enough to refuse the place; the crane's own
        // truck counts among those.
        if (!IsRestingGround(owner, shape)) return false;
    }
    return true;
}

// Mode 2 gives the point 75 above the load's top, other modes the top itself. False means the
// object has no shapes to measure.
bool EVehicleKindBKF::GetLoadPoint(int mode, EGenericObject& load, VisVector_cl& out) const {
    float bottom = 0.0f, top = 0.0f;
    if (!CraneShapeSpan(load, bottom, top)) return false;
    const VisVector_cl& at = load.GetLogicalPosition();
    out = VisVector_cl(at.x, at.y, mode == 2 ? top + 75.0f : top, 1.0f);
    return true;
}

// Takes the highest floor of nine probes, the point itself and eight around it at the given
// spacing, so that a load's edge does not sink into a rise beside its centre.
float EVehicleKindBKF::FloorAround(float size, const VisVector_cl& point) const {
    EScene* scene = GetScene();
    if (!scene) return point.z;
    // Starts below any height so that floors under zero count too.
    float highest = -FLT_MAX;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const VisVector_cl probe(point.x + i * size, point.y + j * size, point.z + 200.0f, 1.0f);
            highest = std::max(highest, scene->GetGrid().GetFloorHeight(probe));
        }
    return highest;
}

// The greater of the floor height and the top of each thing found in the square around the point.
// Only the hooked load is left out; the crane's own truck counts when the square meets it.
float EVehicleKindBKF::ObstacleTopAround(float size, const VisVector_cl& point) const {
    float height = FloorAround(size, point);
    EScene* scene = GetScene();
    if (!scene) return height;
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsInSquare(point.x, point.y, point.z, size,
                            kActorObject | kActorHouse | kActorVehicle | kActorPerson);
    // The results are copied out of the grid before they are measured, so the measuring does not
    // depend on the grid's result list staying as it is.
    std::vector<EGenericObject*> found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (auto* o = dynamic_cast<EGenericObject*>(grid.GetResult(i)); o && o->mID != mHookedLoadId)
            found.push_back(o);
    for (EGenericObject* o : found) {
        float bottom = 0.0f, top = 0.0f;
        if (CraneShapeSpan(*o, bottom, top)) height = std::max(height, top);
    }
    return height;
}

// Raises the load by one step per call and returns true when its top has reached the height, when
// the hook is fully up, or when there is nothing to lift.
bool EVehicleKindBKF::LiftLoad(float targetHeight) {
    mBlocked = false;
    EGenericObject* load = GetHookedLoad();
    if (!load) return true;
    float bottom = 0.0f, top = 0.0f;
    if (!CraneShapeSpan(*load, bottom, top)) {
        mLoadMark = 0.0f;
        mBusy = false;
        return true;
    }
    if (top >= targetHeight - 0.001f) return true;
    // At most 4 a call, and the last step is cut to fit: from a top of 100 to a target of 110 the
    // rises are 4, 4 and 2.
    const float rise = std::min(targetHeight - top, 4.0f);
    // Debris lying on the load slides off as it comes up.
    VisVector_cl raised = load->GetLogicalPosition();
    raised.z += rise;
    ECollisionSet touched;
    ERouteFinder::Get().FindCollisions(load, raised, load->mRotation, touched, 0, 0.0f);
    std::vector<EGenericObject*> loose;
    for (ECollisionObject* shape : touched) {
        Actor* owner = shape ? shape->GetOwner() : nullptr;
        // CraneIsLooseDebris has already proved by dynamic_cast that the owner is an
        // EGenericObject, which is what allows the static_cast below.
        if (owner && owner != load && CraneIsLooseDebris(owner))
            loose.push_back(static_cast<EGenericObject*>(owner));
    }
    // Physics is switched on only after the touched set has been walked to its end.
    for (EGenericObject* o : loose) o->EnablePhysics();
    MoveHook(rise);
    // Moves the load and its shapes along at once; the next call measures the top from those
    // shapes.
    CarryLoad();
    // A hook fully drawn in cannot raise the load further, so the lift ends here even if the
    // target height was not reached; waiting for it would never finish.
    if (mHookDrop >= 0.0f) {
        mBusy = false;
        return true;
    }
    mLoadMark = 0.0f;
    mBusy = true;
    return false;
}

// Does one step of swinging, telescoping and raising towards the point, and returns true when the
// load hangs over it. The point is also an output: each collision ahead raises it by 10, so the
// caller has to pass the same variable again.
bool EVehicleKindBKF::MoveLoadTo(VisVector_cl& point) {
    mBlocked = false;
    EGenericObject* load = GetHookedLoad();
    EVehicle* truck = GetVehicle();
    if (!load || !truck) return false;
    float bottom = 0.0f, top = 0.0f;
    if (!CraneShapeSpan(*load, bottom, top)) {
        ConPrintAndLog("FGRR: Target has no collisionBox!");
        return true;
    }
    const VisVector_cl at = load->GetLogicalPosition();
    // At least 1, so that the probes around a load without a radius do not all fall on one spot.
    const float size = std::max(load->mRadius, 1.0f);
    // Its bottom clears whatever stands around it by 75 before it swings far.
    const float needed = ObstacleTopAround(size, at) + 75.0f + (top - bottom);
    const float rise = top < needed ? std::min(needed - top, 4.0f) : 0.0f;
    const bool maySwing = needed - top < 50.0f || mHookDrop > -5.0f;
    // While the load may not swing, TurnTowards is not called at all, and the step counts as not
    // turned.
    const bool turned = maySwing && TurnTowards(point);
    // Out or in until the hook hangs over the point.
    ECranePose pose;
    ComputePose(pose);
    const VisVector_cl& base = pose.position[kBasePart];
    const VisVector_cl& hook = pose.position[kHookPart];
    const float want = std::hypot(point.x - base.x, point.y - base.y);
    const float have = std::hypot(hook.x - base.x, hook.y - base.y);
    // Turns a gap on the ground into telescope length. At an elevation of -60 the cosine is 0.5,
    // so a gap of 0.8 needs 1.6 of telescope. The floor of 0.2 keeps a steep boom from dividing by
    // almost nothing.
    const float slope = std::max(std::cos(mElevation * 3.14159265f / 180.0f), 0.2f);
    const float before = mExtension;
    Extend(std::clamp((want - have) / slope, -2.0f, 2.0f));
    // If the telescope did not move although a gap of 2 or more remains, it is at its end, and
    // that counts as extended; otherwise an unreachable point would keep the crane working for
    // ever.
    const bool atLimit = mExtension == before && std::fabs(want - have) >= 2.0f;
    const bool extended = std::fabs(want - have) < 2.0f || atLimit;
    bool arrived = false;
    if (turned && extended) {
        arrived = true;
        // Over the point, a boom steeper than 25 degrees is laid flatter by one degree a call
        // until the load is within 37.5 of the floor. Elevation runs negative upwards, so the
        // positive step lowers it.
        if (mElevation <= -25.0f && bottom - FloorAround(size, at) > 37.5f) {
            Elevate(1.0f);
            arrived = false;
        }
    } else if (!turned) {
        // The arm is aimed at the point while it swings. Over the point it is left to the
        // lowering above: aimed again as it runs in after each lowering, it would undo it,
        // and with the point raised over an obstacle the arm would go up and down for ever.
        const float toward = ElevationTo(point);
        // Points less than 10 degrees above the level are not aimed at; the boom keeps its
        // elevation for those.
        if (toward < -10.0f) Elevate(std::clamp(toward - mElevation, -1.0f, 1.0f));
    }
    MoveHook(rise);
    // What the load would meet at its next place.
    ComputePose(pose);
    const VisVector_cl next = CranePoint(pose.position[kHookPart] + mLoadOffset);
    const VisMatrix3x3_cl nextRotation = pose.rotation[kBasePart] * mLoadRotation;
    const float nextBottom = bottom + (next.z - at.z);
    ECollisionSet touched;
    ERouteFinder& router = ERouteFinder::Get();
    router.FindCollisions(load, next, nextRotation, touched, 0, 0.0f);
    bool soft = false, hard = false;
    std::vector<EGenericObject*> shaken;
    for (ECollisionObject* shape : touched) {
        Actor* owner = shape ? shape->GetOwner() : nullptr;
        // The truck is left out here, so swinging over it is not reported as blocked; LowerLoad
        // deals with the truck when the load comes down.
        if (!owner || owner == load || owner == truck) continue;
        auto* o = dynamic_cast<EGenericObject*>(owner);
        // Things already falling and persons count as soft contacts. Anything else is a hard one
        // only if the load does not clear its top by 2.5: over a shape ending at 100, an underside
        // at 102 collides and one at 103 passes.
        if (o && o->GetType() == kActorObject && o->mPhysicsActive) {
            shaken.push_back(o);
            soft = true;
        } else if (owner->GetType() == kActorPerson) {
            soft = true;
        } else if (nextBottom <= shape->GetBoundsMax().z + 2.5f) {
            hard = true;
        }
    }
    for (EGenericObject* o : shaken) router.UpdateObject(o);
    if (soft || hard) {
        // The step is still taken. The raised point affects only ElevationTo, which aims the boom
        // higher in later calls, as turning and telescoping look at x and y alone.
        point.z += 10.0f;
        mBlocked = true;
    }
    CarryLoad();
    mLoadMark = 0.0f;
    mBusy = !arrived;
    return arrived;
}

// Lowers the load by one step per call. True means the lowering is over, either landed or given
// up; mBlocked tells the two apart.
bool EVehicleKindBKF::LowerLoad() {
    mBlocked = false;
    EGenericObject* load = GetHookedLoad();
    EVehicle* truck = GetVehicle();
    EScene* scene = GetScene();
    if (!load || !truck || !scene) return false;
    float bottom = 0.0f, top = 0.0f;
    if (!CraneShapeSpan(*load, bottom, top)) {
        // Without shapes there is no underside to bring down to the floor, so the load is simply
        // let go where it is.
        SetHookedLoad(nullptr);
        mBusy = false;
        return true;
    }
    const VisVector_cl at = load->GetLogicalPosition();
    ERouteFinder& router = ERouteFinder::Get();
    // Whether the load, standing there, would touch something it may not rest on.
    auto meets = [&](const VisVector_cl& place, bool controllableOnly, bool& onTruck) {
        ECollisionSet touched;
        router.FindCollisions(load, place, load->mRotation, touched, 0, 0.0f);
        bool any = false;
        for (ECollisionObject* shape : touched) {
            Actor* owner = shape ? shape->GetOwner() : nullptr;
            if (!owner || owner == load || !(owner->GetType() & kCraneSolidMask)) continue;
            // The own truck is reported through onTruck and never counts as a hindrance in the
            // result, since moving the telescope out can clear it.
            if (owner == truck) {
                onTruck = true;
                continue;
            }
            // Two questions share this test: whether the final place is free of all but ground,
            // and whether a controllable vehicle or person is directly below the next step.
            if (controllableOnly) {
                const int type = owner->GetType();
                auto* o = dynamic_cast<EGenericObject*>(owner);
                if ((type == kActorVehicle || type == kActorPerson) && o && o->IsControllable()) any = true;
            } else if (!IsRestingGround(owner, shape)) {
                any = true;
            }
        }
        return any;
    };
    VisVector_cl probe = at;
    probe.z += 150.0f;
    const VisVector_cl onFloor(at.x, at.y, scene->GetGrid().GetFloorHeight(probe) + (at.z - bottom), 1.0f);
    bool onTruck = false;
    // The place on the floor is tested at each call before anything moves, so something that has
    // come to stand there stops the lowering midway. What onTruck says here is not used; it is
    // reset further down.
    if (meets(onFloor, false, onTruck)) {
        mBlocked = true;
        return true;
    }
    const float floor = FloorAround(std::max(load->mRadius, 1.0f), at);
    // Landed once its bottom is down on the floor, or once it no longer follows the hook
    // down: a vehicle stands on its wheels, above its lowest shape.
    ECranePose pose;
    ComputePose(pose);
    // CarryLoad puts the load exactly at hook plus offset, so a load found more than 2 above that
    // place is being held up by something else.
    const bool resting = at.z > pose.position[kHookPart].z + mLoadOffset.z + 2.0f;
    const bool landed = bottom <= floor + 1.0f || resting;
    // The goal is 1 above the highest floor around: with the floor at 3 and the underside at 10
    // the steps are 4 and 2, after which 4 counts as landed.
    float drop = landed ? 0.0f : std::min(bottom - (floor + 1.0f), 4.0f);
    if (!landed) {
        onTruck = false;
        const VisVector_cl lower(at.x, at.y, at.z - drop, 1.0f);
        const bool other = meets(lower, true, onTruck);
        if (onTruck) {
            // Coming down on its own truck: further out first, blocked once it cannot.
            if (GetMaxExtension() - mExtension > 1.0f) {
                Extend(2.0f);
                drop = 0.0f;
            } else {
                mBusy = false;
                mBlocked = true;
                return true;
            }
        } else if (other) {
            // A controllable unit below only makes the load wait: mBusy stays set and the next
            // call looks again, so the lowering goes on once it has moved away.
            drop = 0.0f;
        }
    }
    if (landed) {
        // Physics is switched on first; SetHookedLoad then sets the placement mode by the one the
        // load had when it was hooked.
        load->EnablePhysics();
        SetHookedLoad(nullptr);
    } else {
        MoveHook(-drop);
        CarryLoad();
    }
    mBusy = !landed;
    return landed;
}

// ---- the crane's parts and pose ----

namespace {

// The order must be that of the part indices, because Init uses the position in this list as the
// index for parts, offsets, rotations and lengths.
constexpr const char* kCranePartNames[EVehicleKindBKF::kPartCount] = {"base", "arm",  "arm2",
                                                                      "arm3", "arm4", "hook"};

// Takes a local point into the world: turned by the matrix first, then moved to the given place.
VisVector_cl CraneAt(const VisVector_cl& at, const VisMatrix3x3_cl& m, const VisVector_cl& v) {
    const VisVector_cl t = m * VisVector_cl(v.x, v.y, v.z);
    return VisVector_cl(at.x + t.x, at.y + t.y, at.z + t.z, 1.0f);
}

// The heading is turned from radians into degrees and brought into the half circle either side of
// zero, ready for AngleDifference.
float CraneHeadingDegrees(const VisVector_cl& d) {
    return NormalizeAngle180(HeadingFromVector(d) * 360.0f * (1.0f / (2.0f * 3.14159265f)));
}

// Makes a part that stands outside the scene's numbering, with identifier -1. The caller owns it
// and has to delete it; null means the child has no usable prototype.
EObject* CraneMakePart(EVehicle* vehicle, EPrototypeChild& child) {
    if (!child.ResolvePrototype() || !child.mPrototype) return nullptr;
    auto* part = new EObject(child.mPrototype, false);
    part->mID = -1;
    part->mInSceneGrid = false;
    part->mPosition = CraneAt(vehicle->mPosition, vehicle->mRotation, child.mPosition);
    part->OnAddedToScene();
    if (part->mEntity) {
        // The part's entity carries the truck's pointer and type, so whoever reads them from it
        // gets the truck and not the part.
        part->mEntity->SetUserData(vehicle);
        part->mEntity->SetUserType(vehicle->mType);
    }
    part->SetRotation(vehicle->mRotation * child.mRotation);
    return part;
}

// The length runs along the part's own x axis, the direction in which the telescope moves; without
// an entity or a valid box it is 0.
float CranePartLength(const EGenericObject* part) {
    if (!part || !part->mEntity) return 0.0f;
    const VisBoundingBox_cl box = part->mEntity->GetLocalBoundingBox();
    return box.IsValid() ? box.m_vMax.x - box.m_vMin.x : 0.0f;
}

// The crane controller of the vehicle's network copy, which holds the values last sent or
// received. Null when there is no copy, or when the copy is no vehicle with a crane.
EVehicleKindBKF* CraneNetReference(EVehicle* vehicle) {
    if (!vehicle || !vehicle->mNetCopy || vehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<EVehicleKindBKF*>(static_cast<EVehicle*>(vehicle->mNetCopy)->GetKind());
}

} // namespace

// ReleaseResources still hides the rope objects, so the ropes themselves are freed after it.
EVehicleKindBKF::~EVehicleKindBKF() {
    ReleaseResources();
    ReleaseRopes();
}

bool EVehicleKindBKF::Init() {
    if (!mVehicle || mVehicle->mWreck) return false;
    // Frees parts of an earlier run first, so Init can be called again without leaving them
    // behind.
    ReleaseResources();
    mLoadFlag = mLiftState = mReservedByte = mLoadAligned = mBusy = mBlocked = false;
    mWorkSound = 0;
    mLoadMark = 0.0f;
    mHookDrop = mElevation = mExtension = mTurn = 0.0f;
    // A state copy of a network game draws nothing of its own.
    if (!mVehicle->mIsNetCopy) CreateRopes();
    if (!mVehicle->mPrototype) return true;
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        if (!child) continue;
        const BLString name = child->mName.ToNarrow();
        for (int i = 0; i < kPartCount; ++i) {
            if (os::stricmp(name.GetText(), kCranePartNames[i]) != 0) continue;
            EObject* part = CraneMakePart(mVehicle, *child);
            if (!part) break;
            // If two children carry the same part name the later one wins, and the earlier part
            // leaves the attached list before it is deleted.
            if (mParts[i]) {
                std::erase(mAttachedObjects, mParts[i]);
                delete mParts[i];
            }
            mParts[i] = part;
            mOffsets[i] = CranePoint(child->mPosition);
            mRotations[i] = child->mRotation;
            // Only the base stands in the grid; the boom and hook would block its own loads.
            if (i == kBasePart) {
                mAttachedObjects.push_back(part);
            } else {
                // Lengths start at the arm: index 0 is the arm, 1 to 3 are the telescope sections
                // 2 to 4. The base has none.
                mLengths[i - 1] = CranePartLength(part);
                if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(part, false);
            }
            break;
        }
    }
    // Has to come after the loop, as each pivot is the difference of two parts' offsets.
    ResetPivots();
    return true;
}

// Puts the joints at rest: the arm relative to the base, the sections relative to the arm, the
// hook relative to section 2. ComputePose walks the same chain, so both have to change together.
void EVehicleKindBKF::ResetPivots() {
    mPivots[kArmPart] = CranePoint(mOffsets[kArmPart] - mOffsets[kBasePart]);
    for (int i = kArm2Part; i <= kArm4Part; ++i) mPivots[i] = CranePoint(mOffsets[i] - mOffsets[kArmPart]);
    mPivots[kHookPart] = CranePoint(mOffsets[kHookPart] - mOffsets[kArm2Part]);
}

// Stops the sound and deletes the parts; the rope objects are only hidden and stay usable. Emptied
// slots make a second call harmless.
void EVehicleKindBKF::ReleaseResources() {
    if (mWorkSound > 0) ESoundPlayer::StopSample(mWorkSound);
    mWorkSound = 0;
    for (EGenericObject*& part : mParts) {
        if (!part) continue;
        // The part leaves the attached list and the grid before it is deleted, so neither is left
        // with a pointer to it.
        std::erase(mAttachedObjects, part);
        if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(part, false);
        delete part;
        part = nullptr;
    }
    SetRopeVisible(0, false);
    SetRopeVisible(1, false);
}

void EVehicleKindBKF::OnDestroyed() {
    SetHookedLoad(nullptr);
    ReleaseResources();
    mAttachedObjects.clear();
}

// Moves the telescope by an amount, outwards when positive. Section 2 carries the hook and moves
// every time; sections 3 and 4 join in later. With sections 2 and 3 both 200 long, section 2 moves
// alone below 140, section 3 joins it up to 320, and all three move from there on.
void EVehicleKindBKF::Extend(float amount) {
    const float l2 = mLengths[1], l3 = mLengths[2];
    const float m = GetMaxExtension();
    int moved = 3;
    if (0.7f * l2 > mExtension)
        moved = 1;
    else if (mExtension < 0.7f * l2 + 0.9f * l3)
        moved = 2;
    // Never in beyond the rest, never out beyond the reach.
    amount = std::max(amount, -mExtension);
    if (moved == 3 && amount > 0.0f && mExtension + amount > m) amount = m - mExtension;
    mExtension += amount;
    for (int i = 0; i < moved; ++i) mPivots[kArm2Part + i].x += amount;
}

// Changes the boom's elevation between kMinPitch and 0, where negative is up. A step past level is
// cut to land on exactly 0: at -0.4 a step of 1 becomes 0.4. Park and IsInTransportPose compare
// with 0 and depend on that.
void EVehicleKindBKF::Elevate(float degrees) {
    float step = std::max(degrees, kMinPitch - mElevation);
    if (mElevation + step >= 0.0f) step = -mElevation;
    // Matrix and angle describe the same elevation and have to change by the same step;
    // ComputePose uses both.
    mRotations[kArmPart] = mRotations[kArmPart] * VisMath_cl::EulerToMatrix(0.0f, step, 0.0f);
    mElevation += step;
}

// Has no limit and does not wrap: mTurn counts on, so a full circle leaves it 360 higher while the
// rotation is back where it was.
void EVehicleKindBKF::Turn(float degrees) {
    mRotations[kBasePart] = mRotations[kBasePart] * VisMath_cl::EulerToMatrix(degrees, 0.0f, 0.0f);
    mTurn += degrees;
}

// The drop is 0 with the hook fully up and negative below that; the clamp ends on exactly 0, which
// callers test for.
void EVehicleKindBKF::MoveHook(float amount) {
    mHookDrop = std::clamp(mHookDrop + amount, kMinHookDrop, 0.0f);
}

// True already means less than 4 from the top, so it can come one step early: from -6 the hook
// goes to -2 and the answer is true. Park and PrepareLift therefore test for 0 themselves.
bool EVehicleKindBKF::RaiseHookStep() {
    if (mHookDrop < 0.0f) mHookDrop = std::min(0.0f, mHookDrop + 4.0f);
    return std::fabs(mHookDrop) < 4.0f;
}

// Brings the hook towards a world height by at most 4 a call; true means finished, or blocked
// because the hook is fully up and the height lies at or above it.
bool EVehicleKindBKF::MoveHookToHeight(float z) {
    mBlocked = false;
    ECranePose pose;
    ComputePose(pose);
    const float hookZ = pose.position[kHookPart].z;
    if (mHookDrop == 0.0f && z >= hookZ) {
        mBlocked = true;
        return true;
    }
    MoveHook(std::clamp(z - hookZ, -4.0f, 4.0f));
    // Judged by the gap before the step, since a gap under 4 is one the step just asked to close
    // in full.
    mBusy = std::fabs(z - hookZ) >= 4.0f;
    return !mBusy;
}

// Telescopes towards the length that would span from base to point, measured in space and less the
// arm's own length, by at most 2 a call.
bool EVehicleKindBKF::ExtendTowards(const VisVector_cl& point) {
    ECranePose pose;
    ComputePose(pose);
    const VisVector_cl d = point - pose.position[kBasePart];
    const float wanted = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - mLengths[0];
    Extend(std::clamp(wanted - mExtension, -2.0f, 2.0f));
    const float m = GetMaxExtension();
    // A point beyond the reach or nearer than the arm counts as done once the telescope is at that
    // end; waiting for equality would never finish.
    return mExtension == wanted || (wanted >= m && mExtension >= m) || (wanted <= 0.0f && mExtension <= 0.0f);
}

// The elevation that points from the base to the point, in the crane's own sign: 0 for level, -45
// for a point as high as it is far, -90 for straight above, positive for below. A point on the
// base itself gives 0.
float EVehicleKindBKF::ElevationTo(const VisVector_cl& point) const {
    ECranePose pose;
    ComputePose(pose);
    VisVector_cl d = point - pose.position[kBasePart];
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float z = len > 0.0f ? d.z / len : 0.0f;
    return std::acos(std::clamp(z, -1.0f, 1.0f)) * 57.29578f - 90.0f;
}

bool EVehicleKindBKF::ElevateTowards(const VisVector_cl& point) {
    const float difference = ElevationTo(point) - mElevation;
    Elevate(std::clamp(difference, -1.0f, 1.0f));
    // Compares the difference before the step: less than one degree is what the step was able to
    // cover.
    return std::fabs(difference) < 1.0f;
}

bool EVehicleKindBKF::TurnTowards(const VisVector_cl& point) {
    ECranePose pose;
    ComputePose(pose);
    const float heading = CraneHeadingDegrees(point - pose.position[kBasePart]);
    // Read from the pose and not from mTurn, so the truck's own heading is part of it and the turn
    // stays right when the truck stands askew.
    const float yaw = VisMath_cl::MatrixToEuler(pose.rotation[kBasePart]).x;
    const float step = std::clamp(AngleDifference(yaw, heading), -1.0f, 1.0f);
    Turn(step);
    return std::fabs(step) < 1.0f;
}

// Brings the boom over an object for hooking it on: to 100 above its top, or with the high flag to
// 220 above the truck's origin. An object without shapes counts as done at once.
bool EVehicleKindBKF::AimAtObject(EGenericObject* object, bool high) {
    mBlocked = false;
    float bottom = 0.0f, top = 0.0f;
    if (!object || !CraneShapeSpan(*object, bottom, top)) return true;
    const float height = high && mVehicle ? mVehicle->mPosition.z + 220.0f : top + 100.0f;
    const VisVector_cl& at = object->GetLogicalPosition();
    const VisVector_cl goal(at.x, at.y, height, 1.0f);
    const VisVector_cl above(at.x, at.y, height + 30.0f, 1.0f);
    // Elevate stops at level, so for a point below it ElevateTowards could never report success;
    // such a point counts as elevated.
    const bool elevated = ElevationTo(above) < 0.0f ? ElevateTowards(above) : true;
    // The results go into separate variables so that turning and telescoping run in the same call;
    // joined in one condition, the first unfinished one would hold back the others.
    const bool turned = TurnTowards(goal);
    const bool extended = ExtendTowards(goal);
    mBusy = !(elevated && turned && extended);
    return !mBusy;
}

// Folds the crane up before work: hook fully in, telescope below 0.4 of its reach and boom at
// least 40 degrees up, all moving in the same call.
bool EVehicleKindBKF::PrepareLift() {
    if (mElevation > -40.0f) Elevate(-1.0f);
    RaiseHookStep();
    Extend(-2.0f);
    mBusy = !(mHookDrop == 0.0f && mExtension < 0.4f * GetMaxExtension() && mElevation <= -40.0f);
    return !mBusy;
}

bool EVehicleKindBKF::Park() {
    if (!mVehicle) return true;
    // The point ahead is so far off that the distance between the base and the truck's origin
    // hardly changes the heading.
    const VisVector_cl ahead = CraneAt(mVehicle->mPosition, mVehicle->mRotation, VisVector_cl(4096, 0, 0));
    const bool turned = TurnTowards(ahead);
    Extend(-2.0f);
    Elevate(1.0f);
    RaiseHookStep();
    // Comparing with exactly 0 works because Extend, Elevate and the hook step all cut their last
    // step to end there.
    if (mExtension == 0.0f && turned && mElevation == 0.0f && mHookDrop == 0.0f) {
        // Sets the sections back to their rest places, removing whatever the many added steps left
        // in the pivots.
        ResetPivots();
        mBusy = false;
        return true;
    }
    mBusy = true;
    return false;
}

bool EVehicleKindBKF::IsInTransportPose() const {
    if (mExtension != 0.0f || mElevation != 0.0f || mHookDrop != 0.0f || !mVehicle) return false;
    // While the truck has this action current, the boom's direction is not asked about; folded in
    // is enough.
    if (mVehicle->IsCurrentAction("EActionFindPath")) return true;
    ECranePose pose;
    ComputePose(pose);
    const VisVector_cl ahead = CraneAt(mVehicle->mPosition, mVehicle->mRotation, VisVector_cl(4096, 0, 0));
    const float heading = CraneHeadingDegrees(ahead - pose.position[kBasePart]);
    // One degree of tolerance, to match TurnTowards, which reports done once less than a degree is
    // left.
    return std::fabs(AngleDifference(VisMath_cl::MatrixToEuler(pose.rotation[kBasePart]).x, heading)) <= 1.0f;
}

// The ground distance covered by the arm alone raised by 60 degrees, which is half its length: 100
// for an arm of 200.
float EVehicleKindBKF::GetMinReach() const {
    const VisVector_cl v = VisMath_cl::EulerToMatrix(0.0f, -60.0f, 0.0f) * VisVector_cl(mLengths[0], 0, 0);
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Tells whether the point could be served from the base's present place moved by the offset: not
// steeper than the boom can rise, and at a ground distance between the least reach and arm plus
// full telescope.
bool EVehicleKindBKF::CanReach(const VisVector_cl& offset, const VisVector_cl& point) const {
    if (!mVehicle) return false;
    ECranePose pose;
    ComputePose(pose);
    const VisVector_cl from = CranePoint(pose.position[kBasePart] + offset);
    const VisVector_cl d = point - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float pitch = std::acos(std::clamp(len > 0.0f ? d.z / len : 0.0f, -1.0f, 1.0f)) * 57.29578f - 90.0f;
    if (pitch < kMinPitch) return false;
    const float ground = std::sqrt(d.x * d.x + d.y * d.y);
    return ground >= GetMinReach() && ground <= mLengths[0] + GetMaxExtension();
}

// Asks for the point 100 above the object's top, which is also where AimAtObject brings the boom
// when the high flag is off.
bool EVehicleKindBKF::CanLift(const VisVector_cl& offset, EGenericObject* object) const {
    float bottom = 0.0f, top = 0.0f;
    if (!object || !CraneShapeSpan(*object, bottom, top)) return false;
    const VisVector_cl& at = object->GetLogicalPosition();
    return CanReach(offset, VisVector_cl(at.x, at.y, top + 100.0f, 1.0f));
}

// Gives the height above the object for one stage of the work, chosen by kind. Kinds 0 to 2 are
// measured from its shapes and fail without any; an unknown kind fails too.
bool EVehicleKindBKF::GetHookTarget(int kind, EGenericObject* object, VisVector_cl& out) const {
    if (!object) return false;
    float bottom = 0.0f, top = 0.0f;
    const bool shaped = CraneShapeSpan(*object, bottom, top);
    if (!shaped && kind != 3 && kind != 4) return false;
    const VisVector_cl& at = object->GetLogicalPosition();
    float z = 0.0f;
    switch (kind) {
        // Leaves room for the object's own height again plus 100: shapes from 100 to 160 give 320.
        case 0: z = top + (top - bottom) + 100.0f; break;
        case 1: z = top; break;
        case 2: z = top + 75.0f; break;
        // The height at which the load's top leaves its underside 75 above everything around: a
        // drop height of 50 and a load 60 tall give 185.
        case 3: z = GetDropHeight(object->mRadius, at) + (top - bottom) + 75.0f; break;
        case 4: {
            ECranePose pose;
            ComputePose(pose);
            // The hook height at which the load's underside is 2 above what lies below. With the
            // hook at 300, the underside at 180 and a drop height of 50 it is 172.
            z = GetDropHeight(object->mRadius, at) + (pose.position[kHookPart].z - bottom) + 2.0f;
            break;
        }
        default: return false;
    }
    out = VisVector_cl(at.x, at.y, z, 1.0f);
    return true;
}

// As FloorAround but with 25 probes half a radius apart, which finds narrower rises under the
// load.
float EVehicleKindBKF::GroundHeightAround(float radius, const VisVector_cl& point) const {
    EScene* scene = GetScene();
    if (!scene) return point.z;
    constexpr float kSteps[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    float highest = -FLT_MAX;
    for (float i : kSteps)
        for (float j : kSteps) {
            const VisVector_cl probe(point.x + i * radius, point.y + j * radius, point.z + 200.0f, 1.0f);
            highest = std::max(highest, scene->GetGrid().GetFloorHeight(probe));
        }
    return highest;
}

// What the load would come down on: the highest ground around, or the top of the highest thing
// found in the square, the hooked load itself left out.
float EVehicleKindBKF::GetDropHeight(float radius, const VisVector_cl& point) const {
    float height = GroundHeightAround(radius, point);
    EScene* scene = GetScene();
    if (!scene) return height;
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsInSquare(point.x, point.y, point.z, radius, 30);
    std::vector<EGenericObject*> found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (auto* o = dynamic_cast<EGenericObject*>(grid.GetResult(i)); o && o->mID != mHookedLoadId)
            found.push_back(o);
    for (EGenericObject* o : found) {
        float bottom = 0.0f, top = 0.0f;
        if (CraneShapeSpan(*o, bottom, top)) height = std::max(height, top);
    }
    return height;
}

// FLT_MAX stands for an object without shapes, so the result needs testing before it is used as a
// height.
float EVehicleKindBKF::ShapeBottom(const EGenericObject& object) {
    float bottom = FLT_MAX, top = 0.0f;
    return CraneShapeSpan(object, bottom, top) ? bottom : FLT_MAX;
}

// Works the world place of each part out from the truck and the four pose values, following the
// chain base, arm, sections, hook. It changes nothing in the crane, so the step methods call it as
// often as they need; without a vehicle the pose stays at its defaults.
void EVehicleKindBKF::ComputePose(ECranePose& pose) const {
    pose = ECranePose{};
    if (!mVehicle) return;
    // While the truck nods, the shown entity's rotation is used, so that the crane leans with the
    // body that is drawn.
    const VisMatrix3x3_cl r = mVehicle->mNodding && mVehicle->mEntity ? mVehicle->mEntity->GetRotationMatrix()
                                                                      : mVehicle->mRotation;
    const VisMatrix3x3_cl base = r * mRotations[kBasePart];
    const VisMatrix3x3_cl boom = base * mRotations[kArmPart];
    pose.position[kBasePart] = CraneAt(mVehicle->mPosition, r, mOffsets[kBasePart]);
    pose.rotation[kBasePart] = base;
    pose.position[kArmPart] = CraneAt(pose.position[kBasePart], base, mPivots[kArmPart]);
    for (int i = kArmPart; i <= kArm4Part; ++i) {
        // The sections share the boom's rotation and are placed from the arm's pivot; only their x
        // in mPivots tells how far they are out.
        if (i > kArmPart) pose.position[i] = CraneAt(pose.position[kArmPart], boom, mPivots[i]);
        pose.rotation[i] = boom;
    }
    // The hook hangs from the tip of section 2, drawn in as the boom rises.
    VisVector_cl tip = mPivots[kHookPart];
    // At an elevation of -60 the tip is drawn in by 40. PlaceCrane uses the same formula for the
    // ropes.
    tip.x -= std::fabs(mElevation) / 1.5f;
    VisVector_cl hook = CraneAt(pose.position[kArm2Part], boom, tip);
    // The drop is taken off the world height and not along the boom, so the hook hangs straight
    // down at any elevation.
    hook.z += mHookDrop;
    pose.position[kHookPart] = hook;
    // Only the heading is kept, so the hook stays upright while the boom rises or the truck leans.
    const float yaw = VisMath_cl::MatrixToEuler(boom * mRotations[kHookPart]).x;
    pose.rotation[kHookPart] = VisMath_cl::EulerToMatrix(yaw, 0.0f, 0.0f);
}

void EVehicleKindBKF::SetRopeVisible(int index, bool on) {
    if (index < 0 || index > 1) return;
    // The flag is kept even when there is no rope object, as on a network copy, for which Init
    // makes none.
    mRopeVisible[index] = on;
    if (mRopeObjects[index]) {
        mRopeObjects[index]->SetVisibleBitmask(on ? 0xFFFFFFFFu : 0u);
        mRopeObjects[index]->SetOrder(8, -1998);
    }
}

void EVehicleKindBKF::CreateRopes() {
    // Lets go of earlier ropes first, so that creating them again does not lose references.
    ReleaseRopes();
    for (int i = 0; i < 2; ++i) {
        VisMBVertexDescriptor_t desc;
        // The offsets must match what DrawRope copies in: position at 0, texture coordinates at
        // 12, colour at 20, next vertex at 24.
        desc.m_iStride = kCraneRopeVertexBytes;
        desc.m_iPosOfs = 0;
        desc.m_iTexCoordOfs[0] = 12;
        desc.m_iColorOfs = 20;
        mRopeMeshes[i] = new VisMeshBuffer_cl(desc, 4, MB_PRIMTYPE_TRISTRIP);
        // The reference held here is given back by ReleaseRopes.
        mRopeMeshes[i]->AddRef();
        // Both ropes share one technique, made with the first of them.
        if (!mRopeTechnique) {
            mRopeTechnique = Vision::Shaders.CreateTechnique("InitialPass_Diff");
            if (mRopeTechnique) mRopeTechnique->AddRef();
        }
        mRopeMeshes[i]->SetDefaultTechnique(mRopeTechnique);
        mRopeObjects[i] = new VisMeshBufferObject_cl(mRopeMeshes[i]);
        mRopeObjects[i]->SetOrder(8, -1998);
        mRopeObjects[i]->SetVisibleBitmask(0);
    }
}

void EVehicleKindBKF::ReleaseRopes() {
    for (int i = 0; i < 2; ++i) {
        // The object goes before the mesh buffer it draws from.
        delete mRopeObjects[i];
        mRopeObjects[i] = nullptr;
        if (mRopeMeshes[i]) mRopeMeshes[i]->Release();
        mRopeMeshes[i] = nullptr;
    }
    if (mRopeTechnique) mRopeTechnique->Release();
    mRopeTechnique = nullptr;
}

// Rebuilds one rope as a strip of four vertices from its top down to the hook's height. The end
// points are noted even if the rope is then hidden because the hook is fully up.
void EVehicleKindBKF::DrawRope(int index, const VisVector_cl& top, float hookZ) {
    mRopeTops[index] = top;
    mRopeBottoms[index] = VisVector_cl(top.x, top.y, hookZ, 1.0f);
    if (mHookDrop == 0.0f) {
        SetRopeVisible(index, false);
        return;
    }
    VisMeshBuffer_cl* mesh = mRopeMeshes[index];
    if (mesh) {
        // A dark strip 3 wide, turned across the view from the camera.
        const VisContextCamera_cl* camera = Vision::GetMainCamera();
        const VisVector_cl eye = camera ? camera->GetPosition() : VisVector_cl(0, 0, 0, 1);
        const VisVector_cl along = mRopeBottoms[index] - top;
        // The cross product of view and rope is at right angles to both, so the strip shows its
        // full width to the camera.
        VisVector_cl side = (top - eye).Cross(along);
        // Looking straight along the rope, or a rope without length, gives a zero vector that
        // cannot be normalized; the x axis serves then.
        if (side.GetLength() > 1e-6f)
            side.Normalize();
        else
            side = VisVector_cl(1, 0, 0, 0);
        side.w = 0.0f;
        if (auto* out = static_cast<uint8_t*>(mesh->LockVertices())) {
            // Ordered left and right at the top, then left and right at the bottom, as a triangle
            // strip needs them to form one rectangle.
            const VisVector_cl corners[4] = {top - side * 1.5f, top + side * 1.5f,
                                             mRopeBottoms[index] - side * 1.5f,
                                             mRopeBottoms[index] + side * 1.5f};
            const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            const uint8_t grey[4] = {10, 10, 10, 255};
            for (int i = 0; i < 4; ++i) {
                const float values[5] = {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1]};
                // The five floats fill the first 20 bytes, and the colour follows directly behind
                // them.
                std::memcpy(out, values, sizeof(values));
                std::memcpy(out + 20, grey, 4);
                out += kCraneRopeVertexBytes;
            }
            mesh->UnLockVertices();
        }
    }
    SetRopeVisible(index, true);
}

// Brings parts, ropes and load to the present pose; missing parts are skipped. It moves none of
// the pose values, so calling it more than once per update does no harm to them.
void EVehicleKindBKF::PlaceCrane() {
    ECranePose pose;
    ComputePose(pose);
    for (int i = 0; i < kPartCount; ++i)
        if (mParts[i]) mParts[i]->SetTransform(pose.position[i], pose.rotation[i]);
    // The ropes run from 8 before and 7 behind the hook's pivot on section 2, from 40
    // above it down to the hook.
    const VisMatrix3x3_cl& boom = pose.rotation[kArm2Part];
    for (int i = 0; i < 2; ++i) {
        VisVector_cl anchor = mPivots[kHookPart];
        // Has to stay the same as the draw-in in ComputePose, or the ropes would part from the
        // hook as the boom rises.
        anchor.x -= std::fabs(mElevation) / 1.5f;
        anchor.x += i == 0 ? -8.0f : 7.0f;
        VisVector_cl top = CraneAt(pose.position[kArm2Part], boom, anchor);
        top.z += 40.0f;
        DrawRope(i, top, pose.position[kHookPart].z);
    }
    CarryLoad();
}

// Puts the load where the present pose holds it. A load the scene no longer has is forgotten here,
// which also takes it off the truck's list.
void EVehicleKindBKF::CarryLoad() {
    if (mHookedLoadId < 0) return;
    EGenericObject* load = GetHookedLoad();
    if (!load) {
        SetHookedLoad(nullptr);
        return;
    }
    if (!mLoadAligned) {
        const float a = load->mBoxMax.x - load->mBoxMin.x, b = load->mBoxMax.y - load->mBoxMin.y;
        // A box 400 by 150 is turned to -90 degrees and one 150 by 400 to 0, so the long side lies
        // across the boom. A box 350 by 280 stays as it was hooked: its sides differ by less than
        // 100 and the second is not over 300.
        if ((std::fabs(a - b) > 100.0f && a > 300.0f) || b > 300.0f) {
            // A long load swings across the boom so that it hangs balanced.
            mAlignFrom = VisQuaternion_cl(mLoadRotation);
            mAlignTo =
                a < b ? VisQuaternion_cl() : VisQuaternion_cl(VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f));
            // The fraction is what remains of the turn. It falls by 0.01 a call, so the turn takes
            // about a hundred calls, whichever method makes them.
            mAlignFraction = 1.0f;
        }
        mLoadAligned = true;
    }
    if (mAlignFraction > 0.0f) {
        mLoadRotation = VisQuaternion_cl::Slerp(mAlignFrom, mAlignTo, 1.0f - mAlignFraction).ToMatrix();
        mAlignFraction = std::max(0.0f, mAlignFraction - 0.01f);
        // Sets the end rotation itself, so that no rest of the interpolation stays in it.
        if (mAlignFraction <= 0.0f) mLoadRotation = mAlignTo.ToMatrix();
    }
    ECranePose pose;
    ComputePose(pose);
    const VisVector_cl to = CranePoint(pose.position[kHookPart] + mLoadOffset);
    const VisMatrix3x3_cl turned = pose.rotation[kBasePart] * mLoadRotation;
    const VisVector_cl& from = load->GetLogicalPosition();
    // Must be worked out before SetTransform, because from refers to the load's own position and
    // would then already show the new place.
    const bool moved = from.x != to.x || from.y != to.y || from.z != to.z || mAlignFraction > 0.0f;
    load->SetTransform(to, turned);
    // Without a placement an object stands at its height offset: held there, it hangs where
    // the hook has it.
    if (load->GetPlacementMode() == EGenericObject::kPlaceNone) load->mHeightOffset = to.z;
    // Its shapes go with it: the load steps measure them, and others' paths meet the load
    // where it hangs (a vehicle's transform leaves them to its own movement).
    if (moved) ERouteFinder::Get().UpdateObject(load);
}

bool EVehicleKindBKF::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    // The loop is started once and its handle kept; a handle of 0 or less means none is running.
    if (mBusy && mWorkSound <= 0) {
        mWorkSound = ESoundPlayer::PlaySample3d(BLWString(kWorkSound), mVehicle->mPosition.x,
                                                mVehicle->mPosition.y, mVehicle->mPosition.z, true);
    } else if (!mBusy && mWorkSound > 0) {
        ESoundPlayer::StopSample(mWorkSound);
        mWorkSound = 0;
    }
    // Placed before parking below, so a parking step becomes visible with the next placement.
    PlaceCrane();
    // Without orders a crane holding a load stays as it is and falls silent, while an empty one
    // folds itself up step by step.
    if (GetHookedLoad()) {
        if (!mVehicle->HasActions()) mBusy = false;
    } else if (!mVehicle->HasActions()) {
        Park();
    }
    return true;
}

bool EVehicleKindBKF::UpdateOnClient() {
    // A client only shows the pose it was sent: it starts no sound and does not park by itself.
    if (mVehicle && !mVehicle->mWreck) PlaceCrane();
    return true;
}

// Places the crane again when the truck's children are moved, without doing any work step.
bool EVehicleKindBKF::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    PlaceCrane();
    return true;
}

// ---- the crane's stored and network forms ----

bool EVehicleKindBKF::SerializeTo(EArchive& archive) {
    // ReadStoredForm takes the fields in this same order without any names between them, so a
    // change here needs the same change there.
    for (int i : {kArmPart, kArm2Part, kArm3Part, kArm4Part, kBasePart}) archive.Write(mRotations[i]);
    archive.Write(mTurn);
    archive.Write(mRotations[kHookPart]);
    archive.Write(mHookDrop);
    archive.Write(mElevation);
    archive.Write(mExtension);
    // Only x is stored for the sections, as Extend changes nothing else in their pivots; the rest
    // comes from Init.
    for (int i : {kArm2Part, kArm3Part, kArm4Part}) archive.Write(mPivots[i].x);
    archive.Write(mLiftState);
    // A load that has left the scene is stored as none, so that a loaded game does not look for
    // it.
    archive.Write(GetHookedLoad() ? mHookedLoadId : int32_t(-1));
    archive.Write(mReservedByte);
    archive.Write(mLoadFlag);
    archive.Write(mBusy);
    // A running loop is stored as 1, not as its handle: the handle is this run's own.
    archive.Write(mWorkSound > 0 ? int32_t(1) : int32_t(0));
    archive.Write(mLoadPlacement);
    archive.Write(mLoadRotation);
    archive.Write(mLoadOffset);
    archive.Write(mLoadMark);
    archive.Write(mBlocked);
    archive.Write(mLoadAligned);
    for (const VisQuaternion_cl& rotation : {mAlignFrom, mAlignTo}) {
        // The form follows the archive's version, so an archive of an older version gets matrices,
        // which ReadAlignRotation expects there.
        if (archive.GetVersion() >= kAlignQuaternionVersion)
            archive.Write(rotation);
        else
            archive.Write(rotation.ToMatrix());
    }
    archive.Write(mAlignFraction);
    return true;
}

bool EVehicleKindBKF::SerializeFrom(EArchive& archive) {
    // The result is returned only at the end: the limits below are applied after a failed read
    // too, since part of the fields may have been filled by then.
    const bool read = ReadStoredForm(archive);
    // Whatever a damaged file held, the pose stays within the crane's limits and the sound
    // of the saving game (gone with it) is not taken for one of ours: the update starts a
    // new one while busy.
    mHookDrop = std::isfinite(mHookDrop) ? std::clamp(mHookDrop, kMinHookDrop, 0.0f) : 0.0f;
    mElevation = std::isfinite(mElevation) ? std::clamp(mElevation, kMinPitch, 0.0f) : 0.0f;
    mExtension = std::isfinite(mExtension) ? std::max(mExtension, 0.0f) : 0.0f;
    mAlignFraction = std::isfinite(mAlignFraction) ? std::clamp(mAlignFraction, 0.0f, 1.0f) : 0.0f;
    mLoadOffset.w = 1.0f;
    mWorkSound = 0;
    return read;
}

namespace {

// The long load's turn ends are quaternions; older saves hold them as matrices.
bool ReadAlignRotation(EArchive& archive, VisQuaternion_cl& rotation) {
    // Both forms are read into a quaternion, so CarryLoad need not know which one the save held.
    if (archive.GetVersion() >= EVehicleKindBKF::kAlignQuaternionVersion) {
        if (archive.Read(rotation) <= 0) return false;
    } else {
        VisMatrix3x3_cl matrix;
        if (archive.Read(matrix) <= 0) return false;
        rotation = VisQuaternion_cl(matrix);
    }
    // A damaged file's rotation turns nothing rather than scaling the load.
    const float length = std::sqrt(rotation.Dot(rotation));
    // A length near zero or not finite cannot be normalized and is replaced by no rotation.
    if (!std::isfinite(length) || length < 1e-6f)
        rotation = VisQuaternion_cl();
    else
        rotation.Normalize();
    return true;
}

} // namespace

// Stops at the first value that cannot be read and reports false; what was read before stays in
// the fields.
bool EVehicleKindBKF::ReadStoredForm(EArchive& archive) {
    for (int i : {kArmPart, kArm2Part, kArm3Part, kArm4Part, kBasePart})
        if (archive.Read(mRotations[i]) <= 0) return false;
    if (archive.Read(mTurn) <= 0 || archive.Read(mRotations[kHookPart]) <= 0 ||
        archive.Read(mHookDrop) <= 0 || archive.Read(mElevation) <= 0 || archive.Read(mExtension) <= 0)
        return false;
    for (int i : {kArm2Part, kArm3Part, kArm4Part})
        if (archive.Read(mPivots[i].x) <= 0) return false;
    int32_t loadId = -1;
    if (archive.Read(mLiftState) <= 0 || archive.Read(loadId) <= 0) return false;
    // Any negative number means no load; the rest of the class tests for values below 0.
    mHookedLoadId = loadId < 0 ? -1 : loadId;
    return archive.Read(mReservedByte) > 0 && archive.Read(mLoadFlag) > 0 && archive.Read(mBusy) > 0 &&
           archive.Read(mWorkSound) > 0 && archive.Read(mLoadPlacement) > 0 &&
           archive.Read(mLoadRotation) > 0 && archive.Read(mLoadOffset) > 0 && archive.Read(mLoadMark) > 0 &&
           archive.Read(mBlocked) > 0 && archive.Read(mLoadAligned) > 0 &&
           ReadAlignRotation(archive, mAlignFrom) && ReadAlignRotation(archive, mAlignTo) &&
           archive.Read(mAlignFraction) > 0;
}

// Mode 0 writes nothing and only tells what has changed: 2 for the load, 1 for the pose alone, 0
// for neither. Other modes write the changes and return whether there were any.
int EVehicleKindBKF::WriteNetState(EArchive& archive, int mode) {
    EVehicleKindBKF* ref = CraneNetReference(mVehicle);
    const int32_t load = GetHookedLoad() ? mHookedLoadId : -1;
    const int32_t lastLoad = ref ? ref->mHookedLoadId : -1;
    // Without a network copy the comparison is with a crane at rest and no load, so each value
    // that differs from that is sent.
    const float last[4] = {ref ? ref->mElevation : 0.0f, ref ? ref->mTurn : 0.0f,
                           ref ? ref->mExtension : 0.0f, ref ? ref->mHookDrop : 0.0f};
    const float now[4] = {mElevation, mTurn, mExtension, mHookDrop};
    if (mode == 0) {
        if (load != lastLoad) return 2;
        for (int i = 0; i < 4; ++i)
            if (now[i] != last[i]) return 1;
        return 0;
    }
    bool any = false;
    // A mark goes ahead of each value, which follows only when the mark is true. If only the turn
    // went from 10 to 11, the stream holds false, false, true, 11, false, false.
    archive.Write(load != lastLoad);
    CountObjectUpdate(load != lastLoad);
    if (load != lastLoad) {
        archive.Write(load);
        // The copy takes over what was written, so the next call compares with what was sent and
        // not with an older state.
        if (ref) ref->mHookedLoadId = load;
        any = true;
    }
    float* refs[4] = {ref ? &ref->mElevation : nullptr, ref ? &ref->mTurn : nullptr,
                      ref ? &ref->mExtension : nullptr, ref ? &ref->mHookDrop : nullptr};
    for (int i = 0; i < 4; ++i) {
        const bool changed = now[i] != last[i];
        archive.Write(changed);
        CountObjectUpdate(changed);
        if (!changed) continue;
        archive.Write(now[i]);
        if (refs[i]) *refs[i] = now[i];
        any = true;
    }
    if (any && mVehicle) mVehicle->mNetWaitCount = 0;
    return any ? 1 : 0;
}

// Reads what WriteNetState wrote, in the same order: load, elevation, turn, extension, hook drop.
void EVehicleKindBKF::ReadNetState(EArchive& archive) {
    auto changed = [&] { return ReadChangedMark(archive); };
    if (changed()) {
        int32_t id = -1;
        archive.Read(id);
        EScene* scene = GetScene();
        // An identifier read from a damaged archive is not used, so the present load stays on the
        // hook.
        if (!archive.IsDamaged()) SetHookedLoad(id >= 0 && scene ? scene->FindObject(id) : nullptr);
    }
    EVehicleKindBKF* ref = CraneNetReference(mVehicle);
    // The shown pose first reaches the value received last, then the new one is kept.
    float* received[4] = {ref ? &ref->mElevation : nullptr, ref ? &ref->mTurn : nullptr,
                          ref ? &ref->mExtension : nullptr, ref ? &ref->mHookDrop : nullptr};
    for (int i = 0; i < 4; ++i) {
        // With 10 received last for the turn and 12 arriving now, the crane is brought to 10 and
        // 12 is kept, towards which InterpolateNetState then moves it. Without a copy the target
        // is the present value and this step changes nothing.
        const float target = received[i] ? *received[i]
                                         : (i == 0   ? mElevation
                                            : i == 1 ? mTurn
                                            : i == 2 ? mExtension
                                                     : mHookDrop);
        // Applied as differences through the step methods, so that rotations, pivots and limits
        // follow along; setting the numbers alone would leave the parts where they were.
        if (i == 0) Elevate(target - mElevation);
        if (i == 1) Turn(target - mTurn);
        if (i == 2) Extend(target - mExtension);
        if (i == 3) mHookDrop = std::clamp(target, kMinHookDrop, 0.0f);
        if (!changed()) continue;
        float value = 0.0f;
        archive.Read(value);
        if (archive.IsDamaged()) continue;
        // With a copy the new value is only kept as the next target; without one it is applied at
        // once.
        if (received[i]) {
            *received[i] = value;
        } else if (i == 0) {
            Elevate(value - mElevation);
        } else if (i == 1) {
            Turn(value - mTurn);
        } else if (i == 2) {
            Extend(value - mExtension);
        } else {
            mHookDrop = std::clamp(value, kMinHookDrop, 0.0f);
        }
    }
}

// Moves the shown pose between updates towards the values kept in the network copy. Each
// interpolated value has the present one taken off, as the step methods expect a change and not a
// goal.
void EVehicleKindBKF::InterpolateNetState() {
    EVehicleKindBKF* ref = CraneNetReference(mVehicle);
    Game* game = Game::Current();
    if (!ref || !game) return;
    Elevate(game->InterpolateTick(mElevation, ref->mElevation) - mElevation);
    Turn(game->InterpolateTick(mTurn, ref->mTurn) - mTurn);
    Extend(game->InterpolateTick(mExtension, ref->mExtension) - mExtension);
    mHookDrop = std::clamp(game->InterpolateTick(mHookDrop, ref->mHookDrop), kMinHookDrop, 0.0f);
}
