/*
 * Forwards script calls to one fire object, provided the handle is still valid. The base handle
 * answers whether the actor is still there, and mFireObject holds the same actor under its own
 * type; IsValid demands both, and the operations ask it before they touch the typed pointer. Fire
 * effects, ignition and material go through the fire object's own methods, while heat, fuel and
 * the reset write its fields directly.
 */
#include "Game/facade/FireObjectRef.h"

#include "Game/effects/EFireObject.h"
#include "Game/scene/actor.h"
#include "Game/scene/material.h"

namespace {
// The type has to match before the cast, because a static_cast checks nothing at run time. Null
// and actors of other types give null.
EFireObject* FireObjectRefAsFire(Actor* actor) {
    return actor && actor->GetType() == kActorFireObject ? static_cast<EFireObject*>(actor) : nullptr;
}
} // namespace

FireObjectRef::FireObjectRef(EFireObject* fire) : EActorRef(fire), mFireObject(fire) {}

FireObjectRef::FireObjectRef(const EActorRef& other) : EActorRef(other) {
    // The type is read from the actor itself, so the other handle must be valid before its pointer
    // is followed.
    mFireObject = other.IsValid() ? FireObjectRefAsFire(other.mActor) : nullptr;
}

bool FireObjectRef::IsValid() const {
    return EActorRef::IsValid() && mFireObject;
}

void FireObjectRef::SetFireObject(Actor* actor) {
    mFireObject = FireObjectRefAsFire(actor);
}

VisVector_cl& FireObjectRef::GetPosition(VisVector_cl& out) {
    // An invalid handle still fills the output, with the origin and a fourth component of 1, so
    // the caller never reads an old value.
    out = IsValid() ? mFireObject->mPosition : VisVector_cl(0, 0, 0, 1);
    return out;
}

void FireObjectRef::SetPosition(const VisVector_cl& position) {
    if (IsValid()) mFireObject->SetTransform(position, mFireObject->mRotation);
}

void FireObjectRef::Ignite() {
    if (IsValid()) mFireObject->Ignite();
}

void FireObjectRef::SetMaterial(const char* name) {
    if (IsValid()) mFireObject->SetMaterial(name);
}

void FireObjectRef::SetActive(bool active) {
    if (!IsValid()) return;
    if (active)
        mFireObject->Activate();
    else
        mFireObject->mActive = false;
}

void FireObjectRef::StartSmallFire() {
    if (IsValid()) mFireObject->StartSmallFireEffects();
}

void FireObjectRef::StopSmallFire() {
    if (IsValid()) mFireObject->StopSmallFireEffects();
}

void FireObjectRef::StartLargeFire() {
    if (IsValid()) mFireObject->StartLargeFireEffects();
}

void FireObjectRef::StopLargeFire() {
    if (IsValid()) mFireObject->StopLargeFireEffects();
}

void FireObjectRef::Extinguish() {
    if (!IsValid()) return;
    mFireObject->StopSmallFireEffects();
    mFireObject->StopLargeFireEffects();
    mFireObject->AddHeat(-1000000.0f, 1000.0f, nullptr);
}

void FireObjectRef::Reset() {
    if (!IsValid()) return;
    mFireObject->mHeat = mFireObject->mPendingHeat = 0.0f;
    mFireObject->mFuel = 1.0f;
    mFireObject->mBurning = false;
    mFireObject->mExploded = false;
    mFireObject->StopSmallFireEffects();
    mFireObject->StopLargeFireEffects();
}

void FireObjectRef::SetHeat(float heat) {
    if (IsValid()) mFireObject->mHeat = heat;
}

void FireObjectRef::SetFuel(float fuel) {
    if (IsValid()) mFireObject->mFuel = fuel;
}

float FireObjectRef::GetFuel() const {
    // An invalid handle reports full fuel, which agrees with IsBurntOut answering false for it.
    return IsValid() ? mFireObject->mFuel : 1.0f;
}

bool FireObjectRef::IsBurning() const {
    return IsValid() && mFireObject->IsBurning();
}

bool FireObjectRef::IsBurntOut() const {
    // Exactly 0.0 already counts as burnt out; 0.01 does not.
    return IsValid() && mFireObject->mFuel <= 0.0f;
}

float FireObjectRef::GetMaxTemperature() const {
    // A valid fire object may have no material, so both are tested before the temperature is read.
    if (!IsValid() || !mFireObject->GetMaterial()) return 0.0f;
    return mFireObject->GetMaterial()->mMaxTemp;
}
