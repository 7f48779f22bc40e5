/*
 * Forwards each query or command on a handle to its actor, but only after IsValid has looked the
 * identifier up in the scene again. The handle stores identifier, pointer and serial together and
 * owns nothing, so the actor may be deleted at any time between two calls. Changes to route data
 * go to the actor first and then to the router.
 */
#include "Game/scene/actorref.h"

#include "Game/scene/actor.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "platform/os/text.h"

#include <cstring>

EActorRef::EActorRef(Actor* actor)
    : mID(actor ? actor->mID : 0), mActor(actor), mSerial(actor ? actor->mSerial : 0) {}

void EActorRef::SetActor(Actor* actor) {
    mID = actor ? actor->mID : 0;
    mActor = actor;
    mSerial = actor ? actor->mSerial : 0;
}

// A failed lookup leaves mID at 0 rather than the id asked for, so the handle does not come alive
// if an actor receives that number later.
EActorRef EActorRef::FromID(int32_t id) {
    EScene* scene = GetScene();
    return EActorRef(scene ? scene->FindActor(id) : nullptr);
}

bool EActorRef::IsValid() const {
    // Needed for the empty handle: if the scene finds no actor 0, the null results would compare
    // equal below and mSerial would be read through a null pointer.
    if (!mActor) return false;
    EScene* scene = GetScene();
    // The identifier must still name this very actor: identifiers can be given again
    // (maps, multiplayer), and a new holder must not make a freed pointer look valid.
    // A freed actor's address may be given to the new holder as well: the serial tells
    // them apart (read only from the actor the scene holds, so never from freed memory).
    return scene && scene->FindActor(mID) == mActor && mActor->mSerial == mSerial;
}

VisVector_cl& EActorRef::GetPosition(VisVector_cl& out) {
    if (!IsValid()) {
        out = VisVector_cl(0, 0, 0, 1);
        return out;
    }
    return mActor->GetPosition(out);
}

void EActorRef::SetPosition(const VisVector_cl&) {}

void EActorRef::DrawBoundingBox(int c1, int c2, int c3) {
    if (IsValid()) mActor->DrawBoundingBox(c1, c2, c3);
}

// Answers 0 once the actor is gone, while the mID field keeps the old number.
int32_t EActorRef::GetID() const {
    return IsValid() ? mActor->mID : 0;
}

int32_t EActorRef::GetType() const {
    return IsValid() ? int32_t(mActor->GetType()) : int32_t(kActorUnknown);
}

// The text belongs to the actor's narrow name, which is refreshed on every call, so a caller that
// keeps it must copy it.
const char* EActorRef::GetName() const {
    return IsValid() ? mActor->GetNarrowName().GetText() : "";
}

bool EActorRef::HasName(const char* name) const {
    if (!name || !IsValid()) return false;
    return os::stricmp(mActor->GetNarrowName().GetText(), name) == 0;
}

// An empty prefix compares zero characters and so matches every valid actor.
bool EActorRef::NameStartsWith(const char* prefix) const {
    if (!prefix || !IsValid()) return false;
    // A name shorter than the prefix meets its terminator against a letter: no match.
    return os::strnicmp(mActor->GetNarrowName().GetText(), prefix, std::strlen(prefix)) == 0;
}

bool EActorRef::IsHidden() const {
    return IsValid() ? mActor->mHidden : true;
}

void EActorRef::Hide() {
    if (IsValid()) mActor->Hide();
}

void EActorRef::Show() {
    if (IsValid()) mActor->Show();
}

float EActorRef::GetBoundingRadius() const {
    return IsValid() ? mActor->GetBoundingRadius() : 0.0f;
}

float EActorRef::GetRadius() const {
    return IsValid() ? mActor->GetRadius() : 0.0f;
}

float EActorRef::GetHeight() const {
    return IsValid() ? mActor->mBoxMax.z - mActor->mBoxMin.z : 0.0f;
}

// A result of 0.0 can also mean two actors that just touch; overlapping ones give a negative
// value.
float EActorRef::GetDistance(const EActorRef* other) const {
    if (!IsValid() || !other || !other->IsValid()) return 0.0f;
    return mActor->GetDistanceTo(other->mActor);
}

VisVector_cl EActorRef::GetApproachPosition(const EActorRef* from, int kind) const {
    VisVector_cl out(0, 0, 0);
    if (!IsValid()) return out;
    // An invalid from is passed on as null, so the actor's own method decides what to do without a
    // partner.
    Actor* coming = from && from->IsValid() ? from->mActor : nullptr;
    mActor->GetApproachPosition(out, coming, kind, nullptr);
    return out;
}

bool EActorRef::SetTerrainClass(int32_t terrainClass) {
    if (!IsValid() || !IsGameObjectType(mActor->GetType())) return false;
    // Stored before the router call, so that the update already finds the new class on the actor.
    mActor->SetRouteTerrainClass(terrainClass);
    GetRouter().UpdateObject(mActor);
    return true;
}

bool EActorRef::RemoveFromRouteFinder() {
    // True means the request was passed on, not that the router held the object.
    if (!IsValid() || !IsGameObjectType(mActor->GetType())) return false;
    GetRouter().RemoveObject(mActor);
    return true;
}

bool EActorRef::SetAreaTerrainType(const char* name) {
    if (!IsValid() || mActor->GetType() != kActorVirtualObject) return false;
    mActor->SetAreaTerrainType(name);
    GetRouter().UpdateObjectAreas(mActor);
    return true;
}

bool EActorRef::AreaContainsPoint(float x, float y) const {
    if (!IsValid() || mActor->GetType() != kActorVirtualObject) return false;
    return mActor->AreaContainsPoint(x, y);
}

void EActorRef::SetUserValue(int32_t value) {
    if (IsValid()) mActor->mSaveValue = value;
}

int32_t EActorRef::GetUserValue() const {
    return IsValid() ? mActor->mSaveValue : 0;
}
