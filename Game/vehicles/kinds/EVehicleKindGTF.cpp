/*
 * Keeps up to four separate scene objects seated on a truck so that hoses can couple to them. Init
 * creates them from the prototype's children, PlaceConnectors moves them from the truck's current
 * transform, and ReleaseResources takes them out of the scene. A slot holds both a pointer and an
 * identifier: saves and network writes carry identifiers, and OnLoaded or ReadNetState turns them
 * back into pointers. Loading therefore runs SerializeFrom first and OnLoaded once the scene's
 * objects exist.
 */
#include "Game/vehicles/kinds/EVehicleKindGTF.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Reaches this kind on the vehicle's network copy, where WriteNetState notes what has been sent.
// The type test must stay ahead of the static_cast, because the copy is held as a general actor.
EVehicleKindGTF* ConnectorReference(EVehicle* vehicle) {
    if (!vehicle || !vehicle->mNetCopy || vehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<EVehicleKindGTF*>(static_cast<EVehicle*>(vehicle->mNetCopy)->GetKind());
}

EGenericObject* FindConnectorObject(int32_t id) {
    EScene* scene = GetScene();
    return id >= 0 && scene ? scene->FindObject(id) : nullptr;
}

} // namespace

EVehicleKindGTF::~EVehicleKindGTF() {
    // While the scene clears itself it deletes the connectors on its own.
    EScene* scene = GetScene();
    if (scene && !scene->mClearing) ReleaseResources();
}

// This is not the opposite of IsConnectorInUse. An empty slot is neither free nor in use, and so
// is a connector whose mHose is set while its mark is still 0.
bool EVehicleKindGTF::IsConnectorFree(int index) const {
    const EGenericObject* connector = GetConnector(index);
    return connector && !connector->mHose && connector->mHoseConnected <= 0;
}

bool EVehicleKindGTF::IsConnectorInUse(int index) const {
    const EGenericObject* connector = GetConnector(index);
    return connector && connector->mHoseConnected >= 1;
}

bool EVehicleKindGTF::HasFreeConnector() const {
    for (int i = 0; i < kConnectors; ++i)
        if (IsConnectorFree(i)) return true;
    return false;
}

int EVehicleKindGTF::FindNearestFreeConnector(const VisVector_cl& point) const {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < kConnectors; ++i) {
        if (!IsConnectorFree(i)) continue;
        // The pointer needs no null test here, because IsConnectorFree has just refused empty
        // slots.
        const VisVector_cl d = mConnectors[i]->mPosition - point;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The first free connector is taken whatever its distance. After that a strict comparison
        // keeps the earlier of equals: distances 500, 300, 300 for slots 0 to 2 give slot 1.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

EGenericObject* EVehicleKindGTF::GetConnector(int index) const {
    return index >= 0 && index < kConnectors ? mConnectors[index] : nullptr;
}

// Names compare without regard to case. The child stays owned by the prototype, so the caller must
// not delete it.
EPrototypeChild* EVehicleKindGTF::FindConnectorChild(int index) const {
    if (index < 0 || index >= kConnectors || !mVehicle || !mVehicle->mPrototype) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "connector%d", index);
    for (const auto& child : mVehicle->mPrototype->mChildren)
        if (child && os::stricmp(child->mName.ToNarrow().GetText(), name) == 0) return child.get();
    return nullptr;
}

// Fills one slot, or empties it when the object is null; an emptied slot keeps its offset and
// rotation. When the prototype has no matching child the seat stays as it was. The index is not
// checked, so callers must pass 0 to 3.
void EVehicleKindGTF::SetUpConnector(int index, EGenericObject* object) {
    mConnectors[index] = object;
    mConnectorIds[index] = object ? object->mID : -1;
    if (!object) return;
    if (EPrototypeChild* child = FindConnectorChild(index)) {
        mConnectorOffsets[index] =
            VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
        mConnectorRotations[index] = child->mRotation;
    }
    if (object->mEntity && mVehicle) {
        // The entity points at the truck and not at the connector. User data and user type are set
        // together so that they describe the same actor.
        object->mEntity->SetUserData(mVehicle);
        object->mEntity->SetUserType(mVehicle->mType);
    }
    // ReadNetState may link an object that is already attached, so the search keeps it from being
    // listed twice.
    if (std::find(mAttachedObjects.begin(), mAttachedObjects.end(), object) == mAttachedObjects.end())
        mAttachedObjects.push_back(object);
}

bool EVehicleKindGTF::Init() {
    if (!mVehicle || mVehicle->mWreck || mVehicle->mIsNetCopy || GameState::IsClient()) return true;
    EScene* scene = GetScene();
    // A save being read brings its connectors with it.
    if (!scene || scene->mMakingNetCopy) return true;
    for (int i = 0; i < kConnectors; ++i) {
        // A filled slot is left alone, so a second Init makes no second connector for it.
        if (mConnectors[i]) continue;
        EPrototypeChild* child = FindConnectorChild(i);
        if (!child || !child->ResolvePrototype() || !child->mPrototype) continue;
        auto* object = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(child->mPrototype, -1));
        if (object) SetUpConnector(i, object);
    }
    PlaceConnectors();
    return true;
}

// Computes each seat afresh from the truck's transform, preferring the entity's over the stored
// one. An unturned truck at (1000, 2000, 0) puts a connector with offset (100, 0, 50) at (1100,
// 2000, 50).
void EVehicleKindGTF::PlaceConnectors() {
    if (!mVehicle || mVehicle->mWreck) return;
    const VisVector_cl position = mVehicle->mEntity ? mVehicle->mEntity->GetPosition() : mVehicle->mPosition;
    const VisMatrix3x3_cl rotation =
        mVehicle->mEntity ? mVehicle->mEntity->GetRotationMatrix() : mVehicle->mRotation;
    for (int i = 0; i < kConnectors; ++i) {
        EGenericObject* connector = mConnectors[i];
        if (!connector) continue;
        // OnLoaded links connectors without touching their entities, so a loaded connector gets
        // its user data here.
        if (connector->mEntity) {
            connector->mEntity->SetUserData(mVehicle);
            connector->mEntity->SetUserType(mVehicle->mType);
        }
        const VisVector_cl& offset = mConnectorOffsets[i];
        VisVector_cl at = rotation * VisVector_cl(offset.x, offset.y, offset.z);
        at += VisVector_cl(position.x, position.y, position.z);
        at.w = 1.0f;
        connector->SetTransform(at, rotation * mConnectorRotations[i]);
    }
}

bool EVehicleKindGTF::Update() {
    PlaceConnectors();
    return true;
}

// The motion can be ignored, since seats are derived from the truck's transform and not moved step
// by step.
bool EVehicleKindGTF::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    PlaceConnectors();
    return true;
}

void EVehicleKindGTF::OnDestroyed() {
    ReleaseResources();
    mAttachedObjects.clear();
}

// Each slot is reset to null and -1, so the destructor finds nothing left to remove after
// OnDestroyed.
void EVehicleKindGTF::ReleaseResources() {
    EScene* scene = GetScene();
    for (int i = 0; i < kConnectors; ++i) {
        // Looked up by identifier: the scene may have removed a connector meanwhile.
        if (EGenericObject* connector = scene ? FindConnectorObject(mConnectorIds[i]) : nullptr) {
            auto attached = std::find(mAttachedObjects.begin(), mAttachedObjects.end(), connector);
            if (attached != mAttachedObjects.end()) mAttachedObjects.erase(attached);
            scene->GetGrid().RemoveActor(connector, true);
            scene->RemoveActor(connector);
        }
        mConnectors[i] = nullptr;
        mConnectorIds[i] = -1;
    }
}

// Archives below the version limit get no bytes at all. SerializeFrom makes the same test, and the
// two must agree or later reads would shift.
bool EVehicleKindGTF::SerializeTo(EArchive& archive) {
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    for (int i = 0; i < kConnectors; ++i) {
        const VisVector_cl& o = mConnectorOffsets[i];
        archive.Write(o.x);
        archive.Write(o.y);
        archive.Write(o.z);
        for (int k = 0; k < 9; ++k) archive.Write(mConnectorRotations[i][k]);
        // The stored identifier covers the time between SerializeFrom and OnLoaded, when a slot
        // has no pointer yet.
        archive.Write(mConnectors[i] ? mConnectors[i]->mID : mConnectorIds[i]);
    }
    return true;
}

bool EVehicleKindGTF::SerializeFrom(EArchive& archive) {
    if (archive.GetVersion() < kFirstArchiveWithState) return true;
    // Everything is read into locals first, so a damaged archive leaves the members unchanged.
    VisVector_cl offsets[kConnectors];
    VisMatrix3x3_cl rotations[kConnectors];
    int32_t ids[kConnectors];
    for (int i = 0; i < kConnectors; ++i) {
        archive.Read(offsets[i].x);
        archive.Read(offsets[i].y);
        archive.Read(offsets[i].z);
        offsets[i].w = 1.0f;
        for (int k = 0; k < 9; ++k) archive.Read(rotations[i][k]);
        archive.Read(ids[i]);
        if (archive.IsDamaged()) return false;
    }
    for (int i = 0; i < kConnectors; ++i) {
        mConnectorOffsets[i] = offsets[i];
        mConnectorRotations[i] = rotations[i];
        mConnectorIds[i] = ids[i] < 0 ? -1 : ids[i];
    }
    return true;
}

void EVehicleKindGTF::OnLoaded() {
    // Identifiers become links; an unknown one frees its slot.
    for (int i = 0; i < kConnectors; ++i) {
        EGenericObject* connector = FindConnectorObject(mConnectorIds[i]);
        mConnectors[i] = connector;
        if (!connector) {
            mConnectorIds[i] = -1;
            continue;
        }
        if (std::find(mAttachedObjects.begin(), mAttachedObjects.end(), connector) == mAttachedObjects.end())
            mAttachedObjects.push_back(connector);
    }
}

// Mode 0 writes nothing and reports 2 while the identifiers are still unsent, 0 afterwards. The
// final return uses the state from before the write, so the call that sends them still gives 2.
int EVehicleKindGTF::WriteNetState(EArchive& archive, int mode) {
    EVehicleKindGTF* ref = ConnectorReference(mVehicle);
    const bool sent = ref ? ref->mConnectorsSent : mConnectorsSent;
    if (mode == 0) return sent ? 0 : 2;
    // The identifiers go in a full write only; the flag says whether they follow.
    const bool sending = !sent && mode == 1;
    archive.Write(sending);
    CountObjectUpdate(sending);
    if (sending) {
        for (int i = 0; i < kConnectors; ++i)
            archive.Write(mConnectors[i] ? mConnectors[i]->mID : int32_t(-1));
        mConnectorsSent = true;
        if (ref) ref->mConnectorsSent = true;
        if (mVehicle) mVehicle->mNetWaitCount = 0;
    }
    return sent ? 0 : 2;
}

void EVehicleKindGTF::ReadNetState(EArchive& archive) {
    bool fresh = false;
    archive.Read(fresh);
    if (!fresh || archive.IsDamaged()) return;
    // All four identifiers are read and checked before a slot changes, so a cut-off message alters
    // nothing.
    int32_t ids[kConnectors];
    for (int32_t& id : ids) archive.Read(id);
    if (archive.IsDamaged()) return;
    for (int i = 0; i < kConnectors; ++i) {
        mConnectorIds[i] = ids[i] < 0 ? -1 : ids[i];
        SetUpConnector(i, FindConnectorObject(mConnectorIds[i]));
    }
    mConnectorsSent = true;
}
