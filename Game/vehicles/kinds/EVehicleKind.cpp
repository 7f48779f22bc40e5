/*
 * Picks the controller class for a vehicle's type code and supplies the plain behaviour that
 * derived kinds inherit. Create is the entry point: it asks the replaceable maker first, then a
 * fixed table, and hands back a new object or null. The remaining methods answer from the linked
 * vehicle and the scene, and the queries cope with a missing vehicle. Attached objects are held as
 * bare pointers, so emptying that list deletes nothing.
 */
#include "Game/vehicles/kinds/EVehicleKind.h"

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

namespace {

// Shared by the whole process and kept until replaced; setting null puts the table alone back in
// charge.
EVehicleKind::Maker gTestMaker = nullptr;

} // namespace

EVehicleKind::~EVehicleKind() {
    mAttachedObjects.clear();
}

void EVehicleKind::SetTestMaker(Maker maker) {
    gTestMaker = maker;
}

// The one table from type codes to controller classes. Codes without a class (3, 4,
// 14, 15, 17, 20, 21, 23, 24, 300, 302, 410 and every unknown value) answer null, so the
// vehicle keeps its present controller under the new code; each kind family adds its
// rows here when it exists.
EVehicleKind* EVehicleKind::Create(EVehicle* vehicle, int32_t code) {
    // A non-null answer wins even for a code the table knows; a null answer falls through to the
    // switch.
    if (gTestMaker)
        if (EVehicleKind* kind = gTestMaker(vehicle, code)) return kind;
    switch (code) {
        case 0: return new EVehicleKind(vehicle, code);
        case 1: return new EVehicleKindBKF(vehicle, code);
        case 2: return new EVehicleKindBLF(vehicle, code);
        case 5: return new EVehicleKindDekon(vehicle, code);
        case 6: return new EVehicleKindDLK(vehicle, code);
        case 7: return new EVehicleKindRW(vehicle, code);
        case 8: return new EVehicleKindTLF(vehicle, code);
        case 10: return new EVehicleKindFLB(vehicle, code);
        case 11: return new EVehicleKindLPF(vehicle, code);
        case 30: return new EVehicleKindTLFHistoric(vehicle, code);
        case 9: return new EVehicleKindLF(vehicle, code);
        case 13: return new EVehicleKindTFMB(vehicle, code);
        case 101: return new EVehicleKindTRL(vehicle, code);
        case 100: return new EVehicleKindRL(vehicle, code);
        case 12: return new EVehicleKindFMB(vehicle, code);
        case 303: return new EVehicleKindSEKD(vehicle, code);
        case 411: return new EVehicleKindFWD(vehicle, code);
        // Three codes share one class; the code is passed on, so GetTypeCode still tells 16, 22
        // and 29 apart.
        case 16:
        case 22:
        case 29: return new EVehicleKindHelicopter(vehicle, code);
        case 18: return new EVehicleKindWaW(vehicle, code);
        case 102: return new EVehicleKindBH(vehicle, code);
        case 301: return new EVehicleKindSEKHC(vehicle, code);
        case 200: return new EVehicleKindGTF(vehicle, code);
        case 201:
        case 202: return new EVehicleKindLFKF(vehicle, code);
        case 203: return new EVehicleKindFireHeli(vehicle, code);
        case 400: return new EVehicleKindTransEvac(vehicle, code);
        case 25: return new EVehicleKindTaxi(vehicle, code);
        case 26: return new EVehicleKindBus(vehicle, code);
        case 27: return new EVehicleKindDriverCar(vehicle, code);
        case 28: return new EVehicleKindGetawayCar(vehicle, code);
        default: return nullptr;
    }
}

// Writes nothing, and SerializeFrom reads nothing; the two must stay matched, or later reads from
// the archive would shift.
bool EVehicleKind::SerializeTo(EArchive& /*archive*/) {
    return true;
}

bool EVehicleKind::SerializeFrom(EArchive& /*archive*/) {
    return true;
}

void EVehicleKind::OnDestroyedOnClient() {
    // Runs before the list is emptied, so an override of ReleaseResources can still reach the
    // attached objects.
    ReleaseResources();
    mAttachedObjects.clear();
}

float EVehicleKind::GetSpeed() {
    return mVehicle ? mVehicle->mSpeed : 0.0f;
}

bool EVehicleKind::IsOnGround() const {
    return mVehicle && mVehicle->IsOnGround();
}

// Returns the first match in the grid's result order, which need not be the nearest stage.
EWaitingPoint* EVehicleKind::IsAtLandingStage() const {
    EScene* scene = GetScene();
    if (!scene || !mVehicle) return nullptr;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(mVehicle, 0.0f, kActorWaitingPoint)) return nullptr;
    const VisVector_cl& at = mVehicle->GetLogicalPosition();
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* actor = grid.GetResult(i);
        // The type is checked again because the static_cast below does no check of its own.
        if (!actor || actor->GetType() != kActorWaitingPoint) continue;
        auto* stage = static_cast<EWaitingPoint*>(actor);
        const bool landing = stage->mKind == EWaitingPoint::kLargeLandingStage ||
                             stage->mKind == EWaitingPoint::kSmallLandingStage;
        // The edge counts as inside: with radius 50, a distance of 50 matches and 51 does not.
        if (landing && stage->mRadius >= stage->mCenter.GetDistanceTo(at)) return stage;
    }
    return nullptr;
}

bool EVehicleKind::ReadChangedMark(EArchive& archive) {
    bool set = false;
    archive.Read(set);
    // Damage is tested after the read, so a mark from a broken record counts as unset and the
    // caller keeps its old value.
    return set && !archive.IsDamaged();
}
