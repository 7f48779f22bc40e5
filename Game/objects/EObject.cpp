/*
 * Reads and writes the map sections of plain objects and houses, runs the smoke of a flash
 * grenade, and finds the fire that units should approach at a house. Both classes put the same
 * small version section behind the generic part, and on reading they load the model and enter the
 * scene only after both parts came through. The smoke follows the replicated action: each client
 * update starts, moves or stops the one effect, and the destructor stops it as well. The fire
 * search is static and takes any generic object, so other kinds of house can share it.
 */
#include "Game/objects/EObject.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/scene/scene.h"
#include "Game/state/Helpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/mapstream.h"

bool WriteObjectSection(BLFile* file) {
    return file && file->WriteU32(EObject::kSectionVersion);
}

bool ReadObjectSection(BLFile* file) {
    uint32_t version = 0;
    file->ReadU32(version); // 0 when nothing could be read
    // Version 256 still reads a name, 257 does not. A failed read leaves 0 and so also asks for
    // the name, where the end of the file shows as false.
    if (version < EObject::kSectionVersion) {
        BLString oldName;
        if (!ReadStringFromFile(file, oldName)) return false;
    }
    return true;
}

namespace {

// The rest of a placed object's section: its model, then its place in the scene.
bool FinishMapRead(EGenericObject& object, BLFile* file) {
    if (!ReadObjectSection(file)) return false;
    // The model is loaded before the object enters the scene, and neither happens if the section
    // could not be read.
    object.LoadModel(nullptr);
    if (EScene* scene = GetScene()) scene->AddActor(&object, false);
    return true;
}

} // namespace

bool EObject::WriteMapChunk(BLFile* file) {
    return EGenericObject::WriteMapChunk(file) && WriteObjectSection(file);
}

bool EObject::ReadMapChunk(BLFile* file) {
    SerializeScopeBegin("Object");
    SerializeScopeEnd("Object");
    return EGenericObject::ReadMapChunk(file) && FinishMapRead(*this, file);
}

bool EHouse::WriteMapChunk(BLFile* file) {
    return EGenericObject::WriteMapChunk(file) && WriteObjectSection(file);
}

bool EHouse::ReadMapChunk(BLFile* file) {
    SerializeScopeBegin("House");
    SerializeScopeEnd("House");
    return EGenericObject::ReadMapChunk(file) && FinishMapRead(*this, file);
}

// ---- the flash grenade's smoke --------------------------------------------------------

EObject::~EObject() {
    StopSmokeEffect();
}

void EObject::StartSmokeEffect() {
    if (mSmokeEffect) return;
    mSmokeEffect = ParticleManager::Instance().CreateEffect(BLString("SmokeGrenade"));
    UpdateSmokeEffect();
}

void EObject::UpdateSmokeEffect() {
    if (mSmokeEffect) mSmokeEffect->SetPosition(VisVector_cl(mPosition.x, mPosition.y, mPosition.z));
}

void EObject::StopSmokeEffect() {
    if (!mSmokeEffect) return;
    // The manager may be gone before the last object is. Then only the pointer is dropped, without
    // calling Instance.
    if (ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mSmokeEffect);
    mSmokeEffect = nullptr;
}

bool EObject::UpdateOnClient() {
    // Looked up once, at the first update of any object, and shared by all of them.
    static const uint8_t flashExplosion = EActionTypeRegistry::FindTableId("EActionFlashExplosion");
    if (IsCurrentActionType(flashExplosion)) {
        if (!mSmokeEffect)
            StartSmokeEffect();
        else
            UpdateSmokeEffect();
    } else {
        StopSmokeEffect();
    }
    return EGenericObject::UpdateOnClient();
}

// ---- the approach to a burning house --------------------------------------------------

bool EHouse::FindNearestOutsideFire(EGenericObject& house, Actor* other, VisVector_cl& out) {
    constexpr float kReach = 1400.0f;
    const uint32_t asking = other ? other->GetType() : 0;
    if ((asking != kActorObject && asking != kActorVehicle && asking != kActorPerson) ||
        !house.HasFireChildren())
        return false;
    VisVector_cl from;
    other->GetPosition(from);
    EFireObject* burning = nullptr;
    EFireObject* cold = nullptr;
    float burningDistance = 0.0f, coldDistance = 0.0f;
    for (EFireObject* fire : house.mFireChildren) {
        if (!fire || fire->IsInHouse()) continue;
        VisVector_cl at;
        fire->GetPosition(at);
        const float d = VisVector_cl(at.x - from.x, at.y - from.y, at.z - from.z).GetLength();
        // References to the pair that fits this fire, so one pass keeps the nearest burning and
        // the nearest cold fire side by side.
        EFireObject*& nearest = fire->IsBurning() ? burning : cold;
        float& nearestDistance = fire->IsBurning() ? burningDistance : coldDistance;
        // The distances start at 0, so the first fire of each sort has to be taken by the null
        // check.
        if (!nearest || d < nearestDistance) {
            nearest = fire;
            nearestDistance = d;
        }
    }
    // A burning fire at 1300 wins over a cold one at 200. The limit itself is out: at exactly 1400
    // a fire is too far.
    if (burning && burningDistance < kReach) {
        burning->GetPosition(out);
        return true;
    }
    if (cold && coldDistance < kReach) {
        cold->GetPosition(out);
        return true;
    }
    return false;
}

VisVector_cl& EHouse::GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint) {
    constexpr int kApproachBurningHouse = 26;
    // On false nothing was written to out, and the generic approach fills it.
    if (kind == kApproachBurningHouse && FindNearestOutsideFire(*this, other, out)) return out;
    return EGenericObject::GetApproachPosition(out, other, kind, hint);
}
