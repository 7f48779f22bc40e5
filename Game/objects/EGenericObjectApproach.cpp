// Where a unit stands to work on an object, by the kind of work: beside the object's
// nearest obstacle box on the unit's side, further back for work done from a distance,
// at a fire for the fire-fighting kinds, at a bridge end for the bridge kinds.

#include "Game/effects/EFireObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/objects/objectzones.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/world/bridgeinstallpoint.h"

namespace {

constexpr int32_t kExtinguisher = 1;
constexpr int32_t kFireHose = 256;

// How far a person backs off with its equipment; 0 for other equipment.
float EquipmentBackOff(const EGenericObject& person) {
    const int32_t equipment = person.GetEquipmentBits();
    if (equipment & kExtinguisher) return 140.0f;
    if (equipment & kFireHose) return 400.0f;
    return 0.0f;
}

// How far a vehicle works from: tank engines and turntable ladders reach over
// distance, the water-cannon vehicle less, the fire boat stays well off shore.
float VehicleBackOff(const EGenericObject& vehicle, bool withLadder) {
    switch (vehicle.GetVehicleType()) {
        case 6: return withLadder ? 650.0f : 0.0f;
        case 8:
        case 30: return 650.0f;
        case 10: return 2000.0f;
        case 11: return 400.0f;
        default: return 0.0f;
    }
}

float Distance(const VisVector_cl& a, const VisVector_cl& b) {
    return (a - b).GetLength();
}

// The horizontal unit vector from a towards b (zero when they stand on one spot).
VisVector_cl Towards(const VisVector_cl& a, const VisVector_cl& b) {
    VisVector_cl d(b.x - a.x, b.y - a.y, 0.0f);
    d.Normalize();
    return d;
}

} // namespace

VisVector_cl& EGenericObject::GetApproachPosition(VisVector_cl& out, Actor* unit, int kind,
                                                  VisVector_cl* direction) {
    VisVector_cl centre;
    GetPosition(centre);
    centre.w = 1.0f;
    out = centre;
    if (!unit) return out;

    VisVector_cl unitPosition;
    unit->GetPosition(unitPosition);
    VisVector_cl d = Towards(unitPosition, centre);
    if (direction) *direction = d;

    // A person or a vehicle is a game object; the kinds ask their own questions.
    EGenericObject* person = Actor::AsPerson(unit) ? unit->AsGameObject() : nullptr;
    EGenericObject* vehicle = Actor::AsVehicle(unit) ? unit->AsGameObject() : nullptr;
    EScene* scene = GetScene();
    auto groundCorrected = [&]() -> VisVector_cl& {
        out.z += 100.0f;
        if (scene) out.z = scene->GetGrid().GetFloorHeight(out);
        out.w = 1.0f;
        return out;
    };
    auto backOff = [&](float distance) {
        out.x -= d.x * distance;
        out.y -= d.y * distance;
        out.z -= d.z * distance;
    };
    // The fire children a unit at kind 28-34 may fight: burning ones (unless every one
    // counts), whose inside flag says the same as whether the unit is a person inside
    // this object. The one whose target point lies nearest to the unit wins; the first
    // on a tie. Null when none qualifies.
    auto nearestFire = [&](bool burningOnly, bool personInside, int targetKind, VisVector_cl& at) {
        EFireObject* best = nullptr;
        float bestDistance = 0.0f;
        auto* asker = dynamic_cast<EGenericObject*>(unit);
        for (EFireObject* fire : mFireChildren) {
            if (!fire || (burningOnly && !fire->IsBurning()) || fire->IsInHouse() != personInside) continue;
            const VisVector_cl point = fire->GetTargetPoint(asker, targetKind);
            const float distance = Distance(point, unitPosition);
            if (!best || distance < bestDistance) {
                best = fire;
                bestDistance = distance;
                at = point;
            }
        }
        return best != nullptr;
    };
    const bool unitInside = person && person->GetContainingHouse() == static_cast<Actor*>(this);

    const float r = GetRadius();
    const VisVector_cl side(centre.x - 1.1f * r * d.x, centre.y - 1.1f * r * d.y, centre.z, 1.0f);
    VisVector_cl offset;
    if (ERouteFinder::Get().GetShapeDistance(this, side, &offset, nullptr)) {
        out = side - offset;
        out.w = 1.0f;
    } else {
        const float reach = r + unit->GetRadius();
        out = VisVector_cl(centre.x - reach * d.x, centre.y - reach * d.y, centre.z, 1.0f);
    }

    switch (kind) {
        case 8:
        case 9:
        case 10:
        case 11:
            if (kind == 9 && vehicle && vehicle->GetVehicleType() == 6)
                backOff(5000.0f);
            else if (person)
                backOff(EquipmentBackOff(*person));
            else if (vehicle)
                backOff(VehicleBackOff(*vehicle, true));
            break;
        case 12:
        case 13:
        case 17:
        case 36:
        case 37:
        case 38: out = centre; break;
        case 15: backOff(200.0f); break;
        case 20:
            if (GetType() == kActorPerson && !IsHealthy()) {
                // Beside the lying body, on the side nearer to the unit.
                const VisVector_cl left = out + mRotation * VisVector_cl(10.0f, 37.0f, 0.0f);
                const VisVector_cl right = out + mRotation * VisVector_cl(10.0f, -37.0f, 0.0f);
                out = Distance(left, unitPosition) < Distance(right, unitPosition) ? left : right;
            } else {
                backOff(25.0f);
            }
            break;
        case 23:
            if (mBridgeInstallPoint) mBridgeInstallPoint->GetApproachPosition(out, unit, 23, direction);
            break;
        case 28:
        case 29: {
            VisVector_cl at;
            if (nearestFire(kind == 28, unitInside, kind, at)) {
                out = at;
                out.w = 1.0f;
                return out;
            }
            break;
        }
        case 30: {
            VisVector_cl at;
            if (person && nearestFire(true, true, 28, at)) {
                out = at;
                out.w = 1.0f;
                return out;
            }
            break;
        }
        case 31:
            if (mBridgeInstallPoint) {
                EBridgeInstallPoint& bridge = *mBridgeInstallPoint;
                const int zone = objectzones::ZoneAt(mPosition);
                if (zone == bridge.mBankAreaA) {
                    bridge.GetApproachPosition(out, unit, EBridgeInstallPoint::kApproachEndA, direction);
                } else if (zone == bridge.mBankAreaB) {
                    bridge.GetApproachPosition(out, unit, EBridgeInstallPoint::kApproachEndB, direction);
                } else {
                    VisVector_cl a, b, da, db;
                    bridge.GetApproachPosition(a, unit, EBridgeInstallPoint::kApproachEndA, &da);
                    bridge.GetApproachPosition(b, unit, EBridgeInstallPoint::kApproachEndB, &db);
                    const bool takeA = Distance(a, unitPosition) < Distance(b, unitPosition);
                    out = takeA ? a : b;
                    if (direction) *direction = takeA ? da : db;
                }
            }
            break;
        case 33: {
            VisVector_cl at;
            if (nearestFire(true, unitInside, 28, at)) out = at;
            if (person) {
                if (mType == kActorHouse || mType == kActorOpenHouse) {
                    d = Towards(out, centre);
                    if (unitInside) d = -d;
                }
                backOff(EquipmentBackOff(*person));
            } else if (vehicle) {
                backOff(VehicleBackOff(*vehicle, false));
            }
            break;
        }
        case 34: {
            VisVector_cl at;
            if (person && nearestFire(true, true, 28, at)) {
                out = at;
                // Backing off from an inside fire moves towards the middle of the house.
                d = -Towards(out, centre);
                backOff(EquipmentBackOff(*person));
            }
            break;
        }
        case 41: backOff(500.0f); break;
        default: break;
    }
    return groundCorrected();
}
