#include "Game/vehicles/kinds/EVehicleKindCrane.h"

#include "Game/actions/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cmath>

// ---- the crane's hook ----

EGenericObject* EVehicleKindBKF::GetHookedLoad() const {
    EScene* scene = GetScene();
    return scene && mHookedLoadId >= 0 ? scene->FindObject(mHookedLoadId) : nullptr;
}

void EVehicleKindBKF::OnLoaded() {
    EVehicle* truck = GetVehicle();
    if (truck && mHookedLoadId < 0 && !truck->mAttachedIds.empty())
        mHookedLoadId = truck->mAttachedIds.front();
}

void EVehicleKindBKF::SetHookedLoad(EGenericObject* load) {
    // The load hangs on the truck as an attached object, which is what the drop order
    // and the return home look for; a load the scene has lost leaves only its identifier.
    if (EVehicle* truck = GetVehicle(); truck && mHookedLoadId >= 0) {
        if (EGenericObject* old = GetHookedLoad())
            truck->DetachObject(old);
        else
            std::erase(truck->mAttachedIds, mHookedLoadId);
    }
    mHookedLoadId = load ? load->mID : -1;
    if (EVehicle* truck = GetVehicle(); truck && load) truck->AttachObject(load);
}

bool EVehicleKindBKF::CanReachLoad(const EGenericObject& load) const {
    return CanReachPosition(load.GetLogicalPosition());
}

bool EVehicleKindBKF::CanReachPosition(const VisVector_cl& point) const {
    const EVehicle* crane = GetVehicle();
    if (!crane) return false;
    const VisVector_cl& at = crane->GetLogicalPosition();
    const float dx = point.x - at.x, dy = point.y - at.y;
    return std::sqrt(dx * dx + dy * dy) <= kReach;
}

bool EVehicleKindBKF::ReachesFrom(const VisVector_cl& base, const VisVector_cl& point) {
    const float dx = point.x - base.x, dy = point.y - base.y;
    const float ground = std::sqrt(dx * dx + dy * dy);
    if (ground > kReach) return false;
    constexpr float kSteepestDown = 60.0f * 3.14159265f / 180.0f;
    return std::atan2(base.z - point.z, ground) <= kSteepestDown;
}

namespace {

// The last standing-place query of any crane and its answer: the order's cursor asks the
// same question every frame while the pointer rests on a target.
struct CraneQueryCache {
    bool valid = false;
    VisVector_cl wished, target, answer;
    bool found = false;
};
CraneQueryCache s_craneQuery;

bool CraneSamePoint(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void EVehicleKindBKF::ForgetLastCraneQuery() {
    s_craneQuery = CraneQueryCache{};
}

bool EVehicleKindBKF::FindCranePosition(VisVector_cl& position, EGenericObject& target) const {
    const VisVector_cl& targetAt = target.GetLogicalPosition();
    if (s_craneQuery.valid && CraneSamePoint(s_craneQuery.wished, position) &&
        CraneSamePoint(s_craneQuery.target, targetAt)) {
        if (s_craneQuery.found) position = s_craneQuery.answer;
        return s_craneQuery.found;
    }
    s_craneQuery.valid = true;
    s_craneQuery.wished = position;
    s_craneQuery.target = targetAt;
    s_craneQuery.found = SearchCranePosition(position, target);
    s_craneQuery.answer = position;
    return s_craneQuery.found;
}

bool EVehicleKindBKF::SearchCranePosition(VisVector_cl& position, EGenericObject& target) const {
    EVehicle* crane = GetVehicle();
    EScene* scene = GetScene();
    VisVector_cl above;
    if (!crane || !scene || !GetLoadPoint(1, target, above)) return false;
    above.z += 100.0f;
    const VisVector_cl wished = position;
    const VisVector_cl& at = target.GetLogicalPosition();
    float dx = wished.x - at.x, dy = wished.y - at.y;
    const float wishedDistance = std::sqrt(dx * dx + dy * dy);
    if (wishedDistance > 0.001f) {
        dx /= wishedDistance;
        dy /= wishedDistance;
    } else {
        dx = 1.0f, dy = 0.0f;
    }
    // A candidate on the floor that leaves the crane a free spot within 50 of it and
    // reaches above the target; the spot found is the answer.
    auto stand = [&](float x, float y, VisVector_cl& out) {
        VisVector_cl candidate(x, y, at.z + 100.0f, 1.0f);
        candidate.z = scene->GetGrid().GetFloorHeight(candidate);
        VisVector_cl spot = candidate;
        if (!ERouteFinder::Get().FindFreePositionNear(crane, spot, 8.0f, 0)) return false;
        const float sx = spot.x - candidate.x, sy = spot.y - candidate.y;
        if (sx * sx + sy * sy > 50.0f * 50.0f || !ReachesFrom(spot, above)) return false;
        out = spot;
        out.w = 1.0f;
        return true;
    };
    // Steps of 0.15 from a quarter of the reach while below 0.9 of it.
    constexpr float kFactors[] = {0.25f, 0.40f, 0.55f, 0.70f, 0.85f};
    for (float s : kFactors) {
        const float r = s * kReach;
        if (stand(at.x + dx * r, at.y + dy * r, position)) return true;
    }
    for (float s : kFactors) {
        const float r = s * kReach;
        bool any = false;
        float bestDistance = 0.0f;
        VisVector_cl best;
        for (int degrees = -180; degrees <= 180; degrees += 20) {
            const float a = static_cast<float>(degrees) * 3.14159265f / 180.0f;
            VisVector_cl spot;
            if (!stand(at.x + std::cos(a) * r, at.y + std::sin(a) * r, spot)) continue;
            const float ex = spot.x - wished.x, ey = spot.y - wished.y;
            const float d = std::sqrt(ex * ex + ey * ey);
            if (!any || d < bestDistance) best = spot, bestDistance = d;
            any = true;
        }
        if (!any) continue;
        if (bestDistance > 2.0f * wishedDistance) return false;
        position = best;
        return true;
    }
    return false;
}

bool EVehicleKindBKF::CanPlaceLoadAt(const VisVector_cl& point) const {
    EGenericObject* load = GetHookedLoad();
    EScene* scene = GetScene();
    EVehicle* crane = GetVehicle();
    if (!load || !scene || !crane) return false;
    ERouteFinder& router = ERouteFinder::Get();
    const int count = router.GetObjectShapeCount(load);
    bool any = false;
    float bottom = 0.0f;
    for (int i = 0; i < count; ++i) {
        ECollisionObject* shape = router.GetObjectShapeAt(load, i);
        if (!shape) continue;
        const float z = shape->GetBoundsMin().z;
        bottom = any ? std::min(bottom, z) : z;
        any = true;
    }
    if (!any) return false;
    // The load stands with its lowest shape on the floor found from 200 above the point,
    // turned as the boom would turn it swinging from the crane toward the point.
    VisVector_cl probe = point;
    probe.z += 200.0f;
    const VisVector_cl& loadAt = load->GetLogicalPosition();
    VisVector_cl placed(point.x, point.y, scene->GetGrid().GetFloorHeight(probe) + (loadAt.z - bottom), 1.0f);
    const VisVector_cl& base = crane->GetLogicalPosition();
    const float before = std::atan2(loadAt.y - base.y, loadAt.x - base.x);
    const float after = std::atan2(point.y - base.y, point.x - base.x);
    const float turn = (after - before) * 180.0f / 3.14159265f;
    const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(turn, 0.0f, 0.0f) * load->mRotation;
    ECollisionSet touched;
    router.FindCollisions(load, placed, rotation, touched, 0, 0.0f);
    for (ECollisionObject* shape : touched) {
        Actor* owner = shape ? shape->GetOwner() : nullptr;
        if (!owner || owner == load) continue;
        if (owner == crane) return false;
        auto* ground = dynamic_cast<EGenericObject*>(owner);
        if (!ground || ground->GetType() != kActorObject) return false;
        const int mode = ground->GetPlacementMode();
        if (mode != EGenericObject::kPlaceAxisAligned && mode != EGenericObject::kPlaceBoxEdges &&
            mode != EGenericObject::kPlaceSampled)
            return false;
    }
    return true;
}

bool EVehicleKindBKF::GetLoadPoint(int mode, EGenericObject& load, VisVector_cl& out) const {
    ERouteFinder& router = ERouteFinder::Get();
    const int count = router.GetObjectShapeCount(&load);
    bool any = false;
    float top = 0.0f;
    for (int i = 0; i < count; ++i) {
        ECollisionObject* shape = router.GetObjectShapeAt(&load, i);
        if (!shape) continue;
        const float z = shape->GetBoundsMax().z;
        top = any ? std::max(top, z) : z;
        any = true;
    }
    if (!any) return false;
    const VisVector_cl& at = load.GetLogicalPosition();
    out = VisVector_cl(at.x, at.y, mode == 2 ? top + 75.0f : top, 1.0f);
    return true;
}

bool EVehicleKindBKF::LiftLoadTo(float height) {
    EGenericObject* load = GetHookedLoad();
    if (!load) return true;
    const VisVector_cl at = load->GetLogicalPosition();
    const float step = kWinchSpeed * EAction::GetTickLength();
    const float difference = height - at.z;
    if (std::fabs(difference) <= step) {
        load->SetPosition(at.x, at.y, height);
        return true;
    }
    load->SetPosition(at.x, at.y, at.z + (difference > 0.0f ? step : -step));
    return false;
}

bool EVehicleKindBKF::MoveLoadTo(const VisVector_cl& point) {
    EGenericObject* load = GetHookedLoad();
    if (!load) return true;
    load->SetPosition(point.x, point.y, load->GetLogicalPosition().z);
    return true;
}

bool EVehicleKindBKF::PutDownLoad() {
    EGenericObject* load = GetHookedLoad();
    EScene* scene = GetScene();
    if (!load || !scene) return true;
    VisVector_cl at = load->GetLogicalPosition();
    at.z += 100.0f;
    load->SetPosition(at.x, at.y, scene->GetGrid().GetFloorHeight(at));
    SetHookedLoad(nullptr);
    return true;
}
