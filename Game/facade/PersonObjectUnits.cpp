// The person handle's view of a squad unit as a whole: which specialist it is (from the
// commands its prototype gives it), whether squad units, police units or squad vehicles
// are near it, and the point a unit approaches it by.

#include "Game/facade/PersonObject.h"

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "platform/os/text.h"

#include <cmath>
#include <cstring>

namespace {

// The order of the tests decides the code: a person with "Dive" gets 7 even if it also has
// "Extinguish". Within the extinguishing branch the result is 3, 4 or 5, and 1 means no command
// matched.
int PersonObjectUnitsFireFighter(const EPerson* p) {
    if (p->HasCommand("Dive")) return 7;
    if (p->HasCommand("Extinguish")) {
        if (!p->HasCommand("GetShears")) return 5;
        // The bound is inclusive: with shears, a fire resistance of exactly 4000 gives 4 and 3999
        // gives 3.
        return p->mResistance[EPerson::kReasonFire] >= 4000.0f ? 4 : 3;
    }
    return 1;
}

// Commands can overlap, so the first match wins. A person with "Arrest", "Shoot" and
// "GetFlashgrenade" gets 8; without "GetFlashgrenade" the same person falls through to 12.
int PersonObjectUnitsPolice(const EPerson* p) {
    if (p->HasCommand("Negotiate")) return 10;
    if (p->HasCommand("Aim")) return 9;
    if (p->HasCommand("GetFlashgrenade") && p->HasCommand("Shoot")) return 8;
    if (p->HasCommand("Arrest")) return 12;
    if (p->HasCommand("ScoutHouse")) return 11;
    return 1;
}

int PersonObjectUnitsRescue(const EPerson* p) {
    if (p->IsStretcherBearer()) return 14;
    if (p->HasCommand("Heal")) return 13;
    if (p->HasCommand("CallDog") && p->HasCommand("SendDog")) return 15;
    return 1;
}

// One command of the list is enough. The squad role's first value is not consulted, so this can
// hold for a person whose specialty is not one of the police codes.
bool PersonObjectUnitsPoliceCapable(const EPerson* p) {
    for (const char* command : {"Arrest", "Shoot", "Aim", "Negotiate", "ScoutHouse"})
        if (p->HasCommand(command)) return true;
    return false;
}

enum class NearScan { kSquadUnit, kPoliceUnit, kSquadVehicle, kNamedVehicle };

// Height counts too, so a unit far above or below is farther away than its ground distance
// suggests.
float PersonObjectUnitsDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Walks the grid's persons and vehicles around the person; the first that counts ends
// the walk. Nothing in the walk queries the grid again, so its result list stays as it is.
bool PersonObjectUnitsScan(EPerson* self, float radius, NearScan scan, const char* prefix, int* foundId) {
    EScene* scene = GetScene();
    if (!scene) return false;
    ESceneGrid& grid = scene->GetGrid();
    const bool vehiclesOnly = scan == NearScan::kSquadVehicle || scan == NearScan::kNamedVehicle;
    const uint32_t mask = vehiclesOnly ? kActorVehicle : kActorVehicle | kActorPerson;
    // The mask keeps persons out of the vehicle scans. The grid only preselects candidates; the
    // loop measures each distance again.
    if (!grid.FindActorsNearActor(self, radius, mask)) return false;
    const VisVector_cl& at = self->mPosition;
    const size_t prefixLength = prefix ? std::strlen(prefix) : 0;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* a = grid.GetResult(i);
        // Without the self test, a squad member would count as its own nearby unit.
        if (!a || a == self) continue;
        // Positions, not box centres: a vehicle's box centre sits above its wheels.
        const float d = PersonObjectUnitsDistance(at, static_cast<EGenericObject*>(a)->mPosition);
        if (a->GetType() == kActorPerson) {
            if (vehiclesOnly) continue;
            auto* p = static_cast<EPerson*>(a);
            // A person exactly at the radius does not count, while the vehicle test below lets one
            // at exactly that distance through.
            if (p->mLifeState >= EPerson::kInjured || p->mInWater || !(d < radius)) continue;
            if (p->GetRoleType() != EPerson::kRoleSquad) continue;
            if (scan == NearScan::kPoliceUnit && !PersonObjectUnitsPoliceCapable(p)) continue;
            return true;
        }
        if (a->GetType() != kActorVehicle) continue;
        auto* v = static_cast<EVehicle*>(a);
        if (v->mWreck || d > radius) continue;
        if (scan == NearScan::kNamedVehicle) {
            // Only the first prefixLength characters are compared, so longer names match too. This
            // branch comes before the civil test, so a civil vehicle can be found by name.
            if (os::strnicmp(v->GetNarrowName().GetText(), prefix, prefixLength) != 0) continue;
            // The match is the first in the grid's result order, which need not be the nearest.
            if (foundId) *foundId = v->mID;
            return true;
        }
        if (v->IsCivilVehicle()) continue;
        if (scan == NearScan::kPoliceUnit) {
            const int code = v->GetVehicleType();
            // Types 14 to 19 inclusive and 300 pass; 13 and 20 do not. The plain squad scans skip
            // this test and accept every vehicle that got this far.
            if (!((code >= 14 && code <= 19) || code == 300)) continue;
        }
        return true;
    }
    return false;
}

} // namespace

int PersonObject::GetSquadSpecialty() const {
    if (!IsValid()) return 1;
    // The role pointer is tested here because the switch below reads through it.
    if (mPerson->GetRoleType() != EPerson::kRoleSquad || !mPerson->mRole) return 0;
    switch (mPerson->mRole->GetFirstValue()) {
        case PersonRoleSquad::kFireFighter: return PersonObjectUnitsFireFighter(mPerson);
        case PersonRoleSquad::kPolice: return PersonObjectUnitsPolice(mPerson);
        case PersonRoleSquad::kRescue: return PersonObjectUnitsRescue(mPerson);
        case PersonRoleSquad::kTechnical:
            return mPerson->HasCommand("Repair") && mPerson->HasCommand("Use") ? 2 : 1;
        case PersonRoleSquad::kHistoricFireFighter:
            return mPerson->HasCommand("GetAxe") || mPerson->HasCommand("UseAxe") ? 6 : 1;
        // An unlisted first value shares code 1 with an invalid handle and with a squad member
        // whose commands match nothing, so 1 alone does not tell these apart.
        default: return 1;
    }
}

bool PersonObject::IsSquadUnitNear(float radius) const {
    return IsValid() && PersonObjectUnitsScan(mPerson, radius, NearScan::kSquadUnit, nullptr, nullptr);
}

bool PersonObject::IsPoliceUnitNear(float radius) const {
    return IsValid() && PersonObjectUnitsScan(mPerson, radius, NearScan::kPoliceUnit, nullptr, nullptr);
}

bool PersonObject::IsSquadVehicleNear(float radius) const {
    return IsValid() && PersonObjectUnitsScan(mPerson, radius, NearScan::kSquadVehicle, nullptr, nullptr);
}

// The id is written only on a match; on false it keeps the caller's value. A null prefix is
// refused here because the scan compares names against it.
bool PersonObject::FindVehicleNearByName(float radius, const char* prefix, int& id) const {
    if (!prefix || !IsValid()) return false;
    return PersonObjectUnitsScan(mPerson, radius, NearScan::kNamedVehicle, prefix, &id);
}

bool PersonObject::GetApproachPoint(VisVector_cl& point) const {
    if (!IsValid()) return false;
    const VisVector_cl& at = mPerson->mPosition;
    const float d = PersonObjectUnitsDistance(point, at);
    // This also keeps the division below away from a zero distance, and since 950 is less than
    // 1300 the point never passes the person.
    if (d < 1300.0f) return false;
    const float step = 950.0f / d;
    // At distance 1900 the step is 0.5 and the point stops halfway, 950 away; at exactly 1300 it
    // ends 350 away. All three axes move, height included.
    point = VisVector_cl(point.x - step * (point.x - at.x), point.y - step * (point.y - at.y),
                         point.z - step * (point.z - at.z));
    return true;
}

bool PersonObject::GetApproachPointXYZ(float& x, float& y, float& z) const {
    // Works on a copy, so the caller's coordinates stay unchanged when no approach point results.
    VisVector_cl p(x, y, z);
    if (!GetApproachPoint(p)) return false;
    x = p.x, y = p.y, z = p.z;
    return true;
}
