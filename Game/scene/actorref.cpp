#include "Game/scene/actorref.h"

#include "Game/scene/actor.h"
#include "Game/scene/scene.h"

EActorRef::EActorRef(Actor* actor)
    : mID(actor ? actor->mID : 0), mActor(actor), mSerial(actor ? actor->mSerial : 0) {}

bool EActorRef::IsValid() const {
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

void EActorRef::DrawBoundingBox(int c1, int c2, int c3) {
    if (IsValid()) mActor->DrawBoundingBox(c1, c2, c3);
}

const char* EActorRef::GetName() const {
    return IsValid() ? mActor->GetNarrowName().GetText() : "";
}
